// The grid model over a dataset, alone and attached to a table view.

#include "data/test_dataset_fixture.h"
#include "widgets/dataset_model.h"

#include <QHeaderView>
#include <QTableView>

namespace vmk::test {
namespace {

// Opens the People dataset with a lookup field and a calculated field, then fixes eight columns: 0
// date, 1 value, 2 checkbox, 3 key/pick list, 4 lookup, 5 calculated, 6 editable comment, 7 hidden
// name.
class DatasetModelTest : public DatasetFixture {
protected:
    void SetUp() override
    {
        DatasetFixture::SetUp();
        slotTypes.SetConnection(&db);
        slotTypes.SetSQL("SELECT * FROM SlotType");
        // fSlotStr takes fSlot, finds the SlotType row whose fSlotType equals it, and shows that
        // row's fSlotText. It is declared before OpenPeople so that the dataset opens with it.
        ds.AddLookupField("fSlotStr", FieldType::String, "fSlot", &slotTypes, "fSlotType", "fSlotText");
        ds.AddCalculatedField("fLabel", FieldType::String);
        // Runs for each record; for example, fName "anna" yields fLabel "<anna>".
        ds.OnCalcFields = [](Dataset &d) {
            d.FieldByName("fLabel").SetValue("<" + d.FieldByName("fName").AsString() + ">");
        };
        OpenPeople(ds);
        model.SetColumns({
            {.fieldName = "fBorn",
             .title = "Date",
             .alignment = Qt::AlignCenter,
             .displayFormat = "yyyy-MM-dd",
             .titleButton = true},
            {.fieldName = "fScore", .title = "Value", .displayFormat = "%.1f"},
            {.fieldName = "fActive", .title = "", .checkBox = true, .readOnly = false},
            {.fieldName = "fSlot", .title = "Slot", .titleButton = true, .keyList = {"1", "2"}, .pickList = {"B", "A"}},
            {.fieldName = "fSlotStr", .title = "Slot text", .titleButton = true},
            {.fieldName = "fLabel", .title = "Label", .titleButton = true},
            {.fieldName = "fComment", .title = "Comments", .readOnly = false},
            {.fieldName = "fName", .title = "Hidden", .hidden = true},
        });
    }

    QString Text(int row, int column) { return model.data(model.index(row, column)).toString(); }

    Dataset slotTypes;
    Dataset ds;
    // Members are built in declaration order, so ds already exists when the model is constructed
    // over it.
    DatasetModel model{&ds};
};

TEST_F(DatasetModelTest, ShowsRowsColumnsAndFormattedValues)
{
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Value");
    EXPECT_EQ(Text(0, 0), "2012-06-13");
    EXPECT_EQ(Text(1, 1), "7.3"); // 7.25 to one decimal
    EXPECT_EQ(Text(2, 0), "");
    // keyList and pickList pair by position, so key "1" shows "B" and key "2" shows "A".
    EXPECT_EQ(Text(0, 3), "A");
    EXPECT_EQ(Text(1, 3), "B");
    EXPECT_EQ(Text(2, 3), ""); // key without a pick-list entry
    EXPECT_EQ(Text(0, 4), "After Breakfast");
    EXPECT_EQ(Text(1, 5), "<anna>");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A checkbox column gives its value only through the check-state role and has no display text.
    EXPECT_FALSE(model.data(model.index(0, 2), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 6)) & Qt::ItemIsEditable);

    // The formatter takes over from the column's displayFormat. ColumnsChanged makes the model
    // pick up the column edited in place, so row 2's null score shows as "-".
    model.Column(1).formatter = [](const QVariant &v) { return v.isNull() ? QString("-") : v.toString(); };
    model.ColumnsChanged();
    EXPECT_EQ(Text(2, 1), "-");
}

TEST_F(DatasetModelTest, CellStyleComesFromTheCallback)
{
    // The callback fills only the style parts its conditions allow. A role it leaves unset comes
    // back as an invalid variant, as row 1's foreground does.
    model.SetCellStyle([this](int row, int, CellStyle &style) {
        if (ds.ValueAt(row, "fActive").toBool())
            style.foreground = QColor(Qt::blue);
        if (row == ds.CurrentRow())
            style.background = QColor(0xE2, 0xF2, 0xAC);
    });
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ForegroundRole).isValid());
    EXPECT_TRUE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    int changed = 0;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    // Moving the cursor from row 0 to row 1 repaints both rows, so the current-row background
    // moves with it.
    ds.Next();
    EXPECT_GE(changed, 2); // old and new current rows repaint
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.data(model.index(1, 1), Qt::BackgroundRole).isValid());
}

// Clicks on one title cycle through ascending, descending and no sort. The third click clears both
// Sort and the marker, and the rows read Bob, anna, Carl again.
TEST_F(DatasetModelTest, TitleClickCyclesAscendingDescendingAndQueryOrder)
{
    const auto names = [this] {
        QStringList list;
        for (int row = 0; row < ds.RecordCount(); ++row)
            list << ds.ValueAt(row, "fName").toString();
        return list;
    };
    ASSERT_TRUE(model.TitleClick(0));
    EXPECT_EQ(model.Marker(0), SortMarker::Up);
    EXPECT_EQ(names(), QStringList({"Carl", "anna", "Bob"}));
    ASSERT_TRUE(model.TitleClick(0));
    EXPECT_EQ(model.Marker(0), SortMarker::Down);
    EXPECT_EQ(ds.Sort(), "fBorn DESC");
    EXPECT_EQ(names(), QStringList({"Bob", "anna", "Carl"}));
    EXPECT_EQ(Text(0, 0), "2012-06-13");
    ASSERT_TRUE(model.TitleClick(0));
    EXPECT_EQ(model.Marker(0), SortMarker::None);
    EXPECT_EQ(names(), QStringList({"Bob", "anna", "Carl"}));
    EXPECT_EQ(ds.Sort(), "");

    // A click on another column moves the marker there, clearing column 0. A lookup column sorts
    // by its key field fSlot.
    EXPECT_TRUE(model.TitleClick(4)); // a lookup column sorts by its key
    EXPECT_EQ(ds.Sort(), "fSlot");
    EXPECT_EQ(model.Marker(0), SortMarker::None);
    // TitleClick returns false for a calculated column and sets no marker.
    EXPECT_FALSE(model.TitleClick(5)); // a calculated column does not sort
    EXPECT_EQ(model.Marker(5), SortMarker::None);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal, DatasetModel::SortMarkerRole).toInt(),
              static_cast<int>(SortMarker::Up));
}

TEST_F(DatasetModelTest, FollowsTheDatasetButNotWhileControlsAreDisabled)
{
    int resets = 0;
    std::vector<int> current;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &DatasetModel::CurrentRowChanged, [&](int row) { current.push_back(row); });
    ds.Last();
    EXPECT_EQ(current, std::vector<int>{2});
    // The vertical header shows a marker on the current row, here row 2 after Last.
    EXPECT_EQ(model.headerData(2, Qt::Vertical).toString(), QString::fromUtf8("\u25B6"));

    // While controls are disabled, Append, Post and First cause no reset and rowCount stays 3.
    // EnableControls then does one reset, exposing 4 rows and reporting current row 0.
    ds.DisableControls();
    ds.Append();
    ds.FieldByName("fName").SetValue("Dora");
    ds.Post();
    ds.First();
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(model.rowCount(), 3);
    ds.EnableControls();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(current.back(), 0);

    // A closed dataset shows no rows.
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetModelTest, EditableCellsWriteThroughTheDataset)
{
    std::vector<std::string> log;
    Record(ds, log);
    // Checking row 1 moves the cursor to RecNo 2 and posts the change to the table. The event log
    // runs from BeforeScroll through to AfterPost.
    EXPECT_TRUE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(Scalar("SELECT fActive FROM People WHERE fID = 2"), QVariant(1LL));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(log.front(), "BeforeScroll");
    EXPECT_EQ(log.back(), "AfterPost");

    EXPECT_TRUE(model.setData(model.index(2, 6), "it's fine"));
    EXPECT_EQ(Scalar("SELECT fComment FROM People WHERE fID = 3"), QVariant("it's fine"));
    // Column 0 is read-only, so setData refuses it.
    EXPECT_FALSE(model.setData(model.index(2, 0), "2020-01-01"));

    QStringList failed;
    QObject::connect(&model, &DatasetModel::EditFailed, [&](const QString &m) { failed << m; });
    // Removing the record underneath the dataset makes the post fail. The model reports that
    // through EditFailed once, and the dataset returns to Browse.
    db.Exec("DELETE FROM People WHERE fID = 1");
    EXPECT_FALSE(model.setData(model.index(0, 6), "gone"));
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
}

TEST_F(DatasetModelTest, FooterRowsFollowTheData)
{
    // Two footer rows follow the three data rows, giving 5 rows, and the callback numbers them
    // from 0. Model row 4 is therefore footer row 1, which shows "f1c1" with its background set.
    model.SetFooter(2, [](int footerRow, int column, FooterCell &cell) {
        cell.text = QString("f%1c%2").arg(footerRow).arg(column);
        if (footerRow == 1)
            cell.background = QColor(0xE7, 0xE7, 0xE7);
    });
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_FALSE(model.data(model.index(2, 0), DatasetModel::IsFooterRole).toBool());
    EXPECT_TRUE(model.data(model.index(3, 0), DatasetModel::IsFooterRole).toBool());
    EXPECT_EQ(Text(4, 1), "f1c1");
    EXPECT_TRUE(model.data(model.index(4, 1), Qt::BackgroundRole).isValid());
    // Footer cells are only enabled, so they cannot be selected or edited, and setData refuses
    // them.
    EXPECT_EQ(model.flags(model.index(3, 6)), Qt::ItemIsEnabled);
    EXPECT_FALSE(model.setData(model.index(3, 6), "x"));
}

TEST_F(DatasetModelTest, AttachedViewAndDatasetCursorMoveTogether)
{
    QTableView view;
    // Attaching the view hides column 7, which is marked hidden, and ties the view's current index
    // to the dataset cursor in both directions.
    AttachDatasetView(view, model);
    EXPECT_TRUE(view.isColumnHidden(7));
    EXPECT_FALSE(view.isColumnHidden(0));

    int scrolls = 0;
    ds.AfterScroll = [&](Dataset &) { ++scrolls; };
    // Selecting view row 2 moves the dataset to RecNo 3 with one AfterScroll.
    view.setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(scrolls, 1);

    ds.First();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(scrolls, 2);

    // A header click goes through TitleClick. Column 1 has no title button, so its click leaves
    // Sort at "fBorn".
    emit view.horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(model.Marker(0), SortMarker::Up);
    emit view.horizontalHeader()->sectionClicked(1); // no title button
    EXPECT_EQ(ds.Sort(), "fBorn");
}

} // namespace
} // namespace vmk::test
