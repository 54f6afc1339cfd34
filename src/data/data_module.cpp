/*
 * Holds the application's database connection and its standing queries, and loads the global
 * settings from them. Construction makes the first instance the global DM and prepares the
 * queries. It then reads the locale's number formats, opens the debug log, installs the translator
 * and opens the database, asking the application to quit if the open fails. Opening closes any
 * earlier connection, connects with the stored password, adds the readings indexes where possible,
 * opens the queries and reads System_Info into GlobalOption and CurrentOperator. Destruction
 * closes these in reverse order.
 */
#include "data/data_module.h"
#include "data/readings_import.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/number_routines.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "core/variant_conv.h"
#include "data/database_messages.h"
#include "data/database_password.h"
#include "data/password_hash.h"
#include "data/schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <exception>

namespace vmk {

TDM *DM = nullptr;

namespace {

// The message of any error; a database error keeps its text exactly.
QString ErrorText(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DatabaseError *>(&e))
        return db->Message();
    return QString::fromUtf8(e.what());
}

// The debug log always gets the reason; the box only in a language that has its own text.
void ShowDatabaseMessage(const std::optional<DatabaseMessage> &m, const QString &logText)
{
    WriteDebugLog(logText);
    if (m)
        Ui().MessageBox(m->Text, m->Caption, MsgIcon::Error, MsgButtons::Ok);
}

} // namespace

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    // Only the first instance becomes the global DM, and the destructor clears DM only while it
    // still points to this one.
    if (!DM)
        DM = this;
    SetUpQueries();
    DataModuleCreate();
}

TDM::~TDM()
{
    DataModuleDestroy();
    if (DM == this)
        DM = nullptr;
}

void TDM::DataModuleCreate()
{
    ReadLocaleNumberSeparators(QLocale::system());
    ReadLocaleFormats();
    const QString decimal = QLocale::system().decimalPoint();
    // Only a single ASCII character is kept: a system "," becomes ',', and anything longer or
    // non-ASCII falls back to '.'.
    UserDecimalSeparator = decimal.size() == 1 && decimal[0].unicode() < 0x80 ? decimal[0].toLatin1() : '.';
    OpenDebugLog();
    SetTranslator([this](const QString &text) { return LanMan.Translate(text); });
    // The language path is set only after the database opened; on failure the application is told
    // to quit instead.
    if (OpenDatabase(DataRoot + QStringLiteral("/data/data1.dat"))) {
        LanMan.SetLanguagePath(AppPath);
    } else {
        WriteDebugLog(QStringLiteral("Error in Open Database!"));
        QuitRequested = true;
        QCoreApplication::quit();
    }
}

void TDM::DataModuleDestroy()
{
    // A pending provider insert is rolled back and every query is closed before the connection
    // they run on.
    RollBackProviderInsert();
    Dataset *queries[] = {&qryCheckData, &qryCheckDataEntry, &qryProviderData, &qryPatientData, &qryMeters,
                          &qryMetersRec, &QryLogBook,        &qrySlotType,     &qryValueStatus, &qryValueType};
    for (Dataset *q : queries)
        q->Close();
    adoConn.Close();
    // The translator set in DataModuleCreate captures this object, so it is replaced with an empty
    // one here.
    SetTranslator({});
    CloseDebugLog();
}

bool TDM::OpenDatabase(const QString &path)
{
    // A missing file is reported before the current connection is touched, so a connection that is
    // already open stays open.
    if (!QFileInfo(path).isFile()) {
        ShowDatabaseMessage(MissingDatabaseMessage(GlobalOption.LanguageID, path),
                            QStringLiteral("Database File ") + path + QStringLiteral(" doesn't Exist!"));
        return false;
    }
    adoConn.Close();
    try {
        if (!adoConn.Open(path, DatabasePassword().toUtf8()))
            throw DatabaseError(adoConn.LastError());
        // Without the index every download would scan all stored readings; a database that
        // refuses it still works, only slower.
        if (QString why; !EnsureDuplicateIndex(adoConn, &why))
            WriteDebugLog(QStringLiteral("Cannot add the readings index: ") + why);
        if (QString why; !EnsureReadingsOrderIndex(adoConn, &why))
            WriteDebugLog(QStringLiteral("Cannot add the readings order index: ") + why);
        OpenQueries();
        WriteDebugLog(QStringLiteral("Connect to Database ") + path);
        ReadSystemSettings();
    } catch (const std::exception &e) {
        // An exception from any step above, OpenQueries and ReadSystemSettings included, is
        // reported here and makes the open count as failed.
        ShowDatabaseMessage(ConnectFailureMessage(GlobalOption.LanguageID, path, ErrorText(e)),
                            QStringLiteral("Cannot Connect to the Database ") + path + u' ' + ErrorText(e));
        return false;
    }
    return true;
}

void TDM::OpenQueries()
{
    // The ProviderID parameter takes CurrentOperator's value at this moment and has to be set
    // before qryCheckData opens.
    qryCheckData.ParamByName(QStringLiteral("ProviderID")).SetValue(CurrentOperator.ProviderID);
    // The lookup fields of the readings read these three.
    qrySlotType.Open();
    qryValueStatus.Open();
    qryValueType.Open();
    qryCheckData.Open();
    qryCheckDataEntry.Open();
    qryPatientData.Open();
    qryProviderData.Open();
}

void TDM::ReadSystemSettings()
{
    Dataset info(&adoConn);
    info.SetSQL(QStringLiteral("Select * from System_Info"));
    info.Open();
    // Without a System_Info row the earlier settings stay in place; the meter ranges below are
    // read either way.
    if (!info.IsEmpty()) {
        TMeterSetting &m = GlobalOption.MeterSetting;
        m.UnitText = info.FieldByName(col::fUnit).AsString();
        m.UnitScale = float(info.FieldByName(col::fUnitScale).AsFloat());
        m.DefaultMeterType = info.FieldByName(col::fDefaultMeterType).AsString();
        m.DefaultDll = info.FieldByName(col::fDefaultDll).AsString();
        m.DefaultUnit = info.FieldByName(col::fDefaultUnit).AsString();
        m.DefaultHighValue = VariantToInt(info.FieldByName(col::fDefaultHighValue).Value());
        m.DefaultLowValue = VariantToInt(info.FieldByName(col::fDefaultLowValue).Value());
        m.DefaultHypoValue = VariantToInt(info.FieldByName(col::fDefaultHypoValue).Value());
        CurrentOperator.LastUser = VariantToInt(info.FieldByName(col::fLastUser).Value());
        CurrentOperator.AdminPassword = info.FieldByName(col::fAdminPassword).AsString();
    }
    info.Close();
    const QString &model = GlobalOption.MeterSetting.DefaultMeterType;
    // The ranges come from the Device_Type row whose fName is the default meter model.
    GlobalOption.MeterSetting.RangeHi = RangeOfModel(col::fRangeHi, model, kMeterRangeHigh);
    GlobalOption.MeterSetting.RangeLow = RangeOfModel(col::fRangeLow, model, TMeterSetting().RangeLow);
}

int32_t TDM::RangeOfModel(const char *field, const QString &model, int32_t fallback)
{
    QVariant value;
    LookupValue(QLatin1String(field), QLatin1String(tbl::Device_Type), value, QStringLiteral("fName = ?"), {model});
    const int32_t range = VariantToInt(value);
    // A value not above 0 gives the fallback; for example, a stored fRangeHi of 0 yields
    // kMeterRangeHigh.
    return range > 0 ? range : fallback;
}

int TDM::ExecSQL(const QString &statement, const QVariantList &values)
{
    return adoConn.Exec(statement, values);
}

LookupStatus TDM::LookupValue(const QString &field, const QString &table, QVariant &value, const QString &condition,
                              const QVariantList &values)
{
    // A blank field, table or condition skips the query and leaves value untouched.
    if (TrimBlanks(field).isEmpty() || TrimBlanks(table).isEmpty() || TrimBlanks(condition).isEmpty())
        return LookupStatus::Skipped;
    try {
        // Field and table are spliced into the statement text, so they are checked as identifiers;
        // the condition is spliced as given and its ? placeholders take the values.
        CheckSqlIdentifier(field, "field");
        CheckSqlIdentifier(table, "table");
        const std::optional<QVariant> found =
            adoConn.QueryValue(QStringLiteral("Select %1 From %2 Where %3").arg(field, table, condition), values);
        value = found ? *found : QVariant();
        return found ? LookupStatus::Found : LookupStatus::NoRow;
    } catch (const std::exception &e) {
        WriteDebugLog(ErrorText(e));
        // On failure the caller gets an empty string rather than a null variant, and the reason
        // goes to the debug log.
        value = QString();
        return LookupStatus::Failed;
    }
}

int32_t TDM::NewID()
{
    // Each call inserts a row into MaxID and returns that row's ID; errors are not caught here.
    adoConn.Exec(QStringLiteral("INSERT INTO MaxID(fNotUsed) VALUES(1)"));
    return int32_t(adoConn.LastInsertRowId());
}

bool TDM::CheckProviderPassword(const QString &fullName, const QString &password)
{
    try {
        const std::optional<QVariant> stored =
            adoConn.QueryValue(QStringLiteral("Select fPassword from Provider_Info where fFullName = ?"), {fullName});
        // A provider name with no row gives false, as does a database error; other exceptions are
        // not caught here.
        return stored && VerifyPassword(password, stored->toString());
    } catch (const DatabaseError &e) {
        WriteDebugLog(e.Message());
        return false;
    }
}

bool TDM::CheckAdminPassword(const QString &password) const
{
    // Blanks around the entered password are trimmed before it is checked against the stored hash.
    return VerifyPassword(TrimBlanks(password), CurrentOperator.AdminPassword);
}

} // namespace vmk
