/*
 * Holds the statements that build an empty database and the helpers that add indexes to an
 * existing one. Each table or index is its own text and is run on its own, because a statement
 * object takes only one statement per text. The two shared index texts use IF NOT EXISTS, so
 * running them again on a database that already has them changes nothing. EnsureIndex turns a
 * database failure into a false result, so a read-only file can still be opened without the index.
 */
#include "data/schema.h"

#include "data/sqlite_db.h"

namespace vmk {

// Declared types tell the dataset layer each field's kind: INTEGER/SMALLINT whole numbers, REAL
// floats, VARCHAR(n) and TEXT texts (COLLATE NOCASE: names compare without regard to case),
// DATETIME 'YYYY-MM-DD hh:mm:ss', DATE 'YYYY-MM-DD', TIME 'hh:mm:ss', BOOLEAN 0 or 1.
const std::vector<const char *> &SchemaStatements()
{
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe under C++11; the entries are string literals, so the pointers stay valid for the
    // whole run. Each CREATE INDEX follows the CREATE TABLE it names, so a builder that runs the
    // list front to back never indexes a missing table. The AUTOINCREMENT keys never reuse the ID
    // of a deleted row; SQLite tracks them in its sqlite_sequence table.
    static const std::vector<const char *> statements = {
        R"(CREATE TABLE Provider_Info (
  fID INTEGER PRIMARY KEY,
  fLastName VARCHAR(30) COLLATE NOCASE,
  fFirstName VARCHAR(30) COLLATE NOCASE,
  fMiddleName VARCHAR(30) COLLATE NOCASE,
  fFullName VARCHAR(65) COLLATE NOCASE,
  fAddress VARCHAR(100) COLLATE NOCASE,
  fEmail VARCHAR(50) COLLATE NOCASE,
  fCity VARCHAR(50) COLLATE NOCASE,
  fState VARCHAR(50) COLLATE NOCASE,
  fPostCode VARCHAR(10) COLLATE NOCASE,
  fCountry VARCHAR(50) COLLATE NOCASE,
  fUserid VARCHAR(20) COLLATE NOCASE,
  fPassword TEXT,
  fCreateDate DATETIME,
  fUpdateDate DATETIME,
  fComments TEXT COLLATE NOCASE,
  fLast_transfer_date DATETIME,
  fFirst_transfer_date DATETIME,
  fGender SMALLINT,
  fPhone VARCHAR(30) COLLATE NOCASE))",
        R"(CREATE TABLE Patient_Info (
  fID INTEGER PRIMARY KEY,
  fProviderID INTEGER,
  fFirstName VARCHAR(30) COLLATE NOCASE,
  fMiddleName VARCHAR(30) COLLATE NOCASE,
  fLastName VARCHAR(30) COLLATE NOCASE,
  fFullName VARCHAR(65) COLLATE NOCASE,
  fBirthDate DATETIME,
  fGender SMALLINT,
  fAddress VARCHAR(100) COLLATE NOCASE,
  fCity VARCHAR(50) COLLATE NOCASE,
  fState VARCHAR(50) COLLATE NOCASE,
  fCountry VARCHAR(40) COLLATE NOCASE,
  fPhone VARCHAR(30) COLLATE NOCASE,
  fEmail VARCHAR(30) COLLATE NOCASE,
  fTarget_hi INTEGER,
  fTarget_lo INTEGER,
  fTarget_hypo INTEGER,
  fTarget_hi2 REAL,
  fTarget_lo2 REAL,
  fTarget_hypo2 REAL,
  fUnitType INTEGER,
  fBf_breakfast INTEGER,
  fAf_breakfast INTEGER,
  fBf_lunch INTEGER,
  fAf_lunch INTEGER,
  fBf_dinner INTEGER,
  fAf_dinner INTEGER,
  fNight INTEGER,
  fCreateDate DATETIME,
  fUpdateDate DATETIME,
  fLast_transfer_date DATETIME,
  fLast_transfer_meter VARCHAR(30) COLLATE NOCASE,
  fFirst_transfer_date DATETIME,
  fLast_record_date DATETIME))",
        "CREATE INDEX Patient_Info_Provider ON Patient_Info (fProviderID)",
        R"(CREATE TABLE Result_Log (
  fID INTEGER PRIMARY KEY AUTOINCREMENT,
  fProviderID INTEGER,
  fPatientID INTEGER,
  fMeterType INTEGER,
  fMeterID VARCHAR(15) COLLATE NOCASE,
  fDateTime_String VARCHAR(30) COLLATE NOCASE,
  fDateTime DATETIME,
  fDate DATE,
  fTime TIME,
  fWeek INTEGER,
  fSlotType INTEGER,
  fOrdinalValue SMALLINT,
  fValue1 SMALLINT,
  fValue2 REAL,
  fValue3 REAL,
  fEdited BOOLEAN,
  fImported BOOLEAN,
  fManual BOOLEAN,
  fValueHiLow INTEGER,
  fValueType INTEGER,
  fValueStatus INTEGER,
  fControl INTEGER,
  fComment VARCHAR(60) COLLATE NOCASE,
  fValueOverRange INTEGER,
  fTransferTime DATETIME,
  fLastTransfered BOOLEAN))",
        "CREATE INDEX Result_Log_Patient ON Result_Log (fPatientID, fDate)",
        kDuplicateIndexStatement,
        kReadingsOrderIndexStatement,
        R"(CREATE TABLE Temp_Meters (
  fMeterID VARCHAR(20) COLLATE NOCASE,
  fRecordNumber INTEGER,
  fPatient VARCHAR(65) COLLATE NOCASE,
  fCheck BOOLEAN))",
        R"(CREATE TABLE Temp_Records (
  fMeterID VARCHAR(20) COLLATE NOCASE,
  fDate VARCHAR(30) COLLATE NOCASE,
  fTime VARCHAR(30) COLLATE NOCASE,
  fOrdinalValue VARCHAR(30) COLLATE NOCASE,
  fValue1 VARCHAR(30) COLLATE NOCASE,
  fValue2 VARCHAR(30) COLLATE NOCASE,
  fValueType VARCHAR(30) COLLATE NOCASE,
  fValueStatus VARCHAR(30) COLLATE NOCASE,
  fAddVal1 VARCHAR(30) COLLATE NOCASE,
  fAddVal2 VARCHAR(30) COLLATE NOCASE,
  fAddVal3 VARCHAR(30) COLLATE NOCASE,
  fCheck BOOLEAN))",
        R"(CREATE TABLE System_Info (
  fUnit TEXT COLLATE NOCASE,
  fUnitScale REAL,
  fCom TEXT COLLATE NOCASE,
  fDefaultMeterType TEXT COLLATE NOCASE,
  fDefaultDll TEXT COLLATE NOCASE,
  fDefaultUnit TEXT COLLATE NOCASE,
  fDefaultHighValue INTEGER,
  fDefaultLowValue INTEGER,
  fDefaultHypoValue INTEGER,
  fLastUser INTEGER,
  fAdminPassword TEXT,
  fDefaultlanguageID INTEGER))",
        R"(CREATE TABLE Device_Type (
  fName TEXT COLLATE NOCASE,
  fDllName TEXT COLLATE NOCASE,
  fRangeHi INTEGER,
  fRangeLow INTEGER))",
        R"(CREATE TABLE Base_Info (
  fID INTEGER PRIMARY KEY,
  fName TEXT COLLATE NOCASE,
  fValue TEXT COLLATE NOCASE))",
        R"(CREATE TABLE LanguageConst (
  LanguageID INTEGER,
  LanguageName TEXT COLLATE NOCASE))",
        R"(CREATE TABLE MaxID (
  fID INTEGER PRIMARY KEY AUTOINCREMENT,
  fNotUsed INTEGER))",
        R"(CREATE TABLE Result_Slot_Type (
  fSlotType SMALLINT PRIMARY KEY,
  fSlotText VARCHAR(50) COLLATE NOCASE))",
        R"(CREATE TABLE Result_Value_Type (
  fValueType INTEGER PRIMARY KEY AUTOINCREMENT,
  fValueTypeText VARCHAR(50) COLLATE NOCASE,
  fValueTypeBase VARCHAR(50) COLLATE NOCASE))",
        R"(CREATE TABLE Result_Value_Status (
  fValueStatus INTEGER PRIMARY KEY AUTOINCREMENT,
  fValueStatusText VARCHAR(50) COLLATE NOCASE))",
    };
    // Callers get a reference to the one shared list, not a copy per call.
    return statements;
}

// Only DatabaseError is caught, which is how the statement layer reports every library failure,
// including a connection that is not open; any other exception still reaches the caller.
bool EnsureIndex(SqliteDb &db, const char *statement, QString *error)
{
    try {
        // The statement texts are ASCII constants, so QLatin1String converts them without loss.
        // Exec prepares the statement, steps it to the end and finalises it.
        db.Exec(QLatin1String(statement));
        return true;
    } catch (const DatabaseError &e) {
        // error may be null when the caller wants only the yes-or-no answer.
        if (error)
            *error = e.Message();
        return false;
    }
}

// Lets callers add the readings order index without naming its statement text; like EnsureIndex,
// it returns false instead of throwing.
bool EnsureReadingsOrderIndex(SqliteDb &db, QString *error)
{
    return EnsureIndex(db, kReadingsOrderIndexStatement, error);
}

} // namespace vmk
