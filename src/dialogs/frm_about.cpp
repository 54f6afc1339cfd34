/*
 * Builds the about box in code. The constructor makes a fixed 453×300 window with a light blue
 * background, centres it on the primary screen, lays out the logo, four text labels and two framed
 * buttons, and then loads the logo through FormCreate. The texts are set by FormShow, which
 * showEvent calls on every showing, so a language change made while the box is hidden appears the
 * next time it opens. The first box built registers itself in FrmAbout, and the destructor clears
 * that pointer only while it still points at this box. The email button sends the feedback mail
 * with the database copier kept from construction.
 */
#include "dialogs/frm_about.h"

#include "core/globals.h"
#include "core/picture_file.h"
#include "core/translation.h"
#include "dialogs/frm_splash.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace vmk {

// Set by the first box constructed and cleared by its destructor; boxes built after it never
// replace it.
TFrmAbout *FrmAbout = nullptr;

namespace {

// The label is placed but left without text; FormShow fills it on each showing.
QLabel *NewText(QWidget *parent, const char *name, const QRect &place)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    label->setWordWrap(true);
    // Texts built here from translated pieces are not translated again as a whole.
    label->setProperty("vmkNoTranslate", true);
    return label;
}

// Restores the normal cursor however the feedback step ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Copying is deleted, so each wait cursor that is set is restored exactly once.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

TFrmAbout::TFrmAbout(DatabaseCopier copyDatabase, QWidget *parent)
    : QDialog(parent), copyDatabase_(std::move(copyDatabase))
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("About..."));
    setModal(true);
    setFixedSize(453, 300);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(226, 242, 252));
    setPalette(back);
    // Centred on the whole screen area, task bar included. Without a primary screen the box keeps
    // its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    BuildContents();
    if (!FrmAbout)
        FrmAbout = this;
}

TFrmAbout::~TFrmAbout()
{
    if (FrmAbout == this)
        FrmAbout = nullptr;
}

void TFrmAbout::BuildContents()
{
    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setGeometry(16, 16, 96, 96);
    ImgLogo->setAlignment(Qt::AlignCenter);
    lblTitle = NewText(this, "lblTitle", QRect(124, 20, 313, 48));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = NewText(this, "lblVersion", QRect(124, 74, 313, 22));
    lblCompany = NewText(this, "lblCompany", QRect(124, 100, 313, 22));
    lblLegal = NewText(this, "lblLegal", QRect(16, 140, 421, 80));
    lblLegal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The call fills btnEmailUs, which the connect below needs; the returned frame is kept in
    // btnEmailUsOuter.
    btnEmailUsOuter = NewFramedButton(this, "btnEmailUs", "Send email ", QRect(96, 244, 120, 34), btnEmailUs,
                                      FramedButtonLook{true, 2});
    btkOKOuter = NewFramedButton(this, "btkOK", "Close", QRect(237, 244, 120, 34), btkOK, FramedButtonLook{true, 2});
    connect(btnEmailUs, &QPushButton::clicked, this, &TFrmAbout::btnEmailUsClick);
    connect(btkOK, &QPushButton::clicked, this, &TFrmAbout::btkOKClick);
    FormCreate();
}

void TFrmAbout::FormCreate()
{
    // The path is built even for an empty LogoFile but only read when LogoFile is set. An
    // unreadable picture leaves the logo label blank.
    const QString logo = AppPath + GlobalOption.LogoFile;
    if (!GlobalOption.LogoFile.isEmpty()) {
        const QPixmap picture = ReadPixmapFile(logo);
        if (!picture.isNull())
            ImgLogo->setPixmap(picture.scaled(ImgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TFrmAbout::FormShow()
{
    // The title is joined from two translated pieces, which is why NewText marks its labels not to
    // be translated again.
    lblTitle->setText(GetLangStr("Vorlen Diabetes Management Software") + u'(' + GetLangStr("Home") + u')');
    lblVersion->setText(GetLangStr("VERSION") + u':' + QLatin1String(kProgramVersion) + QStringLiteral(" (") +
                        QLatin1String(kProgramBuildDate) + u')');
    lblCompany->setText(QLatin1String(kCompanyName));
    lblLegal->setText(GetLangStr("This software helps you keep your blood glucose readings. It does not replace the "
                                 "advice of your doctor or diabetes care team."));
    btnEmailUs->setText(GetLangStr("Send email "));
    btkOK->setText(GetLangStr("Close"));
    setWindowTitle(GetLangStr("About..."));
}

void TFrmAbout::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFrmAbout::btnEmailUsClick()
{
    WaitCursor cursor;
    SendFeedbackMail(copyDatabase_);
}

void TFrmAbout::btkOKClick()
{
    accept();
}

} // namespace vmk
