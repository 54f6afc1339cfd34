#include "meters/meter_classes.h"

namespace vmk {

std::unique_ptr<MeterDriver> CreateMeterDriver(MeterModelId id, MeterDriverOptions options)
{
    switch (id) {
    case MeterModelId::VTQ:
        return std::make_unique<TVTQMeter>(std::move(options));
    case MeterModelId::VMK:
        return std::make_unique<TVMKMeter>(std::move(options));
    case MeterModelId::Xevo:
        return std::make_unique<TVorlenXevoMeter>(std::move(options));
    case MeterModelId::Lumo:
        return std::make_unique<TVorlenLumoMeter>(std::move(options));
    case MeterModelId::Orvane:
        return std::make_unique<TVorlenOrvaneMeter>(std::move(options));
    case MeterModelId::Zarnik:
        return std::make_unique<TVorlenZarnikMeter>(std::move(options));
    case MeterModelId::Solix:
        return std::make_unique<TVorlenSolixMeter>(std::move(options));
    case MeterModelId::ZarnikKin:
        return std::make_unique<TVorlenZarnikKinMeter>(std::move(options));
    case MeterModelId::Dunel:
        return std::make_unique<TVorlenDunelMeter>(std::move(options));
    case MeterModelId::LumoKin:
        return std::make_unique<TVorlenLumoKinMeter>(std::move(options));
    case MeterModelId::Sibra:
        return std::make_unique<TVorlenSibraMeter>(std::move(options));
    case MeterModelId::Ruvo:
        return std::make_unique<TVorlenRuvoMeter>(std::move(options));
    case MeterModelId::Dravo:
        return std::make_unique<TVorlenDravoMeter>(std::move(options));
    case MeterModelId::VTQII:
        return std::make_unique<TVTQIIMeter>(std::move(options));
    }
    return nullptr;
}

} // namespace vmk
