/*
 * Runs the login and user-management statements on an SqliteDb. It reads the provider names,
 * updates single settings in System_Info, and deletes a provider's records inside one
 * SqlTransaction.
 */
#include "data/account_store.h"

#include "data/sqlite_db.h"

namespace vmk {

QList<StoredProvider> ReadProviderNames(SqliteDb &db)
{
    QList<StoredProvider> providers;
    SqlStatement rows(db, QStringLiteral("Select fID, fFullName from Provider_Info"));
    while (rows.Step())
        providers.append({rows.ColumnValue(0), rows.ColumnValue(1).toString()});
    return providers;
}

void StoreAdminPasswordHash(SqliteDb &db, const QString &hash)
{
    // There is no Where clause, so every row of System_Info gets the hash.
    db.Exec(QStringLiteral("Update System_Info Set fAdminPassword = ?"), QVariantList{hash});
}

void StoreLastUser(SqliteDb &db, int lastUser)
{
    db.Exec(QStringLiteral("Update System_Info Set fLastUser = ?"), QVariantList{lastUser});
}

void DeleteProviderWithRecords(SqliteDb &db, const QVariant &providerId, const std::function<void()> &deleteProviderRow)
{
    SqlTransaction transaction(db);
    db.Exec(QStringLiteral("Delete from result_log where fProviderID = ?"), QVariantList{providerId});
    db.Exec(QStringLiteral("Delete from patient_info where fProviderID = ?"), QVariantList{providerId});
    if (deleteProviderRow)
        deleteProviderRow();
    // Commit comes only after the callback has run, so the provider row's deletion belongs to the
    // same transaction.
    transaction.Commit();
}

} // namespace vmk
