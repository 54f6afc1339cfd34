/*
 * Checks how missing test tools are reported: RunningInCi is decided by the CI environment
 * variable, and VMK_SKIP_WHEN_MISSING fails the test under CI but only skips it elsewhere.
 */
#include "support/missing_tool.h"
#include "support/scoped_env.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vmk::test {
namespace {

TEST(MissingTool, CiIsToldByTheEnvironment)
{
    // Only "true" and "1" count as CI; unset, empty, "0" and "false" do not.
    const struct {
        std::optional<std::string> value;
        bool inCi;
    } cases[] = {
        {std::nullopt, false}, {"", false}, {"0", false}, {"false", false}, {"true", true}, {"1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        ScopedEnv ci("CI", c.value);
        EXPECT_EQ(RunningInCi(), c.inCi);
    }
}

// Kept in its own function because the macro's skip or failure returns from the function it is
// used in, not from the test.
void SkipForMissingData()
{
    VMK_SKIP_WHEN_MISSING("the test data");
}

TEST(MissingTool, FailsInCiAndSkipsElsewhere)
{
    for (const bool ci : {false, true}) {
        SCOPED_TRACE(ci ? "in CI" : "on a developer's machine");
        ScopedEnv env("CI", ci ? std::optional<std::string>("true") : std::nullopt);
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The fake reporter captures the result, so the failure produced under CI is recorded
            // here instead of failing this test.
            SkipForMissingData();
        }
        // Exactly one result is expected, and it must be a failure under CI and a skip otherwise.
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results.GetTestPartResult(0).failed(), ci);
        EXPECT_EQ(results.GetTestPartResult(0).skipped(), !ci);
    }
}

} // namespace
} // namespace vmk::test
