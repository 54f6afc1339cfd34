#pragma once

// Checks of what a saved picture shows, for the tests that leave pictures for review.

#include <QColor>
#include <QImage>
#include <QRect>

namespace vmk::test {

// How many pixels of area (the whole picture when empty) have colour's red, green and blue, each
// within tolerance (text is drawn smoothed, so its strokes are near its colour, not on it).
inline int PixelsOfColour(const QImage &image, const QColor &colour, QRect area = QRect(), int tolerance = 0)
{
    if (area.isEmpty())
        area = image.rect();
    area &= image.rect();
    const auto near = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (near(qRed(p), colour.red()) && near(qGreen(p), colour.green()) && near(qBlue(p), colour.blue()))
                ++count;
        }
    return count;
}

} // namespace vmk::test
