/*
 * Tests what creating the main window does with stored settings: on a first start it stores a unit
 * chosen by the language and clears the first-start flag in APP.INI, and on later runs it keeps
 * the stored unit and its scale. It also fills the lists and the report date range, moves a first
 * transfer date that is not in the past back thirty days, and loads or logs the installation's
 * pictures. StoredUnit reads fUnit from System_Info with the condition 1=1.
 */
#include "main_window_fixture.h"

#include "core/app_settings.h"
#include "widgets/date_edit.h"

#include <QComboBox>

using namespace vmk;
using vmk::test::ProgramLayoutTest;

class StartupLoad : public ProgramLayoutTest {
protected:
    QString StoredUnit()
    {
        QVariant unit;
        dm->LookupValue(QStringLiteral("fUnit"), QStringLiteral("System_Info"), unit, QStringLiteral("1=1"));
        return unit.toString();
    }
};

TEST_F(StartupLoad, FirstRunStoresTheUnitOfTheLanguageAndClearsTheFlag)
{
    const struct {
        int language;
        const char *unit;
    } cases[] = {{1035, "mmol/L"}, {2077, "mmol/L"}, {1036, "mg/dL"}, {2052, "mg/dL"}};
    for (const auto &c : cases) {
        dm->ExecSQL(QStringLiteral("Update System_Info Set fUnit=?"), {QStringLiteral("mg/dL")});
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
        GlobalOption.LanguageID = c.language;
        GlobalOption.FirstStart = true;
        CreateWindow();
        EXPECT_FALSE(GlobalOption.FirstStart);
        EXPECT_EQ(StoredUnit(), QLatin1String(c.unit)) << c.language;
        EXPECT_EQ(w().cboUnits->currentText(), QLatin1String(c.unit)) << c.language;
        // Rereading APP.INI shows that the cleared flag was written to the file, while the
        // language there stays 1033, as the case's language was set only in memory.
        ReadAppIni();
        EXPECT_FALSE(GlobalOption.FirstStart);
        EXPECT_EQ(GlobalOption.LanguageID, 1033); // APP.INI itself was not touched otherwise
        // Dropping the window lets the next case create a fresh one under its own settings.
        window.reset();
    }
}

TEST_F(StartupLoad, LaterRunsLeaveTheStoredUnit)
{
    dm->ExecSQL(QStringLiteral("Update System_Info Set fUnit=?"), {QStringLiteral("mmol/L")});
    GlobalOption.MeterSetting.UnitText = QStringLiteral("mmol/L");
    GlobalOption.LanguageID = 1033;
    CreateWindow();
    EXPECT_EQ(StoredUnit(), QStringLiteral("mmol/L"));
    EXPECT_EQ(w().cboUnits->currentText(), QStringLiteral("mmol/L"));
    // For mmol/L the scale is 1/18; for mg/dL it stays 1.0.
    EXPECT_FLOAT_EQ(GlobalOption.MeterSetting.UnitScale, 0.055555556f);
}

TEST_F(StartupLoad, ListsAndReportRangeAreFilled)
{
    CurrentOperator.FirstTransferDate = QDateTime(QDate(2011, 1, 2), QTime(3, 4, 5));
    CreateWindow();
    EXPECT_EQ(w().cboData_DateRange->count(), 8);
    EXPECT_EQ(w().cboData_DateRange->currentText(), QStringLiteral("Last 30 days"));
    EXPECT_GE(w().cboGender->count(), 2);
    EXPECT_GE(w().cboLanguage->count(), 1);
    EXPECT_EQ(w().cboData_DateTo->Date(), ui->now.date());
    EXPECT_TRUE(w().Initialised);
    EXPECT_FLOAT_EQ(GlobalOption.MeterSetting.UnitScale, 1.0f);
}

TEST_F(StartupLoad, FirstTransferDateNotInThePastBecomesThirtyDaysAgo)
{
    // Both today and three days ahead count as not in the past and give a report start thirty days
    // before ui->now.
    for (const QDateTime &stored : {ui->now, ui->now.addDays(3)}) {
        // The window takes the date from the guest's patient when it fills its patient lists.
        dm->ExecSQL(QStringLiteral("Update Patient_Info set fFirst_transfer_date=?"), {stored});
        CreateWindow();
        // Showing the patient afterwards reloads the stored date; the report range keeps the rule.
        EXPECT_EQ(w().cboData_DateFrom->Date(), ui->now.addDays(-30).date());
        window.reset();
    }
}

TEST_F(StartupLoad, MissingPicturesAreLoggedAndTheWindowShowsWithoutThem)
{
    GlobalOption.LogoFile = QStringLiteral("Image\\Logo.jpg");
    CreateWindow();
    EXPECT_TRUE(w().isVisible());
    EXPECT_FALSE(w().ImgLogo->HasPicture());
    const QString log =
        QString::fromStdString(test::ReadTextFile((DebugPath + QStringLiteral("Vmk.dbg")).toStdString()));
    // The backslash path from the settings is logged under AppPath with forward slashes; the
    // missing main-button pictures are logged too.
    EXPECT_TRUE(log.contains(QStringLiteral("Picture not loaded: ") + AppPath + QStringLiteral("Image/Logo.jpg")));
    EXPECT_TRUE(log.contains(AppPath + QStringLiteral("Image/MainButton1.jpg")));
}

TEST_F(StartupLoad, PicturesOfTheInstallationAreShown)
{
    QDir().mkpath(AppPath + QStringLiteral("Image"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const char *name : {"Logo.png", "MainButton1.jpg", "MainButton2.jpg", "MainButton3.jpg", "Back.png"})
        ASSERT_TRUE(picture.save(AppPath + QStringLiteral("Image/") + QLatin1String(name)));
    GlobalOption.LogoFile = QStringLiteral("Image\\Logo.png");
    GlobalOption.BackgroundFile = QStringLiteral("Image\\Back.png");
    CreateWindow();
    EXPECT_TRUE(w().ImgLogo->HasPicture());
    // The logo takes the 40 by 30 size of the saved picture.
    EXPECT_EQ(w().ImgLogo->size(), QSize(40, 30));
    EXPECT_TRUE(w().MBtnMeter_Img->HasPicture());
    EXPECT_TRUE(w().MainBkImage->HasPicture());
    EXPECT_TRUE(w().Background3->HasPicture());
}
