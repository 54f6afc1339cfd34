#include "widgets/date_edit.h"

#include "widgets/focus_leave.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace vmk {

DateEdit::DateEdit(QWidget *parent) : QLineEdit(parent), button_(new QToolButton(this))
{
    setInputMask(QLatin1String(kEditMask));
    button_->setArrowType(Qt::DownArrow);
    // Tab reaches the button and Space presses it; a click leaves the focus where it was.
    button_->setFocusPolicy(Qt::TabFocus);
    button_->setCursor(Qt::ArrowCursor);
    button_->installEventFilter(this);
    connect(button_, &QToolButton::clicked, this, &DateEdit::ShowCalendar);
}

QDate DateEdit::Date() const
{
    return QDate::fromString(text(), QLatin1String(kDateFormat));
}

void DateEdit::SetDate(const QDate &date)
{
    setText(date.toString(QLatin1String(kDateFormat)));
}

void DateEdit::SetMaxDate(const QDate &date)
{
    maxDate_ = date;
    if (calendar_)
        calendar_->setMaximumDate(date);
}

void DateEdit::SetCalendarHints(const QStringList &hints)
{
    hints_ = hints;
    if (!calendar_ || hints_.size() != 4)
        return;
    // The calendar steps by month only; its two arrows take the month hints.
    // The arrows show no text, so the hints also name them.
    if (auto *prev = calendar_->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth"))) {
        prev->setToolTip(hints_[1]);
        prev->setAccessibleName(hints_[1]);
    }
    if (auto *next = calendar_->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"))) {
        next->setToolTip(hints_[2]);
        next->setAccessibleName(hints_[2]);
    }
}

void DateEdit::ShowCalendar()
{
    if (!popup_) {
        popup_ = new QWidget(this, Qt::Popup);
        auto *layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(0, 0, 0, 0);
        calendar_ = new QCalendarWidget(popup_);
        calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        layout->addWidget(calendar_);
        connect(calendar_, &QCalendarWidget::clicked, this, &DateEdit::Picked);
        connect(calendar_, &QCalendarWidget::activated, this, &DateEdit::Picked);
        if (maxDate_.isValid())
            calendar_->setMaximumDate(maxDate_);
        SetCalendarHints(hints_);
    }
    const QDate shown = Date();
    if (shown.isValid())
        calendar_->setSelectedDate(shown);
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    calendar_->setFocus();
}

void DateEdit::Picked(const QDate &date)
{
    popup_->hide();
    SetDate(date);
    setFocus(Qt::PopupFocusReason);
    emit DateAccepted(date);
}

void DateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    NoteFocusOut(this, event);
}

void DateEdit::keyPressEvent(QKeyEvent *event)
{
    // The keys that drop a list down open the calendar.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier)) {
        ShowCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool DateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button_ && event->type() == QEvent::FocusOut)
        NoteFocusOut(button_, static_cast<QFocusEvent *>(event));
    return QLineEdit::eventFilter(watched, event);
}

void DateEdit::NoteFocusOut(QWidget *from, QFocusEvent *event)
{
    // Only a move to another control of this window is a leave: the calendar, a message box or
    // another window taking the focus is not, and neither is a step between the text and its own
    // calendar button. The check runs once the focus change is complete, so that it may put the
    // focus back.
    const QWidget *next = QApplication::focusWidget();
    if (next == this || next == button_ || !FocusMovedWithinWindow(from, event))
        return;
    QMetaObject::invokeMethod(this, &DateEdit::Exited, Qt::QueuedConnection);
}

void DateEdit::RepairMask()
{
    if (inputMask() == QLatin1String(kEditMask))
        return;
    const QDate date = Date();
    setInputMask(QLatin1String(kEditMask));
    if (date.isValid())
        SetDate(date);
}

void DateEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int side = height() - 4;
    button_->setGeometry(width() - side - 2, 2, side, side);
    setTextMargins(0, 0, side + 2, 0);
}

} // namespace vmk
