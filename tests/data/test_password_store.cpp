// A changed password is stored as its hash, the typed text is blanked however storing ends, and
// a failed store leaves the stored hash and the edit state as they were.

#include "data_module_fixture.h"

#include "data/dataset.h"
#include "data/password_hash.h"
#include "data/password_store.h"
#include "data/schema.h"

namespace vmk::test {
namespace {

// Sets up provider 10 with the clear text 'old' as its password, opened in a dataset limited to
// that row. The dataset writes back to Provider_Info by fID.
class PasswordStore : public DataModuleFixture {
protected:
    void SetUp() override
    {
        Connect();
        db().Exec("INSERT INTO Provider_Info (fID, fFirstName, fLastName, fFullName, fPassword) VALUES "
                  "(10, 'Ann', 'Lee', 'Ann,Lee', 'old')");
        providers.SetConnection(&dm->adoConn);
        providers.SetSQL("SELECT * FROM Provider_Info WHERE fID = 10");
        providers.SetUpdateTable(tbl::Provider_Info, col::fID);
        providers.Open();
    }
    SqliteDb &db() { return dm->adoConn; }
    // An absent row reads as an empty text.
    QString Stored(const char *sql) { return db().QueryValue(QLatin1String(sql)).value_or(QVariant()).toString(); }
    void RefuseUpdatesOf(const char *table)
    {
        // The trigger aborts every update of the table, which drives the failure paths.
        db().Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(QLatin1String(table)));
    }
    // Blank accepts a text that was emptied or filled with spaces, so the cases don't depend on
    // how the typed text is wiped.
    static bool Blank(const QString &text) { return text.trimmed().isEmpty(); }

    Dataset providers;
};

TEST_F(PasswordStore, AProviderGetsTheHashOfTheTypedTextWhichIsBlanked)
{
    QString typed = QStringLiteral("s3cret pass");
    StoreProviderPassword(providers, typed);
    EXPECT_TRUE(Blank(typed));
    // After storing, the dataset is back in browse state.
    EXPECT_EQ(providers.State(), DataSetState::Browse);
    const QString stored = Stored("SELECT fPassword FROM Provider_Info WHERE fID = 10");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("s3cret pass"), stored));
    // The dataset's field holds the same hash as the row.
    EXPECT_EQ(providers.FieldByName(col::fPassword).AsString(), stored);
}

TEST_F(PasswordStore, AProviderWhoseRowCannotBeWrittenKeepsItsPasswordAndTheEditIsCancelled)
{
    RefuseUpdatesOf(tbl::Provider_Info);
    QString typed = QStringLiteral("s3cret pass");
    // The database error reaches the caller, yet the typed text is still wiped and the edit
    // cancelled.
    EXPECT_THROW(StoreProviderPassword(providers, typed), DatabaseError);
    EXPECT_TRUE(Blank(typed));
    EXPECT_EQ(providers.State(), DataSetState::Browse);
    EXPECT_EQ(Stored("SELECT fPassword FROM Provider_Info WHERE fID = 10"), "old");
    // The cancelled edit restores the old value in the dataset field.
    EXPECT_EQ(providers.FieldByName(col::fPassword).AsString(), "old");
}

TEST_F(PasswordStore, TheAdministratorGetsTheHashInTheDatabaseAndInTheLogin)
{
    QString typed = QStringLiteral("admin pass");
    StoreAdminPassword(db(), typed);
    EXPECT_TRUE(Blank(typed));
    const QString stored = Stored("SELECT fAdminPassword FROM System_Info");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("admin pass"), stored));
    // The in-memory login copy gets the same hash as System_Info.
    EXPECT_EQ(CurrentOperator.AdminPassword, stored);
}

TEST_F(PasswordStore, AnAdministratorHashThatCannotBeWrittenChangesNeitherCopy)
{
    const QString before = Stored("SELECT fAdminPassword FROM System_Info");
    // The in-memory copy first matches the row, so "unchanged" is checked against a known value.
    CurrentOperator.AdminPassword = before;
    RefuseUpdatesOf(tbl::System_Info);
    QString typed = QStringLiteral("admin pass");
    EXPECT_THROW(StoreAdminPassword(db(), typed), DatabaseError);
    EXPECT_TRUE(Blank(typed));
    EXPECT_EQ(Stored("SELECT fAdminPassword FROM System_Info"), before);
    EXPECT_EQ(CurrentOperator.AdminPassword, before);
}

} // namespace
} // namespace vmk::test
