/*
 * Small widget classes used by the forms: labels that can fit their text, checkable page buttons,
 * an up/down arrow pair, and a stacked widget. The arrow pair emits Clicked(down) with down true
 * for the lower arrow. The stacked widget sizes every page to its contents rect, not only the
 * current one.
 */
#include "mainwindow/form_controls.h"

#include <QResizeEvent>

namespace vmk {

Panel::Panel(QWidget *parent) : QFrame(parent) {}

TabSheet::TabSheet(QWidget *parent) : QWidget(parent) {}

Label::Label(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    adjustSize();
}

void Label::SetAutoSize(bool on)
{
    autoSize_ = on;
    if (on)
        adjustSize();
}

void Label::SetCaption(const QString &text)
{
    setText(text);
    if (autoSize_)
        adjustSize();
}

// findChildren searches recursively, so labels nested at any depth are included. Only those with
// AutoSize on are resized.
void Label::AdjustAll(QWidget *root)
{
    for (Label *label : root->findChildren<Label *>())
        if (label->AutoSize())
            label->adjustSize();
}

PageButton::PageButton(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
}

// An empty override, so a click leaves the check state unchanged and only code calling setChecked
// changes it.
void PageButton::nextCheckState() {}

UpDownButton::UpDownButton(int tag, QWidget *parent)
    : QWidget(parent), tag_(tag), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setFocusPolicy(Qt::NoFocus);
    down_->setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { emit Clicked(false); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Clicked(true); });
    resize(17, 21);
}

void UpDownButton::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    up_->setGeometry(0, 0, w, h / 2);
    // The lower arrow takes h - h / 2 so an odd height loses no pixel: at 21, up gets 10 and down
    // gets 11.
    down_->setGeometry(0, h / 2, w, h - h / 2);
}

PageControl::PageControl(QWidget *parent) : QStackedWidget(parent) {}

void PageControl::SizeAllPages()
{
    const QRect inner = contentsRect();
    for (int i = 0; i < count(); ++i)
        widget(i)->setGeometry(inner);
}

void PageControl::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    SizeAllPages();
}

} // namespace vmk
