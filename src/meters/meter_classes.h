#pragma once

// The fourteen meter driver classes of the program. Each runs the driver engine with the values
// of its row of the model table; the Sibra and Dravo classes add the range query. A new model is
// a row of the table (meters/meter_models.*) and a class here, listed in MeterClassList.

#include "meters/meter_driver.h"

#include <memory>
#include <string>

namespace vmk {

// A model whose meter reports the low end of its range.
class RangeQueryMeter : public MeterDriver {
public:
    using MeterDriver::MeterDriver;
    // Asks the meter for its range setting (a full port scan); while busy Value stays as passed,
    // otherwise it is the reply's value, empty when no meter answered.
    void GetRangeSetting(std::string &Value) { QueryValue(Model().RangeCommand, rangeSetting_, Value); }
    const std::string &RangeSetting() const { return rangeSetting_; }
};

// The driver class of one row of the model table.
template <MeterModelId Id, class Base = MeterDriver>
class ModelDriver : public Base {
public:
    static constexpr MeterModelId kModel = Id;
    explicit ModelDriver(MeterDriverOptions options = {}) : Base(ModelOf(Id), std::move(options)) {}
};

class TVTQMeter final : public ModelDriver<MeterModelId::VTQ> {
    using ModelDriver::ModelDriver;
};
class TVMKMeter final : public ModelDriver<MeterModelId::VMK> {
    using ModelDriver::ModelDriver;
};
class TVorlenXevoMeter final : public ModelDriver<MeterModelId::Xevo> {
    using ModelDriver::ModelDriver;
};
class TVorlenLumoMeter final : public ModelDriver<MeterModelId::Lumo> {
    using ModelDriver::ModelDriver;
};
class TVorlenOrvaneMeter final : public ModelDriver<MeterModelId::Orvane> {
    using ModelDriver::ModelDriver;
};
class TVorlenZarnikMeter final : public ModelDriver<MeterModelId::Zarnik> {
    using ModelDriver::ModelDriver;
};
class TVorlenSolixMeter final : public ModelDriver<MeterModelId::Solix> {
    using ModelDriver::ModelDriver;
};
class TVorlenZarnikKinMeter final : public ModelDriver<MeterModelId::ZarnikKin> {
    using ModelDriver::ModelDriver;
};
class TVorlenDunelMeter final : public ModelDriver<MeterModelId::Dunel> {
    using ModelDriver::ModelDriver;
};
class TVorlenLumoKinMeter final : public ModelDriver<MeterModelId::LumoKin> {
    using ModelDriver::ModelDriver;
};
class TVorlenSibraMeter final : public ModelDriver<MeterModelId::Sibra, RangeQueryMeter> {
    using ModelDriver::ModelDriver;
};
class TVorlenRuvoMeter final : public ModelDriver<MeterModelId::Ruvo> {
    using ModelDriver::ModelDriver;
};
class TVorlenDravoMeter final : public ModelDriver<MeterModelId::Dravo, RangeQueryMeter> {
    using ModelDriver::ModelDriver;
};
class TVTQIIMeter final : public ModelDriver<MeterModelId::VTQII> {
    using ModelDriver::ModelDriver;
};

template <class... Classes>
struct MeterClasses {
    // A new object of the listed class whose row is id; nullptr when none is.
    static std::unique_ptr<MeterDriver> Create(MeterModelId id, MeterDriverOptions options)
    {
        std::unique_ptr<MeterDriver> driver;
        ((id == Classes::kModel ? (driver = std::make_unique<Classes>(std::move(options)), true) : false) || ...);
        return driver;
    }
};

using MeterClassList =
    MeterClasses<TVTQMeter, TVMKMeter, TVorlenXevoMeter, TVorlenLumoMeter, TVorlenOrvaneMeter, TVorlenZarnikMeter,
                 TVorlenSolixMeter, TVorlenZarnikKinMeter, TVorlenDunelMeter, TVorlenLumoKinMeter, TVorlenSibraMeter,
                 TVorlenRuvoMeter, TVorlenDravoMeter, TVTQIIMeter>;

// A new driver object of the class of the model's row.
std::unique_ptr<MeterDriver> CreateMeterDriver(MeterModelId id, MeterDriverOptions options = {});

} // namespace vmk
