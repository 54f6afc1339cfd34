#include "core/picture_file.h"

#include "platform/file_io.h"

#include <QFile>
#include <string>
#include <sys/stat.h>

namespace vmk {

namespace {

// Larger than any picture the program shows; a bigger file is no picture of ours.
constexpr size_t kMaxPictureBytes = 64u * 1024 * 1024;

} // namespace

QImage ReadPictureFile(const QString &path)
{
    std::string bytes;
    if (path.isEmpty() || !ReadRegularFile(QFile::encodeName(path).toStdString(), bytes, kMaxPictureBytes))
        return QImage();
    return QImage::fromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()));
}

QPixmap ReadPixmapFile(const QString &path)
{
    return QPixmap::fromImage(ReadPictureFile(path));
}

QIcon ReadIconFile(const QString &path)
{
    const QPixmap picture = ReadPixmapFile(path);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

bool IsRegularFile(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace vmk
