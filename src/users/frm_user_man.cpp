#include "users/frm_user_man.h"

#include "core/globals.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/password_rule.h"
#include "widgets/dataset_model.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/key_filters.h"
#include "widgets/window_translation.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTableView>
#include <algorithm>

namespace vmk {

TFrmUserMan *FrmUserMan = nullptr;

namespace {

constexpr int kMenuHeight = 24;
const QString kEditableColour = QStringLiteral("background-color: rgb(226, 242, 252);");

QString ColourStyle(uint32_t bgr)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(bgr & 0xff)
        .arg((bgr >> 8) & 0xff)
        .arg((bgr >> 16) & 0xff);
}

QFrame *NewFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::Box);
    return frame;
}

QLabel *NewHeader(QWidget *parent, const char *name, const char *caption)
{
    auto *label = new QLabel(QLatin1String(caption), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background-color: rgb(192, 220, 192); font-weight: bold;"));
    return label;
}

struct LabelEdit {
    QLabel *&label;
    const char *labelName;
    const char *caption;
};

} // namespace

TFrmUserMan::TFrmUserMan(QWidget *parent) : LazyDialog(parent)
{
    setObjectName(QStringLiteral("FrmUserMan"));
    setWindowTitle(QStringLiteral("User Mangement System"));
    setModal(true);
    setMinimumSize(800, 600);
    resize(1008, 642);
    FEditMode = kBrowse;
    GModified = false;
    GReturnToLogin = false;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    if (DM)
        DM->SetUserManagerHooks(this);
    if (!FrmUserMan)
        FrmUserMan = this;
}

void TFrmUserMan::BuildContents()
{
    Background = NewBackground(this, "Background");
    BuildMenu();
    BuildProviderPanel();
    BuildPatientPanels();
    BuildButtons();
    ConnectEditHandlers();
    InitControls();
    SetEditMaxLengths();
    SetEditColors();
    const QString background = AppPath + GlobalOption.BackgroundFile;
    if (!GlobalOption.BackgroundFile.isEmpty() && QFile::exists(background))
        Background->LoadFromFile(background);
    FormResize();
    // Made after a language was applied, the controls take it now.
    if (DM)
        TranslateWidget(DM->LanMan, this);
}

TFrmUserMan::~TFrmUserMan()
{
    if (DM)
        DM->SetUserManagerHooks(nullptr);
    if (FrmUserMan == this)
        FrmUserMan = nullptr;
}

void TFrmUserMan::BuildMenu()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = MainMenu1->addMenu(QStringLiteral("&File"));
    mnuUM_ReturnLogin = file->addAction(QStringLiteral("&Return to Login"));
    mnuUM_Exit = file->addAction(QStringLiteral("&Exit"));
    QMenu *help = MainMenu1->addMenu(QStringLiteral("&Help"));
    mnuUM_Content = help->addAction(QStringLiteral("&Content..."));
    mnuUM_Aout = help->addAction(QStringLiteral("&About"));
    mnuUM_ReturnLogin->setObjectName(QStringLiteral("mnuUM_ReturnLogin"));
    mnuUM_Exit->setObjectName(QStringLiteral("mnuUM_Exit"));
    mnuUM_Content->setObjectName(QStringLiteral("mnuUM_Content"));
    mnuUM_Aout->setObjectName(QStringLiteral("mnuUM_Aout"));
    connect(mnuUM_ReturnLogin, &QAction::triggered, this, &TFrmUserMan::mnuUM_ReturnLoginClick);
    connect(mnuUM_Exit, &QAction::triggered, this, &TFrmUserMan::mnuUM_ExitClick);
    connect(mnuUM_Content, &QAction::triggered, this, &TFrmUserMan::mnuUM_ContentClick);
    connect(mnuUM_Aout, &QAction::triggered, this, &TFrmUserMan::mnuUM_AoutClick);

    pnlProviderList = NewPanel(this, "pnlProviderList", QRect(0, kMenuHeight, 1008, 40));
    lblProviderName = NewLabel(pnlProviderList, "lblProviderName", "Provider:");
    cboSelProvider = NewDropDownList(pnlProviderList, "cboSelProvider", QRect(0, 0, 260, 26));
    lblProviderName->setBuddy(cboSelProvider);
    connect(cboSelProvider, &QComboBox::activated, this, &TFrmUserMan::cboSelProviderChange);
}

void TFrmUserMan::BuildProviderPanel()
{
    GPProviderPanel = NewPanel(this, "GPProviderPanel", QRect());
    GPProviderInfo = NewHeader(GPProviderPanel, "GPProviderInfo", "Provider Information");
    GPProviderRect = NewFrame(GPProviderPanel, "GPProviderRect");
    const LabelEdit labels[] = {{lblFirstName, "lblFirstName", "First Name:"},
                                {lblLastName, "lblLastName", "Last Name:"},
                                {lblMiddleName, "lblMiddleName", "Middle Name:"},
                                {lblGender, "lblGender", "Gender:"},
                                {lblPhone, "lblPhone", "Phone:"},
                                {lblAddress, "lblAddress", "Address:"},
                                {lblCity, "lblCity", "City:"},
                                {lblState, "lblState", "State:"},
                                {lblCountry, "lblCountry", "Country:"},
                                {lbl_pr_pass1, "lbl_pr_pass1", "Password:"},
                                {lbl_pr_pass2, "lbl_pr_pass2", "Confirm Password:"}};
    for (const LabelEdit &l : labels)
        l.label = NewLabel(GPProviderPanel, l.labelName, l.caption);
    const struct {
        QLineEdit *&edit;
        const char *name;
    } edits[] = {{edtPd_FirstName, "edtPd_FirstName"},   {edtPD_LastName, "edtPD_LastName"},
                 {edtPD_MiddleName, "edtPD_MiddleName"}, {edtPD_Phone, "edtPD_Phone"},
                 {edtPD_Address, "edtPD_Address"},       {edtPD_City, "edtPD_City"},
                 {edtPD_State, "edtPD_State"},           {edtPD_Country, "edtPD_Country"},
                 {edtpd_pass1, "edtpd_pass1"},           {edtpd_pass2, "edtpd_pass2"}};
    for (const auto &e : edits)
        e.edit = NewEdit(GPProviderPanel, e.name, QRect(0, 0, 200, 24));
    cboPD_Gender = NewDropDownList(GPProviderPanel, "cboPD_Gender", QRect(0, 0, 200, 24));
    const std::pair<QLabel *, QWidget *> buddies[] = {
        {lblFirstName, edtPd_FirstName}, {lblLastName, edtPD_LastName}, {lblMiddleName, edtPD_MiddleName},
        {lblGender, cboPD_Gender},       {lblPhone, edtPD_Phone},       {lblAddress, edtPD_Address},
        {lblCity, edtPD_City},           {lblState, edtPD_State},       {lblCountry, edtPD_Country},
        {lbl_pr_pass1, edtpd_pass1},     {lbl_pr_pass2, edtpd_pass2}};
    for (const auto &[label, edit] : buddies)
        label->setBuddy(edit);
    for (QLineEdit *edit : {edtpd_pass1, edtpd_pass2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kMaxPasswordLength);
        // "*" for every character, whatever the style's own password character is.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{lbl_pr_pass1, lbl_pr_pass2, edtpd_pass1, edtpd_pass2})
        w->hide();
    for (QLineEdit *edit : {edtPd_FirstName, edtPD_LastName, edtPD_MiddleName}) {
        edit->setEnabled(false);
        edit->setReadOnly(true);
    }
    for (QLineEdit *edit : {edtPD_Phone, edtPD_Address, edtPD_City, edtPD_State, edtPD_Country})
        edit->setStyleSheet(kEditableColour);
    cboPD_Gender->setStyleSheet(kEditableColour);
}

void TFrmUserMan::BuildPatientPanels()
{
    GBPatientInfoBox = NewPanel(this, "GBPatientInfoBox", QRect());
    GBPatientInfo = NewHeader(GBPatientInfoBox, "GBPatientInfo", "Patient List");
    GPPatientInfoBox = NewFrame(GBPatientInfoBox, "GPPatientInfoBox");
    lstPatient = new QTableView(GBPatientInfoBox);
    lstPatient->setObjectName(QStringLiteral("lstPatient"));
    lstPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    lstPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPatient->verticalHeader()->hide();
    lstPatient->horizontalHeader()->setStretchLastSection(true);

    GPPatientInfoPanel = NewPanel(this, "GPPatientInfoPanel", QRect());
    GPPatientInfo = NewHeader(GPPatientInfoPanel, "GPPatientInfo", "Patient Information");
    GPPatientRect = NewFrame(GPPatientInfoPanel, "GPPatientRect");
    const LabelEdit labels[] = {
        {Label2, "Label2", "First Name:"},  {Label4, "Label4", "Last Name:"},
        {Label5, "Label5", "Middle Name:"}, {lblDateOfBirth, "lblDateOfBirth", "Date of Birth:"},
        {Label6, "Label6", "Gender:"},      {Label7, "Label7", "Address:"},
        {Label8, "Label8", "City:"},        {Label9, "Label9", "State:"},
        {Label10, "Label10", "Phone:"}};
    for (const LabelEdit &l : labels)
        l.label = NewLabel(GPPatientInfoPanel, l.labelName, l.caption);
    const struct {
        QLineEdit *&edit;
        const char *name;
        QLabel *label;
    } edits[] = {{edtFirstName, "edtFirstName", Label2},
                 {edtLastName, "edtLastName", Label4},
                 {edtMiddleName, "edtMiddleName", Label5},
                 {edtDateofBirth, "edtDateofBirth", lblDateOfBirth},
                 {cboGender, "cboGender", Label6},
                 {edtAddress, "edtAddress", Label7},
                 {edtCity, "edtCity", Label8},
                 {edtState, "edtState", Label9},
                 {edtPhone, "edtPhone", Label10}};
    for (const auto &e : edits) {
        e.edit = NewEdit(GPPatientInfoPanel, e.name, QRect(0, 0, 200, 24));
        e.edit->setEnabled(false);
        e.label->setBuddy(e.edit);
    }
}

void TFrmUserMan::BuildButtons()
{
    const struct {
        ButtonFrame *&frame;
        QPushButton *&button;
        const char *name;
        const char *caption;
        void (TFrmUserMan::*handler)();
    } buttons[] = {
        {btnDeleteProviderOuter, btnDeleteProvider, "btnDeleteProvider", "Delete",
         &TFrmUserMan::btnDeleteProviderClick},
        {btnAddProviderOuter, btnAddProvider, "btnAddProvider", "Add", &TFrmUserMan::btnAddProviderClick},
        {btnSaveProviderOuter, btnSaveProvider, "btnSaveProvider", "Save", &TFrmUserMan::btnSaveProviderClick},
        {btnCancelProviderOuter, btnCancelProvider, "btnCancelProvider", "Cancel",
         &TFrmUserMan::btnCancelProviderClick},
        {btnChangeProviderPasswdOuter, btnChangeProviderPasswd, "btnChangeProviderPasswd", "Change Provider Password",
         &TFrmUserMan::btnChangeProviderPasswdClick},
        {btnChangeUMSPasswdOuter, btnChangeUMSPasswd, "btnChangeUMSPasswd", "Change UMS Password",
         &TFrmUserMan::btnChangeUMSPasswdClick},
    };
    for (const auto &b : buttons) {
        b.frame = NewFramedButton(this, b.name, b.caption, QRect(0, 0, 100, 30), b.button, kDialogButtonLook);
        b.frame->setFocusPolicy(Qt::StrongFocus);
        b.button->setAutoDefault(false);
        connect(b.button, &QPushButton::clicked, this, b.handler);
    }
}

void TFrmUserMan::ConnectEditHandlers()
{
    const auto markModified = [this] { GModified = true; };
    const auto beepAtMax = [](QLineEdit *edit) {
        return [edit](QChar &) {
            if (edit->maxLength() > 0 && edit->text().size() == edit->maxLength())
                QApplication::beep();
        };
    };
    for (QLineEdit *edit : {edtPd_FirstName, edtPD_LastName, edtPD_MiddleName, edtPD_Address, edtPD_City, edtPD_State,
                            edtPD_Country, edtPD_Phone}) {
        // textEdited covers typing, the Delete key and pasting, never a change made by code.
        connect(edit, &QLineEdit::textEdited, this, markModified);
        const auto beep = beepAtMax(edit);
        if (edit == edtPD_Phone)
            KeyFilter::Install(edit, [beep](QChar &key) {
                beep(key);
                FilterIntegerKey(key);
            });
        else
            KeyFilter::Install(edit, beep);
    }
    for (QLineEdit *edit : {edtpd_pass1, edtpd_pass2})
        KeyFilter::Install(edit, beepAtMax(edit));
    connect(cboPD_Gender, &QComboBox::activated, this, markModified);
}

void TFrmUserMan::InitControls()
{
    FillGenderCombo();
    if (DM) {
        patientModel_ = std::make_unique<DatasetModel>(&DM->qryPatientData);
        patientModel_->SetColumns({DatasetColumn{QStringLiteral("fFullName"), QStringLiteral("Patient")}});
    }
    AttachPatientGrid(true);
    FillComboProvider();
    SetNameEditsEditable(false);
}

void TFrmUserMan::SetEditMaxLengths()
{
    const TEditCont lengths[] = {{"edtPD_FirstName", 30}, {"edtPD_LastName", 30}, {"edtPD_MiddleName", 30},
                                 {"edtPD_Address", 100},  {"edtPD_City", 50},     {"edtPD_State", 50},
                                 {"edtPD_Country", 50},   {"edtPD_Phone", 30}};
    const QList<QLineEdit *> edits = findChildren<QLineEdit *>();
    for (const TEditCont &entry : lengths)
        for (QLineEdit *edit : edits)
            if (edit->objectName().compare(QLatin1String(entry.EditName), Qt::CaseInsensitive) == 0)
                edit->setMaxLength(entry.MaxLength);
}

void TFrmUserMan::SetEditColors()
{
    for (QLineEdit *edit :
         {edtFirstName, edtLastName, edtMiddleName, edtDateofBirth, cboGender, edtAddress, edtCity, edtState, edtPhone})
        edit->setStyleSheet(ColourStyle(GlobalOption.DisableColor));
}

void TFrmUserMan::SetNameEditsEditable(bool editable)
{
    for (QLineEdit *edit : {edtPd_FirstName, edtPD_LastName, edtPD_MiddleName}) {
        edit->setReadOnly(!editable);
        edit->setEnabled(editable);
        edit->setStyleSheet(editable ? kEditableColour : ColourStyle(GlobalOption.DisableColor));
    }
}

void TFrmUserMan::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFrmUserMan::ArrangeControls(const QList<QWidget *> &controls, int left, int bottom)
{
    if (controls.isEmpty())
        return;
    const int step = std::max(1, (bottom - 40 - 10) / int(controls.size()));
    int top = 40;
    for (QWidget *control : controls) {
        control->move(left, top);
        top += step;
    }
}

void TFrmUserMan::FormResize()
{
    if (!Built())
        return;
    const int w = width();
    const int h = height() - kMenuHeight;
    MainMenu1->setGeometry(0, 0, w, kMenuHeight);
    pnlProviderList->setGeometry(0, kMenuHeight, w, 40);
    const int c = (w - 50) * 2 / 5;
    const int top = pnlProviderList->geometry().bottom() + 1 + 20;
    const int panelHeight = (h / 4) * 3;
    GPProviderPanel->setGeometry(10, top, c, panelHeight);
    GBPatientInfoBox->setGeometry(c + 15, top, c / 2 + 10, panelHeight);
    GPPatientInfoPanel->setGeometry((c * 3) / 2 + 30, top, c, panelHeight);
    for (Panel *panel : {GPProviderPanel, GBPatientInfoBox, GPPatientInfoPanel}) {
        QLabel *header = panel == GPProviderPanel    ? GPProviderInfo
                         : panel == GBPatientInfoBox ? GBPatientInfo
                                                     : GPPatientInfo;
        QFrame *frame = panel == GPProviderPanel    ? GPProviderRect
                        : panel == GBPatientInfoBox ? GPPatientInfoBox
                                                    : GPPatientRect;
        header->setGeometry(0, 0, panel->width(), 24);
        frame->setGeometry(0, 24, panel->width(), panel->height() - 24);
        frame->lower();
    }
    const QRect box = GPPatientInfoBox->geometry();
    lstPatient->setGeometry(box.left() + 2, box.top() + 5, box.width() - 9, (box.height() / 8) * 5);
    lstPatient->setColumnWidth(0, c / 2);

    cboSelProvider->move(pnlProviderList->width() - cboSelProvider->width() - 10,
                         (pnlProviderList->height() - cboSelProvider->height()) / 2);
    lblProviderName->adjustSize();
    lblProviderName->move(std::max(0, cboSelProvider->x() - 20 - lblProviderName->width()), cboSelProvider->y() + 2);

    const int unit = (w - 50) / 8;
    int x = 5;
    const int buttonTop = GPProviderPanel->geometry().bottom() + 1 + 10;
    for (ButtonFrame *frame : {btnDeleteProviderOuter, btnAddProviderOuter, btnSaveProviderOuter,
                               btnCancelProviderOuter, btnChangeProviderPasswdOuter, btnChangeUMSPasswdOuter}) {
        const bool wide = frame == btnChangeProviderPasswdOuter || frame == btnChangeUMSPasswdOuter;
        frame->move(x, buttonTop);
        frame->SetButtonWidth(wide ? 2 * unit : unit);
        x += frame->width() + 5;
    }

    const QList<QWidget *> providerLabels = {lblFirstName, lblLastName,  lblMiddleName, lblGender,
                                             lblPhone,     lblAddress,   lblCity,       lblState,
                                             lblCountry,   lbl_pr_pass1, lbl_pr_pass2};
    const QList<QWidget *> providerEdits = {edtPd_FirstName, edtPD_LastName, edtPD_MiddleName, cboPD_Gender,
                                            edtPD_Phone,     edtPD_Address,  edtPD_City,       edtPD_State,
                                            edtPD_Country,   edtpd_pass1,    edtpd_pass2};
    const QList<QWidget *> patientLabels = {Label2, Label4, Label5, lblDateOfBirth, Label6,
                                            Label7, Label8, Label9, Label10};
    const QList<QWidget *> patientEdits = {edtFirstName, edtLastName, edtMiddleName, edtDateofBirth, cboGender,
                                           edtAddress,   edtCity,     edtState,      edtPhone};
    auto widest = [](const QList<QWidget *> &labels) {
        int widest = 0;
        for (QWidget *label : labels) {
            label->adjustSize();
            widest = std::max(widest, label->width());
        }
        return widest;
    };
    const int labelLeft = GBPatientInfoBox->width() / 40;
    const int providerBottom = GPProviderPanel->height() - 10;
    const int providerEditLeft = labelLeft + widest(providerLabels) + 20;
    ArrangeControls(providerLabels, labelLeft, providerBottom);
    ArrangeControls(providerEdits, providerEditLeft, providerBottom);
    for (QWidget *edit : providerEdits)
        edit->resize(std::max(60, GPProviderPanel->width() - providerEditLeft - 10), edit->height());
    const int patientBottom = GPPatientInfoPanel->height() - 80;
    const int patientEditLeft = labelLeft + widest(patientLabels) + 30;
    ArrangeControls(patientLabels, labelLeft, patientBottom);
    ArrangeControls(patientEdits, patientEditLeft, patientBottom);
    for (QWidget *edit : patientEdits)
        edit->resize(std::max(60, GPPatientInfoPanel->width() - patientEditLeft - 10), edit->height());
}

} // namespace vmk
