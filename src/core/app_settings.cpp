/*
 * Works out the program folder, the per-user debug folder and the data folder, and makes the
 * per-user folder private. It then loads APP.INI from the data folder into GlobalOption, and two
 * savers write single keys back to it. InitAppPaths must run first, because AppIniFileName builds
 * on DataRoot, which InitAppPaths sets before it calls ReadAppIni. Paths pass to and from the
 * platform layer in the file-system encoding through Local and FromLocal.
 */
#include "core/app_settings.h"

#include "core/debug_log.h"
#include "core/globals.h"
#include "core/number_routines.h"
#include "core/ui_services.h"
#include "platform/app_paths.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace vmk {

namespace {

// A default-constructed option set, read only for its DisableColor, which is the fallback when
// APP.INI holds an unreadable colour.
const TGlobalOption kDefaults;

// Converts to the file-system's 8-bit encoding that the platform and ini routines take; FromLocal
// below is the inverse.
std::string Local(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

QString FromLocal(const std::string &text)
{
    return QFile::decodeName(QByteArray::fromStdString(text));
}

// Adds a '/' only when one is missing, so "/a" and "/a/" both become "/a/".
QString WithSlash(QString path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// Picture names written for the other platform's separator still name the same files here.
QString PictureName(const IniFile &ini, const char *key, const char *def)
{
    QString name = QString::fromUtf8(ini.ReadString("APPEARANCE", key, def));
    name.replace('\\', '/');
    return name;
}

// The key holds tenths as an integer, so the default 333 gives 33.3 and 11 gives 1.1.
float Tenths(const IniFile &ini, const char *key, int def)
{
    return static_cast<float>(ini.ReadInteger("METERS", key, def)) / 10.0f;
}

} // namespace

QString AppIniFileName()
{
    return DataRoot + QStringLiteral("/APP.INI");
}

void InitAppPaths()
{
    AppPath = WithSlash(FromLocal(paths::ProgramFolder()));

    QString base = FromLocal(paths::PerUserDataFolder());
    // A blank per-user folder falls back to the program folder, so the debug folder is then made
    // under the program folder.
    if (base.trimmed().isEmpty())
        base = AppPath;
    const QString debugFolderName = WithSlash(base) + QStringLiteral("VorlenDMS");
    DebugPath = WithSlash(debugFolderName);
    DataRoot = FromLocal(paths::DataRootFor(Local(AppPath)));

    // The per-user folder holds the debug log and the meter logs with every reading: only its
    // user may enter it. A fresh account may lack its parents too.
    mode_t closedFrom = 0;
    // closedFrom stays 0 when the folder was already private; otherwise it receives the mode the
    // folder had, which is logged in octal.
    if (!MakePrivateFolder(Local(DebugPath), &closedFrom)) {
        // errno is read at once, before any further call can overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        Ui().MessageBox(QStringLiteral("Error in create folder ") + debugFolderName + QStringLiteral("\r\n") + reason,
                        QStringLiteral("Warning"), MsgIcon::None, MsgButtons::Ok);
    } else if (closedFrom != 0) {
        // Files others may have put there meanwhile are refused one by one as they are opened.
        WriteDebugLog(QStringLiteral("The per-user folder %1 was open to other users (mode %2); it is closed to them")
                          .arg(debugFolderName, QString::number(closedFrom, 8)));
    }
    // Read last, since AppIniFileName depends on the DataRoot set above.
    ReadAppIni();
}

void ReadAppIni()
{
    const IniFile ini(Local(AppIniFileName()));
    TGlobalOption &o = GlobalOption;
    o.Title = QString::fromUtf8(ini.ReadString("APPEARANCE", "Title", "Vorlen Diabetes Management Software"));
    o.IconFile = PictureName(ini, "Icon", "Image/OrmetLogo.ico");
    o.LogoFile = PictureName(ini, "Logo", "Image/OrmetLogo.bmp");
    o.BackgroundFile = PictureName(ini, "Background", "Image/MainbkGround.jpg");

    const QString colour = QString::fromUtf8(ini.ReadString("APPEARANCE", "DisableColor", "F0F0F0"));
    // An unparsable value only leaves a log line and the default colour; the user sees no dialog.
    if (const auto bgr = HexStrToColor(colour)) {
        o.DisableColor = *bgr;
    } else {
        o.DisableColor = kDefaults.DisableColor;
        WriteDebugLog(QStringLiteral("APP.INI: DisableColor \"") + colour +
                      QStringLiteral("\" is not six hexadecimal digits; the default colour is used"));
    }

    // The whole-number limits are kept as float, while the ...1 limits below are stored in tenths.
    o.MaxHi = static_cast<float>(ini.ReadInteger("METERS", "MaxHi", kMeterRangeHigh));
    o.MinHi = static_cast<float>(ini.ReadInteger("METERS", "MinHi", kMeterRangeLow));
    o.MaxLow = static_cast<float>(ini.ReadInteger("METERS", "MaxLow", kMeterRangeHigh));
    o.MinLow = static_cast<float>(ini.ReadInteger("METERS", "MinLow", kMeterRangeLow));
    o.MaxHi1 = Tenths(ini, "MaxHi1", 333);
    o.MinHi1 = Tenths(ini, "MinHi1", 11);
    o.MaxLow1 = Tenths(ini, "MaxLow1", 333);
    o.MinLow1 = Tenths(ini, "MinLow1", 11);
    o.LanguageID = ini.ReadInteger("LANGUAGE", "LanguageID", 1033);
    o.FirstStart = ini.ReadBool("STARTUP", "First", true);
}

bool SaveLanguageId(QString *error)
{
    IniFile ini(Local(AppIniFileName()));
    // Only this one key is written; on failure the reason goes to the debug log and, when error is
    // non-null, to the caller.
    if (ini.WriteInteger("LANGUAGE", "LanguageID", GlobalOption.LanguageID))
        return true;
    const QString reason = QStringLiteral("Cannot write LanguageID to ") + AppIniFileName() + QStringLiteral(": ") +
                           QString::fromLocal8Bit(ini.WriteError().c_str());
    WriteDebugLog(reason);
    if (error)
        *error = reason;
    return false;
}

bool SaveFirstStart()
{
    IniFile ini(Local(AppIniFileName()));
    // Unlike SaveLanguageId, the reason reaches only the debug log and never the caller.
    if (ini.WriteBool("STARTUP", "First", GlobalOption.FirstStart))
        return true;
    WriteDebugLog(QStringLiteral("Cannot write First to ") + AppIniFileName() + QStringLiteral(": ") +
                  QString::fromLocal8Bit(ini.WriteError().c_str()));
    return false;
}

} // namespace vmk
