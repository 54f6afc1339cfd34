#pragma once

// A changed password is stored one way for each kind of account: hashed first, so that a password
// that cannot be hashed leaves the stored one as it was, and the typed text blanked as soon as it
// is hashed, also when storing fails.

#include <QString>

namespace vmk {

class Dataset;
class SqliteDb;

// The hash of password as fPassword of the current row of providers, in one Post. On an error
// (PasswordHashError, DatabaseError) the row's edit is cancelled and the error reaches the
// caller.
void StoreProviderPassword(Dataset &providers, QString &password);
// The hash of password as the administrator's, in System_Info and in
// CurrentOperator.AdminPassword. On an error neither changes and the error reaches the caller.
void StoreAdminPassword(SqliteDb &db, QString &password);

} // namespace vmk
