#define SQLITE_HAS_CODEC 1
#include "data/delivered_database.h"

#include "data/schema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <sqlite3.h>
#include <initializer_list>
#include <iterator>
#include <stdexcept>

namespace vmk {
namespace {

struct MeterModel {
    const char *Name;
    const char *FileBase;
};

// The meter models offered, with the file base of the driver that serves each.
constexpr MeterModel kMeterModels[] = {
    {"Vorlen Tavin", "ZovIdare_VorlenTavin"},       {"Vorlen Tavin II", "ZovIdare_VorlenTavinII"},
    {"Vorlen Xevo", "ZovIdare_VorlenXevo"},         {"Vorlen Merok", "ZovIdare_VorlenMerok"},
    {"Vorlen Solix", "ZovIdare_VorlenSolix"},       {"Vorlen Zarnik", "ZovIdare_VorlenZarnik"},
    {"Vorlen Zarnik Kin", "ZovIdare_VorlenZarnikKin"}, {"Vorlen Orvane", "ZovIdare_VorlenOrvane"},
    {"Vorlen Lumo", "ZovIdare_VorlenLumo"},         {"Vorlen Fasko", "ZovIdare_VorlenLumo"},
    {"Vorlen Fasko Sync", "ZovIdare_VorlenLumo"},   {"Vorlen Pelo Dual", "ZovIdare_VorlenLumo"},
    {"Vorlen Dunel", "ZovIdare_VorlenDunel"},       {"Vorlen Lumo Kin", "ZovIdare_VorlenLumoKin"},
    {"Vorlen Sibra", "ZovIdare_VorlenSibra"},       {"Vorlen Ruvo", "ZovIdare_VorlenRuvo"},
    {"Vorlen Dravo", "ZovIdare_VorlenDravo"},
};
static_assert(std::size(kMeterModels) == 17);

constexpr int kDefaultHigh = 180, kDefaultLow = 80, kDefaultHypo = 70;
constexpr int kGenderMale = 1;
constexpr int kGuestProviderId = -1, kGuestDefaultPatientId = -2, kHomePatientId = 3;

class Database {
public:
    explicit Database(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            Fail("cannot create the file");
    }
    ~Database() { sqlite3_close(db_); }

    void Key(const QString &password)
    {
        const QByteArray key = password.toUtf8();
        if (sqlite3_key(db_, key.constData(), int(key.size())) != SQLITE_OK)
            Fail("cannot set the key");
    }

    void Exec(const char *sql, std::initializer_list<QVariant> values = {})
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            Fail(sql);
        int i = 1;
        for (const QVariant &v : values)
            Bind(stmt, i++, v);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            Fail(sql);
    }

private:
    void Bind(sqlite3_stmt *stmt, int i, const QVariant &v)
    {
        if (v.isNull()) {
            sqlite3_bind_null(stmt, i);
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(stmt, i, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(stmt, i, v.toDouble());
        } else {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
    }

    [[noreturn]] void Fail(const char *what)
    {
        throw std::runtime_error(std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
    }

    sqlite3 *db_ = nullptr;
};

QString DateTimeText(const QDateTime &t) { return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

void InsertPatient(Database &db, int id, const char *first, const char *last, const QDateTime &now)
{
    const QString full = QString::fromUtf8(first) + u',' + QString::fromUtf8(last);
    const QString stamp = DateTimeText(now);
    db.Exec("INSERT INTO Patient_Info (fID, fProviderID, fFirstName, fLastName, fFullName, fBirthDate, "
            "fGender, fAddress, fCity, fState, fPhone, fTarget_hi, fTarget_lo, fTarget_hypo, fTarget_hi2, "
            "fTarget_lo2, fTarget_hypo2, fBf_breakfast, fAf_breakfast, fBf_lunch, fAf_lunch, fBf_dinner, "
            "fAf_dinner, fNight, fCreateDate, fUpdateDate, fLast_transfer_date, fFirst_transfer_date, "
            "fLast_record_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 6, 9, 11, 13, 16, "
            "19, 22, ?, ?, ?, ?, ?)",
            {id, kGuestProviderId, first, last, full, DateTimeText(now.addDays(-7300)), kGenderMale,
             kDefaultPatientAddress, kDefaultPatientCity, kDefaultPatientState, kDefaultPatientPhone,
             kDefaultHigh, kDefaultLow, kDefaultHypo, kDefaultHigh / 18.0, kDefaultLow / 18.0,
             kDefaultHypo / 18.0, stamp, stamp, stamp, stamp, stamp});
}

void InsertRows(Database &db)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = DateTimeText(now);

    db.Exec("INSERT INTO System_Info (fUnit, fUnitScale, fCom, fDefaultMeterType, fDefaultDll, fDefaultUnit, "
            "fDefaultHighValue, fDefaultLowValue, fDefaultHypoValue, fLastUser, fAdminPassword, "
            "fDefaultlanguageID) VALUES ('mg/dL', 1.0, 'COM1', ?, ?, 'mg/dL', ?, ?, ?, 0, '', 1033)",
            {"Vorlen Zarnik", "ZovIdare_VorlenZarnik.so", kDefaultHigh, kDefaultLow, kDefaultHypo});

    for (const MeterModel &m : kMeterModels)
        db.Exec("INSERT INTO Device_Type (fName, fDllName, fRangeHi, fRangeLow) VALUES (?, ?, 600, 20)",
                {m.Name, QString::fromLatin1(m.FileBase) + QStringLiteral(".so")});

    const std::pair<const char *, const char *> baseInfo[] = {
        {baseinfo::Gender, "Male"},           {baseinfo::Gender, "Female"},
        {baseinfo::Unit, "mg/dL"},            {baseinfo::Unit, "mmol/L"},
        {baseinfo::ChooseDate, "All"},        {baseinfo::ChooseDate, "Since Last Download"},
        {baseinfo::ChooseDate, "Last 7 days"}, {baseinfo::ChooseDate, "Last 14 days"},
        {baseinfo::ChooseDate, "Last 30 days"}, {baseinfo::ChooseDate, "Last 60 days"},
        {baseinfo::ChooseDate, "Last 90 days"}, {baseinfo::ChooseDate, "Custom"},
    };
    int baseId = 1;
    for (const auto &[list, value] : baseInfo)
        db.Exec("INSERT INTO Base_Info (fID, fName, fValue) VALUES (?, ?, ?)", {baseId++, list, value});

    const std::pair<int, const char *> languages[] = {
        {1033, "English"}, {1035, "Suomi"},      {1036, "Français"}, {1046, "Português (Brasil)"},
        {2052, "中文(简体)"}, {2070, "Português"}, {2077, "Svenska"},
    };
    for (const auto &[id, name] : languages)
        db.Exec("INSERT INTO LanguageConst (LanguageID, LanguageName) VALUES (?, ?)", {id, QString::fromUtf8(name)});

    const char *slotNames[] = {"Before Breakfast", "After Breakfast", "Before Lunch", "After Lunch",
                           "Before Dinner",    "After Dinner",    "Night"};
    for (int i = 0; i < 7; ++i)
        db.Exec("INSERT INTO Result_Slot_Type (fSlotType, fSlotText) VALUES (?, ?)", {i + 1, slotNames[i]});
    const char *valueTypes[] = {"Normal", "Control Solution", "Flagged"};
    for (int i = 0; i < 3; ++i)
        db.Exec("INSERT INTO Result_Value_Type (fValueType, fValueTypeText, fValueTypeBase) VALUES (?, ?, ?)",
                {i + 1, valueTypes[i], valueTypes[i]});
    const char *statuses[] = {"Counted", "Not Counted"};
    for (int i = 0; i < 2; ++i)
        db.Exec("INSERT INTO Result_Value_Status (fValueStatus, fValueStatusText) VALUES (?, ?)",
                {i + 1, statuses[i]});

    // The IDs given out here come from the ID generator, so later IDs never meet them.
    for (int i = 0; i < kHomePatientId; ++i)
        db.Exec("INSERT INTO MaxID (fNotUsed) VALUES (1)");
    db.Exec("INSERT INTO Provider_Info (fID, fLastName, fFirstName, fFullName, fPassword, fCreateDate, "
            "fUpdateDate, fLast_transfer_date, fFirst_transfer_date, fGender) VALUES (?, 'Guest', 'Guest', "
            "'Guest,Guest', '', ?, ?, ?, ?, ?)",
            {kGuestProviderId, stamp, stamp, stamp, stamp, kGenderMale});
    InsertPatient(db, kGuestDefaultPatientId, "Guest", "Guest", now);
    InsertPatient(db, kHomePatientId, "Home", "Home", now);
}

} // namespace

bool BuildDeliveredDatabase(const QString &path, const QString &password, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 already exists").arg(path));
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    try {
        {
            Database db(temp);
            db.Key(password);
            db.Exec("BEGIN");
            for (const char *statement : SchemaStatements())
                db.Exec(statement);
            InsertRows(db);
            db.Exec("COMMIT");
        }
        if (!QFile::rename(temp, path)) {
            QFile::remove(temp);
            return fail(QStringLiteral("cannot rename %1 to %2").arg(temp, path));
        }
        return true;
    } catch (const std::exception &e) {
        QFile::remove(temp);
        return fail(QString::fromUtf8(e.what()));
    }
}

} // namespace vmk
