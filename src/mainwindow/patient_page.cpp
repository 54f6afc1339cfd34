/*
 * Builds the patient page: the personal data labels and edits, a target range box with a read-only
 * legend, the time slot box, the provider and patient panel, and the row of patient buttons. The
 * controls get object names, and ApplyEditMaxLengths finds the edits by the names listed in
 * kPatientEditLengths. SetRangeEditMasks switches the three target edits between whole numbers and
 * one decimal. Both of these need BuildPatientPage to have run first.
 */
#include "core/globals.h"
#include "mainwindow/frm_main.h"
#include "widgets/date_edit.h"
#include "widgets/form_builders.h"
#include "widgets/form_controls.h"
#include "widgets/percent_layout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace vmk {

namespace {

// Maximum lengths of the patient edits.
constexpr TEditCont kPatientEditLengths[] = {
    {"edtFirstName", 30}, {"edtLastName", 30}, {"edtMiddleName", 30}, {"edtAddress", 100},
    {"edtCity", 50},      {"edtState", 50},    {"edtPhone", 30},
};

} // namespace

void TFrmMain::BuildPatientPage()
{
    Page3 = NewPage(MainPage, "Page3");
    Background2 = NewBackground(Page3, "Background2", QStringLiteral("02"));

    GPPatientInfo =
        NewGroupBox(Page3, "GPPatientInfo", "Patient Info.", QRect(10, 66, 333, 438), QStringLiteral("01113373"));
    // Each row holds a reference to a member pointer, so assigning row.label in the loop sets the
    // member itself.
    const struct {
        Label *&label;
        const char *labelName;
        const char *caption;
    } rows[] = {{lblFirstName, "lblFirstName", "First Name:"},
                {lblLastName, "lblLastName", "Last Name:"},
                {lblMiddleName, "lblMiddleName", "Middle Name:"},
                {lblDateOfBirth, "lblDateOfBirth", "Date of Birth:"},
                {lblGender, "lblGender", "Gender:"},
                {lblAddress, "lblAddress", "Address:"},
                {lblCity, "lblCity", "City:"},
                {lblState, "lblState", "State:"},
                {lblPhone, "lblPhone", "Phone:"}};
    // The rows keep their places in the box at every size, so they fit the box of the smallest
    // window.
    constexpr int kRowStep = 35;
    // Label i sits at 28 + 35*i + 4, four pixels below the top of its edit: the first label at 32,
    // the ninth at 312.
    int y = 28;
    for (const auto &row : rows) {
        row.label = NewLabel(GPPatientInfo, row.labelName, row.caption, QPoint(10, y + 4));
        y += kRowStep;
    }
    // The edit of row i is this rectangle moved down by i*35, which lines it up with its label;
    // the ninth edit spans 308 to 332, inside the 438-high box.
    const QRect field(105, 28, 148, 24);
    edtFirstName = NewEdit(GPPatientInfo, "edtFirstName", field);
    edtLastName = NewEdit(GPPatientInfo, "edtLastName", field.translated(0, kRowStep));
    edtMiddleName = NewEdit(GPPatientInfo, "edtMiddleName", field.translated(0, 2 * kRowStep));
    // The date edit is created directly rather than through a builder, so its name and place are
    // set by hand.
    edtDateOfBirth = new DateEdit(GPPatientInfo);
    edtDateOfBirth->setObjectName(QStringLiteral("edtDateOfBirth"));
    edtDateOfBirth->setGeometry(field.translated(0, 3 * kRowStep));
    cboGender = NewDropDownList(GPPatientInfo, "cboGender", field.translated(0, 4 * kRowStep));
    edtAddress = NewEdit(GPPatientInfo, "edtAddress", field.translated(0, 5 * kRowStep));
    edtCity = NewEdit(GPPatientInfo, "edtCity", field.translated(0, 6 * kRowStep));
    edtState = NewEdit(GPPatientInfo, "edtState", field.translated(0, 7 * kRowStep));
    edtPhone = NewEdit(GPPatientInfo, "edtPhone", field.translated(0, 8 * kRowStep));
    // Each control is announced by the label beside it, not by its group box.
    const std::pair<Label *, QWidget *> buddies[] = {{lblFirstName, edtFirstName},
                                                     {lblLastName, edtLastName},
                                                     {lblMiddleName, edtMiddleName},
                                                     {lblDateOfBirth, edtDateOfBirth},
                                                     {lblGender, cboGender},
                                                     {lblAddress, edtAddress},
                                                     {lblCity, edtCity},
                                                     {lblState, edtState},
                                                     {lblPhone, edtPhone}};
    for (const auto &[label, control] : buddies)
        label->setBuddy(control);

    GPTargentRange =
        NewGroupBox(Page3, "GPTargentRange", "Targent Range", QRect(353, 66, 252, 438), QStringLiteral("35112573"));
    lblHigh = NewLabel(GPTargentRange, "lblHigh", "High:", QPoint(15, 42));
    lblLow = NewLabel(GPTargentRange, "lblLow", "Low:", QPoint(15, 84));
    lblHypo = NewLabel(GPTargentRange, "lblHypo", "Hypo:", QPoint(15, 126));
    edtRangeHigh = NewEdit(GPTargentRange, "edtRangeHigh", QRect(80, 38, 80, 24));
    edtRangeLow = NewEdit(GPTargentRange, "edtRangeLow", QRect(80, 80, 80, 24));
    edtRangeHypo = NewEdit(GPTargentRange, "edtRangeHypo", QRect(80, 122, 80, 24));
    lblHigh->setBuddy(edtRangeHigh);
    lblLow->setBuddy(edtRangeLow);
    lblHypo->setBuddy(edtRangeHypo);
    // The legend row shows low, a dash and high; ConnectPatientHandlers keeps the two legend edits
    // equal to the low and high target edits.
    lblRange = NewLabel(GPTargentRange, "lblRange", "Range", QPoint(15, 180));
    lblUnit = NewLabel(GPTargentRange, "lblUnit", "", QPoint(70, 180));
    edtLowValue = NewEdit(GPTargentRange, "edtLowValue", QRect(15, 210, 60, 24));
    lblHiLowRange = NewLabel(GPTargentRange, "lblHiLowRange", "-", QPoint(80, 214));
    lblHiLowRange->setAlignment(Qt::AlignCenter);
    edtHighValue = NewEdit(GPTargentRange, "edtHighValue", QRect(100, 206, 60, 24));
    // The legend edits are display only: they are read-only, cannot be reached by Tab or by a
    // click, and are shown on yellow.
    for (QLineEdit *legend : {edtLowValue, edtHighValue}) {
        legend->setReadOnly(true);
        legend->setFocusPolicy(Qt::NoFocus);
        legend->setStyleSheet(QStringLiteral("background-color: #ffff00;"));
    }
    // The returned frame goes to the Outer member; btnRangeRestore is the button that the click
    // handler connects to.
    btnRangeRestoreOuter =
        NewFramedButton(GPTargentRange, "btnRangeRestore", "Restore Default", QRect(15, 260, 140, 30), btnRangeRestore);

    // This box is built before the loop at the end, so its buttons also get the tab focus policy.
    BuildTimeSlotBox();

    PnlProviderBox = NewPanel(Page3, "PnlProviderBox", QRect(333, 6, 655, 54), QStringLiteral("33016509"));
    lblProviderName =
        NewLabel(PnlProviderBox, "lblProviderName", "Provider:", QPoint(6, 18), QStringLiteral("01100000"));
    // This is a label, not an edit; with auto size off, Page3Show can fit its width to the space
    // before lblSelPatient.
    edtProviderName = NewLabel(PnlProviderBox, "edtProviderName", "", QPoint(131, 18));
    edtProviderName->SetAutoSize(false);
    SetHelpKeyword(edtProviderName, QStringLiteral("20103165"));
    lblSelPatient = NewLabel(PnlProviderBox, "lblSelPatient", "Patient:", QPoint(314, 18), QStringLiteral("48100000"));
    cboSelPatient =
        NewDropDownList(PnlProviderBox, "cboSelPatient", QRect(419, 14, 203, 24), QStringLiteral("64103165"));

    // The buttons are built before the loop below, and the loop reaches them because findChildren
    // searches the page's whole tree, group boxes and panel included.
    BuildPatientButtons();
    // A click on the page's buttons leaves the focus in the edit, whose checks then run once, from
    // the button's own handler; Tab still reaches them, and Space presses them.
    for (QAbstractButton *button : Page3->findChildren<QAbstractButton *>())
        button->setFocusPolicy(Qt::TabFocus);
}

// All five buttons are given the same rectangle; this function sets no other position for them.
void TFrmMain::BuildPatientButtons()
{
    const QRect place(8, 529, 159, 30);
    btnDeletePatientOuter = NewFramedButton(Page3, "btnDeletePatient", "Delete Patient", place, btnDeletePatient);
    btnAddPatientOuter = NewFramedButton(Page3, "btnAddPatient", "Add a Patient", place, btnAddPatient);
    btnSavePatientOuter = NewFramedButton(Page3, "btnSavePatient", "Save", place, btnSavePatient);
    btnCancelPatientOuter = NewFramedButton(Page3, "btnCancelPatient", "Cancel", place, btnCancelPatient);
    btnChangeProviderPasswdOuter =
        NewFramedButton(Page3, "btnChangeProviderPasswd", "Change Provider Password", place, btnChangeProviderPasswd);
}

// Edits are found by object name, and a table entry whose name matches no edit is skipped. For
// example, edtAddress is limited to 100 characters.
void TFrmMain::ApplyEditMaxLengths()
{
    for (const TEditCont &entry : kPatientEditLengths)
        if (auto *edit = findChild<QLineEdit *>(QLatin1String(entry.EditName)))
            edit->setMaxLength(entry.MaxLength);
}

void TFrmMain::SetRangeEditMasks(bool integerUnit)
{
    // Up to three digits, and in the decimal unit a separator and one decimal. A pattern instead
    // of a positional mask: "11.1" stays "11.1" rather than "11 .1", and typing over a selection
    // replaces it.
    const QString separator = QRegularExpression::escape(FormatSettings.DecimalSeparator);
    // The separator is escaped because a '.' would otherwise match any character. With ',' as
    // separator the decimal pattern accepts "120", "5," and "5,5"; the validator matches the whole
    // text, so it refuses "1234" and "5,55".
    const QRegularExpression pattern(integerUnit ? QStringLiteral("\\d{0,3}")
                                                 : QStringLiteral("\\d{0,3}(%1\\d?)?").arg(separator));
    for (QLineEdit *edit : {edtRangeHigh, edtRangeLow, edtRangeHypo}) {
        // Any input mask is cleared, so only the validator governs what can be typed.
        edit->setInputMask(QString());
        // On later calls the existing validator is reused with the new pattern instead of a second
        // one being added; the const_cast is needed because validator() returns a const pointer.
        if (auto *validator = qobject_cast<QRegularExpressionValidator *>(const_cast<QValidator *>(edit->validator())))
            validator->setRegularExpression(pattern);
        else
            edit->setValidator(new QRegularExpressionValidator(pattern, edit));
        // The limit is three digits, or three digits plus the separator and one decimal, which
        // makes 5 characters.
        edit->setMaxLength(integerUnit ? 3 : 5);
    }
}

} // namespace vmk
