/*
 * Checks the length after trimming: "  ab " counts 2 characters and passes.
 */
#include "data/password_rule.h"

#include "core/number_routines.h"

namespace vmk {

bool PasswordLengthAllowed(const QString &password)
{
    const qsizetype length = TrimBlanks(password).size();
    return length >= kMinPasswordLength && length <= kMaxPasswordLength;
}

} // namespace vmk
