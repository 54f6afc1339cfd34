#pragma once

// Key filters for edit controls. Each takes the typed character by reference and sets it to
// QChar() to swallow it. KeyFilter applies one of them to a widget's key presses.

#include <QChar>
#include <QObject>
#include <functional>

class QWidget;

namespace vmk {

// Passes digits, backspace, ".", UserDecimalSeparator and the current decimal separator; "."
// becomes the current decimal separator; every other key is swallowed.
void FilterFloatKey(QChar &key);
// Passes backspace, blank, "-" and digits.
void FilterIntegerKey(QChar &key);
// Swallows Enter (CR) and moves the focus to the form's next control that takes focus by Tab.
void EnterToNextControl(QWidget *form, QChar &key);

// Event filter that runs a key filter over the text of each key press of the widget it is
// installed on: a swallowed key never reaches the widget, a changed key arrives as the new
// character. Tab, Backtab, Escape and Delete pass unfiltered. Owned by the widget.
class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Filter = std::function<void(QChar &)>;
    static KeyFilter *Install(QWidget *widget, Filter filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyFilter(QWidget *widget, Filter filter);
    Filter filter_;
    bool resending_ = false;
};

} // namespace vmk
