// The dataset's states and the order in which its events fire, operation by operation.

#include "test_dataset_fixture.h"

#include <functional>

namespace vmk::test {
namespace {

using Log = std::vector<std::string>;

// One operation to check. setup runs before logging starts, and the events the operation fires
// must equal expected, in order, leaving the dataset in stateAfter; name becomes the test name.
struct EventCase {
    const char *name;
    std::function<void(Dataset &)> setup; // runs before the log starts
    std::function<void(Dataset &)> operation;
    Log expected;
    DataSetState stateAfter;
};

// Fired by a move that reaches another row. A move that cannot, such as Prior on the first row,
// fires BeforeScroll alone.
const Log kScroll = {"BeforeScroll", "AfterScroll"};

// Joins logs in the given order, so a case's expected log reads as its steps.
Log Join(std::initializer_list<Log> parts)
{
    Log all;
    for (const Log &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// BeforeScroll fires before the new record exists, and AfterScroll comes only after AfterInsert.
const Log kInsert = {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"};
const Log kEdit = {"BeforeEdit", "AfterEdit"};
const Log kPost = {"BeforePost", "AfterPost"};
// Cancelling an insert scrolls, because the cursor goes back from the discarded record to a stored
// row.
const Log kCancelInsert = {"BeforeCancel", "BeforeScroll", "AfterCancel", "AfterScroll"};

void SetName(Dataset &ds)
{
    ds.FieldByName("fName").SetValue("Zed");
}

const std::vector<EventCase> &Cases()
{
    // Setting RecNo to the current row fires nothing. MoveBy(0), and a Locate that finds nothing,
    // fire BeforeScroll alone.
    static const std::vector<EventCase> cases = {
        {"Close", nullptr, [](Dataset &ds) { ds.Close(); }, {"BeforeClose", "AfterClose"}, DataSetState::Inactive},
        {"Open",
         [](Dataset &ds) { ds.Close(); },
         [](Dataset &ds) { ds.Open(); },
         {"BeforeOpen", "AfterOpen", "AfterScroll"},
         DataSetState::Browse},
        {"OpenEmpty",
         [](Dataset &ds) { ds.SetSQL("SELECT * FROM People WHERE fID < 0"); },
         [](Dataset &ds) { ds.Open(); },
         {"BeforeOpen", "AfterOpen"},
         DataSetState::Browse},
        {"FirstOnFirst", nullptr, [](Dataset &ds) { ds.First(); }, kScroll, DataSetState::Browse},
        {"Last", nullptr, [](Dataset &ds) { ds.Last(); }, kScroll, DataSetState::Browse},
        {"Next", nullptr, [](Dataset &ds) { ds.Next(); }, kScroll, DataSetState::Browse},
        {"NextOnLastRowSetsEof", [](Dataset &ds) { ds.SetRecNo(3); }, [](Dataset &ds) { ds.Next(); }, kScroll,
         DataSetState::Browse},
        {"NextAtEof",
         [](Dataset &ds) { ds.Last(); },
         [](Dataset &ds) { ds.Next(); },
         {"BeforeScroll"},
         DataSetState::Browse},
        {"PriorAtBof", nullptr, [](Dataset &ds) { ds.Prior(); }, {"BeforeScroll"}, DataSetState::Browse},
        {"MoveByZero", nullptr, [](Dataset &ds) { ds.MoveBy(0); }, {"BeforeScroll"}, DataSetState::Browse},
        {"RecNoSame", nullptr, [](Dataset &ds) { ds.SetRecNo(1); }, {}, DataSetState::Browse},
        {"RecNoOther", nullptr, [](Dataset &ds) { ds.SetRecNo(2); }, kScroll, DataSetState::Browse},
        {"LocateFound", nullptr, [](Dataset &ds) { ds.Locate("fName", "Carl"); }, kScroll, DataSetState::Browse},
        {"LocateMissing",
         nullptr,
         [](Dataset &ds) { ds.Locate("fName", "Nobody"); },
         {"BeforeScroll"},
         DataSetState::Browse},
        {"Requery", nullptr, [](Dataset &ds) { ds.Requery(); }, kScroll, DataSetState::Browse},
        {"Insert", nullptr, [](Dataset &ds) { ds.Insert(); }, kInsert, DataSetState::Insert},
        {"Append", nullptr, [](Dataset &ds) { ds.Append(); }, kInsert, DataSetState::Insert},
        {"Edit", nullptr, [](Dataset &ds) { ds.Edit(); }, kEdit, DataSetState::Edit},
        {"EditOnEmptyInserts",
         [](Dataset &ds) {
             // On an empty result there is no row to edit, so Edit starts an insert instead.
             ds.SetSQL("SELECT * FROM People WHERE fID < 0");
             ds.Open();
         },
         [](Dataset &ds) { ds.Edit(); }, kInsert, DataSetState::Insert},
        {"EditPost", nullptr,
         [](Dataset &ds) {
             // Post of an edit stays on the row, so no scroll pair follows.
             ds.Edit();
             SetName(ds);
             ds.Post();
         },
         Join({kEdit, kPost}), DataSetState::Browse},
        {"InsertPostNoScroll", nullptr,
         [](Dataset &ds) {
             // Post of an insert leaves the cursor on the new row, so there are no scroll events
             // here either.
             ds.Insert();
             SetName(ds);
             ds.Post();
         },
         Join({kInsert, kPost}), DataSetState::Browse},
        {"EditCancel", nullptr,
         [](Dataset &ds) {
             // Cancelling an edit stays on the same row, so unlike kCancelInsert it fires no
             // scroll pair.
             ds.Edit();
             ds.Cancel();
         },
         Join({kEdit, {"BeforeCancel", "AfterCancel"}}), DataSetState::Browse},
        {"InsertCancelScrolls", nullptr,
         [](Dataset &ds) {
             ds.Insert();
             ds.Cancel();
         },
         Join({kInsert, kCancelInsert}), DataSetState::Browse},
        {"DeleteWhileInsertingCancels", nullptr,
         [](Dataset &ds) {
             // Delete while inserting cancels the unposted record instead of deleting a stored
             // row.
             ds.Append();
             ds.Delete();
         },
         Join({kInsert, kCancelInsert}), DataSetState::Browse},
        {"Delete",
         nullptr,
         [](Dataset &ds) { ds.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
         DataSetState::Browse},
        {"ChangedEditPostsOnMove", nullptr,
         [](Dataset &ds) {
             // Moving away from a changed edit posts it first and then scrolls.
             ds.Edit();
             SetName(ds);
             ds.Next();
         },
         Join({kEdit, kPost, kScroll}), DataSetState::Browse},
        {"UnchangedEditCancelsOnMove", nullptr,
         [](Dataset &ds) {
             // Moving away from an unchanged edit cancels it instead.
             ds.Edit();
             ds.Next();
         },
         Join({kEdit, {"BeforeCancel", "AfterCancel"}, kScroll}), DataSetState::Browse},
        {"NewRecordValuesDoNotCountAsChange", [](Dataset &ds) { ds.OnNewRecord = [](Dataset &d) { SetName(d); }; },
         [](Dataset &ds) {
             // Values set in OnNewRecord do not count as a change, so moving away cancels the
             // insert. OnNewRecord is missing from the log because the setup's handler is put back
             // over the logging one.
             ds.Append();
             ds.First();
         },
         Join({{"BeforeInsert", "BeforeScroll", "AfterInsert", "AfterScroll"}, kCancelInsert, kScroll}),
         DataSetState::Browse},
        {"AfterInsertValuesCountAsChange", [](Dataset &ds) { ds.AfterInsert = [](Dataset &d) { SetName(d); }; },
         [](Dataset &ds) {
             // Values set in AfterInsert do count, so the move posts the record. Here AfterInsert
             // is the event missing from the log.
             ds.Append();
             ds.First();
         },
         Join({{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterScroll"}, kPost, kScroll}), DataSetState::Browse},
        {"EventsFireWithControlsDisabled", [](Dataset &ds) { ds.DisableControls(); },
         [](Dataset &ds) {
             // Events still fire while controls are disabled.
             ds.Next();
             ds.Edit();
             SetName(ds);
             ds.Post();
         },
         Join({kScroll, kEdit, kPost}), DataSetState::Browse},
    };
    return cases;
}

// Runs the People fixture once for each EventCase.
class DatasetEventOrder : public DatasetFixture, public ::testing::WithParamInterface<EventCase> {};

TEST_P(DatasetEventOrder, FiresInClassLibraryOrder)
{
    const EventCase &c = GetParam();
    Dataset ds;
    OpenPeople(ds);
    if (c.setup)
        c.setup(ds);
    Log log;
    // The setup's own handlers are saved before Record installs the logging ones, then put back
    // over them. This lets a case give OnNewRecord or AfterInsert real work, and that event then
    // goes unlogged.
    std::function<void(Dataset &)> keepNewRecord = ds.OnNewRecord;
    std::function<void(Dataset &)> keepAfterInsert = ds.AfterInsert;
    Record(ds, log);
    if (keepNewRecord)
        ds.OnNewRecord = [&](Dataset &d) { keepNewRecord(d); };
    if (keepAfterInsert)
        ds.AfterInsert = [&](Dataset &d) { keepAfterInsert(d); };
    c.operation(ds);
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(ds.State(), c.stateAfter);
}

// Each case's name becomes its test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Operations, DatasetEventOrder, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EventCase> &info) { return std::string(info.param.name); });

class DatasetStates : public DatasetFixture {};

TEST_F(DatasetStates, CursorFlagsFollowTheClassLibrary)
{
    Dataset ds;
    OpenPeople(ds);
    // Right after opening, the cursor is on row 1 and Bof is already true.
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.RecordCount(), 3);

    ds.Next();
    EXPECT_FALSE(ds.Bof());
    ds.Next();
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_FALSE(ds.Eof());
    // Next from the last row sets Eof, but RecNo stays 3.
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 3);

    // MoveBy returns the steps actually taken. From row 3 only 2 steps back to row 1 are possible,
    // reported as -2, and Bof is set.
    EXPECT_EQ(ds.MoveBy(-5), -2);
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);

    int visited = 0;
    for (ds.First(); !ds.Eof(); ds.Next())
        ++visited;
    EXPECT_EQ(visited, 3);
}

TEST_F(DatasetStates, EmptyAndClosedDatasets)
{
    Dataset ds(&db);
    ds.SetSQL("SELECT * FROM People WHERE fID < 0");
    EXPECT_FALSE(ds.Active());
    // A closed dataset reports RecNo -1.
    EXPECT_EQ(ds.RecNo(), -1);
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    // An empty open dataset has Bof and Eof both true, its fields read null and Delete throws.
    // Once it is closed, reading a field value and moving both throw too.
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.FieldByName("fName").IsNull());
    EXPECT_THROW(ds.Delete(), DatabaseError);
    ds.Close();
    EXPECT_THROW(ds.FieldByName("fName").Value(), DatabaseError);
    EXPECT_THROW(ds.Next(), DatabaseError);
}

TEST_F(DatasetStates, WritesNeedEditOrInsertState)
{
    Dataset ds;
    OpenPeople(ds);
    EXPECT_THROW(ds.FieldByName("fName").SetValue("x"), DatabaseError);
    EXPECT_THROW(ds.Post(), DatabaseError);
    ds.Edit();
    ds.FieldByName("fName").SetValue("x");
    EXPECT_TRUE(ds.Modified());
    // A second Edit while already editing is ignored, and Post clears Modified.
    ds.Edit(); // already editing: nothing happens
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ds.Post();
    EXPECT_FALSE(ds.Modified());

    // This dataset is opened with SQL alone and no update table, so it is read-only: Edit and
    // Append throw and leave it browsing.
    Dataset readOnly(&db);
    readOnly.SetSQL("SELECT * FROM People");
    readOnly.Open();
    EXPECT_THROW(readOnly.Edit(), DatabaseError);
    EXPECT_THROW(readOnly.Append(), DatabaseError);
    EXPECT_EQ(readOnly.State(), DataSetState::Browse);
}

TEST_F(DatasetStates, FailedPostKeepsTheEdit)
{
    Dataset ds;
    OpenPeople(ds);
    ds.Edit();
    ds.FieldByName("fName").SetValue("Changed");
    // The row being edited, Bob with fID 1, is deleted outside the dataset, so Post throws. The
    // edit and its value remain, and Cancel brings back Bob.
    db.Exec("DELETE FROM People WHERE fID = 1");
    EXPECT_THROW(ds.Post(), DatabaseError);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName("fName").AsString(), "Changed");
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("fName").AsString(), "Bob");
}

TEST_F(DatasetStates, HandlerExceptionReachesCaller)
{
    Dataset ds;
    OpenPeople(ds);
    // An exception from BeforePost reaches the caller of Post; the dataset stays in Edit and
    // nothing is written.
    ds.BeforePost = [](Dataset &) { throw DatabaseError("refused"); };
    ds.Edit();
    SetName(ds);
    EXPECT_THROW(ds.Post(), DatabaseError);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(Scalar("SELECT fName FROM People WHERE fID = 1"), QVariant("Bob"));
}

TEST_F(DatasetStates, ControlsGetOneRefreshWhenEnabledAgain)
{
    Dataset ds;
    OpenPeople(ds);
    int data = 0;
    int moves = 0;
    QObject::connect(&ds, &Dataset::DataChanged, [&] { ++data; });
    QObject::connect(&ds, &Dataset::CurrentRowChanged, [&] { ++moves; });
    // Disables nest. After two of them, one EnableControls still leaves controls disabled with no
    // signal fired. The last one sends a single DataChanged and no CurrentRowChanged, and later
    // moves signal as usual.
    ds.DisableControls();
    ds.DisableControls();
    ds.Next();
    ds.Append();
    ds.Cancel();
    ds.EnableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    EXPECT_EQ(data + moves, 0);
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(data, 1);
    ds.Next();
    EXPECT_EQ(moves, 1);
}

} // namespace
} // namespace vmk::test
