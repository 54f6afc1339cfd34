/*
 * Stores the hash of a changed password for a provider row or for the administrator. Hashing comes
 * first, so a PasswordHashError leaves every stored value as it was.
 */
#include "data/password_store.h"

#include "core/globals.h"
#include "data/account_store.h"
#include "data/dataset.h"
#include "data/password_hash.h"
#include "data/schema.h"

namespace vmk {

namespace {

// The hash of password; password is blanked whether hashing worked or not.
QString HashAndBlank(QString &password)
{
    // The destructor overwrites the text with spaces, keeping its length, on return and on a throw
    // from HashPassword.
    struct Blank {
        QString &text;
        ~Blank() { text.fill(QLatin1Char(' ')); }
    } blank{password};
    return HashPassword(password);
}

} // namespace

void StoreProviderPassword(Dataset &providers, QString &password)
{
    const QString hash = HashAndBlank(password);
    try {
        providers.Edit();
        providers.FieldByName(QLatin1String(col::fPassword)).SetValue(hash);
        providers.Post();
    } catch (...) {
        // Cancel runs only while the dataset is in edit state; the error is rethrown either way.
        if (providers.State() == DataSetState::Edit)
            providers.Cancel();
        throw;
    }
}

void StoreAdminPassword(SqliteDb &db, QString &password)
{
    const QString hash = HashAndBlank(password);
    StoreAdminPasswordHash(db, hash);
    // Set only after StoreAdminPasswordHash returns, so a throw leaves the in-memory copy
    // unchanged.
    CurrentOperator.AdminPassword = hash;
}

} // namespace vmk
