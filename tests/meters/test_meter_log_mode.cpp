#include "meters/meter_log.h"

#include "support/file_modes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The log holds every reading: a new one is its user's alone, whatever the umask.
TEST(MeterLogMode, ANewLogIsPrivate)
{
    test::TempDir dir;
    test::ScopedUmask umask(0);
    const Tlog log(dir.file("meter.log"));
    ASSERT_TRUE(log.WriteLine("line"));
    EXPECT_EQ(test::ModeOf(log.FileName), 0600u);
}

} // namespace
} // namespace vmk
