/*
 * Builds and lays out the user management window: a menu, a provider chooser, a provider details
 * panel, a patient list and a read-only patient details panel, with six action buttons. The
 * controls are made lazily. Controls() creates the UserManControls struct on first use and runs
 * BuildContents, whose builders each fetch the same struct. The constructor registers the window
 * as the data module's user-manager hooks and as the global FrmUserMan, and the destructor undoes
 * both. FormResize recomputes every position from the window size. It does nothing until the
 * controls exist, so BuildContents calls it once they do.
 */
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

// This is the menu bar's height. The provider list panel starts just below it, and FormResize
// subtracts it from the height left for the panels.
constexpr int kMenuHeight = 24;
const QString kEditableColour = QStringLiteral("background-color: rgb(226, 242, 252);");

// The value packs red in the low byte. For example, 0x00FF8000 gives red 0, green 128 and blue
// 255, so the result is "rgb(0, 128, 255)".
QString ColourStyle(uint32_t bgr)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);")
        .arg(bgr & 0xff)
        .arg((bgr >> 8) & 0xff)
        .arg((bgr >> 16) & 0xff);
}

// The frame's geometry is left unset here, because FormResize sizes it to fill its panel below the
// header.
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

// The label member refers to a pointer in UserManControls, so the builders' loops assign straight
// into the struct.
struct LabelEdit {
    QLabel *&label;
    const char *labelName;
    const char *caption;
};

} // namespace

TFrmUserMan::TFrmUserMan(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmUserMan"));
    setWindowTitle(QStringLiteral("User Mangement System"));
    setModal(true);
    setMinimumSize(800, 600);
    resize(1008, 642);
    // The edit state and both flags start cleared for each new window.
    FEditMode = kBrowse;
    GModified = false;
    GReturnToLogin = false;
    // This centres the window on the primary screen using its initial 1008 by 642 size. Without a
    // screen, it stays where Qt puts it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // Registration lets the data module call ShowPatientInfo and AddingProvider on this window. It
    // is skipped when no data module exists, and the destructor removes it.
    if (DM)
        DM->SetUserManagerHooks(this);
    if (!FrmUserMan)
        FrmUserMan = this;
}

UserManControls &TFrmUserMan::Controls()
{
    // controls_ is set before BuildContents runs, so the Controls() calls inside the builders
    // return this struct instead of building again.
    if (!controls_) {
        controls_ = std::make_unique<UserManControls>();
        BuildContents();
    }
    return *controls_;
}

void TFrmUserMan::setVisible(bool visible)
{
    // The controls are made before the first show, so a window that is never shown never makes
    // them.
    if (visible)
        Controls();
    QDialog::setVisible(visible);
}

// Order matters here. The widgets must exist before InitControls, SetEditMaxLengths and
// SetEditColors touch them, and FormResize runs last to place everything.
void TFrmUserMan::BuildContents()
{
    UserManControls &ui = Controls();
    ui.Background = NewBackground(this, "Background");
    BuildMenu();
    BuildProviderPanel();
    BuildPatientPanels();
    BuildButtons();
    ConnectEditHandlers();
    InitControls();
    SetEditMaxLengths();
    SetEditColors();
    const QString background = AppPath + GlobalOption.BackgroundFile;
    // The name is checked first because with an empty name the path is AppPath itself, and
    // QFile::exists also returns true for a directory.
    if (!GlobalOption.BackgroundFile.isEmpty() && QFile::exists(background))
        ui.Background->LoadFromFile(background);
    // Any resize before this point returned early from FormResize, so the controls get their first
    // layout here.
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
    UserManControls &ui = Controls();
    ui.MainMenu1 = new QMenuBar(this);
    ui.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = ui.MainMenu1->addMenu(QStringLiteral("&File"));
    ui.mnuUM_ReturnLogin = file->addAction(QStringLiteral("&Return to Login"));
    ui.mnuUM_Exit = file->addAction(QStringLiteral("&Exit"));
    QMenu *help = ui.MainMenu1->addMenu(QStringLiteral("&Help"));
    ui.mnuUM_Content = help->addAction(QStringLiteral("&Content..."));
    ui.mnuUM_Aout = help->addAction(QStringLiteral("&About"));
    ui.mnuUM_ReturnLogin->setObjectName(QStringLiteral("mnuUM_ReturnLogin"));
    ui.mnuUM_Exit->setObjectName(QStringLiteral("mnuUM_Exit"));
    ui.mnuUM_Content->setObjectName(QStringLiteral("mnuUM_Content"));
    ui.mnuUM_Aout->setObjectName(QStringLiteral("mnuUM_Aout"));
    connect(ui.mnuUM_ReturnLogin, &QAction::triggered, this, &TFrmUserMan::mnuUM_ReturnLoginClick);
    connect(ui.mnuUM_Exit, &QAction::triggered, this, &TFrmUserMan::mnuUM_ExitClick);
    connect(ui.mnuUM_Content, &QAction::triggered, this, &TFrmUserMan::mnuUM_ContentClick);
    connect(ui.mnuUM_Aout, &QAction::triggered, this, &TFrmUserMan::mnuUM_AoutClick);

    // The width of 1008 is provisional, because FormResize resets the panel to the window's width.
    ui.pnlProviderList = NewPanel(this, "pnlProviderList", QRect(0, kMenuHeight, 1008, 40));
    ui.lblProviderName = NewLabel(ui.pnlProviderList, "lblProviderName", "Provider:");
    ui.cboSelProvider = NewDropDownList(ui.pnlProviderList, "cboSelProvider", QRect(0, 0, 260, 26));
    ui.lblProviderName->setBuddy(ui.cboSelProvider);
    // activated fires only on a user's choice, not when code changes the current index.
    connect(ui.cboSelProvider, &QComboBox::activated, this, &TFrmUserMan::cboSelProviderChange);
}

void TFrmUserMan::BuildProviderPanel()
{
    UserManControls &ui = Controls();
    ui.GPProviderPanel = NewPanel(this, "GPProviderPanel", QRect());
    ui.GPProviderInfo = NewHeader(ui.GPProviderPanel, "GPProviderInfo", "Provider Information");
    ui.GPProviderRect = NewFrame(ui.GPProviderPanel, "GPProviderRect");
    const LabelEdit labels[] = {{ui.lblFirstName, "lblFirstName", "First Name:"},
                                {ui.lblLastName, "lblLastName", "Last Name:"},
                                {ui.lblMiddleName, "lblMiddleName", "Middle Name:"},
                                {ui.lblGender, "lblGender", "Gender:"},
                                {ui.lblPhone, "lblPhone", "Phone:"},
                                {ui.lblAddress, "lblAddress", "Address:"},
                                {ui.lblCity, "lblCity", "City:"},
                                {ui.lblState, "lblState", "State:"},
                                {ui.lblCountry, "lblCountry", "Country:"},
                                {ui.lbl_pr_pass1, "lbl_pr_pass1", "Password:"},
                                {ui.lbl_pr_pass2, "lbl_pr_pass2", "Confirm Password:"}};
    for (const LabelEdit &l : labels)
        l.label = NewLabel(ui.GPProviderPanel, l.labelName, l.caption);
    const struct {
        QLineEdit *&edit;
        const char *name;
    } edits[] = {{ui.edtPd_FirstName, "edtPd_FirstName"},   {ui.edtPD_LastName, "edtPD_LastName"},
                 {ui.edtPD_MiddleName, "edtPD_MiddleName"}, {ui.edtPD_Phone, "edtPD_Phone"},
                 {ui.edtPD_Address, "edtPD_Address"},       {ui.edtPD_City, "edtPD_City"},
                 {ui.edtPD_State, "edtPD_State"},           {ui.edtPD_Country, "edtPD_Country"},
                 {ui.edtpd_pass1, "edtpd_pass1"},           {ui.edtpd_pass2, "edtpd_pass2"}};
    for (const auto &e : edits)
        e.edit = NewEdit(ui.GPProviderPanel, e.name, QRect(0, 0, 200, 24));
    ui.cboPD_Gender = NewDropDownList(ui.GPProviderPanel, "cboPD_Gender", QRect(0, 0, 200, 24));
    const std::pair<QLabel *, QWidget *> buddies[] = {{ui.lblFirstName, ui.edtPd_FirstName},
                                                      {ui.lblLastName, ui.edtPD_LastName},
                                                      {ui.lblMiddleName, ui.edtPD_MiddleName},
                                                      {ui.lblGender, ui.cboPD_Gender},
                                                      {ui.lblPhone, ui.edtPD_Phone},
                                                      {ui.lblAddress, ui.edtPD_Address},
                                                      {ui.lblCity, ui.edtPD_City},
                                                      {ui.lblState, ui.edtPD_State},
                                                      {ui.lblCountry, ui.edtPD_Country},
                                                      {ui.lbl_pr_pass1, ui.edtpd_pass1},
                                                      {ui.lbl_pr_pass2, ui.edtpd_pass2}};
    for (const auto &[label, edit] : buddies)
        label->setBuddy(edit);
    // The two password edits share the password length limit. Each shows "*" for every character,
    // whatever the style's own password character is.
    for (QLineEdit *edit : {ui.edtpd_pass1, ui.edtpd_pass2}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(kMaxPasswordLength);
        // "*" for every character, whatever the style's own password character is.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    // The password rows start hidden.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui.lbl_pr_pass1, ui.lbl_pr_pass2, ui.edtpd_pass1, ui.edtpd_pass2})
        w->hide();
    // The name edits start disabled and read-only, and SetNameEditsEditable switches them.
    for (QLineEdit *edit : {ui.edtPd_FirstName, ui.edtPD_LastName, ui.edtPD_MiddleName}) {
        edit->setEnabled(false);
        edit->setReadOnly(true);
    }
    // The contact fields stay enabled and take the editable colour.
    for (QLineEdit *edit : {ui.edtPD_Phone, ui.edtPD_Address, ui.edtPD_City, ui.edtPD_State, ui.edtPD_Country})
        edit->setStyleSheet(kEditableColour);
    ui.cboPD_Gender->setStyleSheet(kEditableColour);
}

void TFrmUserMan::BuildPatientPanels()
{
    UserManControls &ui = Controls();
    ui.GBPatientInfoBox = NewPanel(this, "GBPatientInfoBox", QRect());
    ui.GBPatientInfo = NewHeader(ui.GBPatientInfoBox, "GBPatientInfo", "Patient List");
    ui.GPPatientInfoBox = NewFrame(ui.GBPatientInfoBox, "GPPatientInfoBox");
    // The patient grid is read-only and selects one whole row at a time. The row-number column is
    // hidden, and the last column fills the remaining width.
    ui.lstPatient = new QTableView(ui.GBPatientInfoBox);
    ui.lstPatient->setObjectName(QStringLiteral("lstPatient"));
    ui.lstPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui.lstPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    ui.lstPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.lstPatient->verticalHeader()->hide();
    ui.lstPatient->horizontalHeader()->setStretchLastSection(true);

    ui.GPPatientInfoPanel = NewPanel(this, "GPPatientInfoPanel", QRect());
    ui.GPPatientInfo = NewHeader(ui.GPPatientInfoPanel, "GPPatientInfo", "Patient Information");
    ui.GPPatientRect = NewFrame(ui.GPPatientInfoPanel, "GPPatientRect");
    const LabelEdit labels[] = {
        {ui.Label2, "Label2", "First Name:"},  {ui.Label4, "Label4", "Last Name:"},
        {ui.Label5, "Label5", "Middle Name:"}, {ui.lblDateOfBirth, "lblDateOfBirth", "Date of Birth:"},
        {ui.Label6, "Label6", "Gender:"},      {ui.Label7, "Label7", "Address:"},
        {ui.Label8, "Label8", "City:"},        {ui.Label9, "Label9", "State:"},
        {ui.Label10, "Label10", "Phone:"}};
    for (const LabelEdit &l : labels)
        l.label = NewLabel(ui.GPPatientInfoPanel, l.labelName, l.caption);
    const struct {
        QLineEdit *&edit;
        const char *name;
        QLabel *label;
    } edits[] = {{ui.edtFirstName, "edtFirstName", ui.Label2},
                 {ui.edtLastName, "edtLastName", ui.Label4},
                 {ui.edtMiddleName, "edtMiddleName", ui.Label5},
                 {ui.edtDateofBirth, "edtDateofBirth", ui.lblDateOfBirth},
                 {ui.cboGender, "cboGender", ui.Label6},
                 {ui.edtAddress, "edtAddress", ui.Label7},
                 {ui.edtCity, "edtCity", ui.Label8},
                 {ui.edtState, "edtState", ui.Label9},
                 {ui.edtPhone, "edtPhone", ui.Label10}};
    // Each patient field is disabled and made the buddy of its label, so the label's mnemonic
    // points at it.
    for (const auto &e : edits) {
        e.edit = NewEdit(ui.GPPatientInfoPanel, e.name, QRect(0, 0, 200, 24));
        e.edit->setEnabled(false);
        e.label->setBuddy(e.edit);
    }
}

void TFrmUserMan::BuildButtons()
{
    UserManControls &ui = Controls();
    const struct {
        ButtonFrame *&frame;
        QPushButton *&button;
        const char *name;
        const char *caption;
        // The handler is a member-function pointer, so a single connect in the loop wires each
        // button to its own slot.
        void (TFrmUserMan::*handler)();
    } buttons[] = {
        {ui.btnDeleteProviderOuter, ui.btnDeleteProvider, "btnDeleteProvider", "Delete",
         &TFrmUserMan::btnDeleteProviderClick},
        {ui.btnAddProviderOuter, ui.btnAddProvider, "btnAddProvider", "Add", &TFrmUserMan::btnAddProviderClick},
        {ui.btnSaveProviderOuter, ui.btnSaveProvider, "btnSaveProvider", "Save", &TFrmUserMan::btnSaveProviderClick},
        {ui.btnCancelProviderOuter, ui.btnCancelProvider, "btnCancelProvider", "Cancel",
         &TFrmUserMan::btnCancelProviderClick},
        {ui.btnChangeProviderPasswdOuter, ui.btnChangeProviderPasswd, "btnChangeProviderPasswd",
         "Change Provider Password", &TFrmUserMan::btnChangeProviderPasswdClick},
        {ui.btnChangeUMSPasswdOuter, ui.btnChangeUMSPasswd, "btnChangeUMSPasswd", "Change UMS Password",
         &TFrmUserMan::btnChangeUMSPasswdClick},
    };
    for (const auto &b : buttons) {
        b.frame = NewFramedButton(this, b.name, b.caption, QRect(0, 0, 100, 30), b.button, kDialogButtonLook);
        b.frame->setFocusPolicy(Qt::StrongFocus);
        // With autoDefault off, pressing Enter in an edit does not fire whichever button last had
        // focus.
        b.button->setAutoDefault(false);
        connect(b.button, &QPushButton::clicked, this, b.handler);
    }
}

void TFrmUserMan::ConnectEditHandlers()
{
    UserManControls &ui = Controls();
    // This flag is raised only by user edits, so text set by code when showing a provider never
    // counts as a change.
    const auto markModified = [this] { GModified = true; };
    const auto beepAtMax = [](QLineEdit *edit) {
        return [edit](QChar &) {
            // The beep sounds when the edit already holds maxLength characters as a key arrives.
            // For example, the phone edit beeps on a key once it holds 30 characters.
            if (edit->maxLength() > 0 && edit->text().size() == edit->maxLength())
                QApplication::beep();
        };
    };
    for (QLineEdit *edit : {ui.edtPd_FirstName, ui.edtPD_LastName, ui.edtPD_MiddleName, ui.edtPD_Address, ui.edtPD_City,
                            ui.edtPD_State, ui.edtPD_Country, ui.edtPD_Phone}) {
        // textEdited covers typing, the Delete key and pasting, never a change made by code.
        connect(edit, &QLineEdit::textEdited, this, markModified);
        const auto beep = beepAtMax(edit);
        if (edit == ui.edtPD_Phone)
            KeyFilter::Install(edit, [beep](QChar &key) {
                beep(key);
                // The phone edit runs the full-length beep first and then FilterIntegerKey, which
                // may alter the key.
                FilterIntegerKey(key);
            });
        else
            KeyFilter::Install(edit, beep);
    }
    // The password edits beep when full but do not mark the window as modified.
    for (QLineEdit *edit : {ui.edtpd_pass1, ui.edtpd_pass2})
        KeyFilter::Install(edit, beepAtMax(edit));
    connect(ui.cboPD_Gender, &QComboBox::activated, this, markModified);
}

void TFrmUserMan::InitControls()
{
    FillGenderCombo();
    if (DM) {
        // The patient model reads DM->qryPatientData and shows its fFullName field in a single
        // column headed "Patient". Without a data module, no model is made.
        patientModel_ = std::make_unique<DatasetModel>(&DM->qryPatientData);
        patientModel_->SetColumns({DatasetColumn{QStringLiteral("fFullName"), QStringLiteral("Patient")}});
    }
    AttachPatientGrid(true);
    FillComboProvider();
    // The name edits start locked, as they are in browse mode.
    SetNameEditsEditable(false);
}

void TFrmUserMan::SetEditMaxLengths()
{
    const TEditCont lengths[] = {{"edtPD_FirstName", 30}, {"edtPD_LastName", 30}, {"edtPD_MiddleName", 30},
                                 {"edtPD_Address", 100},  {"edtPD_City", 50},     {"edtPD_State", 50},
                                 {"edtPD_Country", 50},   {"edtPD_Phone", 30}};
    // findChildren searches the whole widget tree, so edits inside the panels are found.
    const QList<QLineEdit *> edits = findChildren<QLineEdit *>();
    for (const TEditCont &entry : lengths)
        for (QLineEdit *edit : edits)
            if (edit->objectName().compare(QLatin1String(entry.EditName), Qt::CaseInsensitive) == 0)
                edit->setMaxLength(entry.MaxLength);
}

void TFrmUserMan::SetEditColors()
{
    UserManControls &ui = Controls();
    for (QLineEdit *edit : {ui.edtFirstName, ui.edtLastName, ui.edtMiddleName, ui.edtDateofBirth, ui.cboGender,
                            ui.edtAddress, ui.edtCity, ui.edtState, ui.edtPhone})
        edit->setStyleSheet(ColourStyle(GlobalOption.DisableColor));
}

void TFrmUserMan::SetNameEditsEditable(bool editable)
{
    UserManControls &ui = Controls();
    for (QLineEdit *edit : {ui.edtPd_FirstName, ui.edtPD_LastName, ui.edtPD_MiddleName}) {
        edit->setReadOnly(!editable);
        edit->setEnabled(editable);
        // The colour follows the state: the editable colour when unlocked, DisableColor when
        // locked.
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
    // Controls are spread evenly from y 40 down to bottom minus 10. For example, 11 controls with
    // bottom 400 give a step of 350 / 11 = 31, so their tops run 40, 71, up to 350. The step is
    // kept at least 1 for very short panels.
    const int step = std::max(1, (bottom - 40 - 10) / int(controls.size()));
    int top = 40;
    for (QWidget *control : controls) {
        control->move(left, top);
        top += step;
    }
}

void TFrmUserMan::FormResize()
{
    // A resize can arrive before the controls exist, and then there is nothing to place.
    if (!Built())
        return;
    UserManControls &ui = Controls();
    const int w = width();
    const int h = height() - kMenuHeight;
    ui.MainMenu1->setGeometry(0, 0, w, kMenuHeight);
    ui.pnlProviderList->setGeometry(0, kMenuHeight, w, 40);
    // At the initial size of 1008 by 642: h is 618 and c is 958 * 2 / 5 = 383. The provider list
    // panel's bottom is 63, so top is 84, and panelHeight is 154 * 3 = 462.
    const int c = (w - 50) * 2 / 5;
    const int top = ui.pnlProviderList->geometry().bottom() + 1 + 20;
    const int panelHeight = (h / 4) * 3;
    ui.GPProviderPanel->setGeometry(10, top, c, panelHeight);
    // With c = 383, the provider panel spans x 10 to 393. The patient list spans 398 to 599, at
    // 383 / 2 + 10 = 201 wide. The patient details span 604 to 987.
    ui.GBPatientInfoBox->setGeometry(c + 15, top, c / 2 + 10, panelHeight);
    ui.GPPatientInfoPanel->setGeometry((c * 3) / 2 + 30, top, c, panelHeight);
    for (Panel *panel : {ui.GPProviderPanel, ui.GBPatientInfoBox, ui.GPPatientInfoPanel}) {
        QLabel *header = panel == ui.GPProviderPanel    ? ui.GPProviderInfo
                         : panel == ui.GBPatientInfoBox ? ui.GBPatientInfo
                                                        : ui.GPPatientInfo;
        QFrame *frame = panel == ui.GPProviderPanel    ? ui.GPProviderRect
                        : panel == ui.GBPatientInfoBox ? ui.GPPatientInfoBox
                                                       : ui.GPPatientRect;
        header->setGeometry(0, 0, panel->width(), 24);
        frame->setGeometry(0, 24, panel->width(), panel->height() - 24);
        // Lowering the frame puts it beneath its panel's labels and edits so they draw on top of
        // it.
        frame->lower();
    }
    const QRect box = ui.GPPatientInfoBox->geometry();
    // The grid sits inside the list panel's frame, at 5/8 of the frame's height. For example, a
    // frame 462 - 24 = 438 high gives (438 / 8) * 5 = 270.
    ui.lstPatient->setGeometry(box.left() + 2, box.top() + 5, box.width() - 9, (box.height() / 8) * 5);
    ui.lstPatient->setColumnWidth(0, c / 2);

    // The combo is placed 10 pixels from the panel's right edge and centred vertically. Its label
    // sits 20 pixels to the left, clamped so it never starts left of 0.
    ui.cboSelProvider->move(ui.pnlProviderList->width() - ui.cboSelProvider->width() - 10,
                            (ui.pnlProviderList->height() - ui.cboSelProvider->height()) / 2);
    ui.lblProviderName->adjustSize();
    ui.lblProviderName->move(std::max(0, ui.cboSelProvider->x() - 20 - ui.lblProviderName->width()),
                             ui.cboSelProvider->y() + 2);

    // At a width of 1008, unit is 958 / 8 = 119. The two password buttons get 238 and the others
    // 119. Each next button starts 5 pixels past the previous frame's width after SetButtonWidth.
    const int unit = (w - 50) / 8;
    int x = 5;
    // With a panel top of 84 and a height of 462, the panel's bottom is 545, so the buttons sit at
    // y 556.
    const int buttonTop = ui.GPProviderPanel->geometry().bottom() + 1 + 10;
    for (ButtonFrame *frame :
         {ui.btnDeleteProviderOuter, ui.btnAddProviderOuter, ui.btnSaveProviderOuter, ui.btnCancelProviderOuter,
          ui.btnChangeProviderPasswdOuter, ui.btnChangeUMSPasswdOuter}) {
        const bool wide = frame == ui.btnChangeProviderPasswdOuter || frame == ui.btnChangeUMSPasswdOuter;
        frame->move(x, buttonTop);
        frame->SetButtonWidth(wide ? 2 * unit : unit);
        x += frame->width() + 5;
    }

    const QList<QWidget *> providerLabels = {ui.lblFirstName, ui.lblLastName,  ui.lblMiddleName, ui.lblGender,
                                             ui.lblPhone,     ui.lblAddress,   ui.lblCity,       ui.lblState,
                                             ui.lblCountry,   ui.lbl_pr_pass1, ui.lbl_pr_pass2};
    const QList<QWidget *> providerEdits = {ui.edtPd_FirstName, ui.edtPD_LastName, ui.edtPD_MiddleName, ui.cboPD_Gender,
                                            ui.edtPD_Phone,     ui.edtPD_Address,  ui.edtPD_City,       ui.edtPD_State,
                                            ui.edtPD_Country,   ui.edtpd_pass1,    ui.edtpd_pass2};
    const QList<QWidget *> patientLabels = {ui.Label2, ui.Label4, ui.Label5, ui.lblDateOfBirth, ui.Label6,
                                            ui.Label7, ui.Label8, ui.Label9, ui.Label10};
    const QList<QWidget *> patientEdits = {ui.edtFirstName,   ui.edtLastName, ui.edtMiddleName,
                                           ui.edtDateofBirth, ui.cboGender,   ui.edtAddress,
                                           ui.edtCity,        ui.edtState,    ui.edtPhone};
    // adjustSize runs first so that each label's width fits its current, possibly translated,
    // text.
    auto widest = [](const QList<QWidget *> &labels) {
        int widest = 0;
        for (QWidget *label : labels) {
            label->adjustSize();
            widest = std::max(widest, label->width());
        }
        return widest;
    };
    // Both details panels take their left margin from the patient list's width, for example 201 /
    // 40 = 5.
    const int labelLeft = ui.GBPatientInfoBox->width() / 40;
    const int providerBottom = ui.GPProviderPanel->height() - 10;
    const int providerEditLeft = labelLeft + widest(providerLabels) + 20;
    ArrangeControls(providerLabels, labelLeft, providerBottom);
    ArrangeControls(providerEdits, providerEditLeft, providerBottom);
    for (QWidget *edit : providerEdits)
        edit->resize(std::max(60, ui.GPProviderPanel->width() - providerEditLeft - 10), edit->height());
    // The patient details panel leaves 80 pixels free at its bottom, against 10 for the provider
    // panel.
    const int patientBottom = ui.GPPatientInfoPanel->height() - 80;
    const int patientEditLeft = labelLeft + widest(patientLabels) + 30;
    ArrangeControls(patientLabels, labelLeft, patientBottom);
    ArrangeControls(patientEdits, patientEditLeft, patientBottom);
    for (QWidget *edit : patientEdits)
        edit->resize(std::max(60, ui.GPPatientInfoPanel->width() - patientEditLeft - 10), edit->height());
}

} // namespace vmk
