/*
 * Builds the tool bar icons from a table. Each entry names a theme icon and a style pixmap to use
 * when the theme lacks that name.
 */
#include "mainwindow/tool_bar_icons.h"

#include <QStyle>

namespace vmk {

namespace {

struct ToolBarPicture {
    const char *themeName;
    QStyle::StandardPixmap fallback;
};

// Entries must stay in the tool bar's button order; Print and Export share the same fallback
// pixmap.
constexpr ToolBarPicture kPictures[kToolBarIconCount] = {
    {"go-previous", QStyle::SP_ArrowBack},
    {"go-home", QStyle::SP_DirHomeIcon},
    {"preferences-system", QStyle::SP_FileDialogDetailedView},
    {"user-info", QStyle::SP_FileDialogInfoView},
    {"drive-removable-media", QStyle::SP_DriveHDIcon},
    {"x-office-spreadsheet", QStyle::SP_FileDialogContentsView},
    {"document-print", QStyle::SP_DialogSaveButton},
    {"document-export", QStyle::SP_DialogSaveButton},
    {"view-refresh", QStyle::SP_BrowserReload},
    {"edit-clear", QStyle::SP_TrashIcon},
};

} // namespace

std::vector<QIcon> MakeToolBarIcons(const QStyle &style)
{
    std::vector<QIcon> icons;
    icons.reserve(kToolBarIconCount);
    for (const ToolBarPicture &p : kPictures) {
        const QString name = QLatin1String(p.themeName);
        // hasThemeIcon is checked first, so a missing theme picture never yields an empty icon.
        icons.push_back(QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : style.standardIcon(p.fallback));
    }
    return icons;
}

} // namespace vmk
