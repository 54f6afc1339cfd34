/*
 * Owns one driver per model-table row in drivers_, indexed by model id, and keeps the typed named
 * members in step with it. Both creating and freeing end with BindAllNamed, so the named pointers
 * follow each change to the owned objects.
 */
#include "mainwindow/meter_driver_objects.h"

namespace vmk {

MeterDriverObjects::MeterDriverObjects() = default;
MeterDriverObjects::~MeterDriverObjects() = default;

void MeterDriverObjects::CreateMeterDrivers(const MeterDriverOptions &options)
{
    for (size_t i = 0; i < drivers_.size(); ++i)
        drivers_[i] = CreateMeterDriver(static_cast<MeterModelId>(i), options);
    BindAllNamed();
}

void MeterDriverObjects::FreeMeterDrivers()
{
    for (std::unique_ptr<MeterDriver> &driver : drivers_)
        driver.reset();
    BindAllNamed();
}

std::array<MeterDriver *, kMeterModelCount> MeterDriverObjects::MeterDriverList() const
{
    std::array<MeterDriver *, kMeterModelCount> list{};
    for (size_t i = 0; i < drivers_.size(); ++i)
        list[i] = drivers_[i].get();
    return list;
}

void MeterDriverObjects::BindAllNamed()
{
    BindNamed(VTQMeter, VMKMeter, VorlenXevoMeter, VorlenLumoMeter, VorlenOrvaneMeter, VorlenZarnikMeter,
              VorlenSolixMeter, VorlenZarnikKinMeter, VorlenDunelMeter, VorlenLumoKinMeter, VorlenSibraMeter,
              VorlenRuvoMeter, VorlenDravoMeter, VTQIIMeter);
}

} // namespace vmk
