#pragma once

// A date typed as "YYYY-MM-DD" into a masked edit, or picked from a calendar that drops down from
// the button at its right. The typed text may be no date at all (such as 2012-13-45): the pages
// that use it check it themselves.

#include <QDate>
#include <QLineEdit>
#include <QStringList>

class QCalendarWidget;
class QToolButton;

namespace vmk {

class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr char kDateFormat[] = "yyyy-MM-dd";
    static constexpr char kEditMask[] = "0000-00-00; ";

    explicit DateEdit(QWidget *parent = nullptr);

    // The date of the text, invalid when the text is no date.
    QDate Date() const;
    void SetDate(const QDate &date);
    QDate MaxDate() const { return maxDate_; }
    void SetMaxDate(const QDate &date);
    // Hints of the calendar's previous-year, previous-month, next-month and next-year steps.
    void SetCalendarHints(const QStringList &hints);
    QStringList CalendarHints() const { return hints_; }
    QToolButton *CalendarButton() const { return button_; }
    void ShowCalendar();

signals:
    // A date was picked in the calendar (typing one signals nothing).
    void DateAccepted(const QDate &date);
    // The edit lost the focus to another control.
    void Exited();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Picked(const QDate &date);

    QToolButton *button_;
    QWidget *popup_ = nullptr;
    QCalendarWidget *calendar_ = nullptr;
    QDate maxDate_;
    QStringList hints_;
};

} // namespace vmk
