#pragma once

// Short-hands that create a named control at its design place, as the form description would. A
// non-empty helpKeyword is set on the control too (see SetHelpKeyword), so the window lays it out.

#include <QRect>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace vmk {

class ButtonFrame;
class Image;
class Label;
class Panel;
class TabSheet;

Label *NewLabel(QWidget *parent, const char *name, const char *caption, QPoint at = QPoint(),
                const QString &helpKeyword = QString());
QLineEdit *NewEdit(QWidget *parent, const char *name, const QRect &place, const QString &helpKeyword = QString());
QComboBox *NewDropDownList(QWidget *parent, const char *name, const QRect &place,
                           const QString &helpKeyword = QString());
QPushButton *NewButton(QWidget *parent, const char *name, const char *caption, const QRect &place,
                       const QString &helpKeyword = QString());
// How a framed button looks: the dialogs show a flat button on a light blue frame (coloured);
// border leaves a raised edge of that many pixels between the frame and the button.
struct FramedButtonLook {
    bool coloured = false;
    int border = 0;
};
// The dialogs' look: a coloured frame around a flat button.
inline constexpr FramedButtonLook kDialogButtonLook{true, 0};
// A button inside a frame that takes the place; the frame is named name + "Outer".
ButtonFrame *NewFramedButton(QWidget *parent, const char *name, const char *caption, const QRect &place,
                             QPushButton *&button, FramedButtonLook look = {});
QGroupBox *NewGroupBox(QWidget *parent, const char *name, const char *caption, const QRect &place,
                       const QString &helpKeyword = QString());
Panel *NewPanel(QWidget *parent, const char *name, const QRect &place, const QString &helpKeyword = QString());
// A stretched picture that fills its parent.
Image *NewBackground(QWidget *parent, const char *name, const QString &helpKeyword = QString());
QTableView *NewGrid(QWidget *parent, const char *name);
// Adds a page named name to a page control.
TabSheet *NewPage(QWidget *pageControl, const char *name);

} // namespace vmk
