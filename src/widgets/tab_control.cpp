/*
 * Builds a tab control from a header of checkable tool buttons over a stacked widget. Each button
 * joins an exclusive button group with its page's stack index as id, so a user's click arrives as
 * idClicked, switches the page in UserSelected and signals TabClicked. setCurrentIndex changes the
 * page and the check mark directly, which emits nothing. Relayout places the buttons in rows and
 * is rerun on every add, width change and resize.
 */
#include "widgets/tab_control.h"

#include "widgets/press_accessible.h"

#include <QButtonGroup>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>

namespace vmk {

namespace {

constexpr int kTabHeight = 22;

} // namespace

TabControl::TabControl(QWidget *parent)
    : QWidget(parent), header_(new QWidget(this)), stack_(new QStackedWidget(this)), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
    connect(group_, &QButtonGroup::idClicked, this, &TabControl::UserSelected);
}

int TabControl::AddTab(QWidget *page, const QString &caption)
{
    const int index = stack_->addWidget(page);
    auto *tab = new QToolButton(header_);
    // Before anything that announces the button to assistive technology.
    UsePressAction(tab, QAccessible::PageTab);
    tab->setObjectName(page->objectName() + QStringLiteral("_Tab"));
    tab->setText(caption);
    tab->setCheckable(true);
    tab->setAutoRaise(false);
    // Tab reaches the tabs and Space selects one; a click leaves the focus where it was.
    tab->setFocusPolicy(Qt::TabFocus);
    group_->addButton(tab, index);
    // The stack makes its first page current, so the first tab added starts checked.
    if (index == stack_->currentIndex())
        tab->setChecked(true);
    Relayout();
    return index;
}

int TabControl::count() const
{
    return stack_->count();
}

int TabControl::currentIndex() const
{
    return stack_->currentIndex();
}

void TabControl::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    stack_->setCurrentIndex(index);
    group_->button(index)->setChecked(true);
}

QWidget *TabControl::widget(int index) const
{
    return stack_->widget(index);
}

QWidget *TabControl::currentWidget() const
{
    return stack_->currentWidget();
}

QString TabControl::TabText(int index) const
{
    QAbstractButton *tab = TabButton(index);
    return tab ? tab->text() : QString();
}

QAbstractButton *TabControl::TabButton(int index) const
{
    return group_->button(index);
}

void TabControl::SetTabWidth(int width)
{
    tabWidth_ = width > 0 ? width : 0;
    Relayout();
}

int TabControl::TabsPerRow() const
{
    // Without a fixed width all tabs share one row; a control narrower than one tab still gets one
    // tab per row.
    if (tabWidth_ <= 0)
        return count() > 0 ? count() : 1;
    const int perRow = width() / tabWidth_;
    return perRow > 0 ? perRow : 1;
}

int TabControl::RowCount() const
{
    const int perRow = TabsPerRow();
    // Example: seven tabs, 800 wide, tab width 190: 4 per row, (7 + 3) / 4 = 2 rows and a header
    // 44 high.
    return count() == 0 ? 1 : (count() + perRow - 1) / perRow;
}

void TabControl::Relayout()
{
    const int perRow = TabsPerRow();
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        QAbstractButton *tab = TabButton(i);
        const int row = i / perRow;
        if (i % perRow == 0)
            x = 0;
        const int w = tabWidth_ > 0 ? tabWidth_ : tab->sizeHint().width();
        tab->setGeometry(x, row * kTabHeight, w, kTabHeight);
        x += w;
    }
    const int headerHeight = RowCount() * kTabHeight;
    header_->setGeometry(0, 0, width(), headerHeight);
    stack_->setGeometry(0, headerHeight, width(), qMax(0, height() - headerHeight));
    // A page that is not shown yet already gets the size it will be shown at.
    for (int i = 0; i < count(); ++i)
        stack_->widget(i)->setGeometry(stack_->contentsRect());
}

void TabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout();
}

void TabControl::UserSelected(int index)
{
    // A click on the tab that is already checked keeps it checked and signals nothing.
    if (index == currentIndex())
        return;
    stack_->setCurrentIndex(index);
    emit TabClicked(index);
}

} // namespace vmk
