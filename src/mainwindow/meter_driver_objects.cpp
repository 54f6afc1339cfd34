#include "mainwindow/meter_driver_objects.h"

#include "meters/meter_classes.h"

namespace vmk {

MeterDriverObjects::MeterDriverObjects() = default;
MeterDriverObjects::~MeterDriverObjects() = default;

} // namespace vmk
