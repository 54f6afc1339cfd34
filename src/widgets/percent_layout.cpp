/*
 * Turns percent keywords and window widths into pixel sizes. ParseLayoutKeyword reads the eight
 * digits, KeywordToPixels scales them with RoundHalfEven, and LayoutByHelpKeyword reads each
 * direct child's keyword from its property and moves or resizes it. The column, tab, status-panel
 * and button widths are plain integer rules on a given width.
 */
#include "widgets/percent_layout.h"

#include "widgets/form_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vmk {

namespace {

constexpr char kHelpKeywordProperty[] = "HelpKeyword";

// Example: 25 percent of 410 is 10250 / 100 = 102.5, which rounds to the even 102.
int PercentOf(int percent, int size)
{
    // The product is an integer; only the division is done in floating point.
    return RoundHalfEven(static_cast<double>(percent * size) / 100.0);
}

// Pictures are labels to Qt but not to the layout: only text labels are centred.
bool IsTextLabel(const QWidget *control)
{
    return qobject_cast<const QLabel *>(control) && !qobject_cast<const Image *>(control);
}

} // namespace

// The fraction is measured from the floor, so negative values round the same way: -2.5 has floor
// -3 and fraction 0.5, and since -3 is odd the result is -2.
int RoundHalfEven(double value)
{
    const double down = std::floor(value);
    const double fraction = value - down;
    double result = down;
    if (fraction > 0.5)
        result = down + 1;
    else if (fraction == 0.5)
        result = std::fmod(down, 2.0) == 0 ? down : down + 1;
    return static_cast<int>(result);
}

std::optional<LayoutKeyword> ParseLayoutKeyword(const QString &helpKeyword)
{
    const QString text = helpKeyword.trimmed();
    if (text.size() != 8)
        return std::nullopt;
    // Only ASCII digits pass, so each pair below reads as a number: "10203040" gives left 10, top
    // 20, width 30, height 40.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    auto pair = [&text](int at) { return text.mid(at, 2).toInt(); };
    return LayoutKeyword{pair(0), pair(2), pair(4), pair(6)};
}

PixelRect KeywordToPixels(const LayoutKeyword &keyword, int containerWidth, int containerHeight)
{
    return PixelRect{PercentOf(keyword.Left, containerWidth), PercentOf(keyword.Top, containerHeight),
                     PercentOf(keyword.Width, containerWidth), PercentOf(keyword.Height, containerHeight)};
}

void SetHelpKeyword(QWidget *control, const QString &keyword)
{
    control->setProperty(kHelpKeywordProperty, keyword);
}

QString HelpKeyword(const QWidget *control)
{
    return control->property(kHelpKeywordProperty).toString();
}

bool IsLayoutContainer(const QWidget *control)
{
    return qobject_cast<const TabSheet *>(control) || qobject_cast<const Panel *>(control) ||
           qobject_cast<const QGroupBox *>(control);
}

void LayoutByHelpKeyword(QWidget *container)
{
    if (!IsLayoutContainer(container))
        return;
    const int w = container->width();
    const int h = container->height();
    for (QObject *child : container->children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->isWindow())
            continue;
        const std::optional<LayoutKeyword> keyword = ParseLayoutKeyword(HelpKeyword(control));
        if (!keyword)
            continue;
        const PixelRect r = KeywordToPixels(*keyword, w, h);
        // A keyword left of 00, or one that rounds to 0 pixels (01 of a width of 40), centres a
        // text label, which keeps its current width.
        if (IsTextLabel(control) && r.Left == 0) {
            control->move((w - control->width()) / 2, r.Top);
            continue;
        }
        QRect g = control->geometry();
        if (r.Left > 0)
            g.moveLeft(r.Left);
        if (r.Top > 0)
            g.moveTop(r.Top);
        if (r.Width > 0)
            g.setWidth(r.Width);
        if (r.Height > 0)
            g.setHeight(r.Height);
        control->setGeometry(g);
    }
}

int DataListColumnWidth(int gridWidth, int tag)
{
    return PercentOf(tag, gridWidth);
}

int LogBookColumnWidth(int gridWidth, int column)
{
    // Example: a grid 900 wide gives 100 + 33 = 133 for the date and 108 for the others.
    return gridWidth / 9 + (column == 0 ? 33 : 8);
}

std::array<int, 9> FittedLogBookColumnWidths(int clientWidth)
{
    constexpr int kDateExtra = 33 - 8;
    // Example: 704 pixels give slots of (704 - 25) / 9 = 75, a date of 100, and a total of 704 -
    // 100 - 525 = 79 that takes the 4 left over; below 25 pixels every slot is 0 and the date is
    // 25.
    const int slot = std::max(0, clientWidth - kDateExtra) / 9;
    std::array<int, 9> widths;
    widths.fill(slot);
    widths[0] = slot + kDateExtra;
    widths[8] = std::max(slot, clientWidth - widths[0] - 7 * slot);
    return widths;
}

int ReportTabWidth(int tabControlWidth)
{
    return tabControlWidth / 4 - 10;
}

std::array<int, 3> StatusPanelWidths(int formWidth)
{
    // Example: a window 800 wide gives 400, 200 and a fixed 150.
    return {(formWidth / 4) * 2, formWidth / 4, 150};
}

int PatientButtonUnit(int formWidth)
{
    // Example: 800 gives (800 - 50) / 6 = 125.
    return (formWidth - 50) / 6;
}

} // namespace vmk
