#include "app/start_warm_up.h"

#include "core/debug_log.h"
#include "core/picture_file.h"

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

StartWarmUp::StartWarmUp(QStringList pictures)
{
    auto work = [pictures = std::move(pictures)] {
        ReadFontList();
        return DecodePictures(pictures);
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

void StartWarmUp::Finish()
{
    if (!work_.valid())
        return;
    try {
        for (const auto &[path, picture] : work_.get())
            KeepDecodedAhead(path, picture);
    } catch (const std::exception &e) {
        // The pictures are then decoded when shown, as without the helper.
        WriteDebugLog(QStringLiteral("Start-up pictures not decoded ahead: ") + QString::fromLocal8Bit(e.what()));
    }
}

} // namespace vmk
