/*
 * Implements the small controls: Panel and Image emit Clicked from a left-button release that
 * passes IsClick, ButtonFrame ties its own size to its button's, Image holds a loaded picture
 * undecoded until it is first shown, and PageControl gives every page its inner rectangle on each
 * resize. OnFocusOut attaches a FocusOutFilter owned by the control, so the handler lives as long
 * as the control does.
 */
#include "widgets/form_controls.h"

#include "core/picture_file.h"
#include "widgets/press_accessible.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>

namespace vmk {

namespace {

bool IsClick(const QWidget *w, const QMouseEvent *event)
{
    // The release must land inside the widget: a press that is dragged out and released elsewhere
    // emits nothing.
    return event->button() == Qt::LeftButton && w->rect().contains(event->position().toPoint());
}

class FocusOutFilter : public QObject {
public:
    FocusOutFilter(QObject *parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            handler_();
        // Returning false lets the focus-out still reach the control; the handler only watches it.
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

Panel::Panel(QWidget *parent) : QFrame(parent) {}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (IsClick(this, event))
        emit Clicked();
}

ButtonFrame::ButtonFrame(QAbstractButton *button, QWidget *parent, int border)
    : Panel(parent), button_(button), border_(border)
{
    if (border_ > 0) {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setLineWidth(border_);
    }
    // The frame adopts the button, moves it in by the border and grows to the button's size plus
    // twice the border in each direction.
    button_->setParent(this);
    button_->move(border_, border_);
    resize(button_->size() + QSize(2 * border_, 2 * border_));
}

void ButtonFrame::SetButtonWidth(int width)
{
    // Only the width changes; the frame follows, so width 80 with border 2 makes an 84-pixel-wide
    // frame.
    button_->resize(width, button_->height());
    resize(button_->size() + QSize(2 * border_, 2 * border_));
}

Image::Image(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::SetStretch(bool on)
{
    setScaledContents(on);
}

bool Image::LoadFromFile(const QString &path)
{
    QByteArray bytes = ReadPictureBytes(path);
    // On failure nothing is stored, so any picture already shown or pending stays.
    if (!IsPicture(bytes))
        return false;
    // Most pictures sit on pages and windows that may never be opened: they are decoded when
    // first shown.
    pending_ = std::move(bytes);
    pendingPath_ = path;
    // An image already on screen gets no further show event, so it decodes now.
    if (isVisible())
        DecodePending();
    return true;
}

bool Image::HasPicture() const
{
    // Bytes still waiting to be decoded count as a picture.
    return !pending_.isEmpty() || !pixmap().isNull();
}

void Image::DecodePending()
{
    // A picture decoded ahead for this path is used first; only when there is none are the bytes
    // decoded here.
    QPixmap picture = TakeDecodedAhead(pendingPath_);
    if (picture.isNull())
        picture = QPixmap::fromImage(DecodePicture(pending_));
    // Pending data is cleared whether or not decoding worked; a failed decode leaves the previous
    // pixmap on show.
    pending_.clear();
    pendingPath_.clear();
    if (!picture.isNull())
        setPixmap(picture);
}

void Image::showEvent(QShowEvent *event)
{
    // Decoding before the base show event puts the picture in place for the first paint.
    if (!pending_.isEmpty())
        DecodePending();
    QLabel::showEvent(event);
}

void Image::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (IsClick(this, event))
        emit Clicked();
}

TabSheet::TabSheet(QWidget *parent) : QWidget(parent) {}

Label::Label(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    adjustSize();
}

void Label::SetAutoSize(bool on)
{
    autoSize_ = on;
    // Switching it off keeps the current size; the label stops following its text only from then
    // on.
    if (on)
        adjustSize();
}

void Label::SetCaption(const QString &text)
{
    setText(text);
    if (autoSize_)
        adjustSize();
}

void Label::AdjustAll(QWidget *root)
{
    for (Label *label : root->findChildren<Label *>())
        if (label->AutoSize())
            label->adjustSize();
}

PageButton::PageButton(QWidget *parent) : QToolButton(parent)
{
    setCheckable(true);
    UsePressAction(this, QAccessible::Button);
}

// Left empty, so a click does not toggle the checked state; only setChecked changes it.
void PageButton::nextCheckState() {}

UpDownButton::UpDownButton(int tag, QWidget *parent)
    : QWidget(parent), tag_(tag), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // Tab reaches each arrow and Space presses it; a click leaves the focus where it was.
    up_->setFocusPolicy(Qt::TabFocus);
    down_->setFocusPolicy(Qt::TabFocus);
    // The upper arrow reports false and the lower one true.
    connect(up_, &QToolButton::clicked, this, [this] { emit Clicked(false); });
    connect(down_, &QToolButton::clicked, this, [this] { emit Clicked(true); });
    resize(17, 21);
}

void UpDownButton::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    up_->setGeometry(0, 0, w, h / 2);
    // On an odd height the lower arrow takes the extra pixel: 21 gives an upper arrow of 10 and a
    // lower one of 11.
    down_->setGeometry(0, h / 2, w, h - h / 2);
}

PageControl::PageControl(QWidget *parent) : QStackedWidget(parent) {}

void PageControl::SizeAllPages()
{
    const QRect inner = contentsRect();
    // Hidden pages get the same rectangle as the shown one, so switching pages shows a page
    // already at the right size.
    for (int i = 0; i < count(); ++i)
        widget(i)->setGeometry(inner);
}

void PageControl::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    SizeAllPages();
}

void OnFocusOut(QWidget *control, std::function<void()> handler)
{
    // Parented to the control, the filter and its handler are deleted along with it.
    control->installEventFilter(new FocusOutFilter(control, std::move(handler)));
}

void ExcludeFromTranslation(QObject *object)
{
    object->setProperty("vmkNoTranslate", true);
}

} // namespace vmk
