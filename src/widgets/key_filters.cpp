/*
 * Character filters and the KeyFilter that applies them: KeyFilter takes the single character of a
 * key press, lets the filter swallow or replace it, and sends a replaced character to the widget
 * as a new key event. The float and integer filters look at the character only; EnterToNextControl
 * also moves the focus.
 */
#include "widgets/key_filters.h"

#include "core/globals.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace vmk {

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;

bool IsDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

// Tab moves the focus and Escape cancels a dialog before an edit sees them, and Delete types
// nothing, so these never reach a key filter even though their key events carry control
// characters.
bool BypassesKeyFilters(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape || key == Qt::Key_Delete;
}

bool TakesTabFocus(const QWidget *w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

} // namespace

void FilterFloatKey(QChar &key)
{
    // Read on every key, so a change to the format settings counts from the next key; with "," as
    // separator, a typed "." becomes ",".
    const QChar decimal = FormatSettings.DecimalSeparator;
    if (key == '.') {
        key = decimal;
        return;
    }
    // Both separators pass unchanged, so either can be typed directly.
    if (IsDigit(key) || key == QChar(kBackspace) || key == decimal || key == QLatin1Char(UserDecimalSeparator))
        return;
    key = QChar();
}

void FilterIntegerKey(QChar &key)
{
    if (IsDigit(key) || key == QChar(kBackspace) || key == ' ' || key == '-')
        return;
    key = QChar();
}

void EnterToNextControl(QWidget *form, QChar &key)
{
    if (key != QChar(kEnter))
        return;
    key = QChar();
    if (!form)
        return;
    // The walk starts at the form's focused control, or the form when none is, and goes round the
    // chain once; if no control of the form takes Tab focus, Enter is still swallowed and the
    // focus stays.
    QWidget *start = form->focusWidget() ? form->focusWidget() : form;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if ((w == form || form->isAncestorOf(w)) && TakesTabFocus(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

KeyFilter::KeyFilter(QWidget *widget, Filter filter) : QObject(widget), filter_(std::move(filter)) {}

KeyFilter *KeyFilter::Install(QWidget *widget, Filter filter)
{
    auto *keyFilter = new KeyFilter(widget, std::move(filter));
    widget->installEventFilter(keyFilter);
    return keyFilter;
}

bool KeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // While the changed event is being resent, resending_ lets it through, so it is not filtered a
    // second time.
    if (event->type() != QEvent::KeyPress || resending_)
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const QString text = keyEvent->text();
    // Keys with no text or with several characters (arrows, modifiers, pasted compositions) pass
    // untouched.
    if (text.size() != 1 || BypassesKeyFilters(keyEvent->key()))
        return QObject::eventFilter(watched, event);
    QChar key = text[0];
    filter_(key);
    // Returning true drops the original event, so a swallowed key never reaches the widget.
    if (key.isNull())
        return true;
    if (key == text[0])
        return QObject::eventFilter(watched, event);
    // The widget gets the changed character in place of the typed one.
    QKeyEvent changed(QEvent::KeyPress, keyEvent->key(), keyEvent->modifiers(), QString(key), keyEvent->isAutoRepeat(),
                      static_cast<ushort>(keyEvent->count()));
    // The original event is dropped too (true below), so only the changed character arrives.
    resending_ = true;
    QCoreApplication::sendEvent(watched, &changed);
    resending_ = false;
    return true;
}

} // namespace vmk
