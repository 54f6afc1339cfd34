#include "app/start_warm_up.h"

#include "core/debug_log.h"
#include "core/picture_file.h"
#include "mainwindow/tool_bar_icons.h"

#include <QFontDatabase>
#include <exception>
#include <system_error>

namespace vmk {

namespace {

// The font list is global and guarded by Qt; the engines of each font are per thread, so only
// the list is read here.
void ReadFontList()
{
    QFontDatabase::families();
}

std::vector<std::pair<QString, QImage>> DecodePictures(const QStringList &pictures)
{
    std::vector<std::pair<QString, QImage>> decoded;
    for (const QString &path : pictures)
        if (QImage picture = ReadPictureFile(path); !picture.isNull())
            decoded.emplace_back(path, std::move(picture));
    return decoded;
}

} // namespace

StartWarmUp::StartWarmUp(QStringList pictures, const QStyle *style)
{
    auto work = [pictures = std::move(pictures), style] {
        ReadFontList();
        Result result{DecodePictures(pictures), {}};
        if (style)
            result.toolBarIcons = MakeToolBarIcons(*style);
        return result;
    };
    try {
        work_ = std::async(std::launch::async, work);
    } catch (const std::system_error &) {
        work_ = std::async(std::launch::deferred, work);
    }
}

StartWarmUp::~StartWarmUp()
{
    if (work_.valid())
        work_.wait();
}

std::vector<QIcon> StartWarmUp::Finish()
{
    if (!work_.valid())
        return {};
    try {
        Result result = work_.get();
        for (const auto &[path, picture] : result.pictures)
            KeepDecodedAhead(path, picture);
        if (IsToolBarIconSet(result.toolBarIcons))
            return std::move(result.toolBarIcons);
    } catch (const std::exception &e) {
        // The pictures and icons are then made when needed, as without the helper.
        WriteDebugLog(QStringLiteral("Start-up pictures not made ahead: ") + QString::fromLocal8Bit(e.what()));
    }
    return {};
}

} // namespace vmk
