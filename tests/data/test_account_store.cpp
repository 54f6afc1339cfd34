/*
 * Tests the account store against the delivered database extended with two providers, Ann (10) and
 * Bob (11), each with one patient and one reading. The cases check that provider names come back
 * with their ids, that the administrator hash and last user land in System_Info, and that deleting
 * a provider removes only its records together with its row inside one transaction.
 */
#include "data_module_fixture.h"

#include "data/account_store.h"

#include <array>

#include <stdexcept>

namespace vmk::test {
namespace {

// Two providers beside the guest, each with a patient and a reading: Ann (10) and Bob (11).
class AccountStore : public DataModuleFixture {
protected:
    void SetUp() override
    {
        Connect();
        db().Exec("INSERT INTO Provider_Info (fID, fFirstName, fLastName, fFullName) VALUES "
                  "(10, 'Ann', 'Lee', 'Ann,Lee'), (11, 'Bob', 'Ray', 'Bob,Ray')");
        db().Exec("INSERT INTO Patient_Info (fID, fProviderID, fFullName) VALUES (50, 10, 'P,A'), (51, 11, 'P,B')");
        db().Exec("INSERT INTO Result_Log (fPatientID, fProviderID, fValue1) VALUES (50, 10, 120), (51, 11, 130)");
    }
    SqliteDb &db() { return dm->adoConn; }
    // A query that yields no value becomes a null QVariant and so counts as 0.
    int Count(const char *sql) { return db().QueryValue(QLatin1String(sql)).value_or(QVariant()).toInt(); }
    // Readings and patients of Ann and of Bob, in that order.
    std::array<int, 4> Records()
    {
        return {Count("SELECT count(*) FROM Result_Log WHERE fProviderID = 10"),
                Count("SELECT count(*) FROM Patient_Info WHERE fProviderID = 10"),
                Count("SELECT count(*) FROM Result_Log WHERE fProviderID = 11"),
                Count("SELECT count(*) FROM Patient_Info WHERE fProviderID = 11")};
    }
};

TEST_F(AccountStore, ProviderNamesCarryTheirIds)
{
    QStringList seen;
    for (const StoredProvider &provider : ReadProviderNames(db()))
        seen << provider.fullName + QLatin1Char('=') + provider.id.toString();
    seen.sort();
    // The guest entry with id -1 comes from the delivered database, not from SetUp.
    EXPECT_EQ(seen, (QStringList{"Ann,Lee=10", "Bob,Ray=11", "Guest,Guest=-1"}));
}

TEST_F(AccountStore, SystemInfoTakesTheAdministratorHashAndTheLastUser)
{
    // The embedded quote checks that the hash is stored verbatim rather than spliced into the SQL
    // text.
    StoreAdminPasswordHash(db(), QStringLiteral("hash'1"));
    StoreLastUser(db(), 2);
    EXPECT_EQ(db().QueryValue("SELECT fAdminPassword FROM System_Info")->toString(), "hash'1");
    EXPECT_EQ(db().QueryValue("SELECT fLastUser FROM System_Info")->toInt(), 2);
}

TEST_F(AccountStore, DeletingAProviderTakesOnlyItsRecordsWithItsRowInOneTransaction)
{
    bool rowDeletedInTransaction = false;
    // The callback deletes the provider row itself, and it records whether it runs inside the
    // store's transaction.
    DeleteProviderWithRecords(db(), 10, [this, &rowDeletedInTransaction] {
        rowDeletedInTransaction = db().InTransaction();
        db().Exec("DELETE FROM Provider_Info WHERE fID = 10");
    });
    EXPECT_TRUE(rowDeletedInTransaction);
    // Order is Ann's readings, Ann's patients, Bob's readings, Bob's patients: only Ann's records
    // are gone.
    EXPECT_EQ(Records(), (std::array<int, 4>{0, 0, 1, 1}));
    EXPECT_EQ(Count("SELECT count(*) FROM Provider_Info WHERE fID = 10"), 0);
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(AccountStore, AFailedRowDeletionLeavesTheRecords)
{
    // The exception passes out of DeleteProviderWithRecords, and all four counts staying at 1
    // shows the record deletions were rolled back.
    EXPECT_THROW(DeleteProviderWithRecords(db(), 10, [] { throw std::runtime_error("row not deleted"); }),
                 std::runtime_error);
    EXPECT_EQ(Records(), (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_FALSE(db().InTransaction());
}

} // namespace
} // namespace vmk::test
