#pragma once

// Checks of what a saved picture shows, for the tests that leave pictures for review.

#include <QAbstractItemModel>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QTableView>

#include <gtest/gtest.h>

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

struct GridColours {
    int cells = 0;      // shown cells with a background of their own
    QSet<QRgb> colours; // the distinct backgrounds among them
};

// Expects every fully shown cell of grid with a background to show that colour in shot, a picture
// of shotOf (the grid or a window holding it).
inline GridColours ExpectCellsShowTheirBackground(const QImage &shot, const QTableView &grid, const QWidget &shotOf)
{
    GridColours found;
    const QAbstractItemModel *model = grid.model();
    const QPoint origin = grid.viewport()->mapTo(&shotOf, QPoint());
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QVariant background = model->data(index, Qt::BackgroundRole);
            const QRect shown = grid.visualRect(index);
            const QRect cell = shown.translated(origin).adjusted(1, 1, -1, -1);
            if (!background.isValid() || cell.isEmpty() || !grid.viewport()->rect().contains(shown))
                continue;
            EXPECT_GT(PixelsOfColour(shot, background.value<QColor>(), cell), cell.width() * cell.height() / 3)
                << "row " << row << ", column " << column;
            ++found.cells;
            found.colours.insert(background.value<QColor>().rgb());
        }
    return found;
}

} // namespace vmk::test
