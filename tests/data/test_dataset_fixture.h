/*
 * Gives each dataset test its own keyed database file in a temporary directory, built and filled
 * in SetUp before the test body runs. OpenPeople attaches a Dataset to that connection, Scalar
 * reads single values straight from it to check what a dataset wrote, and Record writes every
 * handler a dataset fires into a caller's log. Since dir is declared before db, db is destroyed
 * first, so the connection goes before the directory object.
 */
#pragma once

// A small encrypted database for the dataset tests: people with typed columns, a lookup table
// of slot names, and a table without a key.

#include "data/dataset.h"
#include "data/sqlite_db.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vmk::test {

class DatasetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = QString::fromStdString(dir.file("data.dat"));
        // A failed open ends SetUp with a fatal failure, so the test body is skipped rather than
        // run against a closed connection.
        ASSERT_TRUE(db.Open(path, "key", SqliteDb::OpenMode::CreateIfMissing));
        // The fresh table gives Bob, anna and Carl the fIDs 1, 2 and 3. Carl has NULL in every
        // typed column and slot 9, which SlotType has no text for. No insert sets fComment, so
        // each row gets 'none'.
        db.ExecScript("CREATE TABLE People (fID INTEGER PRIMARY KEY AUTOINCREMENT, fName TEXT(30), "
                      "  fBorn DATETIME, fDay DATE, fAt TIME, fScore FLOAT, fActive BOOLEAN, "
                      "  fSlot SMALLINT, fComment TEXT(60) DEFAULT 'none');"
                      "INSERT INTO People (fName, fBorn, fDay, fAt, fScore, fActive, fSlot) VALUES "
                      "  ('Bob', '2012-06-13 07:05:00', '2012-06-13', '07:05:00', 5.5, 1, 2),"
                      "  ('anna', '2001-01-02 03:04:05', '2001-01-02', '03:04:05', 7.25, 0, 1),"
                      "  ('Carl', NULL, NULL, NULL, NULL, NULL, 9);"
                      "CREATE TABLE SlotType (fSlotType SMALLINT, fSlotText TEXT(50));"
                      "INSERT INTO SlotType VALUES (1, 'Before Breakfast'), (2, 'After Breakfast');"
                      "CREATE TABLE TempRec (fMeterID TEXT(20), fValue TEXT(30), fCheck BOOLEAN);"
                      "INSERT INTO TempRec VALUES ('M1', '120', 1), ('M1', '95', 1), ('M2', '80', 0);");
    }

    // A dataset over People in key order, writable through fID.
    void OpenPeople(Dataset &ds)
    {
        ds.SetConnection(&db);
        ds.SetSQL("SELECT * FROM People ORDER BY fID");
        ds.SetUpdateTable("People", "fID");
        ds.Open();
    }

    QVariant Scalar(const QString &sql, const QVariantList &args = {})
    {
        // A query that yields no value comes back as an invalid QVariant instead of an empty
        // optional.
        return db.QueryValue(sql, args).value_or(QVariant());
    }

    // Names of the event handlers as they fire, in order.
    void Record(Dataset &ds, std::vector<std::string> &log)
    {
        // Each handler holds log by reference, so the vector must outlive the dataset's handlers.
        // The names are string literals, so the pointers stay valid.
        auto on = [&log](const char *name) { return [&log, name](Dataset &) { log.push_back(name); }; };
        ds.BeforeOpen = on("BeforeOpen");
        ds.AfterOpen = on("AfterOpen");
        ds.BeforeClose = on("BeforeClose");
        ds.AfterClose = on("AfterClose");
        ds.BeforeInsert = on("BeforeInsert");
        ds.AfterInsert = on("AfterInsert");
        ds.BeforeEdit = on("BeforeEdit");
        ds.AfterEdit = on("AfterEdit");
        ds.BeforePost = on("BeforePost");
        ds.AfterPost = on("AfterPost");
        ds.BeforeCancel = on("BeforeCancel");
        ds.AfterCancel = on("AfterCancel");
        ds.BeforeDelete = on("BeforeDelete");
        ds.AfterDelete = on("AfterDelete");
        ds.BeforeScroll = on("BeforeScroll");
        ds.AfterScroll = on("AfterScroll");
        ds.OnCalcFields = on("OnCalcFields");
        ds.OnNewRecord = on("OnNewRecord");
    }

    TempDir dir;
    SqliteDb db;
};

} // namespace vmk::test
