/*
 * Checks that the main window builds one meter driver per row of the model table, in that row
 * order, and that each driver posts to the window, is idle and writes its log beside the debug
 * log. It also checks that each per-class member points at the driver in its model's slot, and
 * that FreeMeters sets both the array entries and those members to null.
 */
#include "main_window_fixture.h"

#include "meters/meter_classes.h"
#include "meters/meter_models.h"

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
    // Spot checks at both ends and at two middle slots that each object's dynamic class is the one
    // of its slot.
    EXPECT_NE(dynamic_cast<TVTQMeter *>(drivers[0]), nullptr);
    EXPECT_NE(dynamic_cast<TVorlenLumoMeter *>(drivers[3]), nullptr);
    EXPECT_NE(dynamic_cast<TVorlenSibraMeter *>(drivers[10]), nullptr);
    EXPECT_NE(dynamic_cast<TVTQIIMeter *>(drivers[13]), nullptr);
    EXPECT_STREQ(drivers[0]->Model().ClassName, "TVTQMeter");
    // One object per row of the model table, in its order.
    for (size_t i = 0; i < drivers.size(); ++i)
        EXPECT_EQ(&drivers[i]->Model(), &AllMeterModels()[i]) << i;

    // Each named member is the object of its class's row.
    const auto named = [this] {
        // Built anew on each call, so the members are read again after FreeMeters instead of being
        // kept from before.
        const TFrmMain &m = w();
        return std::array<std::pair<const MeterDriver *, MeterModelId>, 14>{{
            {m.VTQMeter, MeterModelId::VTQ},
            {m.VMKMeter, MeterModelId::VMK},
            {m.VorlenXevoMeter, MeterModelId::Xevo},
            {m.VorlenLumoMeter, MeterModelId::Lumo},
            {m.VorlenOrvaneMeter, MeterModelId::Orvane},
            {m.VorlenZarnikMeter, MeterModelId::Zarnik},
            {m.VorlenSolixMeter, MeterModelId::Solix},
            {m.VorlenZarnikKinMeter, MeterModelId::ZarnikKin},
            {m.VorlenDunelMeter, MeterModelId::Dunel},
            {m.VorlenLumoKinMeter, MeterModelId::LumoKin},
            {m.VorlenSibraMeter, MeterModelId::Sibra},
            {m.VorlenRuvoMeter, MeterModelId::Ruvo},
            {m.VorlenDravoMeter, MeterModelId::Dravo},
            {m.VTQIIMeter, MeterModelId::VTQII},
        }};
    };
    // A model id's value is that model's index in the driver array.
    for (const auto &[member, id] : named())
        EXPECT_EQ(member, drivers[static_cast<size_t>(id)]) << ModelOf(id).ClassName;

    w().FreeMeters();
    for (MeterDriver *driver : w().MeterDrivers())
        EXPECT_EQ(driver, nullptr);
    for (const auto &[member, id] : named())
        EXPECT_EQ(member, nullptr) << ModelOf(id).ClassName;
}
