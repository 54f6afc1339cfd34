#include "main_window_fixture.h"

#include "meters/meter_classes.h"

#include <QFileInfo>

using namespace vmk;
using vmk::test::ProgramLayoutTest;

class MeterDriverObjectsTest : public ProgramLayoutTest {};

TEST_F(MeterDriverObjectsTest, TheWindowOwnsOneDriverOfEachClassPostingToItself)
{
    CreateWindow();
    const std::array<MeterDriver *, 14> drivers = w().MeterDrivers();
    for (MeterDriver *driver : drivers) {
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver->NotifyWnd, w().Handle());
        EXPECT_FALSE(driver->Busy());
        // Their logs sit beside the debug log.
        EXPECT_EQ(QFileInfo(QString::fromStdString(driver->LogFileName())).absolutePath(),
                  QDir(DebugPath).absolutePath())
            << driver->LogFileName();
    }
    EXPECT_NE(dynamic_cast<TVTQMeter *>(drivers[0]), nullptr);
    EXPECT_NE(dynamic_cast<TVorlenLumoMeter *>(drivers[3]), nullptr);
    EXPECT_NE(dynamic_cast<TVorlenSibraMeter *>(drivers[10]), nullptr);
    EXPECT_NE(dynamic_cast<TVTQIIMeter *>(drivers[13]), nullptr);
    EXPECT_STREQ(drivers[0]->Model().ClassName, "TVTQMeter");

    w().FreeMeters();
    for (MeterDriver *driver : w().MeterDrivers())
        EXPECT_EQ(driver, nullptr);
}
