/*
 * Delegates to the class list, which gives nullptr when no listed class has this id.
 */
#include "meters/meter_classes.h"

namespace vmk {

std::unique_ptr<MeterDriver> CreateMeterDriver(MeterModelId id, MeterDriverOptions options)
{
    return MeterClassList::Create(id, std::move(options));
}

} // namespace vmk
