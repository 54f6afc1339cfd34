#pragma once

// Opens a link with the desktop's opener program and waits for its answer, so that a link that no
// program takes (no mail program for a "mailto:" link) is seen as a failure instead of being
// reported as opened.

#include <QString>
#include <QUrl>

namespace vmk {

inline constexpr char kDesktopOpener[] = "xdg-open";

// Runs the opener (a program name looked up in PATH, or a path) with the link. True when it
// ended with exit status 0, or is still running after waitMs (a handler that stays in the
// foreground has taken the link; it is left running). False when the opener is missing, cannot
// be started, fails or crashes.
bool OpenWithDesktopOpener(const QUrl &url, const QString &opener = QLatin1String(kDesktopOpener), int waitMs = 5000);

} // namespace vmk
