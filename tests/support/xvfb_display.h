#pragma once

#include <QString>

#include <sys/types.h>

class QImage;

namespace vmk::test {

// An Xvfb server (1280x1024, 24 bits) on a display number that it picks itself; it ends with
// the object. Display() is empty when the server did not start.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    const QString &Display() const { return display_; }

private:
    pid_t pid_ = -1;
    QString display_;
};

// How many colours a coarse sample of the picture holds: a screenshot of a real window holds
// far more than a handful, an empty screen one.
int DistinctColours(const QImage &image);

} // namespace vmk::test
