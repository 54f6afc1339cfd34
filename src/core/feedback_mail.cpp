/*
 * Builds a feedback mail. It copies the debug log and the open database into the debug folder,
 * packs them with the meter logs into debug.pak, and opens a mailto link to the address named in
 * APP.INI. The archive is first written to debug.pak.part and renamed to debug.pak only after it
 * has been synced, so debug.pak is never partial. When the copies fail the mail still opens but
 * without the archive note; when packing fails no mail opens. Each failure is logged and shown to
 * the user.
 */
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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace vmk {
namespace {

// The name is appended directly, so DebugPath must already end with '/'.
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

QString SystemError()
{
    // Reads errno, so call it straight after the failing system call.
    return QString::fromLocal8Bit(std::strerror(errno));
}

// "The feedback archive could not be made." with the reason, as one translated text.
QString ArchiveFailure(const QString &reason)
{
    return GetLangStr("The feedback archive could not be made.") + QStringLiteral("\r\n") + reason;
}

// Opened shows nothing; NoMailProgram shows an untranslated error and Failed shows a translated
// warning.
void ReportFailure(FeedbackResult result)
{
    if (result == FeedbackResult::NoMailProgram)
        ShowErrorMsg(QStringLiteral("Sent Email failed! Make sure Email Application is installed!"));
    else if (result == FeedbackResult::Failed)
        Ui().MessageBox(GetLangStr("Sent Email failed!"), GetLangStr("Warning"), MsgIcon::Question, MsgButtons::Ok);
}

FeedbackResult Open(const QUrl &link)
{
    // A false from OpenUrl is reported as a missing mail program.
    return Ui().OpenUrl(link) ? FeedbackResult::Opened : FeedbackResult::NoMailProgram;
}

// The two copies to pack; false with the reason when either could not be made.
bool MakeCopies(const DatabaseCopier &copyDatabase, QString &error)
{
    // The log is copied first, so a missing database copier is reported only after vmkdbg.dbg has
    // already been written.
    if (!CopyOwnerOnly(DebugLogFileName(), DebugFile("vmkdbg.dbg"), error))
        return false;
    if (!copyDatabase) {
        error = GetLangStr("There is no open database to copy.");
        return false;
    }
    return copyDatabase(DebugFile("data1.dbg"), error);
}

// Syncs the finished archive and gives it its name, so that debug.pak is never a partial file
// (a write stopped half-way leaves only the temporary file).
void PutInPlace(const QString &temp, const QString &target)
{
    const QByteArray name = QFile::encodeName(temp);
    // Opened read-only only so that its data can be fsynced before the rename.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const QString reason = SystemError();
        if (fd >= 0)
            ::close(fd);
        throw PakError(reason.toStdString());
    }
    ::close(fd);
    // On POSIX, rename replaces an existing target in one step, so debug.pak is either absent or
    // whole.
    if (std::rename(name.constData(), QFile::encodeName(target).constData()) != 0)
        throw PakError(SystemError().toStdString());
}

void Pack(const QString &temp, const QString &target)
{
    {
        // The inner scope ends the packer's lifetime before the sync and rename below.
        TqelPak pak(nullptr, temp);
        pak.AddFile(DebugFile("vmkdbg.dbg"), QStringLiteral("vmk.dbg"), 0);
        pak.AddFile(DebugFile("data1.dbg"), QStringLiteral("data1.dat"), 0);
        // Each meter log is stored in the archive under its bare name.
        for (const QString &log : MeterLogNames())
            pak.AddFile(DebugPath + log, log, 0);
        pak.Compact();
    }
    PutInPlace(temp, target);
}

} // namespace

QString SupportAddressFrom(const QString &iniFileName)
{
    const IniFile ini(QFile::encodeName(iniFileName).toStdString());
    const QString value = QString::fromStdString(ini.ReadString("FEEDBACK", "SupportAddress", "")).trimmed();
    // A blank or whitespace-only value falls back to kDefaultSupportAddress.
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
    // Values are percent-encoded here so that reserved characters stay part of the subject and
    // body.
    query.addQueryItem(QStringLiteral("subject"), EncodedValue(subject));
    query.addQueryItem(QStringLiteral("body"), EncodedValue(body));
    link.setQuery(query);
    return link;
}

const QStringList &MeterLogNames()
{
    // The logs of the Tavin II and Lumo models are not taken.
    static const QStringList names = {
        "ZovIdare_VorlenXevo.log",      "ZovIdare_VorlenOrvane.log", "ZovIdare_VorlenTavin.log",
        "ZovIdare_VorlenZarnikKin.log", "ZovIdare_VorlenZarnik.log", "ZovIdare_VorlenSolix.log",
        "ZovIdare_VorlenMerok.log",     "ZovIdare_VorlenDunel.log",  "ZovIdare_VorlenLumoKin.log",
        "ZovIdare_VorlenSibra.log",     "ZovIdare_VorlenRuvo.log",   "ZovIdare_VorlenDravo.log",
    };
    return names;
}

// Copies in 64 KiB chunks into a file from OpenOwnerOnlyFile, truncating it first so that a longer
// old copy leaves no tail. Each failure becomes a translated message in error, and PakError from
// the helpers is caught here rather than passed on.
bool CopyOwnerOnly(const QString &source, const QString &destination, QString &error)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        error = GetLangStr("Cannot read %1: %2").arg(source, input.errorString());
        return false;
    }
    try {
        std::unique_ptr<QFile> output = OpenOwnerOnlyFile(destination);
        if (!output->resize(0))
            throw PakError(output->errorString().toStdString());
        while (!input.atEnd()) {
            const QByteArray chunk = input.read(64 * 1024);
            // An empty chunk with no error only means the end of the data.
            if (chunk.isEmpty() && input.error() != QFileDevice::NoError)
                throw PakError(input.errorString().toStdString());
            WriteExactly(*output, chunk.constData(), chunk.size());
        }
        if (!output->flush())
            throw PakError(output->errorString().toStdString());
    } catch (const PakError &e) {
        error = GetLangStr("Cannot copy %1: %2").arg(source, QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

FeedbackResult SendFeedbackMail(const DatabaseCopier &copyDatabase)
{
    const QString archive = DebugFile("debug.pak");
    const QString temp = DebugFile("debug.pak.part");
    // Stale archives are removed first, so a failed run leaves no earlier debug.pak for the mail
    // to point at.
    QFile::remove(archive);
    QFile::remove(temp);
    QString error;
    if (!MakeCopies(copyDatabase, error)) {
        // Without the copies there is nothing to attach: the mail opens without the archive note.
        WriteDebugLog(QStringLiteral("Send Email ") + error);
        ShowErrorMsg(ArchiveFailure(error));
        const FeedbackResult result =
            Open(BuildMailLink(SupportAddress(), QStringLiteral("Feedback"), QStringLiteral("Hi")));
        ReportFailure(result);
        return result;
    }
    try {
        Pack(temp, archive);
    } catch (const std::exception &e) {
        const QString reason = QString::fromLocal8Bit(e.what());
        QFile::remove(temp);
        WriteDebugLog(QStringLiteral("Send Email ") + reason);
        Ui().MessageBox(GetLangStr("Sent Email failed!") + QStringLiteral("\r\n") + ArchiveFailure(reason),
                        GetLangStr("Warning"), MsgIcon::Question, MsgButtons::Ok);
        return FeedbackResult::Failed;
    }
    const QString body =
        GetLangStr("Please attach the following data file to this email for debugging purposes.") + u' ' + archive;
    const FeedbackResult result = Open(BuildMailLink(SupportAddress(), GetLangStr("Feedback"), body));
    ReportFailure(result);
    return result;
}

} // namespace vmk
