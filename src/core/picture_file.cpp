#include "core/picture_file.h"

#include "platform/file_io.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmapCache>
#include <array>
#include <string>
#include <sys/stat.h>

namespace vmk {

namespace {

// Larger than any picture the program shows; a bigger file is no picture of ours.
constexpr size_t kMaxPictureBytes = 64u * 1024 * 1024;

struct Signature {
    const char *magic;
    int length;
    const char *format;
};

// The kinds of picture the installation and the settings name. Unless it is told the format and
// not to guess, Qt's reader asks every picture plugin whether it can read the data, and loads each
// one (with its libraries) to do so.
constexpr std::array<Signature, 5> kSignatures{{{"\xFF\xD8\xFF", 3, "jpeg"},
                                                {"BM", 2, "bmp"},
                                                {"\x89PNG", 4, "png"},
                                                {"\x00\x00\x01\x00", 4, "ico"},
                                                {"GIF8", 4, "gif"}}};

} // namespace

QByteArray PictureFormat(const QByteArray &bytes)
{
    for (const Signature &s : kSignatures)
        if (bytes.startsWith(QByteArray::fromRawData(s.magic, s.length)))
            return QByteArray(s.format);
    return QByteArray();
}

QByteArray ReadPictureBytes(const QString &path)
{
    std::string bytes;
    if (path.isEmpty() || !ReadRegularFile(QFile::encodeName(path).toStdString(), bytes, kMaxPictureBytes))
        return QByteArray();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

namespace {

// Reads from the buffer as the kind its first bytes tell; any other data is left to Qt's guess.
void SetUpReader(QImageReader &reader, const QByteArray &bytes)
{
    if (const QByteArray format = PictureFormat(bytes); !format.isEmpty()) {
        reader.setFormat(format);
        reader.setAutoDetectImageFormat(false);
    }
}

} // namespace

QImage DecodePicture(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    SetUpReader(reader, bytes);
    return reader.read();
}

bool IsPicture(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    SetUpReader(reader, bytes);
    return reader.canRead() && reader.size().isValid();
}

QImage ReadPictureFile(const QString &path)
{
    return DecodePicture(ReadPictureBytes(path));
}

QPixmap ReadPixmapFile(const QString &path)
{
    if (QPixmap kept = TakeDecodedAhead(path); !kept.isNull())
        return kept;
    return QPixmap::fromImage(ReadPictureFile(path));
}

QIcon ReadIconFile(const QString &path)
{
    const QPixmap picture = ReadPixmapFile(path);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

namespace {

QString DecodedAheadKey(const QString &path)
{
    return QStringLiteral("vmk-decoded-ahead:") + path;
}

} // namespace

void KeepDecodedAhead(const QString &path, const QImage &picture)
{
    if (!path.isEmpty() && !picture.isNull())
        QPixmapCache::insert(DecodedAheadKey(path), QPixmap::fromImage(picture));
}

QPixmap TakeDecodedAhead(const QString &path)
{
    QPixmap kept;
    if (!path.isEmpty() && QPixmapCache::find(DecodedAheadKey(path), &kept))
        QPixmapCache::remove(DecodedAheadKey(path));
    return kept;
}

bool IsRegularFile(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace vmk
