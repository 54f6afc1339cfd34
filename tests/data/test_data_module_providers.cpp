/*
 * Tests how the data module reacts to changes in its provider, patient and meter datasets.
 * ProvidersTest connects and attaches FakeMainWindow and FakeUserManager hooks. Their counters
 * (shown, checkedCounts) show what the module calls back, and their adding flag steers it. Saving
 * a new provider row is expected to add a default patient in the same transaction, so a failure on
 * either insert leaves neither row. Moving through providers requeries their patients, and moving
 * through meters requeries their records.
 */
#include "data_module_fixture.h"
#include "fake_hooks.h"

#include "data/schema.h"

namespace vmk {
namespace {

class ProvidersTest : public test::DataModuleFixture {
protected:
    void SetUp() override
    {
        Connect();
        dm->SetMainWindowHooks(&main);
        dm->SetUserManagerHooks(&users);
    }
    int Count(const QString &table, const QString &condition, const QVariantList &values)
    {
        // Table and condition are joined into the text and only the values are bound, so callers
        // pass the tbl constants and fixed conditions.
        return dm->adoConn.QueryValue("SELECT count(*) FROM " + table + " WHERE " + condition, values).value().toInt();
    }
    int PatientsOf(int providerId) { return Count(tbl::Patient_Info, "fProviderID = ?", {providerId}); }
    // Adds a provider as the user management window does: append, fill in, post.
    int AddProvider(const QString &first)
    {
        Dataset &p = dm->qryProviderData;
        p.Append();
        // Append assigns the ID right away, before anything is written.
        const int id = p.FieldByName(col::fID).AsInteger();
        p.FieldByName(col::fFirstName).SetValue(first);
        p.FieldByName(col::fLastName).SetValue("Smith");
        p.FieldByName(col::fFullName).SetValue(first + ",Smith");
        p.FieldByName(col::fGender).SetValue(2);
        return id;
    }
    test::FakeMainWindow main;
    test::FakeUserManager users;
};

TEST_F(ProvidersTest, NewProviderGetsItsDefaultPatientOnSave)
{
    // With adding set, the user window counts as busy adding, so ShowPatientInfo must not be
    // called (checked at the end).
    users.adding = true;
    const int id = AddProvider("Ann");
    EXPECT_GT(id, 3);
    EXPECT_EQ(PatientsOf(id), 0); // nothing written before the provider is saved
    dm->qryProviderData.Post();

    ASSERT_EQ(PatientsOf(id), 1);
    Dataset patient(&dm->adoConn);
    patient.SetSQL("SELECT * FROM Patient_Info WHERE fProviderID = :p");
    patient.ParamByName("p").SetValue(id);
    patient.Open();
    // The default patient's ID is negative and below minus the provider's ID, e.g. below -4 for
    // provider 4.
    EXPECT_LT(patient.FieldByName(col::fID).AsInteger(), -id);
    EXPECT_EQ(patient.FieldByName(col::fFullName).AsString(), "Guest,Guest");
    EXPECT_EQ(patient.FieldByName(col::fFirstName).AsString(), "Guest");
    EXPECT_EQ(patient.FieldByName(col::fGender).AsInteger(), 1); // Male
    // The birth date is 7300 days before ui->now, and the create date is ui->now itself, so both
    // compare exactly.
    EXPECT_EQ(patient.FieldByName(col::fBirthDate).AsDateTime().date(), ui->now.date().addDays(-7300));
    EXPECT_EQ(patient.FieldByName(col::fCreateDate).AsDateTime(), ui->now);
    EXPECT_EQ(patient.FieldByName(col::fTarget_hi).AsInteger(), 180);
    EXPECT_EQ(patient.FieldByName(col::fTarget_lo).AsInteger(), 80);
    EXPECT_EQ(patient.FieldByName(col::fTarget_hypo).AsInteger(), 70);
    // The second targets are the mg/dL ones divided by 18: 180 / 18 = 10.0 and 80 / 18 ≈ 4.444.
    EXPECT_NEAR(patient.FieldByName(col::fTarget_hi2).AsFloat(), 10.0, 1e-5);
    // Stored in double precision: 80 / 18 has no exact single-precision form.
    EXPECT_EQ(patient.FieldByName(col::fTarget_lo2).AsFloat(), 80 / 18.0);
    const char *slotColumns[] = {col::fBf_breakfast, col::fAf_breakfast, col::fBf_lunch, col::fAf_lunch,
                                 col::fBf_dinner,    col::fAf_dinner,    col::fNight};
    // The hour each meal-time column of the default patient is expected to hold.
    const int hours[] = {6, 9, 11, 13, 16, 19, 22};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(patient.FieldByName(slotColumns[i]).AsInteger(), hours[i]) << slotColumns[i];
    EXPECT_FALSE(patient.FieldByName(col::fPhone).AsString().isEmpty());
    // The transaction around both inserts has ended after the post.
    EXPECT_FALSE(dm->adoConn.InTransaction());
    // The patient list of the user management window now holds it; the window, adding, was left alone.
    EXPECT_EQ(dm->qryPatientData.RecordCount(), 1);
    EXPECT_EQ(users.shown, 0);
}

TEST_F(ProvidersTest, FailedProviderSaveLeavesNoPatient)
{
    // This trigger makes the provider insert itself fail.
    dm->ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON Provider_Info WHEN NEW.fFirstName = 'Bad' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const int id = AddProvider("Bad");
    EXPECT_THROW(dm->qryProviderData.Post(), DatabaseError);
    // Cancel takes the dataset out of insert state after the failed post.
    dm->qryProviderData.Cancel();
    EXPECT_FALSE(dm->adoConn.InTransaction());
    EXPECT_EQ(PatientsOf(id), 0);
    EXPECT_EQ(Count(tbl::Provider_Info, "fID = ?", {id}), 0);

    // The next provider saves normally.
    const int next = AddProvider("Good");
    dm->qryProviderData.Post();
    EXPECT_EQ(PatientsOf(next), 1);
    EXPECT_FALSE(dm->adoConn.InTransaction());
}

TEST_F(ProvidersTest, FailedDefaultPatientTakesTheProviderBack)
{
    // Now the provider insert goes through and the patient insert fails, so the provider must be
    // rolled back with it.
    dm->ExecSQL("CREATE TRIGGER refuse BEFORE INSERT ON Patient_Info "
                "BEGIN SELECT RAISE(ABORT, 'no patients today'); END");
    const int id = AddProvider("Ann");
    EXPECT_THROW(dm->qryProviderData.Post(), DatabaseError);
    dm->qryProviderData.Cancel();
    EXPECT_FALSE(dm->adoConn.InTransaction());
    EXPECT_EQ(Count(tbl::Provider_Info, "fID = ?", {id}), 0);
    EXPECT_EQ(PatientsOf(id), 0);
    // The refused provider is gone from the dataset as well as the table.
    EXPECT_FALSE(dm->qryProviderData.Locate(col::fID, id));
}

TEST_F(ProvidersTest, CancelledNewProviderWritesNothing)
{
    // Cancelled before any post: nothing is written, although an ID was already assigned.
    const int id = AddProvider("Ann");
    dm->qryProviderData.Cancel();
    EXPECT_EQ(Count(tbl::Provider_Info, "fID = ?", {id}), 0);
    EXPECT_EQ(PatientsOf(id), 0);
}

TEST_F(ProvidersTest, ProviderScrollRequeriesItsPatientsAndShowsThem)
{
    Dataset &providers = dm->qryProviderData;
    // Locating Guest requeries qryPatientData to its two patients and, with adding false, calls
    // ShowPatientInfo.
    ASSERT_TRUE(providers.Locate(col::fFullName, "Guest,Guest"));
    EXPECT_EQ(dm->qryPatientData.RecordCount(), 2);
    EXPECT_GT(users.shown, 0);

    users.shown = 0;
    users.adding = true;
    // Moving the patient cursor while adding shows nothing; once adding is false, each move shows
    // the patient once.
    dm->qryPatientData.Next();
    EXPECT_EQ(users.shown, 0);
    users.adding = false;
    dm->qryPatientData.First();
    EXPECT_EQ(users.shown, 1);

    dm->SetUserManagerHooks(nullptr);
    dm->qryPatientData.Last(); // no window: nothing to show, nothing breaks
}

TEST_F(ProvidersTest, MeterScrollRequeriesItsRecordsAndRecounts)
{
    // M1 has two records, one checked and one not; M2 has one.
    dm->ExecSQL("INSERT INTO Temp_Meters (fMeterID, fRecordNumber, fCheck) VALUES ('M1', 2, 1), ('M2', 1, 1)");
    dm->ExecSQL("INSERT INTO Temp_Records (fMeterID, fDate, fCheck) VALUES ('M1', '24-01-01', 1), "
                "('M1', '24-01-02', 0), ('M2', '24-01-03', 1)");
    // Opening lands on M1: the checked-count hook runs once and M1's two records are loaded, with
    // fVisCheck following fCheck.
    dm->qryMeters.Open();
    EXPECT_EQ(main.checkedCounts, 1);
    EXPECT_EQ(dm->qryMetersRec.RecordCount(), 2);
    EXPECT_TRUE(dm->qryMetersRec.FieldByName("fVisCheck").AsBoolean());
    dm->qryMetersRec.Next();
    EXPECT_FALSE(dm->qryMetersRec.FieldByName("fVisCheck").AsBoolean());

    // Moving to M2 runs the hook again and leaves only M2's record.
    dm->qryMeters.Next();
    EXPECT_EQ(main.checkedCounts, 2);
    EXPECT_EQ(dm->qryMetersRec.RecordCount(), 1);

    // A new record takes the current meter's ID.
    dm->qryMetersRec.Append();
    EXPECT_EQ(dm->qryMetersRec.FieldByName(col::fMeterID).AsString(), "M2");
    dm->qryMetersRec.Cancel();
}

} // namespace
} // namespace vmk
