#pragma once

// The main window's fourteen meter driver objects, one of each driver class, alive from the
// window's creation to its destruction.

#include <memory>

namespace vmk {

class TVTQMeter;
class TVMKMeter;
class TVorlenXevoMeter;
class TVorlenLumoMeter;
class TVorlenOrvaneMeter;
class TVorlenZarnikMeter;
class TVorlenSolixMeter;
class TVorlenZarnikKinMeter;
class TVorlenDunelMeter;
class TVorlenLumoKinMeter;
class TVorlenSibraMeter;
class TVorlenRuvoMeter;
class TVorlenDravoMeter;
class TVTQIIMeter;

struct MeterDriverObjects {
    MeterDriverObjects();
    ~MeterDriverObjects();

    std::unique_ptr<TVTQMeter> VTQMeter;
    std::unique_ptr<TVMKMeter> VMKMeter;
    std::unique_ptr<TVorlenXevoMeter> VorlenXevoMeter;
    std::unique_ptr<TVorlenLumoMeter> VorlenLumoMeter;
    std::unique_ptr<TVorlenOrvaneMeter> VorlenOrvaneMeter;
    std::unique_ptr<TVorlenZarnikMeter> VorlenZarnikMeter;
    std::unique_ptr<TVorlenSolixMeter> VorlenSolixMeter;
    std::unique_ptr<TVorlenZarnikKinMeter> VorlenZarnikKinMeter;
    std::unique_ptr<TVorlenDunelMeter> VorlenDunelMeter;
    std::unique_ptr<TVorlenLumoKinMeter> VorlenLumoKinMeter;
    std::unique_ptr<TVorlenSibraMeter> VorlenSibraMeter;
    std::unique_ptr<TVorlenRuvoMeter> VorlenRuvoMeter;
    std::unique_ptr<TVorlenDravoMeter> VorlenDravoMeter;
    std::unique_ptr<TVTQIIMeter> VTQIIMeter;
};

} // namespace vmk
