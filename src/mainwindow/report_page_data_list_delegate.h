#pragma once

// How the data-list grid draws and edits its cells and passes on its mouse and key events: the
// colours come from the model; the selection highlight is kept only on the focused cell while
// the grid has the focus (so the current row shows its tint), and the comment editor holds its
// text within the field's size. Only the editors are the base class's to filter: a key that an
// editor passes on reaches the viewport too, which is no editor of the grid. A text longer than a
// cell can show (a comment written by another tool may hold millions of characters) is handed on
// only as far as the cell could show it, on one line cut with an ellipsis.

#include <QStyledItemDelegate>

class QKeyEvent;
class QTableView;

namespace vmk {

class TFrmMain;

class DataListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DataListDelegate(TFrmMain &window, QTableView &grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // What the cell of index shows of text: its first line, cut to the cell's width with an
    // ellipsis. A screen reader is given this rather than the whole field.
    QString ShownText(const QModelIndex &index, const QString &text) const;
    // The room the style keeps on each side of a cell's text.
    static int CellTextMargin(const QTableView &grid);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The most characters a cell of that option could show, each at least a pixel wide.
    qsizetype ShownLength(const QStyleOptionViewItem &option) const;
    // Key and context-menu events of the grid itself; true when taken.
    bool GridEvent(QEvent *event);
    // Ctrl+Tab and Ctrl+Shift+Tab in an editor: the text is saved and the grid left; true when taken.
    bool LeaveGridFromEditor(QWidget *editor, const QKeyEvent &key);

    TFrmMain &window_;
    QTableView &grid_;
    // Compared without a call on the grid, which is half destroyed when its viewport goes.
    QObject *viewport_ = nullptr;
    // The length displayText keeps while the option of a cell is made; none at other times.
    mutable qsizetype shownLength_ = -1;
};

} // namespace vmk
