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
    EXPECT_EQ(DeletePatientReadings(db, 50, 10), 2);
    QStringList left;
    SqlStatement rows(db, QStringLiteral("SELECT fValue1 FROM Result_Log ORDER BY fValue1"));
    while (rows.Step())
        left << rows.ColumnValue(0).toString();
    EXPECT_EQ(left, (QStringList{"103", "104"}));
}

} // namespace
} // namespace vmk::test
