#pragma once

// The length rule for provider and administrator passwords, shared by the login window, the
// change-password dialog and user management: 2 to 20 characters once the blanks around the
// password are trimmed.

#include <QString>

namespace vmk {

inline constexpr int kMinPasswordLength = 2;
// Also the most characters a new-password edit takes.
inline constexpr int kMaxPasswordLength = 20;

// The refusal of a password outside the rule, untranslated: a key of the translation.
inline constexpr char kPasswordLengthMessage[] = "The length of Password should be between 2-20 characters!";

// True when the password, with the blanks around it trimmed, keeps the rule.
bool PasswordLengthAllowed(const QString &password);

} // namespace vmk
