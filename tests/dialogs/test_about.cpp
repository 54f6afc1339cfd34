/*
 * Tests the about box. Each show runs its texts through the current translator. The email button
 * copies the database through an injected copier, packs the debug log, that copy and a fixed list
 * of meter logs into debug.pak, and opens a mailto link through the UI services. Failures show as
 * message boxes. The fixture points AppPath, DebugPath and DataRoot at one temporary folder
 * holding a debug log, and records boxes and opened links in a fake UI. A final group checks the
 * desktop opener, the link encoding and where the support address comes from.
 */
#include "dialogs/frm_about.h"
#include "dialogs/frm_splash.h"

#include "core/feedback_mail.h"
#include "core/globals.h"
#include "core/qel_pak.h"
#include "core/translation.h"
#include "core/url_opener.h"
#include "support/fake_ui_services.h"
#include "support/picture_checks.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/xvfb_display.h"
#include "widgets/window_ui_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrlQuery>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::PixelsOfColour;
using test::ScreenshotPath;
using test::WriteTextFile;

// Lists the entries of a packed archive in stored order, reading each name as Latin-1 from its
// character buffer; the tests compare the whole list, so order and duplicates both matter.
QStringList EntryNames(const QString &archive)
{
    TqelPak pak(nullptr, archive);
    QStringList names;
    for (int i = 0; i < pak.Directory().Count(); ++i)
        names << QString::fromLatin1(pak.Directory().GetItem(i).Name.data());
    return names;
}

class AboutTest : public ::testing::Test {
protected:
    // The three path globals share one folder, so the box finds Vmk.dbg there and leaves debug.pak
    // beside it.
    void SetUp() override
    {
        root = QString::fromStdString(dir.path());
        AppPath = root + "/";
        DebugPath = root + "/";
        DataRoot = root;
        WriteTextFile(dir.file("Vmk.dbg"), "12-06-13 09:05:07:start\n");
    }
    // Clears the translator so a test that wraps texts cannot change what later tests see.
    void TearDown() override { SetTranslator({}); }

    // A stand-in for the database copy that writes a known text.
    DatabaseCopier Copier(bool ok = true)
    {
        // The lambda captures ok by value. On failure it sets error and returns false without
        // creating the destination, which the failure test relies on when it finds no archive.
        return [ok](const QString &destination, QString &error) {
            if (!ok) {
                error = "disk full";
                return false;
            }
            WriteTextFile(destination.toStdString(), "database");
            return true;
        };
    }
    QString Pak() const { return root + "/debug.pak"; }

    test::TempDir dir;
    // Records the URLs the box opens and the message boxes it shows, and sets OpenUrlResult.
    test::ScopedFakeUi ui;
    // Folder path without a trailing slash; the path globals add the slash themselves.
    QString root;
};

TEST_F(AboutTest, EachShowTranslatesEveryPieceOfTheTextsButNotTheNames)
{
    // A translation that marks what it touched shows which pieces pass through it.
    SetTranslator([](const QString &text) { return "<" + text + ">"; });
    // The brackets show title and suffix are translated as separate pieces ("<...>(<Home>)"),
    // while version number, build date and company name come out bare.
    TFrmAbout about;
    about.show();
    EXPECT_EQ(about.lblTitle->text(), "<Vorlen Diabetes Management Software>(<Home>)");
    EXPECT_EQ(about.lblVersion->text(), QString("<VERSION>:") + kProgramVersion + " (" + kProgramBuildDate + ")");
    EXPECT_EQ(about.lblCompany->text(), kCompanyName);
    EXPECT_TRUE(about.lblLegal->text().startsWith("<This software helps"));
    EXPECT_EQ(about.windowTitle(), "<About...>");
    EXPECT_EQ(about.btnEmailUs->text(), "<Send email >");
    EXPECT_EQ(about.btkOK->text(), "<Close>");
    about.close();

    // A language switched while the box was closed shows the next time it opens.
    SetTranslator({});
    about.show();
    EXPECT_EQ(about.lblTitle->text(), "Vorlen Diabetes Management Software(Home)");
    EXPECT_EQ(about.btkOK->text(), "Close");
    about.close();
}

// A reading test: without meter logs the archive holds only the debug log and the database copy,
// under those entry names.
TEST_F(AboutTest, WithoutMeterLogsTheArchiveHoldsTheTwoCopies)
{
    TFrmAbout about(Copier());
    about.btnEmailUsClick();
    EXPECT_EQ(EntryNames(Pak()), QStringList({"vmk.dbg", "data1.dat"}));
    // 0x0077 covers the group and other bits of QFileDevice permissions, so both files must be
    // readable by the owner only.
    EXPECT_EQ(QFileInfo(Pak()).permissions() & 0x0077, 0);
    EXPECT_EQ(QFileInfo(root + "/vmkdbg.dbg").permissions() & 0x0077, 0);
    ASSERT_EQ(ui->openedUrls.size(), 1);
    const QUrl link = ui->openedUrls[0];
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), kDefaultSupportAddress);
    const QUrlQuery query(link);
    // FullyDecoded turns the percent-encoded spaces back into plain text before comparing.
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Feedback");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              "Please attach the following data file to this email for debugging purposes. " + root + "/debug.pak");
    EXPECT_TRUE(ui->boxes.isEmpty());
}

TEST_F(AboutTest, MeterLogsArePackedInOrderExceptTavinIIAndLumo)
{
    const QStringList packed = {
        "ZovIdare_VorlenXevo.log",      "ZovIdare_VorlenOrvane.log", "ZovIdare_VorlenTavin.log",
        "ZovIdare_VorlenZarnikKin.log", "ZovIdare_VorlenZarnik.log", "ZovIdare_VorlenSolix.log",
        "ZovIdare_VorlenMerok.log",     "ZovIdare_VorlenDunel.log",  "ZovIdare_VorlenLumoKin.log",
        "ZovIdare_VorlenSibra.log",     "ZovIdare_VorlenRuvo.log",   "ZovIdare_VorlenDravo.log"};
    // Fourteen logs are written, each holding its own name, but the expectation lists only twelve
    // after the two fixed entries, in this order: the TavinII and Lumo logs stay out.
    for (const QString &log : packed + QStringList{"ZovIdare_VorlenTavinII.log", "ZovIdare_VorlenLumo.log"})
        WriteTextFile((root + "/" + log).toStdString(), log.toStdString());
    TFrmAbout about(Copier());
    about.btnEmailUsClick();
    EXPECT_EQ(EntryNames(Pak()), QStringList({"vmk.dbg", "data1.dat"}) + packed);
}

TEST_F(AboutTest, PressingTwiceReplacesTheArchive)
{
    TFrmAbout about(Copier());
    about.btnEmailUsClick();
    // A second press must replace debug.pak; an appended archive would list each entry twice.
    about.btnEmailUsClick();
    EXPECT_EQ(EntryNames(Pak()), QStringList({"vmk.dbg", "data1.dat"}));
}

TEST_F(AboutTest, FailedDatabaseCopySaysWhyAndOpensThePlainLink)
{
    TFrmAbout about(Copier(false));
    about.btnEmailUsClick();
    ASSERT_EQ(ui->boxes.size(), 1);
    // The box joins its fixed sentence and the copier's error with CRLF, and the link still opens,
    // with the short body "Hi" and no archive.
    EXPECT_EQ(ui->boxes[0].text, "The feedback archive could not be made.\r\ndisk full");
    ASSERT_EQ(ui->openedUrls.size(), 1);
    const QUrlQuery query(ui->openedUrls[0]);
    EXPECT_EQ(query.queryItemValue("subject"), "Feedback");
    EXPECT_EQ(query.queryItemValue("body"), "Hi");
    EXPECT_FALSE(QFile::exists(Pak()));
}

// The desktop's opener reports whether a program took the link; the program's own services wait
// for that answer instead of reporting every start as opened.
TEST_F(AboutTest, TheMailLinkFailsWhenTheOpenerDoes)
{
    // An exit code of 0 counts as opened and 3 or 4 as not. A script still sleeping when the call
    // returns counts as opened, and a missing opener counts as failed.
    const struct {
        const char *name;
        const char *script; // nullptr: no opener at all
        bool opened;
    } cases[] = {
        {"handled", "#!/bin/sh\nexit 0\n", true},
        {"no handler", "#!/bin/sh\nexit 3\n", false},
        {"action failed", "#!/bin/sh\nexit 4\n", false},
        {"handler stays in front", "#!/bin/sh\nsleep 5\n", true},
        {"missing", nullptr, false},
    };
    const QUrl link = BuildMailLink("help@example.org", "Feedback", "Hi");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, named by a hash of its name, so the missing case cannot
        // find a script left by an earlier case.
        const QString bin = root + "/bin-" + QString::number(qHash(QString::fromLatin1(c.name)));
        QDir().mkpath(bin);
        if (c.script) {
            WriteTextFile((bin + "/xdg-open").toStdString(), c.script);
            QFile::setPermissions(bin + "/xdg-open", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // Putting bin first makes "xdg-open" resolve to the script, while the system folders stay
        // on PATH for commands such as sleep.
        test::ScopedEnv path("PATH", (bin + ":/usr/bin:/bin").toStdString());
        EXPECT_EQ(OpenWithDesktopOpener(link, QStringLiteral("xdg-open"), 1000), c.opened);
        // The services check runs only for the three cases whose script exits at once.
        if (!c.script || std::string(c.name) == "handler stays in front")
            continue;
        // The same through the program's own services, which the about box uses.
        std::unique_ptr<UiServices> fake = SetUiServices(std::make_unique<WindowUiServices>());
        const bool opened = Ui().OpenUrl(link);
        SetUiServices(std::move(fake));
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(AboutTest, WithoutAMailProgramTheErrorBoxShowsAndTheArchiveStays)
{
    // The fake reports that no program took the link, so the box must show the error and still
    // keep the two-entry archive.
    ui->OpenUrlResult = false;
    TFrmAbout about(Copier());
    about.btnEmailUsClick();
    ASSERT_EQ(ui->boxes.size(), 1);
    EXPECT_EQ(ui->boxes[0].text, "Sent Email failed! Make sure Email Application is installed!");
    EXPECT_EQ(EntryNames(Pak()).size(), 2);
}

TEST_F(AboutTest, ReservedCharactersOfTranslatedTextsStayInTheirItem)
{
    // Only "Feedback" gets a translation, and it holds every reserved query character: &, ?, #, +
    // and =.
    SetTranslator([](const QString &t) { return t == "Feedback" ? QString("Q&A? #1 + a=b") : QString(); });
    const QUrl link = BuildMailLink("help@example.org", GetLangStr("Feedback"), "body & more");
    const QByteArray encoded = link.toEncoded();
    EXPECT_TRUE(encoded.startsWith("mailto:help@example.org?subject=Q%26A%3F%20%231%20%2B%20a%3Db&body="))
        << encoded.toStdString();
    // A raw # would start a fragment and cut off the body; the item count of two shows & and = did
    // not split the subject.
    EXPECT_FALSE(encoded.contains('#'));
    const QUrlQuery query(QUrl::fromEncoded(encoded));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Q&A? #1 + a=b");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "body & more");
    EXPECT_EQ(query.queryItems().size(), 2);
}

TEST_F(AboutTest, SupportAddressComesFromTheSettings)
{
    // A missing settings file falls back to the built-in address; otherwise
    // [FEEDBACK]/SupportAddress wins.
    EXPECT_EQ(SupportAddressFrom(root + "/none.ini"), kDefaultSupportAddress);
    WriteTextFile(dir.file("APP.INI"), "[FEEDBACK]\nSupportAddress=care@clinic.example\n");
    EXPECT_EQ(SupportAddressFrom(root + "/APP.INI"), "care@clinic.example");
}

TEST_F(AboutTest, ScreenshotForReview)
{
    TFrmAbout about;
    about.show();
    const QImage shot = about.grab().toImage();
    // The box on its pale blue, both buttons on their light blue frames, and the title written.
    EXPECT_GT(PixelsOfColour(shot, QColor(226, 242, 252)), shot.width() * shot.height() / 2);
    for (const QPushButton *button : {about.btnEmailUs, about.btkOK}) {
        // mapTo with an empty point gives the button's top-left in the box's coordinates, which
        // are the coordinates of the grabbed image.
        const QRect face(button->mapTo(&about, QPoint()), button->size());
        EXPECT_GT(PixelsOfColour(shot, QColor(148, 206, 236), face), face.width() * face.height() / 2)
            << button->objectName().toStdString();
    }
    const QRect title(about.lblTitle->mapTo(&about, QPoint()), about.lblTitle->size());
    // More than 200 title pixels differ from the background, which shows the title text was drawn.
    EXPECT_GT(title.width() * title.height() - PixelsOfColour(shot, QColor(226, 242, 252), title), 200);
    EXPECT_TRUE(shot.save(ScreenshotPath("about.png")));
    about.close();
}

} // namespace
} // namespace vmk
