#include "core/feedback_mail.h"

#include "core/app_settings.h"
#include "core/debug_log.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/qel_pak.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "platform/ini_file.h"

#include <QFile>
#include <QUrlQuery>
#include <exception>

namespace vmk {
namespace {

QString DebugFile(const char *name)
{
    return DebugPath + QLatin1String(name);
}

// A query value with every character outside the unreserved set percent-encoded, so that "&",
// "=", "?", "#" and "+" in a translated text stay part of the text.
QString EncodedValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void ReportFailure(FeedbackResult result)
{
    if (result == FeedbackResult::NoMailProgram)
        ShowErrorMsg(QStringLiteral("Sent Email failed! Make sure Email Application is installed!"));
    else if (result == FeedbackResult::Failed)
        Ui().MessageBox(GetLangStr("Sent Email failed!"), GetLangStr("Warning"), MsgIcon::Question, MsgButtons::Ok);
}

FeedbackResult Open(const QUrl &link)
{
    return Ui().OpenUrl(link) ? FeedbackResult::Opened : FeedbackResult::NoMailProgram;
}

bool MakeCopies(const DatabaseCopier &copyDatabase)
{
    QString error;
    if (!CopyOwnerOnly(DebugLogFileName(), DebugFile("vmkdbg.dbg"), error)) {
        WriteDebugLog(QStringLiteral("Send Email ") + error);
        return false;
    }
    if (!copyDatabase) {
        WriteDebugLog(QStringLiteral("Send Email no database to copy"));
        return false;
    }
    if (!copyDatabase(DebugFile("data1.dbg"), error)) {
        WriteDebugLog(QStringLiteral("Send Email ") + error);
        return false;
    }
    return true;
}

FeedbackResult PackAndOpen(TqelPak &pak)
{
    try {
        pak.AddFile(DebugFile("vmkdbg.dbg"), QStringLiteral("vmk.dbg"), 0);
        pak.AddFile(DebugFile("data1.dbg"), QStringLiteral("data1.dat"), 0);
        for (const QString &log : MeterLogNames())
            pak.AddFile(DebugPath + log, log, 0);
        pak.Compact();
        const QString body = GetLangStr("Please attach the following data file to this email for debugging purposes.") +
                             u' ' + DebugFile("debug.pak");
        return Open(BuildMailLink(SupportAddress(), GetLangStr("Feedback"), body));
    } catch (const std::exception &e) {
        WriteDebugLog(QStringLiteral("Send Email ") + QString::fromLocal8Bit(e.what()));
        return FeedbackResult::Failed;
    }
}

} // namespace

QString SupportAddressFrom(const QString &iniFileName)
{
    const IniFile ini(QFile::encodeName(iniFileName).toStdString());
    const QString value = QString::fromStdString(ini.ReadString("FEEDBACK", "SupportAddress", "")).trimmed();
    return value.isEmpty() ? QString::fromLatin1(kDefaultSupportAddress) : value;
}

QString SupportAddress()
{
    return SupportAddressFrom(AppIniFileName());
}

QUrl BuildMailLink(const QString &address, const QString &subject, const QString &body)
{
    QUrl link;
    link.setScheme(QStringLiteral("mailto"));
    link.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), EncodedValue(subject));
    query.addQueryItem(QStringLiteral("body"), EncodedValue(body));
    link.setQuery(query);
    return link;
}

const QStringList &MeterLogNames()
{
    static const QStringList names = {
        "ZovIdare_VorlenXevo.log",    "ZovIdare_VorlenOrvane.log",    "ZovIdare_VorlenTavin.log",
        "ZovIdare_VorlenTavinII.log", "ZovIdare_VorlenZarnikKin.log", "ZovIdare_VorlenZarnik.log",
        "ZovIdare_VorlenSolix.log",   "ZovIdare_VorlenMerok.log",     "ZovIdare_VorlenDunel.log",
        "ZovIdare_VorlenLumo.log",    "ZovIdare_VorlenLumoKin.log",   "ZovIdare_VorlenSibra.log",
        "ZovIdare_VorlenRuvo.log",    "ZovIdare_VorlenDravo.log",
    };
    return names;
}

bool CopyOwnerOnly(const QString &source, const QString &destination, QString &error)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(source, input.errorString());
        return false;
    }
    try {
        std::unique_ptr<QFile> output = OpenOwnerOnlyFile(destination);
        if (!output->resize(0))
            throw PakError(output->errorString().toStdString());
        while (!input.atEnd()) {
            const QByteArray chunk = input.read(64 * 1024);
            if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
                throw PakError(input.errorString().toStdString());
            WriteExactly(*output, chunk.constData(), chunk.size());
        }
        if (!output->flush())
            throw PakError(output->errorString().toStdString());
    } catch (const PakError &e) {
        error = QStringLiteral("cannot copy %1: %2").arg(source, QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

FeedbackResult SendFeedbackMail(const DatabaseCopier &copyDatabase)
{
    const QString archive = DebugFile("debug.pak");
    if (QFile::exists(archive))
        QFile::remove(archive);
    TqelPak pak(nullptr, archive);
    FeedbackResult result;
    if (MakeCopies(copyDatabase)) {
        result = PackAndOpen(pak);
    } else {
        result = Open(BuildMailLink(SupportAddress(), QStringLiteral("Feedback"), QStringLiteral("Hi")));
    }
    ReportFailure(result);
    return result;
}

} // namespace vmk
