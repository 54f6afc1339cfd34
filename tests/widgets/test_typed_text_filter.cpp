/*
 * Checks that FilterTypedText makes a line edit drop the null and the line break from pasted
 * clipboard text, leaving the caret just after the inserted "xy".
 */
#include "widgets/typed_text_filter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vmk;

TEST(TypedText, AnEditDropsWhatIsTypedOrPastedAndKeepsTheCaret)
{
    QLineEdit edit;
    FilterTypedText(&edit);
    edit.setText(QStringLiteral("AB"));
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("x") + QChar(0) + QStringLiteral("y\r\n"));
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("AxyB"));
    EXPECT_EQ(edit.cursorPosition(), 3);
}
