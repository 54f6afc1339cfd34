/*
 * Checks deleting a patient with their readings. Only Result_Log rows matching both the patient
 * and the provider go, and the callback that removes the patient's row is run. If that callback
 * throws, the readings stay.
 */
#include "data_module_fixture.h"

#include "data/patient_readings.h"

namespace vmk::test {
namespace {

class PatientReadings : public DataModuleFixture {
protected:
    void SetUp() override { Connect(); }
};

TEST_F(PatientReadings, OnlyThePatientsReadingsUnderThatProviderGo)
{
    SqliteDb &db = dm->adoConn;
    // Patient 50 of provider 10 (two readings), patient 51 of provider 10, and a reading filed
    // under patient 50 by provider 11.
    db.Exec("INSERT INTO Result_Log (fPatientID, fProviderID, fValue1) VALUES "
            "(50, 10, 101), (50, 10, 102), (51, 10, 103), (50, 11, 104)");
    bool rowDeleted = false;
    // The result 2 is the number of readings removed, and reading 104, filed by provider 11,
    // stays.
    EXPECT_EQ(DeletePatientWithReadings(db, 50, 10, [&] { rowDeleted = true; }), 2);
    EXPECT_TRUE(rowDeleted);
    QStringList left;
    SqlStatement rows(db, QStringLiteral("SELECT fValue1 FROM Result_Log ORDER BY fValue1"));
    while (rows.Step())
        left << rows.ColumnValue(0).toString();
    EXPECT_EQ(left, (QStringList{"103", "104"}));
}

TEST_F(PatientReadings, ReadingsStayWhenThePatientsRowCannotGo)
{
    SqliteDb &db = dm->adoConn;
    db.Exec("INSERT INTO Result_Log (fPatientID, fProviderID, fValue1) VALUES (50, 10, 101), (50, 10, 102)");
    // A throw from the row callback leaves both readings in place, so their deletion does not
    // stand alone.
    EXPECT_THROW(DeletePatientWithReadings(db, 50, 10, [] { throw DatabaseError(QStringLiteral("disk full")); }),
                 DatabaseError);
    EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Result_Log WHERE fPatientID = 50").value().toInt(), 2);
}

} // namespace
} // namespace vmk::test
