#pragma once

// Short-hands that create a named control at its design place, as the form description would.

#include <QRect>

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

Label *NewLabel(QWidget *parent, const char *name, const char *caption, QPoint at = QPoint());
QLineEdit *NewEdit(QWidget *parent, const char *name, const QRect &place);
QComboBox *NewDropDownList(QWidget *parent, const char *name, const QRect &place);
QPushButton *NewButton(QWidget *parent, const char *name, const char *caption, const QRect &place);
// A button inside a frame that takes its size; the frame is named name + "Outer".
ButtonFrame *NewFramedButton(QWidget *parent, const char *name, const char *caption,
                             const QRect &place, QPushButton *&button);
QGroupBox *NewGroupBox(QWidget *parent, const char *name, const char *caption, const QRect &place);
Panel *NewPanel(QWidget *parent, const char *name, const QRect &place);
// A stretched picture that fills its parent.
Image *NewBackground(QWidget *parent, const char *name);
QTableView *NewGrid(QWidget *parent, const char *name);
// Adds a page named name to a page control.
TabSheet *NewPage(QWidget *pageControl, const char *name);

} // namespace vmk
