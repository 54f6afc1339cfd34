#pragma once

// The main window's fourteen meter driver objects, one of each driver class, alive from the
// window's creation to its destruction. They are made from the model table in its order; each
// class keeps a named member of its own for the code that asks for that model by name.

#include "meters/meter_classes.h"
#include "meters/meter_models.h"

#include <array>
#include <memory>

namespace vmk {

struct MeterDriverObjects {
    MeterDriverObjects();
    ~MeterDriverObjects();

    // One object per row of the model table, in table order, and the named members set to them.
    void CreateMeterDrivers(const MeterDriverOptions &options);
    // Frees the objects in table order and empties the named members.
    void FreeMeterDrivers();
    // The objects in table order (nullptr before creation and after freeing).
    std::array<MeterDriver *, kMeterModelCount> MeterDriverList() const;

    TVTQMeter *VTQMeter = nullptr;
    TVMKMeter *VMKMeter = nullptr;
    TVorlenXevoMeter *VorlenXevoMeter = nullptr;
    TVorlenLumoMeter *VorlenLumoMeter = nullptr;
    TVorlenOrvaneMeter *VorlenOrvaneMeter = nullptr;
    TVorlenZarnikMeter *VorlenZarnikMeter = nullptr;
    TVorlenSolixMeter *VorlenSolixMeter = nullptr;
    TVorlenZarnikKinMeter *VorlenZarnikKinMeter = nullptr;
    TVorlenDunelMeter *VorlenDunelMeter = nullptr;
    TVorlenLumoKinMeter *VorlenLumoKinMeter = nullptr;
    TVorlenSibraMeter *VorlenSibraMeter = nullptr;
    TVorlenRuvoMeter *VorlenRuvoMeter = nullptr;
    TVorlenDravoMeter *VorlenDravoMeter = nullptr;
    TVTQIIMeter *VTQIIMeter = nullptr;

private:
    // Points each named member at the object of its class's row (nullptr when there is none).
    template <class... Classes>
    void BindNamed(Classes *&...members)
    {
        ((members = dynamic_cast<Classes *>(drivers_[static_cast<size_t>(Classes::kModel)].get())), ...);
    }
    void BindAllNamed();

    std::array<std::unique_ptr<MeterDriver>, kMeterModelCount> drivers_;
};

} // namespace vmk
