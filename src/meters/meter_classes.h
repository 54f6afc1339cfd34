#pragma once

// The fourteen meter driver classes of the program. Each runs the driver engine with the values
// of its row of the model table; the Sibra and Dravo classes add the range query.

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

class TVTQMeter : public MeterDriver {
public:
    explicit TVTQMeter(MeterDriverOptions options = {}) : MeterDriver(ModelOf(MeterModelId::VTQ), std::move(options)) {}
};

class TVMKMeter : public MeterDriver {
public:
    explicit TVMKMeter(MeterDriverOptions options = {}) : MeterDriver(ModelOf(MeterModelId::VMK), std::move(options)) {}
};

class TVorlenXevoMeter : public MeterDriver {
public:
    explicit TVorlenXevoMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Xevo), std::move(options))
    {
    }
};

class TVorlenLumoMeter : public MeterDriver {
public:
    explicit TVorlenLumoMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Lumo), std::move(options))
    {
    }
};

class TVorlenOrvaneMeter : public MeterDriver {
public:
    explicit TVorlenOrvaneMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Orvane), std::move(options))
    {
    }
};

class TVorlenZarnikMeter : public MeterDriver {
public:
    explicit TVorlenZarnikMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Zarnik), std::move(options))
    {
    }
};

class TVorlenSolixMeter : public MeterDriver {
public:
    explicit TVorlenSolixMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Solix), std::move(options))
    {
    }
};

class TVorlenZarnikKinMeter : public MeterDriver {
public:
    explicit TVorlenZarnikKinMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::ZarnikKin), std::move(options))
    {
    }
};

class TVorlenDunelMeter : public MeterDriver {
public:
    explicit TVorlenDunelMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Dunel), std::move(options))
    {
    }
};

class TVorlenLumoKinMeter : public MeterDriver {
public:
    explicit TVorlenLumoKinMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::LumoKin), std::move(options))
    {
    }
};

class TVorlenSibraMeter : public RangeQueryMeter {
public:
    explicit TVorlenSibraMeter(MeterDriverOptions options = {})
        : RangeQueryMeter(ModelOf(MeterModelId::Sibra), std::move(options))
    {
    }
};

class TVorlenRuvoMeter : public MeterDriver {
public:
    explicit TVorlenRuvoMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::Ruvo), std::move(options))
    {
    }
};

class TVorlenDravoMeter : public RangeQueryMeter {
public:
    explicit TVorlenDravoMeter(MeterDriverOptions options = {})
        : RangeQueryMeter(ModelOf(MeterModelId::Dravo), std::move(options))
    {
    }
};

class TVTQIIMeter : public MeterDriver {
public:
    explicit TVTQIIMeter(MeterDriverOptions options = {})
        : MeterDriver(ModelOf(MeterModelId::VTQII), std::move(options))
    {
    }
};

// A new driver object of the class of the model's row.
std::unique_ptr<MeterDriver> CreateMeterDriver(MeterModelId id, MeterDriverOptions options = {});

} // namespace vmk
