#pragma once

// The feedback mail of the about box: packs the debug log, a copy of the database and the meter
// logs into DebugPath + "debug.pak" and opens the user's mail program with a message to the
// support address that asks for that file. Widget-free; the link is opened through Ui().

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace vmk {

inline constexpr char kDefaultSupportAddress[] = "support@example.com";

// Writes a consistent copy of the open database to the destination file (an owner-only file);
// false with a reason when that failed.
using DatabaseCopier = std::function<bool(const QString &destination, QString &error)>;

// APP.INI (in DataRoot) section FEEDBACK, key SupportAddress; the default when missing.
QString SupportAddressFrom(const QString &iniFileName);
QString SupportAddress();

// "mailto:" + address with the subject and body as query items, every reserved character of
// the texts percent-encoded.
QUrl BuildMailLink(const QString &address, const QString &subject, const QString &body);

// The meter logs that the archive takes when present, in packing order.
const QStringList &MeterLogNames();

// Copies a file to an owner-only destination, replacing it; false with a reason on failure.
bool CopyOwnerOnly(const QString &source, const QString &destination, QString &error);

enum class FeedbackResult { Opened, NoMailProgram, Failed };

// The whole feedback step (the about box's "Send email " button) without the cursor: rebuilds
// debug.pak (written under a temporary name and renamed when complete), opens the mail link and
// shows the failure boxes, each saying what could not be done and why.
FeedbackResult SendFeedbackMail(const DatabaseCopier &copyDatabase);

} // namespace vmk
