#pragma once

// The data module TDM (one instance, DM): the database connection, the shared queries that the
// windows bind to (a grid puts a DatasetModel over one of them), the language manager, and the
// services that run statements, look up values, hand out IDs, check passwords, open a patient's
// readings and fill lists. Its dataset handlers keep CurrentOperator in step with the current
// patient and give a new provider its default patient.
//
// Every value in a statement is a bound parameter: the services take SQL text with "?" (or
// ":name") placeholders and the values separately; table and field names come from schema.h.

#include "data/data_module_hooks.h"
#include "data/dataset.h"
#include "data/language_manager.h"
#include "data/sqlite_db.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>

namespace vmk {

enum class LookupStatus {
    Found,   // value holds the field of the first row (possibly null)
    NoRow,   // value is null
    Failed,  // the statement failed (logged); value is an empty text. Callers refuse.
    Skipped, // field, table or condition blank; value left as it was
};

// An item of a pick list: the text shown and the ID it stands for.
struct NamedId {
    QString text;
    int id = 0;
};

class TDM : public QObject {
    Q_OBJECT

public:
    // The creation handler: regional settings, debug log, connection to
    // DataRoot + "/data/data1.dat". A failed connection sets QuitRequested.
    explicit TDM(QObject *parent = nullptr);
    // Disconnects and closes the debug log.
    ~TDM() override;

    // Opens the database at path with the configured database password, then the queries, and
    // reads the system settings. A missing file or a failed connection shows its message and
    // answers false.
    bool OpenDatabase(const QString &path);

    // Runs one statement; errors reach the caller (DatabaseError). Returns the rows changed.
    int ExecSQL(const QString &statement, const QVariantList &values = {});
    // "Select <field> From <table> Where <condition>" with the values bound to the condition's
    // placeholders; see LookupStatus.
    LookupStatus LookupValue(const QString &field, const QString &table, QVariant &value, const QString &condition,
                             const QVariantList &values = {});
    // The meter model's HI or LO limit (field fRangeHi or fRangeLow of Device_Type); fallback when
    // the table has none for it.
    int32_t RangeOfModel(const char *field, const QString &model, int32_t fallback);
    // A fresh ID from MaxID: the row ID of this call's own insert.
    int32_t NewID();

    // The provider's stored password hash against the password as typed (not trimmed; the
    // stored one was trimmed before hashing). A failed query is a refusal.
    bool CheckProviderPassword(const QString &fullName, const QString &password);
    // The trimmed password against CurrentOperator.AdminPassword (a hash; empty: not set).
    bool CheckAdminPassword(const QString &password) const;

    // Opens qryCheckDataEntry with the patient's readings. fromText and toText are
    // "YYYY-MM-DD"; mode 0 all readings, 1 since the last download, any other a date range.
    // Either text not a date: nothing happens.
    void OpenReadings(int32_t patientId, const QString &fromText, int mode, const QString &toText);
    // value (mg/dL) in the display unit with one decimal ("'0.0'" ValueFormat) or none, written
    // with the current decimal separator; normalise gives "." instead.
    void FormatGlucose(bool normalise, QString &text, double value) const;

    // Index in the language list of the language ID, 0 when it has none.
    int LanguageIndexOf(int languageId) const;
    // Switches the language manager to GlobalOption.LanguageID (its listener translates the
    // windows), then SetDateNames.
    void ApplyLanguage();
    // The languages of the language list that have a name in LanguageConst, with their IDs.
    QList<NamedId> LanguageNames();
    // The Base_Info list name: translated fValue texts with their fID; table order, or by fValue
    // when ordered. A failed query is logged and gives no items.
    QList<NamedId> BaseInfoItems(const QString &name, bool ordered);
    // The program's fixed date and time formats and the translated day and month names.
    void SetDateNames();
    // The system's regional forms into SystemDateSettings.
    void ReadLocaleFormats();

    void SetMainWindowHooks(MainWindowHooks *hooks) { mainWindow_ = hooks; }
    void SetUserManagerHooks(UserManagerHooks *hooks) { userManager_ = hooks; }

    SqliteDb adoConn;
    Dataset qryCheckData;      // patients of the logged-in provider (:ProviderID)
    Dataset qryCheckDataEntry; // the current patient's readings (OpenReadings)
    Dataset qryProviderData;   // all providers
    Dataset qryPatientData;    // patients of the provider shown in user management (:ProviderID)
    Dataset qryMeters;         // Temp_Meters
    Dataset qryMetersRec;      // Temp_Records of the current meter (:MeterID)
    Dataset QryLogBook;        // the log book; its statement is the main window's
    Dataset qrySlotType;       // lookup sources
    Dataset qryValueStatus;
    Dataset qryValueType;
    TLanguageManager LanMan;

    // Dataset handlers (wired at creation; public for the windows that trigger them).
    void qryCheckDataAfterScroll(Dataset &ds);
    void qryCheckDataAfterInsert(Dataset &ds);
    void qryCheckDataAfterPost(Dataset &ds);
    void qryProviderDataAfterScroll(Dataset &ds);
    void qryProviderDataAfterInsert(Dataset &ds);
    void qryPatientDataAfterScroll(Dataset &ds);
    void qryMetersAfterScroll(Dataset &ds);
    void qryMetersRecAfterInsert(Dataset &ds);
    void qryCheckDataEntryCalcFields(Dataset &ds);
    void qryMetersRecCalcFields(Dataset &ds);

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void SetUpQueries();
    void OpenQueries();
    void ReadSystemSettings();
    // The provider being added and its default patient are written in one transaction.
    void qryProviderDataBeforePost(Dataset &ds);
    void qryProviderDataAfterPost(Dataset &ds);
    void RollBackProviderInsert();
    void InsertDefaultPatient(int32_t providerId);

    MainWindowHooks *mainWindow_ = nullptr;
    UserManagerHooks *userManager_ = nullptr;
    int32_t pendingProviderId_ = 0; // inserted provider still waiting for its default patient
    bool providerTransaction_ = false;
    // The fields the readings' calculation reads and writes, found once per field list: it runs
    // for every reading read.
    struct ReadingCalcFields {
        Field *overRange = nullptr, *value1 = nullptr, *value2 = nullptr, *time = nullptr;
        Field *shown = nullptr, *timeText = nullptr;
    } readingCalc_;
};

// The one data module of the program; set while it exists.
extern TDM *DM;

} // namespace vmk
