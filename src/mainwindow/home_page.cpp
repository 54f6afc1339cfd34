#include "mainwindow/frm_main.h"
#include "widgets/control_align.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"

namespace vmk {

namespace {

// A picture button: a panel holding a stretched picture that fills it.
Panel *NewPictureButton(QWidget *parent, const char *name, Image *&image, const QRect &place)
{
    auto *button = new Panel(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    button->setCursor(Qt::PointingHandCursor);
    button->setFrameStyle(QFrame::Panel | QFrame::Raised);
    image = new Image(button);
    image->setObjectName(QLatin1String(name) + QStringLiteral("_Img"));
    image->SetStretch(true);
    SetAlign(image, Align::Client);
    image->setGeometry(0, 0, place.width(), place.height());
    return button;
}

} // namespace

void TFrmMain::BuildHomePage()
{
    Page1 = NewPage(MainPage, "Page1");
    MainBkImage = NewBackground(Page1, "MainBkImage");

    ImgLogo = new Image(Page1);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    ImgLogo->setGeometry(404, 80, 200, 60);

    lblOrmetTitle = NewLabel(Page1, "lblOrmetTitle", "Vorlen Diabetes Management Software V");
    QFont title = lblOrmetTitle->font();
    title.setPixelSize(24);
    title.setBold(true);
    lblOrmetTitle->setFont(title);
    lblOrmetTitle->adjustSize();

    // The first places of the picture buttons, centred in the first window; the layout keeps them
    // centred under the title at every size.
    MBtnPatient = NewPictureButton(Page1, "MBtnPatient", MBtnPatient_Img, QRect(239, 300, 150, 120));
    MBtnMeter = NewPictureButton(Page1, "MBtnMeter", MBtnMeter_Img, QRect(429, 300, 150, 120));
    MBtnReport = NewPictureButton(Page1, "MBtnReport", MBtnReport_Img, QRect(619, 300, 150, 120));

    QFont iconFont = font();
    iconFont.setPixelSize(14);
    iconFont.setBold(true);
    lblMainIcon1 = NewLabel(Page1, "lblMainIcon1", "Patient Setup");
    lblMainIcon2 = NewLabel(Page1, "lblMainIcon2", "Meter");
    lblMainIcon3 = NewLabel(Page1, "lblMainIcon3", "View Report");
    for (Label *label : {lblMainIcon1, lblMainIcon2, lblMainIcon3}) {
        label->setFont(iconFont);
        label->adjustSize();
    }
    // A picture button is announced by the caption under it.
    lblMainIcon1->setBuddy(MBtnPatient);
    lblMainIcon2->setBuddy(MBtnMeter);
    lblMainIcon3->setBuddy(MBtnReport);
}

} // namespace vmk
