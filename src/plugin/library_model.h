#pragma once

// The meter model that this library serves; each library is built with its own
// VMK_LIBRARY_MODEL (a row name of MeterModelId).

#include "meters/meter_models.h"

#ifndef VMK_LIBRARY_MODEL
#error "VMK_LIBRARY_MODEL names the model of the library being built"
#endif

namespace vmk {

inline const MeterModel &LibraryModel()
{
    return ModelOf(MeterModelId::VMK_LIBRARY_MODEL);
}

} // namespace vmk
