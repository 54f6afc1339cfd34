/*
 * Checks that DropControlCharacters removes NUL, the other characters below the space, DEL and C1
 * codes such as 0x85 and 0x9f. Letters, punctuation, the no-break space and other non-ASCII text
 * are kept.
 */
#include "core/typed_text.h"

#include <gtest/gtest.h>

using namespace vmk;

TEST(TypedText, ControlCharactersAreDroppedUnlessTheFieldAllowsThem)
{
    const QString nul(QChar(0));
    const struct Case {
        QString text;
        // An empty view allows no control characters; kStoredTextControls lets carriage return,
        // line feed and tab through but not NUL.
        QStringView allowed;
        QString kept;
    } cases[] = {
        {QStringLiteral("Home") + nul + QStringLiteral("Home"), {}, QStringLiteral("HomeHome")},
        {QStringLiteral("a\x01\x07\x1b\x1f\x7f"
                        "b"),
         {},
         QStringLiteral("ab")},
        {QStringLiteral("a") + QChar(0x85) + QChar(0x9f) + QStringLiteral("b"), {}, QStringLiteral("ab")},
        {QStringLiteral("line\r\nnext\tcol"), {}, QStringLiteral("linenextcol")},
        {QStringLiteral("line\r\nnext\tcol") + nul, kStoredTextControls, QStringLiteral("line\r\nnext\tcol")},
        {QStringLiteral("Müller, Zoë – 水"), {}, QStringLiteral("Müller, Zoë – 水")},
        {QStringLiteral(" ~") + QChar(0xa0) + QStringLiteral("x\x1f"),
         {},
         QStringLiteral(" ~") + QChar(0xa0) + QStringLiteral("x")},
        {QString(), {}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DropControlCharacters(c.text, c.allowed), c.kept) << c.text.toStdString();
}
