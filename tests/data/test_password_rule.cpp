/*
 * Checks the password length rule. After surrounding whitespace is trimmed, a password must hold 2
 * to 20 characters, and inner spaces count.
 */
#include "data/password_rule.h"

#include <gtest/gtest.h>

namespace vmk::test {
namespace {

TEST(PasswordRule, TwoToTwentyCharactersAfterTrimming)
{
    const QString twenty(20, QLatin1Char('x'));
    const struct {
        QString password;
        bool allowed;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("a"), false},
        {QStringLiteral("  a \t"), false},
        {QStringLiteral("ab"), true},
        {QStringLiteral(" ab "), true},
        {QStringLiteral("a b"), true},
        {twenty, true},
        {QStringLiteral("  ") + twenty + QStringLiteral(" "), true},
        {twenty + QLatin1Char('y'), false},
    };
    // Twenty characters padded with spaces pass, while twenty-one fail.
    for (const auto &c : cases)
        EXPECT_EQ(PasswordLengthAllowed(c.password), c.allowed) << '"' << c.password.toStdString() << '"';
}

} // namespace
} // namespace vmk::test
