#pragma once

// The meter models: every value in which the driver classes differ, in one table.

#include <string>

namespace vmk {

// Command sets of the meters; family C sends record format A, E and D/G format B.
enum class MeterFamily { C, E, DG };
enum class RecordFormat { A, B };

// The read-type command, the same for every family.
inline constexpr char ReadTypeCommand[] = "&Dx";

struct MeterModel {
    const char *ClassName;    // the driver class
    const char *ModelName;    // the model name the class is named after
    const char *FileBaseName; // settings "Dll PlugIn/<base>.ini", log "<base>.log"
    const char *VersionText;  // second line written to the log at creation
    MeterFamily Family;
    const char *IdentifyCommand;
    const char *DataCommand; // its three characters also begin the data reply header
    const char *ClearCommand;
    const char *ShutdownCommand;
    const char *ReadClockCommand;
    const char *SetClockPrefix; // ends with one blank
    const char *RangeCommand;   // "" when the model has no range query
    const char *WaitKey;        // "WAITTIMEOUT", or "WAITTIMEOUT " with a blank
    bool ReadsOpenCommDelay;
    bool LogsStepLines; // writes ">>" and "处理:" lines
    const char *ReplyTimeoutWord;
    RecordFormat Records;
    bool KetoneFilter; // drops readings flagged 4096 in field 4 and counts the rest
};

// Rows of the table, in the order of the main window's driver objects.
enum class MeterModelId {
    VTQ,
    VMK,
    Xevo,
    Lumo,
    Orvane,
    Zarnik,
    Solix,
    ZarnikKin,
    Dunel,
    LumoKin,
    Sibra,
    Ruvo,
    Dravo,
    VTQII
};
inline constexpr int kMeterModelCount = 14;

const MeterModel &ModelOf(MeterModelId id);
// Rows in table order (kMeterModelCount of them).
const MeterModel *AllMeterModels();

// The model of the first name of the main window's dispatch order that occurs in text (longer
// names before the shorter names they contain); nullptr when text holds none of the seventeen.
const MeterModel *FindModelForText(const std::string &text);
// The seventeen model names in dispatch order, and the row each runs.
struct ModelNameEntry {
    const char *Name;
    MeterModelId Model;
};
inline constexpr int kModelNameCount = 17;
const ModelNameEntry *ModelNames();

} // namespace vmk
