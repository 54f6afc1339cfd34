// Memory that runs out inside an event handler: the user reads that memory ran out, in the
// language of the program, not the library's name of the error.

#include "app/vmk_application.h"

#include "core/globals.h"
#include "core/translation.h"
#include "support/fake_ui_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <new>

namespace vmk {
namespace {

TEST(DeliverGuarded, MemoryThatRanOutIsToldInTheProgramsLanguage)
{
    test::TempDir dir;
    const QString savedDebugPath = DebugPath;
    DebugPath = QString::fromStdString(dir.path()) + "/";
    test::ScopedFakeUi ui;
    SetTranslator([](const QString &text) { return "<" + text + ">"; });

    const std::function<bool()> failures[] = {
        []() -> bool { throw std::bad_alloc(); },
        []() -> bool { throw std::bad_array_new_length(); },
    };
    for (const auto &failure : failures)
        EXPECT_FALSE(DeliverGuarded(failure));

    SetTranslator({});
    ASSERT_EQ(ui->boxes.size(), 2);
    for (const auto &box : ui->boxes) {
        EXPECT_TRUE(box.text.startsWith("<The computer ran out of memory")) << box.text.toStdString();
        EXPECT_TRUE(box.text.endsWith(">")) << box.text.toStdString();
        EXPECT_FALSE(box.text.contains("bad_")) << box.text.toStdString();
        EXPECT_EQ(box.caption, "<Error>");
        EXPECT_EQ(box.icon, MsgIcon::Error);
    }
    // The log keeps the library's text for the developer.
    const std::string log = test::ReadTextFile(dir.file("Vmk.dbg"));
    EXPECT_NE(log.find("Out of memory: std::bad_alloc"), std::string::npos) << log;
    DebugPath = savedDebugPath;
}

} // namespace
} // namespace vmk
