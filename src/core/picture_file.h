#pragma once

// Pictures and the user guide named by the settings or the program folder are read only from
// regular files. In a data root shared by a group any member could put a FIFO or a device in
// their place, and reading one would stop the program for good.

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace vmk {

// The file's bytes; empty when the path is no regular file or is too large for a picture.
QByteArray ReadPictureBytes(const QString &path);
// The format of a picture's bytes by their first bytes ("jpeg", "png", ...); empty when unknown.
QByteArray PictureFormat(const QByteArray &bytes);
// The picture the bytes hold; a null picture when they hold none.
QImage DecodePicture(const QByteArray &bytes);
// True when the bytes start as a picture of known size, without decoding it.
bool IsPicture(const QByteArray &bytes);
// The picture in the file; a null picture when the path is no regular file or holds none.
QImage ReadPictureFile(const QString &path);
QPixmap ReadPixmapFile(const QString &path);
// A null icon under the same rule.
QIcon ReadIconFile(const QString &path);

// A picture decoded ahead (beside other work of the start) waits in Qt's pixmap cache under its
// path until the first read of that path takes it; later reads decode the file again. Both are
// called on the GUI thread.
void KeepDecodedAhead(const QString &path, const QImage &picture);
// The picture kept for the path, taken out of the cache; a null picture when none is kept.
QPixmap TakeDecodedAhead(const QString &path);
// True when the path names a regular file (following links); for files another program opens.
bool IsRegularFile(const QString &path);

} // namespace vmk
