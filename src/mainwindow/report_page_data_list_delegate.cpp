#include "mainwindow/report_page_data_list_delegate.h"

#include "data/schema.h"
#include "mainwindow/frm_main.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>

namespace vmk {

DataListDelegate::DataListDelegate(TFrmMain &window, QTableView &grid)
    : QStyledItemDelegate(&grid), window_(window), grid_(grid)
{
    viewport_ = grid.viewport();
    viewport_->installEventFilter(this);
    grid.installEventFilter(this);
}

QWidget *DataListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // The key check beeps; the length limit also holds pasted text within the field.
        line->setMaxLength(kCommentLength);
        line->installEventFilter(const_cast<DataListDelegate *>(this));
    }
    return editor;
}

void DataListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    const qsizetype shown = ShownLength(*option);
    shownLength_ = shown;
    QStyledItemDelegate::initStyleOption(option, index);
    shownLength_ = -1;
    // A cut text shows its beginning; centred, its middle lines would show.
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.typeId() == QMetaType::QString && value.toString().size() > shown)
        option->displayAlignment = (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    const bool focusedCell = index == grid_.currentIndex() && grid_.hasFocus();
    const bool ownColours = index.data(Qt::ForegroundRole).isValid();
    if (!focusedCell || ownColours)
        option->state &= ~QStyle::State_Selected;
}

QString DataListDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (shownLength_ >= 0 && value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.size() > shownLength_)
            return QStyledItemDelegate::displayText(text.left(shownLength_), locale);
    }
    return QStyledItemDelegate::displayText(value, locale);
}

qsizetype DataListDelegate::ShownLength(const QStyleOptionViewItem &option) const
{
    // A size hint asks without a cell: no cell is larger than the grid's viewport.
    const QSize area = option.rect.isValid() ? option.rect.size() : grid_.viewport()->size();
    const qsizetype lines = area.height() / std::max(1, option.fontMetrics.lineSpacing()) + 2;
    return lines * (std::max(area.width(), 0) + 2);
}

bool DataListDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &grid_)
        return GridEvent(event);
    if (watched == viewport_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            window_.GridDataListMouseUp(mouse->button(), mouse->position().toPoint());
        }
        return false;
    }
    if (auto *line = qobject_cast<QLineEdit *>(watched); line && event->type() == QEvent::KeyPress) {
        // Only keys that type a character, Backspace and Enter count, as in a key-press event.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
        const bool counted =
            typed || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (counted && window_.GridDataListKeyPress(line, key->key())) {
            QApplication::beep();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool DataListDelegate::GridEvent(QEvent *event)
{
    // The menu key and Shift+F10 open the row menu; the platform's own context-menu event for
    // the menu key would open it a second time.
    if (event->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return false;
    window_.GridDataListMenuKey();
    return true;
}

} // namespace vmk
