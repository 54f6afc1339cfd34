#include "core/clock.h"
#include "core/noninteractive_ui.h"
#include "core/ui_services.h"
#include "support/fake_ui_services.h"

#include <QDateTime>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace vmk {
namespace {

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime Now() const override { return at_; }

private:
    QDateTime at_;
};

TEST(Clock, OneInstalledClockServesEveryLayerAndTheSystemsComesBack)
{
    const QDateTime fixed(QDate(1999, 12, 31), QTime(23, 59, 58));
    std::unique_ptr<Clock> previous = SetClock(std::make_unique<FixedClock>(fixed));
    EXPECT_EQ(ClockNow(), fixed);
    SetClock(nullptr);
    EXPECT_LE(std::abs(ClockNow().secsTo(QDateTime::currentDateTime())), 2);
    SetClock(std::move(previous));
}

// The services offer no second "now" that could drift from the clock's.
template <typename Services>
constexpr bool kServicesTellTheTime = requires(Services &services)
{
    services.Now();
};
static_assert(!kServicesTellTheTime<UiServices>);
static_assert(!kServicesTellTheTime<test::FakeUiServices>);

TEST(Clock, TheFakeUiFixesTheClockWhileItLives)
{
    {
        test::ScopedFakeUi ui;
        EXPECT_EQ(ClockNow(), ui->now);
        ui->now = ui->now.addDays(1);
        EXPECT_EQ(ClockNow(), ui->now);
    }
    EXPECT_LE(std::abs(ClockNow().secsTo(QDateTime::currentDateTime())), 2);
}

TEST(UiServicesDefault, WithoutWindowsTheServicesAnswerTheDefaultButton)
{
    // Core shows no window: until the program installs its windowed services, and after
    // nullptr puts them back, the non-interactive ones answer.
    std::unique_ptr<UiServices> previous = SetUiServices(nullptr);
    EXPECT_NE(dynamic_cast<NonInteractiveUiServices *>(&Ui()), nullptr);
    EXPECT_EQ(Ui().MessageBox("text", "caption", MsgIcon::Question, MsgButtons::YesNo), MsgResult::Yes);
    EXPECT_TRUE(Ui().ChooseFiles(FileDialogRequest{}).files.isEmpty());
    SetUiServices(std::move(previous));
}

} // namespace
} // namespace vmk
