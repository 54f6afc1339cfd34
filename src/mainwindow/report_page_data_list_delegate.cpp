#include "mainwindow/report_page_data_list_delegate.h"

#include "data/schema.h"
#include "mainwindow/frm_main.h"
#include "widgets/focus_leave.h"
#include "widgets/grid_keyboard_exit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace vmk {

namespace {

// At most length characters of the text, up to its first line break; an ellipsis stands for the
// lines after it.
QString FirstLine(const QString &text, qsizetype length)
{
    const QStringView view(text);
    const qsizetype end = std::min(view.size(), length);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = view[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return text.left(i) + QChar(0x2026);
    }
    return end == text.size() ? text : text.left(end);
}

} // namespace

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
    shownLength_ = ShownLength(*option);
    QStyledItemDelegate::initStyleOption(option, index);
    shownLength_ = -1;
    // A cell shows one line, cut with an ellipsis where it is too long; a wrapped text would show
    // the top of a second line under the first.
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->textElideMode = Qt::ElideRight;
    const bool focusedCell = index == grid_.currentIndex() && grid_.hasFocus();
    const bool ownColours = index.data(Qt::ForegroundRole).isValid();
    if (!focusedCell || ownColours)
        option->state &= ~QStyle::State_Selected;
}

QString DataListDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (shownLength_ >= 0 && value.typeId() == QMetaType::QString)
        return QStyledItemDelegate::displayText(FirstLine(value.toString(), shownLength_), locale);
    return QStyledItemDelegate::displayText(value, locale);
}

qsizetype DataListDelegate::ShownLength(const QStyleOptionViewItem &option) const
{
    // A size hint asks without a cell: no cell is wider than the grid's viewport. Each character
    // is at least a pixel wide.
    const int width = option.rect.isValid() ? option.rect.width() : grid_.viewport()->width();
    return std::max(width, 0) + 2;
}

QString DataListDelegate::ShownText(const QModelIndex &index, const QString &text) const
{
    QStyleOptionViewItem option;
    option.initFrom(&grid_);
    option.rect = grid_.visualRect(index);
    const QString line = FirstLine(text, ShownLength(option));
    // The text's room as the style paints it: the cell less a margin on each side.
    return QFontMetricsF(grid_.font())
        .elidedText(line, Qt::ElideRight, option.rect.width() - 2 * CellTextMargin(grid_));
}

int DataListDelegate::CellTextMargin(const QTableView &grid)
{
    return grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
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
        if (LeaveGridFromEditor(line, *static_cast<QKeyEvent *>(event)))
            return true;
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

bool DataListDelegate::LeaveGridFromEditor(QWidget *editor, const QKeyEvent &key)
{
    const std::optional<TabKey> tab = TabKeyOf(key);
    if (!tab || !tab->control)
        return false;
    // Saved as leaving the row saves it; the grid then has the focus back, and hands it on.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    MoveFocusOutOf(&grid_, tab->next);
    return true;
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
