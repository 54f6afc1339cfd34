/*
 * Builds a frameless splash window of fixed 492×269 size, centred on the primary screen. A
 * full-size picture label lies underneath, with the title and version lines laid over it.
 * FormCreate loads the picture, runs the language callback and only then builds the version line,
 * so the word for version comes from the language just applied.
 */
#include "dialogs/frm_splash.h"

#include "core/globals.h"
#include "core/picture_file.h"
#include "core/translation.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

namespace vmk {

TFrmSplash::TFrmSplash(std::function<void()> applyLanguage, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmSplash"));
    setFixedSize(492, 269);

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setGeometry(0, 0, 492, 269);
    ImgLogo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    txtTitle = new QLabel(QStringLiteral("Diabets Data Management System"), this);
    txtTitle->setObjectName(QStringLiteral("txtTitle"));
    QFont titleFont = txtTitle->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(21);
    txtTitle->setFont(titleFont);
    txtTitle->setAlignment(Qt::AlignCenter);
    txtTitle->setGeometry(0, 100, 492, 32);

    txtVersion = new QLabel(this);
    txtVersion->setObjectName(QStringLiteral("txtVersion"));
    txtVersion->setAlignment(Qt::AlignCenter);
    txtVersion->setGeometry(0, 140, 492, 24);
    // The version line is built from the translated word, not translated as a whole.
    txtVersion->setProperty("vmkNoTranslate", true);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    FormCreate(applyLanguage);
}

// Static, so the picture path is known without creating the window.
QString TFrmSplash::PicturePath()
{
    return AppPath + QStringLiteral("Image/Splash.jpg");
}

void TFrmSplash::FormCreate(const std::function<void()> &applyLanguage)
{
    // A missing or unreadable picture leaves only the two text lines on the window.
    if (const QPixmap picture = ReadPixmapFile(PicturePath()); !picture.isNull())
        ImgLogo->setPixmap(picture);
    if (applyLanguage)
        applyLanguage();
    txtVersion->setText(GetLangStr("VERSION") + u' ' + QLatin1String(kProgramVersion));
}

} // namespace vmk
