#pragma once

// Names of the tables and columns of the database. SQL text takes table and column names only
// from here; every value goes in as a bound parameter. Names compare without regard to case.

#include <QString>
#include <vector>

namespace vmk {

class SqliteDb;

namespace tbl {
inline constexpr char Provider_Info[] = "Provider_Info";
inline constexpr char Patient_Info[] = "Patient_Info";
inline constexpr char Result_Log[] = "Result_Log";
inline constexpr char Temp_Meters[] = "Temp_Meters";
inline constexpr char Temp_Records[] = "Temp_Records";
inline constexpr char System_Info[] = "System_Info";
inline constexpr char Device_Type[] = "Device_Type";
inline constexpr char Base_Info[] = "Base_Info";
inline constexpr char LanguageConst[] = "LanguageConst";
inline constexpr char MaxID[] = "MaxID";
inline constexpr char Result_Slot_Type[] = "Result_Slot_Type";
inline constexpr char Result_Value_Type[] = "Result_Value_Type";
inline constexpr char Result_Value_Status[] = "Result_Value_Status";
} // namespace tbl

// Most characters a reading's comment holds (fComment is VARCHAR(60)); the data list's editors
// hold a typed comment to it.
inline constexpr int kCommentLength = 60;

namespace col {
// Shared by several tables.
inline constexpr char fID[] = "fID";
inline constexpr char fProviderID[] = "fProviderID";
inline constexpr char fPatientID[] = "fPatientID";
inline constexpr char fFirstName[] = "fFirstName";
inline constexpr char fMiddleName[] = "fMiddleName";
inline constexpr char fLastName[] = "fLastName";
inline constexpr char fFullName[] = "fFullName";
inline constexpr char fAddress[] = "fAddress";
inline constexpr char fCity[] = "fCity";
inline constexpr char fState[] = "fState";
inline constexpr char fCountry[] = "fCountry";
inline constexpr char fPhone[] = "fPhone";
inline constexpr char fEmail[] = "fEmail";
inline constexpr char fGender[] = "fGender";
inline constexpr char fCreateDate[] = "fCreateDate";
inline constexpr char fUpdateDate[] = "fUpdateDate";
inline constexpr char fLast_transfer_date[] = "fLast_transfer_date";
inline constexpr char fFirst_transfer_date[] = "fFirst_transfer_date";
inline constexpr char fMeterID[] = "fMeterID";
inline constexpr char fCheck[] = "fCheck";
inline constexpr char fName[] = "fName";
inline constexpr char fValue[] = "fValue";
// Provider_Info
inline constexpr char fPostCode[] = "fPostCode";
inline constexpr char fUserid[] = "fUserid";
inline constexpr char fPassword[] = "fPassword";
inline constexpr char fComments[] = "fComments";
// Patient_Info
inline constexpr char fBirthDate[] = "fBirthDate";
inline constexpr char fTarget_hi[] = "fTarget_hi";
inline constexpr char fTarget_lo[] = "fTarget_lo";
inline constexpr char fTarget_hypo[] = "fTarget_hypo";
inline constexpr char fTarget_hi2[] = "fTarget_hi2";
inline constexpr char fTarget_lo2[] = "fTarget_lo2";
inline constexpr char fTarget_hypo2[] = "fTarget_hypo2";
inline constexpr char fUnitType[] = "fUnitType";
inline constexpr char fBf_breakfast[] = "fBf_breakfast";
inline constexpr char fAf_breakfast[] = "fAf_breakfast";
inline constexpr char fBf_lunch[] = "fBf_lunch";
inline constexpr char fAf_lunch[] = "fAf_lunch";
inline constexpr char fBf_dinner[] = "fBf_dinner";
inline constexpr char fAf_dinner[] = "fAf_dinner";
inline constexpr char fNight[] = "fNight";
inline constexpr char fLast_transfer_meter[] = "fLast_transfer_meter";
inline constexpr char fLast_record_date[] = "fLast_record_date";
// Result_Log
inline constexpr char fMeterType[] = "fMeterType";
inline constexpr char fDateTime_String[] = "fDateTime_String";
inline constexpr char fDateTime[] = "fDateTime";
inline constexpr char fDate[] = "fDate";
inline constexpr char fTime[] = "fTime";
inline constexpr char fWeek[] = "fWeek";
inline constexpr char fSlotType[] = "fSlotType";
inline constexpr char fOrdinalValue[] = "fOrdinalValue";
inline constexpr char fValue1[] = "fValue1";
inline constexpr char fValue2[] = "fValue2";
inline constexpr char fValue3[] = "fValue3";
inline constexpr char fEdited[] = "fEdited";
inline constexpr char fImported[] = "fImported";
inline constexpr char fManual[] = "fManual";
inline constexpr char fValueHiLow[] = "fValueHiLow";
inline constexpr char fValueType[] = "fValueType";
inline constexpr char fValueStatus[] = "fValueStatus";
inline constexpr char fControl[] = "fControl";
inline constexpr char fComment[] = "fComment"; // holds kCommentLength characters
inline constexpr char fValueOverRange[] = "fValueOverRange";
inline constexpr char fTransferTime[] = "fTransferTime";
inline constexpr char fLastTransfered[] = "fLastTransfered";
// Temp_Meters and Temp_Records
inline constexpr char fRecordNumber[] = "fRecordNumber";
inline constexpr char fPatient[] = "fPatient";
inline constexpr char fAddVal1[] = "fAddVal1";
inline constexpr char fAddVal2[] = "fAddVal2";
inline constexpr char fAddVal3[] = "fAddVal3";
// System_Info
inline constexpr char fUnit[] = "fUnit";
inline constexpr char fUnitScale[] = "fUnitScale";
inline constexpr char fCom[] = "fCom";
inline constexpr char fDefaultMeterType[] = "fDefaultMeterType";
inline constexpr char fDefaultDll[] = "fDefaultDll";
inline constexpr char fDefaultUnit[] = "fDefaultUnit";
inline constexpr char fDefaultHighValue[] = "fDefaultHighValue";
inline constexpr char fDefaultLowValue[] = "fDefaultLowValue";
inline constexpr char fDefaultHypoValue[] = "fDefaultHypoValue";
inline constexpr char fLastUser[] = "fLastUser";
inline constexpr char fAdminPassword[] = "fAdminPassword";
inline constexpr char fDefaultlanguageID[] = "fDefaultlanguageID";
// Device_Type
inline constexpr char fDllName[] = "fDllName";
inline constexpr char fRangeHi[] = "fRangeHi";
inline constexpr char fRangeLow[] = "fRangeLow";
// LanguageConst
inline constexpr char LanguageID[] = "LanguageID";
inline constexpr char LanguageName[] = "LanguageName";
// MaxID
inline constexpr char fNotUsed[] = "fNotUsed";
// Lookup tables
inline constexpr char fSlotText[] = "fSlotText";
inline constexpr char fValueTypeText[] = "fValueTypeText";
inline constexpr char fValueTypeBase[] = "fValueTypeBase";
inline constexpr char fValueStatusText[] = "fValueStatusText";
} // namespace col

// Lists of Base_Info (its fName column).
namespace baseinfo {
inline constexpr char Gender[] = "Gender";
inline constexpr char Unit[] = "Unit";
inline constexpr char ChooseDate[] = "ChooseDate";
} // namespace baseinfo

// The index by which the import finds a stored reading of the same meter, value and time. The
// builder creates it; start-up adds it to a database built before it existed.
inline constexpr char kDuplicateIndexStatement[] =
    "CREATE INDEX IF NOT EXISTS Result_Log_Duplicate ON Result_Log (fMeterID, fOrdinalValue, fDateTime)";

// The index that gives a patient's readings in the order of their date-time and ID, as the data
// list, its print, the export and the trend chart read them: the database then steps through
// them in order instead of sorting them. The builder creates it; opening a database adds it to
// one built before it existed.
inline constexpr char kReadingsOrderIndexStatement[] =
    "CREATE INDEX IF NOT EXISTS Result_Log_Patient_Time ON Result_Log (fPatientID, fDateTime, fID)";

// The statements that create every table of an empty database, in order.
const std::vector<const char *> &SchemaStatements();

// Adds the readings order index where it is missing. False, with the database's reason in error,
// when the database cannot take it (a read-only file): the readings still come in order, only
// the database sorts them each time.
bool EnsureReadingsOrderIndex(SqliteDb &db, QString *error = nullptr);

// Runs one "CREATE INDEX IF NOT EXISTS" statement; false, with the database's reason in error,
// when the database cannot take it.
bool EnsureIndex(SqliteDb &db, const char *statement, QString *error);

} // namespace vmk
