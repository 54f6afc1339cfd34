/*
 * Tests editing in the report page's data list: opening the row menu by mouse or keyboard, saving
 * a comment typed into the grid, editing a comment through its dialog, and deleting readings.
 * DataListEditTest starts each test with four readings on the report page and no refresh left
 * pending. It counts every UPDATE on Result_Log in a Writes table, so a test can tell whether a
 * comment was written. AnswerDialog queues the answer before the call that opens the modal dialog,
 * because that call only returns once the dialog is closed.
 */
#include "report_page_fixture.h"

#include "dialogs/ok_right_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace vmk {
namespace {

using test::LeftClicks;
using test::ReportPageTest;

class DataListEditTest : public ReportPageTest {
protected:
    void SetUp() override
    {
        // Record numbers start at 1, so record 3 and grid row 2 both hold 103.
        AddReadings({101, 102, 103, 104});
        w().MainPage->setCurrentIndex(kReportPage);
        // Showing the window leaves a refresh pending until its size settles; on a busy machine
        // it would fire inside a dialog's loop and move the current reading behind the test's
        // back. The refresh below stands in for it.
        QCoreApplication::processEvents();
        w().ResizeRefreshTimer()->stop();
        w().RefreshReports();
        // SQLite triggers fire once per row, so Writes() is the number of Result_Log rows updated
        // since this setup.
        dm->ExecSQL("CREATE TABLE Writes (n INTEGER)");
        dm->ExecSQL("CREATE TRIGGER CountWrites AFTER UPDATE ON Result_Log BEGIN INSERT INTO Writes VALUES (1); END");
    }
    int Writes() { return dm->adoConn.QueryValue("SELECT COUNT(*) FROM Writes")->toInt(); }
    // Shows which reading the data set points at, not which row the grid shows as selected.
    int CurrentValue() { return Readings().FieldByName(QLatin1String(col::fValue1)).AsInteger(); }
    // Answers the comment dialog once it is open: the text to type, and OK or Cancel; meanwhile
    // runs while the dialog is open, before the answer.
    void AnswerDialog(const QString &typed, bool ok, int *maxLength = nullptr, std::function<void()> meanwhile = {})
    {
        // Tries again until the dialog's own loop runs, however busy the machine is. The window
        // as context drops the answer if the test ends without a dialog.
        QTimer::singleShot(0, &w(), [this, typed, ok, maxLength, meanwhile] {
            auto *dialog = qobject_cast<TOKRightDlg *>(QApplication::activeModalWidget());
            if (!dialog) {
                AnswerDialog(typed, ok, maxLength, meanwhile);
                return;
            }
            // Runs before the text is set and the dialog is answered, so anything it changes
            // happens while the dialog still holds its reading.
            if (meanwhile)
                meanwhile();
            if (maxLength)
                *maxLength = dialog->edtComments->maxLength();
            dialog->edtComments->setText(typed);
            // Ending the dialog's loop lets the pmEditRecordClick call that opened it return.
            ok ? dialog->accept() : dialog->reject();
        });
    }
};

TEST_F(DataListEditTest, RightClickOpensTheMenuOnTheRowUnderTheMouse)
{
    QTableView *grid = w().GridDataList;
    const QPoint cell = grid->visualRect(grid->model()->index(2, 1)).center();
    w().GridDataListMouseUp(Qt::RightButton, cell);
    EXPECT_TRUE(w().pMenu->isVisible());
    EXPECT_EQ(CurrentValue(), 103);
    w().pMenu->hide();

    // The grid reads Result_Log only on refresh, so the same point now has no row under it.
    dm->ExecSQL("DELETE FROM Result_Log");
    w().RefreshReports();
    w().GridDataListMouseUp(Qt::RightButton, cell);
    EXPECT_FALSE(w().pMenu->isVisible());
}

TEST_F(DataListEditTest, RightClickOnNoRowActsAsALeftClickThere)
{
    QTableView *grid = w().GridDataList;
    // This point is 5 pixels above the viewport's bottom, below the four rows; the assertion stops
    // the test if the rows reach that far.
    const QPoint belowTheRows(10, grid->viewport()->height() - 5);
    ASSERT_FALSE(grid->indexAt(belowTheRows).isValid());
    LeftClicks clicks(grid->viewport());
    w().GridDataListMouseUp(Qt::RightButton, belowTheRows);
    EXPECT_FALSE(w().pMenu->isVisible());
    // One press and one release show that the right click was replayed as a left click at that
    // point.
    EXPECT_EQ(clicks.presses, 1);
    EXPECT_EQ(clicks.releases, 1);
    // On a row the right click is the menu's, not a left click.
    w().GridDataListMouseUp(Qt::RightButton, grid->visualRect(grid->model()->index(1, 1)).center());
    EXPECT_TRUE(w().pMenu->isVisible());
    w().pMenu->hide();
    EXPECT_EQ(clicks.presses, 1);
}

TEST_F(DataListEditTest, MenuKeyAndShiftF10OpenTheRowMenuOnTheCurrentRow)
{
    QTableView *grid = w().GridDataList;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    } cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, true},
        {Qt::Key_F10, Qt::ShiftModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        // Each case starts on record 3, so a key that moved the current row would fail the next
        // check.
        Readings().SetRecNo(3);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(grid, &press);
        EXPECT_EQ(w().pMenu->isVisible(), c.opens) << c.key;
        EXPECT_EQ(CurrentValue(), 103) << c.key;
        w().pMenu->hide();
    }
}

TEST_F(DataListEditTest, ReturnInTheCommentEditorStoresTheCommentWithoutAWarning)
{
    // Static because the handler is a lambda without captures, usable as a plain function pointer,
    // so it can only reach static storage.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { warnings << message; });
    QTableView *grid = w().GridDataList;
    grid->setFocus();
    // Row 1, column 6 is the comment of reading 102, which the lookup below reads back.
    const QModelIndex comment = grid->model()->index(1, 6);
    grid->setCurrentIndex(comment);
    grid->edit(comment);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(comment));
    // When the editor is not registered as the index widget, it is searched for among the
    // viewport's children.
    if (!editor)
        editor = grid->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("after lunch"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(editor, &press);
    // A second pass runs events that the first one posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The previous handler is restored before the checks, so later messages are not collected
    // here.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("does not belong to this view")).isEmpty())
        << warnings.join(QLatin1Char('\n')).toStdString();
    QVariant stored;
    dm->LookupValue("fComment", "Result_Log", stored, "fValue1 = ?", {102});
    EXPECT_EQ(stored.toString(), "after lunch");
}

// A comment typed into the grid's own editor and not yet saved: Ctrl+Tab saves it and leaves the
// grid in one press; Refresh on the tool bar saves it before it reads the list again.
TEST_F(DataListEditTest, ACommentBeingTypedIsSavedByControlTabAndByRefresh)
{
    const struct {
        const char *what;
        int value;
        std::function<void(QLineEdit *)> act;
        bool leavesTheGrid;
    } cases[] = {
        {"Ctrl+Tab", 102,
         [](QLineEdit *editor) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
             QApplication::sendEvent(editor, &press);
         },
         true},
        {"Ctrl+Shift+Tab", 103,
         [](QLineEdit *editor) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
             QApplication::sendEvent(editor, &press);
         },
         true},
        {"Refresh", 104, [this](QLineEdit *) { w().btnRefresh->click(); }, false},
    };
    // The focus checks below need the window to be the active one.
    QApplication::setActiveWindow(&w());
    for (const auto &c : cases) {
        QTableView *grid = w().GridDataList;
        grid->setFocus();
        // Each case edits a different reading, so each one makes its own write: Ctrl+Tab edits
        // 102, Ctrl+Shift+Tab edits 103, and Refresh edits 104.
        const int row = int(Values().indexOf(c.value));
        const QModelIndex comment = grid->model()->index(row, 6);
        grid->setCurrentIndex(comment);
        grid->edit(comment);
        auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(comment));
        ASSERT_NE(editor, nullptr) << c.what;
        editor->setFocus();
        editor->setText(QStringLiteral("typed before ") + QLatin1String(c.what));
        c.act(editor);
        QCoreApplication::processEvents();
        QVariant stored;
        dm->LookupValue("fComment", "Result_Log", stored, "fValue1 = ?", {c.value});
        EXPECT_EQ(stored.toString(), QStringLiteral("typed before ") + QLatin1String(c.what));
        // The save must also close the editor, not only write the text.
        EXPECT_EQ(grid->indexWidget(comment), nullptr) << c.what << ": the editor is still open";
        if (c.leavesTheGrid) {
            QWidget *focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && focus != grid && !grid->isAncestorOf(focus)) << c.what;
        }
    }
    // One write per case and no extra ones, so three.
    EXPECT_EQ(Writes(), 3);
}

TEST_F(DataListEditTest, DeleteKeepsTheFollowingRowCurrent)
{
    Readings().SetRecNo(2);
    // The first confirmation is answered No, and the list stays whole.
    ui->answers = {MsgResult::No};
    w().pmDeleteRecordClick();
    EXPECT_EQ(Values(), (QList<int>{101, 102, 103, 104}));

    w().pmDeleteRecordClick(); // middle row
    EXPECT_EQ(Values(), (QList<int>{101, 103, 104}));
    // Reading 102 was current, and the reading after it (103) becomes current.
    EXPECT_EQ(CurrentValue(), 103);
    // The other views are rebuilt without the deleted reading.
    EXPECT_EQ(w().LogBookStats[0][7], 3);
    EXPECT_EQ(dm->QryLogBook.RecordCount(), 3);

    Readings().Last();
    w().pmDeleteRecordClick(); // last row
    EXPECT_EQ(Values(), (QList<int>{101, 103}));
    // Nothing follows 104, so the new last row (103) becomes current.
    EXPECT_EQ(CurrentValue(), 103);
    // Each of the three delete calls asked for confirmation once.
    EXPECT_EQ(ui->boxes.size(), 3);
}

TEST_F(DataListEditTest, AFailingDeleteIsShownAndKeepsTheReading)
{
    // The trigger aborts every delete with its message, and the error box must show that message.
    dm->ExecSQL("CREATE TRIGGER NoDelete BEFORE DELETE ON Result_Log BEGIN SELECT RAISE(ABORT, 'reading locked'); END");
    Readings().SetRecNo(2);
    w().pmDeleteRecordClick();
    EXPECT_EQ(Values(), (QList<int>{101, 102, 103, 104}));
    // The first box is the confirmation and the second is the error.
    ASSERT_EQ(ui->boxes.size(), 2);
    EXPECT_TRUE(ui->boxes[1].text.startsWith("Delete record error")) << ui->boxes[1].text.toStdString();
    EXPECT_TRUE(ui->boxes[1].text.contains("reading locked"));
    EXPECT_EQ(CurrentValue(), 102);
}

TEST_F(DataListEditTest, CommentIsWrittenOnlyWhenAcceptedAndChanged)
{
    Readings().SetRecNo(3);
    int maxLength = 0;
    // The dialog is cancelled, and its comment field's length limit is read while it is open.
    AnswerDialog("never stored", false, &maxLength);
    w().pmEditRecordClick();
    EXPECT_EQ(maxLength, 60);
    AnswerDialog("", true); // unchanged
    w().pmEditRecordClick();
    EXPECT_EQ(Writes(), 0);

    // A refresh while the dialog is open does not send the comment to another reading.
    int rowAfterRefresh = 0;
    // The refresh moves the current record away from 3, and the comment must still reach 103, the
    // reading the dialog was opened for.
    AnswerDialog("before dinner", true, nullptr, [this, &rowAfterRefresh] {
        w().RefreshReports();
        rowAfterRefresh = Readings().RecNo();
    });
    EXPECT_EQ(CurrentValue(), 103);
    w().pmEditRecordClick();
    EXPECT_NE(rowAfterRefresh, 3);
    EXPECT_EQ(Writes(), 1);
    QVariant stored;
    dm->LookupValue("fComment", "Result_Log", stored, "fValue1 = ?", {103});
    EXPECT_EQ(stored.toString(), "before dinner");
}

TEST_F(DataListEditTest, InGridCommentHoldsSixtyCharacters)
{
    QTableView *grid = w().GridDataList;
    grid->setCurrentIndex(grid->model()->index(0, 6));
    QLineEdit editor;
    editor.setText(QString(60, QLatin1Char('x')));
    // A return of true means the key is refused: the field is already full at 60 characters, and A
    // would make 61.
    EXPECT_TRUE(w().GridDataListKeyPress(&editor, Qt::Key_A));
    // Backspace and Return do not add a character, so they pass.
    EXPECT_FALSE(w().GridDataListKeyPress(&editor, Qt::Key_Backspace));
    EXPECT_FALSE(w().GridDataListKeyPress(&editor, Qt::Key_Return));
    editor.setSelection(0, 3);
    // The 3 selected characters are replaced, so the text shrinks to 58 characters and A passes.
    EXPECT_FALSE(w().GridDataListKeyPress(&editor, Qt::Key_A));
    editor.setText(QString(59, QLatin1Char('x')));
    // At 59 characters, one more A reaches exactly 60 and is allowed.
    EXPECT_FALSE(w().GridDataListKeyPress(&editor, Qt::Key_A));
    // Other columns are not limited here.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    editor.setText(QString(60, QLatin1Char('x')));
    EXPECT_FALSE(w().GridDataListKeyPress(&editor, Qt::Key_A));
}

} // namespace
} // namespace vmk
