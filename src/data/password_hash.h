#pragma once

// Provider and administrator passwords are stored as Argon2id hash strings (libsodium), never as
// clear text. An empty stored value means that no password was set.

#include <QString>

namespace vmk {

// The storable hash of a password, taken as given (callers trim where their rule says so).
// Empty when hashing failed (out of memory).
QString HashPassword(const QString &password);
// True when the password matches the stored value: its hash, or the empty password for an empty
// stored value. A stored value that is not a hash string never matches a non-empty password.
bool VerifyPassword(const QString &password, const QString &stored);

} // namespace vmk
