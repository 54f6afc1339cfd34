#pragma once

// The percent layout of the main window: an eight-digit keyword in a control's help keyword
// places it in percent of its container, and a few fixed rules size grid columns, report tabs and
// status panels from the window. The computations are free of widgets; LayoutByHelpKeyword
// applies them to the children of one container.

#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace vmk {

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double value);

// LL TT WW HH, each 0 to 99 percent: left and width of the container's width, top and height of
// its height.
struct LayoutKeyword {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The keyword in a help-keyword text: trimmed, exactly eight decimal digits. Anything else (such
// as "02") means the control is not laid out.
std::optional<LayoutKeyword> ParseLayoutKeyword(const QString &helpKeyword);

struct PixelRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Round(percent * size / 100) for each value; 0 means "leave that property as it is".
PixelRect KeywordToPixels(const LayoutKeyword &keyword, int containerWidth, int containerHeight);

// The help keyword of a control, kept as its "HelpKeyword" property.
void SetHelpKeyword(QWidget *control, const QString &keyword);
QString HelpKeyword(const QWidget *control);

// Tab sheets, panels and group boxes lay out their children; other controls do not.
bool IsLayoutContainer(const QWidget *control);

// Places the direct children of a container by their keywords. A label whose computed left is 0
// is centred horizontally at the computed top; other controls take each computed value above 0.
void LayoutByHelpKeyword(QWidget *container);

// Width of a data-list column whose tag (percent of the grid width) is above 0.
int DataListColumnWidth(int gridWidth, int tag);
// Width of log-book column 0 (date) or 1 to 8 (seven slots and total); the log book takes the
// data list's grid width because both fill sibling tabs.
int LogBookColumnWidth(int gridWidth, int column);
// The nine log-book columns fitted into the grid's client width: the date column keeps its 25
// pixels over the others, and the last column (total) takes what the division leaves, so that
// the whole row is seen without a horizontal scroll bar.
std::array<int, 9> FittedLogBookColumnWidths(int clientWidth);
// Tab width of the report tabs, four to a row.
int ReportTabWidth(int tabControlWidth);
// Status-bar panels 0, 1 and 2 for a window of this outer width.
std::array<int, 3> StatusPanelWidths(int formWidth);
// Width unit of the patient-page button row: plain buttons are one unit, the password button two.
int PatientButtonUnit(int formWidth);

} // namespace vmk
