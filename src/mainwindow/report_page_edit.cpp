/*
 * Handles the data list's row actions. A right click or the menu key makes the row under it
 * current and pops up the row menu. Delete and edit each ask first, and because the question runs
 * the event loop, they find their reading again by ID before acting. GridDataListKeyPress keeps a
 * comment typed in the grid within kCommentLength.
 */
#include "core/debug_log.h"
#include "core/message_boxes.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/schema.h"
#include "dialogs/ok_right_dlg.h"
#include "mainwindow/frm_main.h"
#include "widgets/grid_mouse.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

#include <algorithm>

namespace vmk {

namespace {

bool HasReadings()
{
    // True only when the readings query is open and has at least one row.
    return DM && DM->qryCheckDataEntry.Active() && !DM->qryCheckDataEntry.IsEmpty();
}

// A question or dialog keeps the event loop running, and a refresh meanwhile reopens the list:
// the action goes back to the reading it was asked about, and drops when that one is gone.
bool ReturnToReading(const QVariant &id)
{
    // False when the list is closed, empty or no longer holds that ID. On success the reading
    // found becomes the current record.
    return HasReadings() && DM->qryCheckDataEntry.Locate(QLatin1String(col::fID), id);
}

} // namespace

void TFrmMain::GridDataListMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::RightButton)
        return;
    const QModelIndex cell = GridDataList->indexAt(pos);
    // A right click outside any cell is passed on as a left click at the same point.
    if (!cell.isValid()) {
        ClickLeftAt(GridDataList->viewport(), pos);
        return;
    }
    if (!HasReadings())
        return;
    Dataset &readings = DM->qryCheckDataEntry;
    // Rows past the dataset's end are ignored.
    if (cell.row() >= readings.RecordCount())
        return;
    // The menu acts on the row under the mouse, which becomes the current row first.
    GridDataList->setCurrentIndex(cell);
    if (readings.CurrentRow() != cell.row())
        readings.SetRecNo(cell.row() + 1);
    pMenu->popup(GridDataList->viewport()->mapToGlobal(pos));
}

void TFrmMain::GridDataListMenuKey()
{
    if (!HasReadings())
        return;
    // RecordCount is at least 1 here, so the clamp is well formed. For example, a current row of 7
    // with 5 records becomes row 4, and -1 becomes 0.
    const int row = std::clamp(DM->qryCheckDataEntry.CurrentRow(), 0, DM->qryCheckDataEntry.RecordCount() - 1);
    const QModelIndex current = GridDataList->currentIndex();
    const QModelIndex cell = GridDataList->model()->index(row, current.isValid() ? current.column() : 0);
    GridDataList->scrollTo(cell);
    // The menu key reuses the right-click path at the cell's centre, so both open the menu the
    // same way.
    GridDataListMouseUp(Qt::RightButton, GridDataList->visualRect(cell).center());
}

void TFrmMain::pmDeleteRecordClick()
{
    if (!HasReadings())
        return;
    Dataset &readings = DM->qryCheckDataEntry;
    // The ID is read before the question, which may outlast a refresh of the list.
    const QVariant id = readings.FieldByName(QLatin1String(col::fID)).Value();
    if (AskYesNo(QStringLiteral("Do you want to delete the record?")) != MsgResult::Yes || !ReturnToReading(id))
        return;
    // This position is saved so it can be restored after RefreshReports reopens the list. Deleting
    // record 5 of 5 goes to the new last record. Deleting record 3 of 10 returns to record 3 of 9.
    const bool wasLast = readings.RecNo() == readings.RecordCount();
    const int position = readings.RecNo();
    try {
        // A failed delete is logged and shown, and the list is still refreshed.
        readings.Delete();
    } catch (const DatabaseError &e) {
        WriteDebugLog(QStringLiteral("Delete record error ") + e.Message());
        ShowErrorMsg(GetLangStr("Delete record error") + QLatin1Char(' ') + e.Message());
    }
    RefreshReports();
    if (!readings.Active() || readings.IsEmpty())
        return;
    if (wasLast)
        readings.Last();
    else
        readings.SetRecNo(std::min(position, readings.RecordCount()));
}

void TFrmMain::pmEditRecordClick()
{
    if (!HasReadings())
        return;
    Dataset &readings = DM->qryCheckDataEntry;
    const QVariant id = readings.FieldByName(QLatin1String(col::fID)).Value();
    const QString old = readings.FieldByName(QLatin1String(col::fComment)).AsString();
    QString comment;
    const bool accepted = EditCommentDialog(GetLangStr("Please edit the comments"),
                                            GetLangStr("Comments") + QLatin1Char(':'), old, comment);
    // Cancel or an unchanged text writes nothing.
    if (!accepted || comment == old || !ReturnToReading(id))
        return;
    try {
        // If saving fails while still in edit mode, the edit is cancelled so the dataset does not
        // stay in Edit state.
        readings.Edit();
        readings.FieldByName(QLatin1String(col::fComment)).SetValue(comment);
        readings.Post();
    } catch (const DatabaseError &e) {
        if (readings.State() == DataSetState::Edit)
            readings.Cancel();
        WriteDebugLog(e.Message());
        ShowErrorMsg(e.Message());
    }
}

bool TFrmMain::EditCommentDialog(const QString &title, const QString &label, const QString &initial, QString &result)
{
    TOKRightDlg dialog(this);
    dialog.setWindowTitle(title);
    dialog.lbl1->setText(label);
    dialog.lbl1->setBuddy(dialog.edtComments);
    dialog.edtComments->setText(initial);
    dialog.edtComments->setMaxLength(kCommentLength);
    // The result is preset so that a cancelled dialog still hands back the old text.
    result = initial;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = dialog.edtComments->text();
    return true;
}

// Returns true when the key would take the comment past kCommentLength, and only in the comment
// column. Backspace shortens the length by one, down to 0. Enter and typing over a selection add
// nothing. For example, at exactly kCommentLength characters with no selection, a typed letter
// makes the length one over the limit and is blocked.
bool TFrmMain::GridDataListKeyPress(QLineEdit *editor, int key)
{
    const QModelIndex current = GridDataList->currentIndex();
    const DatasetModel *model = GridDataListModel;
    if (!editor || !model || !current.isValid() ||
        model->Column(current.column()).fieldName.toUpper() != QLatin1String("FCOMMENT"))
        return false;
    qsizetype length = editor->text().size();
    if (key == Qt::Key_Backspace)
        length = std::max<qsizetype>(0, length - 1);
    else if (key != Qt::Key_Return && key != Qt::Key_Enter && !editor->hasSelectedText())
        ++length;
    return length > kCommentLength;
}

} // namespace vmk
