#include "app/vmk_application.h"
#include "core/noninteractive_ui.h"

#include "core/globals.h"
#include "data/sqlite_db.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace vmk {
namespace {

TEST(DeliverGuarded, EscapedErrorsAreLoggedShownAndSwallowed)
{
    test::TempDir dir;
    const QString savedDebugPath = DebugPath;
    DebugPath = QString::fromStdString(dir.path()) + "/";
    test::ScopedFakeUi ui;

    EXPECT_TRUE(DeliverGuarded([] { return true; }));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw DatabaseError("no such table: Result_Log"); }));
    EXPECT_FALSE(DeliverGuarded([]() -> bool { throw 42; }));

    ASSERT_EQ(ui->boxes.size(), 2);
    EXPECT_EQ(ui->boxes[0].text, "no such table: Result_Log");
    EXPECT_EQ(ui->boxes[0].caption, "Error");
    EXPECT_EQ(ui->boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(ui->boxes[1].text, "Unknown error");
    const std::string log = test::ReadTextFile(dir.file("Vmk.dbg"));
    EXPECT_NE(log.find("no such table: Result_Log"), std::string::npos) << log;
    DebugPath = savedDebugPath;
}

TEST(NonInteractiveUi, AnswersTheDefaultButton)
{
    NonInteractiveUiServices ui;
    EXPECT_EQ(ui.MessageBox("t", "c", MsgIcon::Error, MsgButtons::Ok), MsgResult::Ok);
    EXPECT_EQ(ui.MessageBox("t", "c", MsgIcon::Question, MsgButtons::YesNo), MsgResult::Yes);
    EXPECT_EQ(ui.MessageBox("t", "c", MsgIcon::Question, MsgButtons::YesNoCancel), MsgResult::Yes);
    EXPECT_FALSE(ui.OpenUrl(QUrl("file:///x")));
}

TEST(NonInteractiveUi, RequestedByTheEnvironment)
{
    struct Case {
        const char *value;
        bool requested;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case &c : cases) {
        if (c.value)
            setenv("VMK_NONINTERACTIVE", c.value, 1);
        else
            unsetenv("VMK_NONINTERACTIVE");
        EXPECT_EQ(NonInteractiveRequested(), c.requested) << (c.value ? c.value : "(unset)");
    }
    unsetenv("VMK_NONINTERACTIVE");
}

} // namespace
} // namespace vmk
