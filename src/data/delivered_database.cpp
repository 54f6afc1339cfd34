/*
 * Builds a new encrypted database file holding the schema and the fixed rows the program needs.
 * BuildDeliveredDatabase checks the target path and the administrator password, creates an
 * owner-only temporary file, opens it through SqliteDb, then runs SchemaStatements and InsertRows
 * inside one transaction. It renames the file into place only after the database object has gone
 * out of scope. InsertRows fills the settings, meter models, list values, languages, lookup tables
 * and the guest provider, and calls InsertPatient for its two patients. A database or
 * password-hashing failure deletes the temporary file and reports a reason through error.
 */
#include "data/delivered_database.h"

#include "core/clock.h"
#include "core/globals.h"
#include "data/glucose.h"
#include "data/password_hash.h"
#include "data/schema.h"
#include "data/sqlite_db.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace vmk {
namespace {

// One Device_Type row: the model name shown to the user and the driver file base, to which ".so"
// is appended when the row is written.
struct MeterModel {
    const char *Name;
    const char *FileBase;
};

// The meter models offered, with the file base of the driver that serves each. The data layer
// sits beside the meter engine and may not include its model table (meters/meter_models.h); the
// data tests check these rows against that table name by name.
constexpr MeterModel kMeterModels[] = {
    {"Vorlen Tavin", "ZovIdare_VorlenTavin"},
    {"Vorlen Tavin II", "ZovIdare_VorlenTavinII"},
    {"Vorlen Xevo", "ZovIdare_VorlenXevo"},
    {"Vorlen Merok", "ZovIdare_VorlenMerok"},
    {"Vorlen Solix", "ZovIdare_VorlenSolix"},
    {"Vorlen Zarnik", "ZovIdare_VorlenZarnik"},
    {"Vorlen Zarnik Kin", "ZovIdare_VorlenZarnikKin"},
    {"Vorlen Orvane", "ZovIdare_VorlenOrvane"},
    {"Vorlen Lumo", "ZovIdare_VorlenLumo"},
    {"Vorlen Fasko", "ZovIdare_VorlenLumo"},
    {"Vorlen Fasko Sync", "ZovIdare_VorlenLumo"},
    {"Vorlen Pelo Dual", "ZovIdare_VorlenLumo"},
    {"Vorlen Dunel", "ZovIdare_VorlenDunel"},
    {"Vorlen Lumo Kin", "ZovIdare_VorlenLumoKin"},
    {"Vorlen Sibra", "ZovIdare_VorlenSibra"},
    {"Vorlen Ruvo", "ZovIdare_VorlenRuvo"},
    {"Vorlen Dravo", "ZovIdare_VorlenDravo"},
};
// Guards the row count, so adding or dropping a model without updating this number stops the
// build.
static_assert(std::size(kMeterModels) == 17);

constexpr int kDefaultHigh = 180, kDefaultLow = 80, kDefaultHypo = 70;
constexpr int kGenderMale = 1;
// Negative IDs mark the built-in guest provider and guest patient; kHomePatientId is also the
// number of MaxID rows InsertRows reserves.
constexpr int kGuestProviderId = -1, kGuestDefaultPatientId = -2, kHomePatientId = 3;

// Text form used for every date column written here, e.g. "2024-03-05 14:07:09"; the time is shown
// to the second.
QString DateTimeText(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Writes one patient owned by the guest provider. The full name is "first,last", e.g.
// "Guest,Guest". The birth date is 7300 days before today at midnight. The first three targets are
// kept in mg/dL and the last three are the same values converted by MmolFromMg. All five account
// dates get the same stamp.
void InsertPatient(SqliteDb &db, int id, const char *first, const char *last, const QDateTime &now)
{
    const QString full = QString::fromUtf8(first) + u',' + QString::fromUtf8(last);
    const QString stamp = DateTimeText(now);
    db.Exec("INSERT INTO Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName, fBirthDate, "
            "fGender, fAddress, fCity, fState, fPhone, fTarget_hi, fTarget_lo, fTarget_hypo, fTarget_hi2, "
            "fTarget_lo2, fTarget_hypo2, fBf_breakfast, fAf_breakfast, fBf_lunch, fAf_lunch, fBf_dinner, "
            "fAf_dinner, fNight, fCreateDate, fUpdateDate, fLast_transfer_date, fFirst_transfer_date, "
            "fLast_record_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 6, 9, 11, 13, 16, "
            "19, 22, ?, ?, ?, ?, ?)",
            {id,
             kGuestProviderId,
             first,
             last,
             full,
             DateTimeText(QDateTime(now.date().addDays(-7300), QTime(0, 0))),
             kGenderMale,
             kDefaultPatientAddress,
             kDefaultPatientCity,
             kDefaultPatientState,
             kDefaultPatientPhone,
             kDefaultHigh,
             kDefaultLow,
             kDefaultHypo,
             MmolFromMg(kDefaultHigh),
             MmolFromMg(kDefaultLow),
             MmolFromMg(kDefaultHypo),
             stamp,
             stamp,
             stamp,
             stamp,
             stamp});
}

// Writes every fixed row into an already created schema. Each insert has no guard against an
// existing row, so this belongs only to a fresh file and to the transaction that
// BuildDeliveredDatabase opens.
void InsertRows(SqliteDb &db, const QString &adminHash)
{
    const QDateTime now = ClockNow();
    const QString stamp = DateTimeText(now);

    // The default language ID 1033 is the English row of the languages table below. The default
    // driver name carries the same ".so" suffix that the Device_Type rows get. adminHash is empty
    // when no administrator password was given.
    db.Exec("INSERT INTO System_Info (fUnit, fUnitScale, fCom, fDefaultMeterType, fDefaultDll, fDefaultUnit, "
            "fDefaultHighValue, fDefaultLowValue, fDefaultHypoValue, fLastUser, fAdminPassword, "
            "fDefaultlanguageID) VALUES ('mg/dL', 1.0, 'COM1', ?, ?, 'mg/dL', ?, ?, ?, 0, ?, 1033)",
            {"Vorlen Zarnik", "ZovIdare_VorlenZarnik.so", kDefaultHigh, kDefaultLow, kDefaultHypo, adminHash});

    // One Device_Type row per kMeterModels entry, all sharing the same meter range. Several models
    // point at the same driver file base.
    for (const MeterModel &m : kMeterModels)
        db.Exec("INSERT INTO Device_Type (fName, fDllName, fRangeHi, fRangeLow) VALUES (?, ?, ?, ?)",
                {m.Name, QString::fromLatin1(m.FileBase) + QStringLiteral(".so"), kMeterRangeHigh, kMeterRangeLow});

    const std::pair<const char *, const char *> baseInfo[] = {
        {baseinfo::Gender, "Male"},
        {baseinfo::Gender, "Female"},
        {baseinfo::Unit, "mg/dL"},
        {baseinfo::Unit, "mmol/L"},
        {baseinfo::ChooseDate, "All"},
        {baseinfo::ChooseDate, "Since Last Download"},
        {baseinfo::ChooseDate, "Last 7 days"},
        {baseinfo::ChooseDate, "Last 14 days"},
        {baseinfo::ChooseDate, "Last 30 days"},
        {baseinfo::ChooseDate, "Last 60 days"},
        {baseinfo::ChooseDate, "Last 90 days"},
        {baseinfo::ChooseDate, "Custom"},
    };
    // IDs run 1 to 12 in table order, so lists and values keep their order when sorted by fID.
    int baseId = 1;
    for (const auto &[list, value] : baseInfo)
        db.Exec("INSERT INTO Base_Info (fID, fName, fValue) VALUES (?, ?, ?)", {baseId++, list, value});

    const std::pair<int, const char *> languages[] = {
        {1033, "English"},    {1035, "Suomi"},     {1036, "Français"}, {1046, "Português (Brasil)"},
        {2052, "中文(简体)"}, {2070, "Português"}, {2077, "Svenska"},
    };
    for (const auto &[id, name] : languages)
        db.Exec("INSERT INTO LanguageConst (LanguageID, LanguageName) VALUES (?, ?)", {id, QString::fromUtf8(name)});

    // Slot types are numbered from 1 in the order of kSlotNames. The value types (1 to 3) and
    // statuses (1 to 2) below follow the same rule.
    for (size_t i = 0; i < kSlotNames.size(); ++i)
        db.Exec("INSERT INTO Result_Slot_Type (fSlotType, fSlotText) VALUES (?, ?)", {int(i) + 1, kSlotNames[i]});
    const char *valueTypes[] = {"Normal", "Control Solution", "Flagged"};
    for (int i = 0; i < 3; ++i)
        db.Exec("INSERT INTO Result_Value_Type (fValueType, fValueTypeText, fValueTypeBase) VALUES (?, ?, ?)",
                {i + 1, valueTypes[i], valueTypes[i]});
    const char *statuses[] = {"Counted", "Not Counted"};
    for (int i = 0; i < 2; ++i)
        db.Exec("INSERT INTO Result_Value_Status (fValueStatus, fValueStatusText) VALUES (?, ?)", {i + 1, statuses[i]});

    // The IDs given out here come from the ID generator, so later IDs never meet them.
    for (int i = 0; i < kHomePatientId; ++i)
        db.Exec("INSERT INTO MaxID (fNotUsed) VALUES (1)");
    // The guest provider has an empty password and the negative ID kGuestProviderId. It must exist
    // before InsertPatient refers to it through fProviderID.
    db.Exec("INSERT INTO Provider_Info (fID, fLastName, fFirstName, fFullName, fPassword, fCreateDate, "
            "fUpdateDate, fLast_transfer_date, fFirst_transfer_date, fGender) VALUES (?, 'Guest', 'Guest', "
            "'Guest,Guest', '', ?, ?, ?, ?, ?)",
            {kGuestProviderId, stamp, stamp, stamp, stamp, kGenderMale});
    InsertPatient(db, kGuestDefaultPatientId, "Guest", "Guest", now);
    InsertPatient(db, kHomePatientId, "Home", "Home", now);
}

// The database engine keeps the mode of an existing file (and gives its journal the same), so the
// file is made owner-only before the engine opens it, never readable by others for a moment.
bool CreateOwnerOnly(const QString &path)
{
    // O_EXCL makes this fail if the file already exists, and 0600 grants read and write to the
    // owner alone. The descriptor is closed at once because only the file's existence and mode are
    // needed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

bool BuildDeliveredDatabase(const QString &path, const QString &password, QString *error, const QString &adminPassword)
{
    // Reports a failure and returns false; error may be null, in which case only the result tells.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // An existing file is never overwritten or opened.
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 already exists").arg(path));
    // Without an administrator password the login window asks for one the first time its
    // administrator tab is used.
    if (const qsizetype length = adminPassword.trimmed().size(); length != 0 && (length < 2 || length > 20))
        return fail(QStringLiteral("the administrator password must have 2 to 20 characters"));
    // The database is written under "<path>.part", so path itself only ever appears as a complete
    // database.
    const QString temp = path + QStringLiteral(".part");
    // Removes a leftover from an earlier interrupted build; otherwise the exclusive create below
    // would fail.
    QFile::remove(temp);
    if (!CreateOwnerOnly(temp))
        return fail(QStringLiteral("cannot create %1").arg(temp));
    try {
        {
            SqliteDb db;
            if (!db.Open(temp, password.toUtf8(), SqliteDb::OpenMode::CreateIfMissing))
                throw DatabaseError(db.LastError());
            SqlTransaction transaction(db);
            for (const char *statement : SchemaStatements())
                db.Exec(QString::fromLatin1(statement));
            // The same trimmed text is checked above and hashed here, e.g. " secret " is stored as
            // the hash of "secret"; a password that is only spaces counts as none.
            InsertRows(db, adminPassword.trimmed().isEmpty() ? QString() : HashPassword(adminPassword.trimmed()));
            transaction.Commit();
        }
        // QFile::rename does not overwrite, so a file created at path after the check above makes
        // this fail, and the temporary copy is then removed.
        if (!QFile::rename(temp, path)) {
            QFile::remove(temp);
            return fail(QStringLiteral("cannot rename %1 to %2").arg(temp, path));
        }
        return true;
    } catch (const DatabaseError &e) {
        QFile::remove(temp);
        return fail(e.Message());
    } catch (const PasswordHashError &e) {
        QFile::remove(temp);
        return fail(QString::fromLatin1(e.what()));
    }
}

} // namespace vmk
