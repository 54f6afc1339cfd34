/*
 * Builds the constant table of meter models from three family command sets plus each model's own
 * columns, and maps model names found in text to table rows. Row merges a family's fixed commands
 * with the model's extras into a MeterModel. ModelOf indexes kModels by the MeterModelId value.
 * FindModelForText walks kNames in order and returns the row of the first name the text contains.
 */
#include "meters/meter_models.h"

#include "meters/meter_log.h"

namespace vmk {

namespace {

// Settings key names for the wait time; the second differs only by a trailing blank, which
// LoadSettings trims before the lookup.
constexpr const char *kWait = "WAITTIMEOUT";
constexpr const char *kWaitBlank = "WAITTIMEOUT ";

// The columns of a row that its family fixes.
struct FamilyCommands {
    MeterFamily Family;
    const char *Identify, *Data, *Clear, *Shutdown, *ReadClock, *SetClock;
    RecordFormat Records;
};
constexpr FamilyCommands kC{MeterFamily::C, "&CB", "&AZ", "&CJ", "&CH", "&AE", "&AC ", RecordFormat::A};
constexpr FamilyCommands kE{MeterFamily::E, "&EB", "&EZ", "&EJ", "&EH", "&EE", "&EC ", RecordFormat::B};
constexpr FamilyCommands kDG{MeterFamily::DG, "&DB", "&GZ", "&GJ", "&DH", "&Dj", "&DC ", RecordFormat::B};

// A model's deviations from its family: a null Clear keeps the family's clear command, and the
// defaults give no range query and no ketone filter.
struct Extras {
    const char *Clear = nullptr; // replaces the family's clear command
    const char *Range = "";
    bool Ketone = false;
};

constexpr MeterModel Row(const char *cls, const char *model, const char *base, const char *version,
                         const FamilyCommands &f, const char *waitKey, bool openDelay, bool stepLines,
                         const char *timeoutWord, Extras x = {})
{
    // Positional aggregate initialisation: the values must follow the order in which MeterModel
    // declares its fields, or adjacent text columns would swap without any compile error.
    return MeterModel{
        cls,        model,       base,       version, f.Family, f.Identify, f.Data,    x.Clear ? x.Clear : f.Clear,
        f.Shutdown, f.ReadClock, f.SetClock, x.Range, waitKey,  openDelay,  stepLines, timeoutWord,
        f.Records,  x.Ketone};
}

using namespace logword;

// Rows must stay in MeterModelId order because ModelOf indexes by the enumerator's value; for
// example Orvane is 4, the fifth row. More rows than kMeterModelCount do not compile.
const MeterModel kModels[kMeterModelCount] = {
    Row("TVTQMeter", "Vorlen Tavin", "ZovIdare_VorlenTavin", "Dll Version: 1.5", kC, kWait, true, true, ReceiveTimeout),
    Row("TVMKMeter", "Vorlen Merok", "ZovIdare_VorlenMerok", "Dll Version: 1.6", kE, kWaitBlank, false, true,
        AcceptTimeout),
    Row("TVorlenXevoMeter", "Vorlen Xevo", "ZovIdare_VorlenXevo", "Dll Version: 1.6", kC, kWait, false, false, Timeout),
    Row("TVorlenLumoMeter", "Vorlen Lumo", "ZovIdare_VorlenLumo", "Dll Version: 1.6", kDG, kWaitBlank, false, true,
        AcceptTimeout),
    Row("TVorlenOrvaneMeter", "Vorlen Orvane", "ZovIdare_VorlenOrvane", "Dll Version: 1.4", kDG, kWait, false, true,
        AcceptTimeout, {.Clear = "&DJ"}),
    Row("TVorlenZarnikMeter", "Vorlen Zarnik", "ZovIdare_VorlenZarnik", "Dll Version: 1.5", kE, kWait, false, true,
        AcceptTimeout),
    Row("TVorlenSolixMeter", "Vorlen Solix", "ZovIdare_VorlenSolix", "Dll Version: 1.3", kE, kWait, false, true,
        AcceptTimeout),
    Row("TVorlenZarnikKinMeter", "Vorlen Zarnik Kin", "ZovIdare_VorlenZarnikKin", "Dll Version: 1.4", kE, kWait, false,
        true, AcceptTimeout),
    Row("TVorlenDunelMeter", "Vorlen Dunel", "ZovIdare_VorlenDunel", "Dll Version: 1.6", kDG, kWaitBlank, false, true,
        AcceptTimeout),
    Row("TVorlenLumoKinMeter", "Vorlen Lumo Kin", "ZovIdare_VorlenLumoKin", "Dll Version: 1.0", kDG, kWaitBlank, false,
        true, AcceptTimeout),
    Row("TVorlenSibraMeter", "Vorlen Sibra", "ZovIdare_VorlenSibra", "Dll Version: 1.6", kDG, kWaitBlank, false, true,
        AcceptTimeout, {.Range = "&F3"}),
    Row("TVorlenRuvoMeter", "Vorlen Ruvo", "ZovIdare_VorlenRuvo", "Dll Version: 1.6", kDG, kWaitBlank, false, true,
        AcceptTimeout, {.Ketone = true}),
    Row("TVorlenDravoMeter", "Vorlen Dravo", "ZovIdare_VorlenDravo", "Dll Version: 1.6", kDG, kWaitBlank, false, true,
        AcceptTimeout, {.Range = "&F)"}),
    Row("TVTQIIMeter", "Vorlen Tavin II", "ZovIdare_VorlenTavinII", "Dll Version: 1.5", kC, kWait, true, true,
        ReceiveTimeout),
};

// Order decides the match. A name must come before every shorter name it contains, so "Vorlen
// Zarnik Kin 2" finds the Zarnik Kin row rather than the Zarnik row. The last three names run the
// Lumo row.
const ModelNameEntry kNames[kModelNameCount] = {
    {"Vorlen Merok", MeterModelId::VMK},
    {"Vorlen Solix", MeterModelId::Solix},
    {"Vorlen Zarnik Kin", MeterModelId::ZarnikKin},
    {"Vorlen Zarnik", MeterModelId::Zarnik},
    {"Vorlen Tavin II", MeterModelId::VTQII},
    {"Vorlen Tavin", MeterModelId::VTQ},
    {"Vorlen Orvane", MeterModelId::Orvane},
    {"Vorlen Lumo Kin", MeterModelId::LumoKin},
    {"Vorlen Lumo", MeterModelId::Lumo},
    {"Vorlen Xevo", MeterModelId::Xevo},
    {"Vorlen Dunel", MeterModelId::Dunel},
    {"Vorlen Sibra", MeterModelId::Sibra},
    {"Vorlen Ruvo", MeterModelId::Ruvo},
    {"Vorlen Dravo", MeterModelId::Dravo},
    {"Vorlen Fasko Sync", MeterModelId::Lumo},
    {"Vorlen Fasko", MeterModelId::Lumo},
    {"Vorlen Pelo Dual", MeterModelId::Lumo},
};

} // namespace

const MeterModel &ModelOf(MeterModelId id)
{
    // There is no range check, so id must be one of the enumerators.
    return kModels[static_cast<int>(id)];
}

const MeterModel *AllMeterModels()
{
    return kModels;
}

const ModelNameEntry *ModelNames()
{
    return kNames;
}

const MeterModel *FindModelForText(const std::string &text)
{
    // This is a substring search and the first hit wins; empty text matches no name and gives
    // nullptr.
    for (const ModelNameEntry &entry : kNames)
        if (text.find(entry.Name) != std::string::npos)
            return &ModelOf(entry.Model);
    return nullptr;
}

} // namespace vmk
