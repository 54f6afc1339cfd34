// Pictures of the pages a download passes through, with the program's own pictures beside it, at
// the smallest and a large screen: build/screenshots/<page>-<width>x<height>.png. Each picture is
// also checked for what a reviewer would see first: the page's texts inside their controls.

#include "test_meter_page_fixture.h"

#include "core/app_settings.h"
#include "mainwindow/main_db_import.h"
#include "support/xvfb_display.h"
#include "widgets/form_controls.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>

using namespace vmk;
using vmk::test::MeterWindowTest;

namespace {

QString BinDir()
{
    return QDir(qEnvironmentVariable("VMK_BIN_DIR", QCoreApplication::applicationDirPath())).absolutePath();
}

class ProgramScreenshots : public MeterWindowTest {
protected:
    void SetUp() override
    {
        // The pictures and the guide as the program finds them beside itself.
        for (const char *folder : {"Image", "1033"})
            QFile::link(BinDir() + QLatin1Char('/') + QLatin1String(folder), AppPath + QLatin1String(folder));
        // The pictures the settings name by default (there is no APP.INI in the data root).
        ReadAppIni();
        GlobalOption.FirstStart = false;
        ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    }

    void Save(const QString &name, QSize size)
    {
        QCoreApplication::processEvents();
        const QImage shot = w().grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(
            vmk::test::ScreenshotPath(QStringLiteral("%1-%2x%3.png").arg(name).arg(size.width()).arg(size.height()))));
        ExpectTextsFit(name);
    }

    // Every label, button and group title of the page shown lies inside its parent, is not
    // narrower than its text and overlaps no visible sibling that shows text.
    void ExpectTextsFit(const QString &page)
    {
        QWidget *shown = w().MainPage->currentWidget();
        const QList<QWidget *> widgets = shown->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!widget->isVisibleTo(&w()) || widget->objectName().isEmpty())
                continue;
            const QString text = ShownText(widget);
            if (text.isEmpty())
                continue;
            SCOPED_TRACE((page + QLatin1Char(' ') + widget->objectName()).toStdString());
            const QRect inParent = widget->geometry();
            EXPECT_TRUE(widget->parentWidget()->rect().contains(inParent))
                << "outside its parent: " << text.toStdString();
            const auto *label = qobject_cast<QLabel *>(widget);
            if (!(label && label->wordWrap())) {
                EXPECT_GE(widget->width(), widget->fontMetrics().horizontalAdvance(text))
                    << "clipped: " << text.toStdString();
            }
            for (QWidget *other : widget->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (other == widget || !other->isVisibleTo(&w()) || ShownText(other).isEmpty())
                    continue;
                EXPECT_FALSE(other->geometry().intersects(inParent))
                    << text.toStdString() << " overlaps " << other->objectName().toStdString();
            }
        }
    }

    static QString ShownText(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            return button->text();
        // A group box draws its frame over whatever lies under it, title or not.
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            return group->title().isEmpty() ? QStringLiteral(" ") : group->title();
        return QString();
    }
};

} // namespace

// With the program's own logo, from the smallest window to a large screen: the logo, the title,
// the picture buttons and their captions each keep their own room on the page, and each picture
// button is named by its caption.
TEST_F(ProgramScreenshots, HomePageLogoTitleAndPictureButtonsNeverOverlap)
{
    ASSERT_TRUE(QFile::exists(AppPath + QStringLiteral("Image"))) << "the pictures are not built";
    w().MainPage->setCurrentIndex(kHomePage);
    const std::pair<QWidget *, const char *> parts[] = {
        {w().ImgLogo, "logo"},           {w().lblOrmetTitle, "title"},    {w().MBtnPatient, "Patient Setup"},
        {w().MBtnMeter, "Meter"},        {w().MBtnReport, "View Report"}, {w().lblMainIcon1, "caption 1"},
        {w().lblMainIcon2, "caption 2"}, {w().lblMainIcon3, "caption 3"}};
    ASSERT_TRUE(w().ImgLogo->HasPicture());
    for (const QSize size : {QSize(800, 600), QSize(1008, 700), QSize(1280, 1024), QSize(1366, 768), QSize(1920, 1080),
                             QSize(2560, 1440)}) {
        SCOPED_TRACE(size.width());
        ResizeOuter(size);
        QCoreApplication::processEvents();
        const QRect page = w().MainPage->currentWidget()->rect();
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_TRUE(page.contains(parts[i].first->geometry())) << parts[i].second;
            for (size_t j = i + 1; j < std::size(parts); ++j)
                EXPECT_FALSE(parts[i].first->geometry().intersects(parts[j].first->geometry()))
                    << parts[i].second << " overlaps " << parts[j].second;
        }
        // The row of picture buttons stands in the middle, as the title does.
        const int middle = (w().MBtnPatient->x() + w().MBtnReport->geometry().right()) / 2;
        EXPECT_NEAR(middle, page.width() / 2, 2);
    }
    Save(QStringLiteral("home-large"), QSize(2560, 1440));
    for (Panel *button : {w().MBtnPatient, w().MBtnMeter, w().MBtnReport}) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(face, nullptr);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w().MBtnReport)->text(QAccessible::Name),
              QStringLiteral("View Report"));
}

TEST_F(ProgramScreenshots, HomePatientMeterAndAssignmentPagesAtTwoSizes)
{
    ASSERT_TRUE(QFile::exists(AppPath + QStringLiteral("Image"))) << "the pictures are not built";
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ResizeOuter(size);
        w().MainPage->setCurrentIndex(kHomePage);
        Save(QStringLiteral("home"), size);

        w().MainPage->setCurrentIndex(kPatientPage);
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
        GlobalOption.MeterSetting.UnitScale = 1.0f;
        w().ShowPatientOnForm(w().cboSelPatient->currentText());
        Save(QStringLiteral("patient-mgdl"), size);
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mmol/L");
        GlobalOption.MeterSetting.UnitScale = 0.055555556f;
        w().ShowPatientOnForm(w().cboSelPatient->currentText());
        Save(QStringLiteral("patient-mmol"), size);
        GlobalOption.MeterSetting.UnitText = QStringLiteral("mg/dL");
        GlobalOption.MeterSetting.UnitScale = 1.0f;

        // A download half way: port 3 of 15 answered, 60 of 120 records read.
        w().MainPage->setCurrentIndex(kMeterPage);
        w().ShowProgressPanel(true);
        w().ProgBarSearchCom->setMaximum(15);
        w().ProgBarSearchCom->setValue(3);
        w().ProgBarDownload->setMaximum(120);
        w().ProgBarDownload->setValue(60);
        Save(QStringLiteral("meter-download"), size);
        w().ShowProgressPanel(false);

        PutItem("2012-06-13 07:05:00 126 1\r\n2012-06-10 22:30:00 601 4\r\n2012-06-11 12:00:00 100 0\r\n");
        ASSERT_EQ(LoadShareDataToTemp(w()), 0);
        w().MainPage->setCurrentIndex(kAssignPage);
        Save(QStringLiteral("assign"), size);
        ClearTempTables();
    }
}
