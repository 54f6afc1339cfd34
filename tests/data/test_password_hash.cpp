#include "data/password_hash.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

TEST(PasswordHash, StoresArgon2idAndVerifiesExactText)
{
    const QString stored = HashPassword("se'cret");
    ASSERT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("se'cret"));
    EXPECT_TRUE(VerifyPassword("se'cret", stored));
    EXPECT_FALSE(VerifyPassword("se'cret ", stored));
    EXPECT_FALSE(VerifyPassword("SE'CRET", stored));
    EXPECT_FALSE(VerifyPassword("", stored));
    // Two hashes of one password differ (salted) and both verify.
    const QString again = HashPassword("se'cret");
    EXPECT_NE(again, stored);
    EXPECT_TRUE(VerifyPassword("se'cret", again));
}

TEST(PasswordHash, EmptyOrForeignStoredValues)
{
    // An empty stored value is "no password set", never a password that an empty text matches.
    EXPECT_FALSE(VerifyPassword("", ""));
    EXPECT_FALSE(VerifyPassword("x", ""));
    // A clear-text value left in the column is not a hash and never matches.
    EXPECT_FALSE(VerifyPassword("plain", "plain"));
    EXPECT_FALSE(VerifyPassword("x", QString(200, 'a')));
    EXPECT_TRUE(VerifyPassword("", HashPassword("")));
}

} // namespace
} // namespace vmk
