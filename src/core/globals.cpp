/*
 * Defines the global records and flags declared in globals.h with their start values; ValueField,
 * ValueFormat and HypoField start on the first of their two choices.
 */
#include "core/globals.h"

namespace vmk {

QString AppPath;
QString DebugPath;
QString DataRoot;

TGlobalOption GlobalOption;
TOperator CurrentOperator;
TDateSettingStructure SystemDateSettings;
TFormatSettings FormatSettings;

bool QuitRequested = false;
bool PrintersAvailable = false;
QString ValueField = QStringLiteral("fValue1");
QString ValueFormat = QStringLiteral("'0'");
QString HypoField = QStringLiteral("fTarget_Hypo");
QString SelectMeterName;
char UserDecimalSeparator = '.';

} // namespace vmk
