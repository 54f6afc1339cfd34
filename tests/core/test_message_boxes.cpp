/*
 * Checks the message-box helpers against a fake UI that records each box shown and hands back
 * queued answers, and checks the translation hook that supplies their text and caption. The
 * fixture's tear-down removes any translator a test set, so every case starts without one.
 */
#include "core/message_boxes.h"

#include "core/translation.h"
#include "support/fake_ui_services.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

class MessageBoxesTest : public ::testing::Test {
protected:
    void TearDown() override { SetTranslator(nullptr); }
    test::ScopedFakeUi ui;
};

TEST_F(MessageBoxesTest, EachBoxHasItsCaptionIconAndButtons)
{
    // The two queued answers are taken in order by the two questions; the three Show calls return
    // Ok without using the queue.
    ui->answers = {MsgResult::No, MsgResult::Cancel};
    EXPECT_EQ(AskYesNo("Delete?"), MsgResult::No);
    EXPECT_EQ(AskYesNoCancel("Save?"), MsgResult::Cancel);
    EXPECT_EQ(ShowInfoMsg("Done"), MsgResult::Ok);
    EXPECT_EQ(ShowErrorMsg("Failed"), MsgResult::Ok);
    EXPECT_EQ(ShowWarningMsg("Careful"), MsgResult::Ok);

    ASSERT_EQ(ui->boxes.size(), 5);
    const struct {
        const char *text, *caption;
        MsgIcon icon;
        MsgButtons buttons;
    } expected[] = {
        {"Delete?", "Warning", MsgIcon::Question, MsgButtons::YesNo},
        {"Save?", "Warning", MsgIcon::Question, MsgButtons::YesNoCancel},
        {"Done", "Message", MsgIcon::Information, MsgButtons::Ok},
        {"Failed", "Error", MsgIcon::Error, MsgButtons::Ok},
        {"Careful", "Warning", MsgIcon::Warning, MsgButtons::Ok},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ui->boxes[i].text, expected[i].text);
        EXPECT_EQ(ui->boxes[i].caption, expected[i].caption);
        EXPECT_EQ(ui->boxes[i].icon, expected[i].icon);
        EXPECT_EQ(ui->boxes[i].buttons, expected[i].buttons);
    }
}

TEST_F(MessageBoxesTest, TextAndCaptionAreTranslatedAndUntranslatedTextStays)
{
    SetTranslator([](const QString &text) {
        // An empty result from the translator counts as no translation, so "No translation" and
        // "Message" are shown as written.
        return text == "Warning" ? QString("Warnung") : text == "Delete?" ? QString("L\u00f6schen?") : QString();
    });
    EXPECT_TRUE(HasTranslator());
    AskYesNo("Delete?");
    ShowInfoMsg("No translation");
    ASSERT_EQ(ui->boxes.size(), 2);
    EXPECT_EQ(ui->boxes[0].text, QString("L\u00f6schen?"));
    EXPECT_EQ(ui->boxes[0].caption, "Warnung");
    EXPECT_EQ(ui->boxes[1].text, "No translation");
    EXPECT_EQ(ui->boxes[1].caption, "Message");
}

TEST_F(MessageBoxesTest, GetLangStrFallsBackToTheText)
{
    EXPECT_FALSE(HasTranslator());
    EXPECT_EQ(GetLangStr("Sunday"), "Sunday");
    // Without a translator, GetLangStrUtf8 just encodes the given text as UTF-8.
    EXPECT_EQ(GetLangStrUtf8(QString("M\u00e4rz")), QByteArray("M\xC3\xA4rz"));
    SetTranslator([](const QString &text) { return text == "March" ? QString("M\u00e4rz") : QString(); });
    EXPECT_EQ(GetLangStr("March"), QString("M\u00e4rz"));
    EXPECT_EQ(GetLangStrUtf8("March"), QByteArray("M\xC3\xA4rz"));
    EXPECT_EQ(GetLangStr("April"), "April");
    SetTranslator(nullptr);
    EXPECT_EQ(GetLangStr("March"), "March");
}

} // namespace
} // namespace vmk
