// Fields, parameters, writing back, sort, Locate, lookup and calculated fields.

#include "support/missing_tool.h"
#include "support/scoped_env.h"
#include "test_dataset_fixture.h"

#include <QDateTime>

namespace vmk::test {
namespace {

class DatasetTest : public DatasetFixture {};

TEST_F(DatasetTest, FieldsAreTypedFromTheDeclaredColumnType)
{
    Dataset ds;
    OpenPeople(ds);
    EXPECT_EQ(ds.FieldNames(),
              QStringList({"fID", "fName", "fBorn", "fDay", "fAt", "fScore", "fActive", "fSlot", "fComment"}));
    // Names match without regard to case, and both spellings must give the very same Field object,
    // not two equal ones.
    EXPECT_EQ(&ds.FieldByName("FNAME"), &ds.FieldByName("fname"));
    EXPECT_EQ(ds.FindField("missing"), nullptr);
    EXPECT_THROW(ds.FieldByName("missing"), DatabaseError);

    EXPECT_EQ(ds.FieldByName("fID").DataType(), FieldType::Integer);
    EXPECT_EQ(ds.FieldByName("fSlot").Value(), QVariant(2LL));
    EXPECT_EQ(ds.FieldByName("fBorn").Value(), QVariant(QDateTime(QDate(2012, 6, 13), QTime(7, 5))));
    // A Date column gives a QDateTime at midnight but prints as the date alone, and a Time column
    // prints hours, minutes and seconds.
    EXPECT_EQ(ds.FieldByName("fDay").AsDateTime(), QDateTime(QDate(2012, 6, 13), QTime(0, 0)));
    EXPECT_EQ(ds.FieldByName("fDay").AsString(), "2012-06-13");
    EXPECT_EQ(ds.FieldByName("fAt").DataType(), FieldType::Time);
    EXPECT_EQ(ds.FieldByName("fAt").AsDateTime().time(), QTime(7, 5));
    EXPECT_EQ(ds.FieldByName("fAt").AsString(), "07:05:00");
    EXPECT_EQ(ds.FieldByName("fScore").AsFloat(), 5.5);
    EXPECT_EQ(ds.FieldByName("fActive").Value(), QVariant(true));
    // A Boolean prints as "True", not as 1 or "true".
    EXPECT_EQ(ds.FieldByName("fActive").AsString(), "True");

    // The last People row, Carl, has NULL in these four columns. Each reads as null and prints as
    // an empty string, AsInteger gives 0 and AsBoolean gives false.
    ds.Last();
    for (const char *name : {"fBorn", "fDay", "fScore", "fActive"}) {
        EXPECT_TRUE(ds.FieldByName(name).IsNull()) << name;
        EXPECT_EQ(ds.FieldByName(name).AsString(), "") << name;
    }
    EXPECT_EQ(ds.FieldByName("fScore").AsInteger(), 0);
    EXPECT_FALSE(ds.FieldByName("fActive").AsBoolean());

    // A dataset can run any SELECT. An aliased aggregate is found by its alias in any case, and an
    // unaliased expression is named by its own text, as field 1 shows.
    Dataset expr(&db);
    expr.SetSQL("SELECT Max(fID) AS MaxRec, count(*) FROM People");
    expr.Open();
    EXPECT_EQ(expr.FieldByName("maxrec").AsInteger(), 3);
    EXPECT_EQ(expr.Fields(1).FieldName(), "count(*)");
}

TEST_F(DatasetTest, ParametersAreBoundByCaseInsensitiveName)
{
    Dataset ds(&db);
    // :Name and :NAME are one parameter that keeps the first spelling. ':notParam' inside quotes
    // and :alsoNot after -- are skipped, which leaves 2 parameters, Name and slot.
    ds.SetSQL("SELECT * FROM People WHERE fName = :Name OR fSlot = :slot OR fName = ':notParam' "
              "-- :alsoNot\n OR fID = :NAME");
    ASSERT_EQ(ds.ParamCount(), 2);
    EXPECT_EQ(ds.Param(0).Name(), "Name");
    EXPECT_THROW(ds.ParamByName("notParam"), DatabaseError);

    ds.ParamByName("name").SetValue("anna");
    ds.ParamByName(":SLOT").SetValue(9);
    ds.Open();
    // fName = anna matches one row and fSlot = 9 matches Carl, which gives 2 rows.
    EXPECT_EQ(ds.RecordCount(), 2);

    // The quoted text is bound as one value, so no row has that name. A cleared slot is NULL,
    // which = never matches, so the result is empty.
    const QString hostile = "x' OR '1'='1";
    ds.Close();
    ds.ParamByName("Name").SetValue(hostile);
    ds.ParamByName("slot").Clear();
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());

    // New SQL keeps the value of a parameter whose name is still present, matched without regard
    // to case.
    ds.SetSQL("SELECT * FROM People WHERE fName = :name");
    EXPECT_EQ(ds.ParamByName("name").Value(), QVariant(hostile));
}

TEST_F(DatasetTest, ExecSqlRunsWithParameters)
{
    Dataset ds(&db);
    ds.SetSQL("UPDATE People SET fComment = :c WHERE fSlot = :s");
    ds.ParamByName("c").SetValue("it's \"quoted\"; DROP TABLE People");
    ds.ParamByName("s").SetValue(9);
    // ExecSQL returns the number of rows changed, 1 for slot 9, and leaves the dataset inactive.
    // Quotes, semicolons and SQL words are stored as plain text.
    EXPECT_EQ(ds.ExecSQL(), 1);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(Scalar("SELECT fComment FROM People WHERE fSlot = 9"), QVariant("it's \"quoted\"; DROP TABLE People"));
}

TEST_F(DatasetTest, EditPostWritesOnlyChangedColumnsByKey)
{
    Dataset ds;
    OpenPeople(ds);
    ds.Next();
    ds.Edit();
    const QString hostile = "O'Brien\"; DROP TABLE People;";
    ds.FieldByName("fName").SetValue(hostile);
    ds.FieldByName("fBorn").SetValue(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    // Text for a Date field is parsed by SetValue; 2000-02-29 is a valid leap day and is stored as
    // that text.
    ds.FieldByName("fDay").SetValue("2000-02-29");
    ds.FieldByName("fActive").SetValue(true);
    // The text "7" for an Integer field is converted, so the database and the field both hold the
    // integer 7.
    ds.FieldByName("fSlot").SetValue("7");
    ds.Post();
    EXPECT_EQ(Scalar("SELECT count(*) FROM People"), QVariant(3LL));
    EXPECT_EQ(Scalar("SELECT fName FROM People WHERE fID = 2"), QVariant(hostile));
    EXPECT_EQ(Scalar("SELECT fBorn FROM People WHERE fID = 2"), QVariant("1999-12-31 23:59:58"));
    EXPECT_EQ(Scalar("SELECT fDay FROM People WHERE fID = 2"), QVariant("2000-02-29"));
    // A DateTime is written as "yyyy-MM-dd HH:mm:ss" text and a Boolean true as 1.
    EXPECT_EQ(Scalar("SELECT fActive FROM People WHERE fID = 2"), QVariant(1LL));
    EXPECT_EQ(Scalar("SELECT fSlot FROM People WHERE fID = 2"), QVariant(7LL));
    EXPECT_EQ(ds.FieldByName("fSlot").Value(), QVariant(7LL));

    ds.Edit();
    // Size comes from the column's declared length, 60, and the 70-character value reaches the
    // database cut to 60.
    EXPECT_EQ(ds.FieldByName("fComment").Size(), 60);
    ds.FieldByName("fComment").SetValue(QString(70, QLatin1Char('c')));
    ds.Post();
    EXPECT_EQ(Scalar("SELECT length(fComment) FROM People WHERE fID = 2"), QVariant(60LL));

    ds.Edit();
    // Text that cannot be converted throws at SetValue, before any Post. A dd.MM.yyyy date is
    // refused the same way, and Cancel then drops the open edit.
    EXPECT_THROW(ds.FieldByName("fSlot").SetValue("seven"), DatabaseError);
    EXPECT_THROW(ds.FieldByName("fBorn").SetValue("31.12.1999"), DatabaseError);
    ds.Cancel();
}

TEST_F(DatasetTest, InsertReadsBackAutonumberAndDefaults)
{
    Dataset ds;
    OpenPeople(ds);
    ds.Next();
    // Insert puts the new record at the current position, so RecNo stays 2, and RecordCount
    // already counts the unposted row: 3 + 1 = 4.
    ds.Insert();
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.RecordCount(), 4);
    ds.FieldByName("fName").SetValue("New");
    ds.Post();
    // Post reads back what the database filled in: the next autonumber, 4, and fComment's default,
    // "none".
    EXPECT_EQ(ds.FieldByName("fID").AsInteger(), 4);
    EXPECT_EQ(ds.FieldByName("fComment").AsString(), "none");
    EXPECT_EQ(ds.RecNo(), 2);

    // Append adds at the end, row 5 of 5. Posting with no field set stores the table's defaults
    // and gets id 5.
    ds.Append();
    ds.Post(); // nothing set: the table's defaults
    EXPECT_EQ(ds.FieldByName("fID").AsInteger(), 5);
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_EQ(Scalar("SELECT count(*) FROM People"), QVariant(5LL));
}

TEST_F(DatasetTest, DeleteRemovesTheRowAndKeepsThePlace)
{
    Dataset ds;
    OpenPeople(ds);
    // The order is Bob, anna, Carl. Deleting anna moves on to Carl, deleting Carl (the last row)
    // falls back to Bob, and deleting Bob leaves the dataset empty.
    ds.Next();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("fName").AsString(), "Carl");
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("fName").AsString(), "Bob");
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(Scalar("SELECT count(*) FROM People"), QVariant(0LL));
}

TEST_F(DatasetTest, TableWithoutKeyFindsRowsByTheirValues)
{
    Dataset ds(&db);
    ds.SetSQL("SELECT * FROM TempRec WHERE fMeterID = :MeterID");
    ds.SetUpdateTable("TempRec");
    ds.ParamByName("MeterID").SetValue("M1");
    // Two M1 rows are open, and Next goes to the one with fValue 95.
    ds.Open();
    ds.Next();
    ds.Edit();
    ds.FieldByName("fCheck").SetValue(false);
    ds.Post();
    // Only the edited M1 row changed. The other, fValue 120, still has fCheck 1, so Post wrote one
    // row, not every row of meter M1, and Delete likewise removes just that row.
    EXPECT_EQ(Scalar("SELECT fCheck FROM TempRec WHERE fValue = '95'"), QVariant(0LL));
    EXPECT_EQ(Scalar("SELECT fCheck FROM TempRec WHERE fValue = '120'"), QVariant(1LL));
    ds.Delete();
    EXPECT_EQ(Scalar("SELECT count(*) FROM TempRec"), QVariant(2LL));
    EXPECT_EQ(Scalar("SELECT count(*) FROM TempRec WHERE fValue = '95'"), QVariant(0LL));
}

TEST_F(DatasetTest, UpdateTableAndKeyMustBePlainNames)
{
    Dataset ds(&db);
    // The table name and the key name are each refused with DatabaseError unless they are bare
    // names.
    EXPECT_THROW(ds.SetUpdateTable("People; DROP TABLE People"), DatabaseError);
    EXPECT_THROW(ds.SetUpdateTable("People", "fID--"), DatabaseError);
}

TEST_F(DatasetTest, SortOrdersByFieldsAndKeepsTheCurrentRecord)
{
    Dataset ds;
    OpenPeople(ds);
    ds.Last(); // Carl
    // Sorting keeps the cursor on Carl, and RecNo becomes his new position, 3.
    ds.SetSort("fName");
    EXPECT_EQ(ds.FieldByName("fName").AsString(), "Carl");
    EXPECT_EQ(ds.RecNo(), 3);
    QStringList names;
    for (ds.First(); !ds.Eof(); ds.Next())
        names << ds.FieldByName("fName").AsString();
    // anna comes before Bob, which shows that text is not compared by code point, where capitals
    // would come first.
    EXPECT_EQ(names, QStringList({"anna", "Bob", "Carl"}));

    ds.SetSort("fBorn DESC");
    EXPECT_EQ(ds.ValueAt(0, "fName"), QVariant("Bob"));
    EXPECT_EQ(ds.ValueAt(2, "fName"), QVariant("Carl")); // NULL last when descending
    // Carl's NULL fActive puts him first in ascending order, the mirror of NULL last when
    // descending. The second key only orders rows whose fActive is equal.
    ds.SetSort("fActive, fSlot DESC");
    EXPECT_EQ(ds.ValueAt(0, "fName"), QVariant("Carl"));
    EXPECT_EQ(ds.ValueAt(1, "fName"), QVariant("anna"));

    // An empty sort restores the query's own order, with Bob first. An unknown field or direction
    // word throws, and Close clears the sort.
    ds.SetSort("");
    EXPECT_EQ(ds.ValueAt(0, "fName"), QVariant("Bob"));
    EXPECT_THROW(ds.SetSort("nothing"), DatabaseError);
    EXPECT_THROW(ds.SetSort("fName SIDEWAYS"), DatabaseError);
    ds.SetSort("fName DESC");
    ds.Close();
    EXPECT_EQ(ds.Sort(), "");
}

TEST_F(DatasetTest, BookmarksSurviveSortAndFailAfterDelete)
{
    Dataset ds;
    OpenPeople(ds);
    ds.Next();
    const DatasetBookmark anna = ds.GetBookmark();
    // A bookmark names a record, not a position, so it still finds anna after sorting. Once she is
    // deleted the bookmark is invalid and GotoBookmark throws.
    ds.SetSort("fName DESC");
    ds.First();
    ds.GotoBookmark(anna);
    EXPECT_EQ(ds.FieldByName("fName").AsString(), "anna");
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(anna));
    EXPECT_THROW(ds.GotoBookmark(anna), DatabaseError);
}

TEST_F(DatasetTest, LocateMatchesByOptions)
{
    Dataset ds;
    OpenPeople(ds);
    struct Case {
        const char *fields;
        QVariant values;
        LocateOptions options;
        int recNo; // 0: not found
    };
    // Matching is exact and case-sensitive by default. partialKey matches a prefix, and "An" finds
    // anna only together with caseInsensitive. A value for an Integer field is converted first, so
    // "9" and 2.0 match, and text that cannot be converted simply fails. Several fields joined by
    // ; take a QVariantList, and an invalid QVariant matches NULL. A failed Locate leaves the
    // cursor on row 1, where First put it.
    const std::vector<Case> cases = {
        {"fName", "Carl", {}, 3},
        {"fName", "carl", {}, 0},
        {"fName", "carl", {.caseInsensitive = true}, 3},
        {"fName", "An", {.caseInsensitive = true, .partialKey = true}, 2},
        {"fName", "An", {.partialKey = true}, 0},
        {"fSlot", "9", {}, 3},
        {"fSlot", 2.0, {}, 1},
        {"fName;fSlot", QVariantList{"anna", 1}, {}, 2},
        {"fName;fSlot", QVariantList{"anna", 2}, {}, 0},
        {"fBorn", QVariant(), {}, 3},
        {"fBorn", QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5)), {}, 2},
        {"fSlot", "not a number", {}, 0},
    };
    for (const Case &c : cases) {
        ds.First();
        const bool found = ds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.recNo != 0) << c.fields << " " << c.values.toString().toStdString();
        EXPECT_EQ(ds.RecNo(), c.recNo == 0 ? 1 : c.recNo) << c.fields << " " << c.values.toString().toStdString();
    }
    // Lookup returns the result field of the match without moving the cursor. Several result
    // fields give a QVariantList, and no match gives a null QVariant.
    EXPECT_EQ(ds.Lookup("fSlot", 9, "fName"), QVariant("Carl"));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.Lookup("fSlot", 9, "fName;fID"), QVariant(QVariantList{"Carl", 3LL}));
    EXPECT_TRUE(ds.Lookup("fSlot", 99, "fName").isNull());
}

TEST_F(DatasetTest, LocateComparesTextAsItsColumnDoes)
{
    // fFolded's NOCASE collation makes Locate and Lookup case-insensitive on that column without
    // any option, but a partial value still fails. The comma is matched as part of the value.
    db.ExecScript("CREATE TABLE Names (fPlain TEXT(30), fFolded TEXT(30) COLLATE NOCASE);"
                  "INSERT INTO Names VALUES ('x', 'y'), ('Guest,Guest', 'Guest,Guest');");
    Dataset ds(&db);
    ds.SetSQL("SELECT * FROM Names");
    ds.Open();
    struct Case {
        const char *field;
        const char *value;
        bool found;
    } cases[] = {
        {"fPlain", "Guest,Guest", true},
        {"fPlain", "GUEST,guest", false},
        {"fFolded", "GUEST,guest", true},
        {"fFolded", "Guest", false}, // still the whole field
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        ds.First();
        EXPECT_EQ(ds.Locate(c.field, c.value), c.found);
        EXPECT_EQ(ds.RecNo(), c.found ? 2 : 1);
    }
    EXPECT_EQ(ds.Lookup("fFolded", "guest,guest", "fPlain"), QVariant("Guest,Guest"));
}

TEST_F(DatasetTest, LookupFieldsFollowTheirKeyAndOpenTheirSource)
{
    Dataset slotTypes(&db);
    slotTypes.SetSQL("SELECT * FROM SlotType");
    Dataset ds;
    // fSlotStr takes fSlot, finds the slotTypes row whose fSlotType equals it and shows that row's
    // fSlotText. Opening ds also opens slotTypes.
    ds.AddLookupField("fSlotStr", FieldType::String, "fSlot", &slotTypes, "fSlotType", "fSlotText");
    OpenPeople(ds);
    EXPECT_TRUE(slotTypes.Active());
    EXPECT_EQ(ds.FieldByName("fSlotStr").Kind(), FieldKind::Lookup);
    EXPECT_EQ(ds.FieldByName("fSlotStr").AsString(), "After Breakfast");
    EXPECT_EQ(ds.ValueAt(1, "fSlotStr"), QVariant("Before Breakfast"));
    EXPECT_TRUE(ds.ValueAt(2, "fSlotStr").isNull()); // slot 9 has no row

    ds.Edit();
    // Changing the key during an edit updates the lookup at once. The lookup field itself cannot
    // be written, and it reads null once its source is closed.
    ds.FieldByName("fSlot").SetValue(1);
    EXPECT_EQ(ds.FieldByName("fSlotStr").AsString(), "Before Breakfast");
    EXPECT_THROW(ds.FieldByName("fSlotStr").SetValue("x"), DatabaseError);
    ds.Cancel();

    slotTypes.Close();
    EXPECT_TRUE(ds.FieldByName("fSlotStr").IsNull());

    Dataset ds2;
    {
        // When the source dataset is destroyed, the lookup field drops its pointer to it and reads
        // null.
        Dataset shortLived(&db);
        shortLived.SetSQL("SELECT * FROM SlotType");
        ds2.AddLookupField("fSlotStr", FieldType::String, "fSlot", &shortLived, "fSlotType", "fSlotText");
        OpenPeople(ds2);
        EXPECT_EQ(ds2.FieldByName("fSlotStr").AsString(), "After Breakfast");
    }
    EXPECT_EQ(ds2.FieldByName("fSlotStr").LookupDataSet(), nullptr);
    EXPECT_TRUE(ds2.FieldByName("fSlotStr").IsNull());
}

TEST_F(DatasetTest, CalculatedFieldsAreFilledByOnCalcFields)
{
    Dataset ds;
    ds.AddCalculatedField("fLabel", FieldType::String);
    int calls = 0;
    DataSetState seen = DataSetState::Inactive;
    // The handler runs in CalcFields state and may write only calculated fields; writing a data
    // field from it throws. Open calls it once for each of the 3 rows.
    ds.OnCalcFields = [&](Dataset &d) {
        ++calls;
        seen = d.State();
        d.FieldByName("fLabel").SetValue(d.FieldByName("fName").AsString() + "#" + d.FieldByName("fSlot").AsString());
        EXPECT_THROW(d.FieldByName("fName").SetValue("no"), DatabaseError);
    };
    OpenPeople(ds);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen, DataSetState::CalcFields);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName("fLabel").AsString(), "Bob#2");
    EXPECT_EQ(ds.ValueAt(2, "fLabel"), QVariant("Carl#9"));
    EXPECT_THROW(ds.FieldByName("fLabel").SetValue("x"), DatabaseError);

    calls = 0;
    // The count restarts at 0. Edit, the change of fSlot and Post each recalculate once, 3 calls
    // in all.
    ds.Edit(); // recalculates the record being edited
    EXPECT_EQ(calls, 1);
    ds.FieldByName("fSlot").SetValue(4); // and after every change of a data field
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ds.FieldByName("fLabel").AsString(), "Bob#4");
    ds.Post();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ds.FieldByName("fLabel").AsString(), "Bob#4");
    ds.SetSort("fLabel DESC");
    EXPECT_EQ(ds.ValueAt(0, "fLabel"), QVariant("Carl#9"));

    Dataset plain;
    int plainCalls = 0;
    plain.OnCalcFields = [&](Dataset &) { ++plainCalls; };
    OpenPeople(plain);
    plain.Edit();
    plain.Post();
    EXPECT_EQ(plainCalls, 0); // no calculated field: the handler never runs
}

TEST_F(DatasetTest, RequeryUsesNewParametersAndRefreshStaysOnTheRecord)
{
    Dataset ds(&db);
    ds.SetSQL("SELECT * FROM TempRec WHERE fMeterID = :MeterID");
    ds.ParamByName("MeterID").SetValue("M1");
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 2);
    ds.ParamByName("MeterID").SetValue("M2");
    // Requery runs the SQL again with the new MeterID, M2, which has one row.
    ds.Requery();
    EXPECT_EQ(ds.RecordCount(), 1);

    Dataset people;
    OpenPeople(people);
    people.Last();
    db.Exec("INSERT INTO People (fName) VALUES ('Dora')");
    db.Exec("UPDATE People SET fName = 'Carla' WHERE fID = 3");
    // Refresh reads the rows again and picks up Dora and the rename. It stays on the record with
    // fID 3, not on the last position.
    people.Refresh();
    EXPECT_EQ(people.RecordCount(), 4);
    EXPECT_EQ(people.FieldByName("fName").AsString(), "Carla");
}

} // namespace
} // namespace vmk::test

namespace vmk::test {
namespace {

// Stored texts and the values a field gives for them.
TEST(DatasetFieldValues, StoredTextsConvertByFieldType)
{
    struct Case {
        FieldType type;
        QVariant stored;
        QVariant value;
    };
    const QDateTime noon(QDate(2012, 6, 13), QTime(12, 0));
    // Dates accept a space or a T, one-digit months and days, and fractions of a second. A number
    // counts days from 1899-12-30, so 41073.5 is noon on 2012-06-13, because 0.5 day is 12 hours.
    // Date drops the time, and Time puts its time on day zero. A date in another format, a date
    // with a day that does not exist, and "4x" for an Integer all stay as the stored text. "2,5"
    // reads as 2.5.
    const std::vector<Case> cases = {
        {FieldType::DateTime, "2012-06-13 12:00:00", noon},
        {FieldType::DateTime, "2012-06-13T12:00", noon},
        {FieldType::DateTime, "2012-6-3", QDateTime(QDate(2012, 6, 3), QTime(0, 0))},
        {FieldType::DateTime, "2012-06-13 12:00:00.5", noon.addMSecs(500)},
        {FieldType::DateTime, 41073.5, noon}, // a day number of the class library
        {FieldType::Date, "2012-06-13 12:00:00", QDateTime(QDate(2012, 6, 13), QTime(0, 0))},
        {FieldType::Time, "07:05", QDateTime(QDate(1899, 12, 30), QTime(7, 5))},
        {FieldType::DateTime, "13.06.2012", "13.06.2012"}, // kept as it is
        {FieldType::DateTime, "2012-02-30", "2012-02-30"},
        {FieldType::Integer, "42", 42LL},
        {FieldType::Integer, 3.0, 3LL},
        {FieldType::Integer, "4x", "4x"},
        {FieldType::Float, "2,5", 2.5},
        {FieldType::Boolean, 0LL, false},
        {FieldType::Boolean, "true", true},
        {FieldType::String, 7.25, "7.25"},
        {FieldType::String, QVariant(), QVariant()},
    };
    for (const Case &c : cases) {
        const QVariant v = FieldValueFromStorage(c.type, c.stored);
        EXPECT_EQ(v, c.value) << c.stored.toString().toStdString();
        EXPECT_EQ(v.typeId(), c.value.typeId()) << c.stored.toString().toStdString();
    }
    // Declared types map by keyword in any case. A length such as (30) does not change the type,
    // and an empty declaration gives Unknown.
    EXPECT_EQ(FieldTypeFromDeclared("SMALLINT"), FieldType::Integer);
    EXPECT_EQ(FieldTypeFromDeclared("datetime"), FieldType::DateTime);
    EXPECT_EQ(FieldTypeFromDeclared("YESNO"), FieldType::Boolean);
    EXPECT_EQ(FieldTypeFromDeclared("VARCHAR(30)"), FieldType::String);
    EXPECT_EQ(FieldTypeFromDeclared("DOUBLE"), FieldType::Float);
    EXPECT_EQ(FieldTypeFromDeclared(""), FieldType::Unknown);
}

TEST(DatasetFieldValues, SkippedLocalHourStaysAValidValue)
{
    ScopedTimeZone berlin("Europe/Berlin");
    // In that zone, 02:30 on that day falls in the hour skipped when clocks go forward. The test
    // takes a valid result as a sign that the zone data is missing.
    const bool gapIsInvalid = !QDateTime(QDate(2013, 3, 31), QTime(2, 30)).isValid();
    const QVariant v = FieldValueFromStorage(FieldType::DateTime, "2013-03-31 02:30:00");
    const QVariant day = FieldValueFromStorage(FieldType::Date, "2013-03-31");
    berlin.Restore();
    if (!gapIsInvalid)
        VMK_SKIP_WHEN_MISSING("the time zone data for Europe/Berlin");
    ASSERT_EQ(v.typeId(), QMetaType::QDateTime);
    // The value stays valid and writes back as the same text, so a round trip does not move it by
    // an hour.
    EXPECT_TRUE(v.toDateTime().isValid());
    EXPECT_EQ(FieldValueToStorage(FieldType::DateTime, v), QVariant("2013-03-31 02:30:00"));
    EXPECT_EQ(FieldValueToStorage(FieldType::Date, day), QVariant("2013-03-31"));
}

} // namespace
} // namespace vmk::test
