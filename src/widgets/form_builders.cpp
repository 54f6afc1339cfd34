/*
 * Each builder makes a control under the given parent, gives it an object name and, through Named,
 * an optional help keyword, then puts it at its design point or rectangle; the parent owns the
 * widget and the caller keeps the returned pointer. NewFramedButton makes its button with no
 * parent and hands it to a ButtonFrame, which adopts it and takes the whole place. NewBackground
 * and NewGrid fill their parent through SetAlign instead of taking a rectangle. NewPage adds the
 * sheet to the stack only when the given parent is a PageControl.
 */
#include "widgets/form_builders.h"

#include "widgets/control_align.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"
#include "widgets/typed_text_filter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace vmk {

namespace {

// The object name is always set; an empty keyword skips SetHelpKeyword, so the control gets no
// keyword at all.
void Named(QWidget *control, const char *name, const QString &helpKeyword)
{
    control->setObjectName(QLatin1String(name));
    if (!helpKeyword.isEmpty())
        SetHelpKeyword(control, helpKeyword);
}

} // namespace

Label *NewLabel(QWidget *parent, const char *name, const char *caption, QPoint at, const QString &helpKeyword)
{
    // Label's constructor already sizes it to the caption, so only the position is set here.
    auto *label = new Label(QLatin1String(caption), parent);
    Named(label, name, helpKeyword);
    label->move(at);
    return label;
}

QLineEdit *NewEdit(QWidget *parent, const char *name, const QRect &place, const QString &helpKeyword)
{
    auto *edit = new QLineEdit(parent);
    FilterTypedText(edit);
    Named(edit, name, helpKeyword);
    edit->setGeometry(place);
    return edit;
}

QComboBox *NewDropDownList(QWidget *parent, const char *name, const QRect &place, const QString &helpKeyword)
{
    auto *combo = new QComboBox(parent);
    Named(combo, name, helpKeyword);
    // Not editable: the user can only pick one of the listed items, never type a text of their
    // own.
    combo->setEditable(false);
    combo->setGeometry(place);
    return combo;
}

QPushButton *NewButton(QWidget *parent, const char *name, const char *caption, const QRect &place,
                       const QString &helpKeyword)
{
    auto *button = new QPushButton(QLatin1String(caption), parent);
    Named(button, name, helpKeyword);
    button->setGeometry(place);
    return button;
}

ButtonFrame *NewFramedButton(QWidget *parent, const char *name, const char *caption, const QRect &place,
                             QPushButton *&button, FramedButtonLook look)
{
    // The frame takes the whole place and the button is smaller by the border on each side: place
    // 100x30 with border 2 gives a 96x26 button, and ButtonFrame adds the 2x2 back, so the frame
    // is 100x30 again.
    const QSize edges(2 * look.border, 2 * look.border);
    // No parent and a rectangle at the origin: ButtonFrame reparents the button and moves it to
    // (border, border) inside itself.
    button = NewButton(nullptr, name, caption, QRect(QPoint(), place.size() - edges));
    auto *frame = new ButtonFrame(button, parent, look.border);
    // Only the frame gets the suffix: for "okButton" the frame is "okButtonOuter" and the button
    // keeps "okButton".
    frame->setObjectName(QLatin1String(name) + QStringLiteral("Outer"));
    frame->move(place.topLeft());
    // A flat button draws no panel of its own, so the frame's background colour shows through it;
    // with border 0 the two are the same size.
    if (look.coloured) {
        frame->setStyleSheet(QStringLiteral("background-color: rgb(148, 206, 236);"));
        button->setFlat(true);
    }
    return frame;
}

QGroupBox *NewGroupBox(QWidget *parent, const char *name, const char *caption, const QRect &place,
                       const QString &helpKeyword)
{
    auto *box = new QGroupBox(QLatin1String(caption), parent);
    Named(box, name, helpKeyword);
    // Controls docked inside keep clear of the frame and its title.
    box->setContentsMargins(6, 18, 6, 6);
    box->setGeometry(place);
    return box;
}

Panel *NewPanel(QWidget *parent, const char *name, const QRect &place, const QString &helpKeyword)
{
    auto *panel = new Panel(parent);
    Named(panel, name, helpKeyword);
    panel->setGeometry(place);
    return panel;
}

Image *NewBackground(QWidget *parent, const char *name, const QString &helpKeyword)
{
    auto *image = new Image(parent);
    Named(image, name, helpKeyword);
    // Stretched, the picture scales to the image's size, which SetAlign makes the parent's whole
    // client area.
    image->SetStretch(true);
    SetAlign(image, Align::Client);
    // Sent to the bottom of the parent's stacking order, so controls already placed on the parent
    // draw over the picture.
    image->lower();
    return image;
}

QTableView *NewGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    // Clicking any cell selects its whole row, and at most one row at a time.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();
    SetAlign(grid, Align::Client);
    return grid;
}

TabSheet *NewPage(QWidget *pageControl, const char *name)
{
    auto *page = new TabSheet(pageControl);
    page->setObjectName(QLatin1String(name));
    // A parent that is no PageControl only owns the sheet; it is not added as a page.
    if (auto *pages = qobject_cast<PageControl *>(pageControl))
        pages->addWidget(page);
    return page;
}

} // namespace vmk
