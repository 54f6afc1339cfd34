#pragma once

// A tab control whose tabs wrap into several rows of a fixed tab width, as the report views need
// (seven tabs, four to a row). Changing the tab by code does not signal; only a user's click does.

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;

namespace vmk {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    // Adds page as the last tab and answers its index.
    int AddTab(QWidget *page, const QString &caption);
    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget *widget(int index) const;
    QWidget *currentWidget() const;
    QString TabText(int index) const;
    QAbstractButton *TabButton(int index) const;

    // 0 lets every tab take its caption's width in one row.
    void SetTabWidth(int width);
    int TabWidth() const { return tabWidth_; }
    int RowCount() const;

    // Places the tab rows and gives every page the page area, shown or not.
    void Relayout();

signals:
    // The user selected another tab; currentIndex() is already the new one.
    void TabClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void UserSelected(int index);
    int TabsPerRow() const;

    QWidget *header_;
    QStackedWidget *stack_;
    QButtonGroup *group_;
    int tabWidth_ = 0;
};

} // namespace vmk
