#pragma once

// The statements of the login window and of user management that need no window: the provider
// names for the login list, the administrator's password hash and the last provider chosen in
// System_Info, and the deletion of a provider with everything recorded under it.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace vmk {

class SqliteDb;

// A provider's row ID, as the database holds it, and its full name ("First,Last").
struct StoredProvider {
    QVariant id;
    QString fullName;
};

// Every provider, in the order the table gives them. Errors reach the caller (DatabaseError).
QList<StoredProvider> ReadProviderNames(SqliteDb &db);

// Writes the administrator's password hash. Errors reach the caller (DatabaseError).
void StoreAdminPasswordHash(SqliteDb &db, const QString &hash);

// Writes the list position of the provider last logged in. Errors reach the caller.
void StoreLastUser(SqliteDb &db, int lastUser);

// Deletes the provider's readings and patients, then runs deleteProviderRow (which removes the
// provider's own row), all in one transaction: on an error nothing is deleted and the error
// reaches the caller.
void DeleteProviderWithRecords(SqliteDb &db, const QVariant &providerId,
                               const std::function<void()> &deleteProviderRow);

} // namespace vmk
