#pragma once

// Provider and administrator passwords are stored as Argon2id hash strings (libsodium), never as
// clear text. An empty stored value means that no password was set, and no typed text matches it.

#include <QString>
#include <stdexcept>

namespace vmk {

// Hashing needs tens of megabytes; when they cannot be had, nothing may be stored in place of the
// hash. what() is the English reason, a key of the translation.
class PasswordHashError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The storable hash of a password, taken as given (callers trim where their rule says so).
// Throws PasswordHashError when the hash cannot be made; never answers an empty text.
QString HashPassword(const QString &password);
// True when the password matches the stored hash. An empty stored value (no password set) and a
// stored value that is not a hash string match nothing.
bool VerifyPassword(const QString &password, const QString &stored);

} // namespace vmk
