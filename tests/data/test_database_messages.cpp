/*
 * Checks that both message builders return a box only for language ids 1033, 1035, 1036, 1046 and
 * 2077, each with its own caption, and return no value for any other id tried. It also checks that
 * the missing-database text holds the path and that the connect-failure text ends with the path
 * and then the reason.
 */
#include "data/database_messages.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Only the languages with their own texts get a box; any other, 2052 among them, none.
TEST(DatabaseMessages, OnlyLanguagesWithTheirOwnTexts)
{
    const struct {
        int id;
        const char *caption; // nullptr: no message
    } cases[] = {{1033, "Error"}, {1035, "Virhe"}, {1036, "Erreur"}, {1046, "Erro"},
                 {2077, "Fel"},   {2052, nullptr}, {0, nullptr},     {3082, nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<DatabaseMessage> missing = MissingDatabaseMessage(c.id, "/d/data1.dat");
        const std::optional<DatabaseMessage> connect = ConnectFailureMessage(c.id, "/d/data1.dat", "why");
        ASSERT_EQ(missing.has_value(), c.caption != nullptr);
        ASSERT_EQ(connect.has_value(), c.caption != nullptr);
        if (!c.caption)
            continue;
        EXPECT_EQ(missing->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(connect->Caption, QString::fromUtf8(c.caption));
        EXPECT_TRUE(missing->Text.contains("/d/data1.dat"));
        EXPECT_TRUE(connect->Text.endsWith(" /d/data1.dat why"));
    }
}

} // namespace
} // namespace vmk
