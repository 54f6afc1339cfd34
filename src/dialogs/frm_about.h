#pragma once

// The about box (FrmAbout): the program's title, version, logo and maker, and the button that
// prepares the feedback mail (feedback_mail.h). Created once at start-up; shown modally from the
// main window's menu and from the user management window.

#include "core/feedback_mail.h"
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace vmk {

inline constexpr char kProgramBuildDate[] = "20190123";
inline constexpr char kCompanyName[] = "VMK Project";

class TFrmAbout : public QDialog {
    Q_OBJECT
public:
    // copyDatabase makes the database copy that the feedback archive takes.
    explicit TFrmAbout(DatabaseCopier copyDatabase = {}, QWidget *parent = nullptr);
    ~TFrmAbout() override;

    void FormCreate();
    // Sets the texts; runs each time the box is shown.
    void FormShow();
    void btnEmailUsClick();
    void btkOKClick();

    QLabel *ImgLogo = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblCompany = nullptr;
    QLabel *lblLegal = nullptr;
    QFrame *btnEmailUsOuter = nullptr;
    QPushButton *btnEmailUs = nullptr;
    QFrame *btkOKOuter = nullptr;
    QPushButton *btkOK = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildContents();

    DatabaseCopier copyDatabase_;
};

// The one about box, set while it exists.
extern TFrmAbout *FrmAbout;

} // namespace vmk
