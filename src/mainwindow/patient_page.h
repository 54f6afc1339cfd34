/*
 * Holds a pointer to each control of the patient page, grouped by the box the control sits in.
 * Every pointer starts null and is set when the page is built, so code that runs earlier must not
 * use them.
 */
#pragma once

// Controls of the patient page (page 2): personal data, targets, time slots, provider box and
// the row of patient buttons.

#include <array>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace vmk {

class ButtonFrame;
class DateEdit;
class Image;
class Label;
class Panel;
class TabSheet;
class UpDownButton;

struct PatientPageControls {
    TabSheet *Page3 = nullptr;
    Image *Background2 = nullptr;

    QGroupBox *GPPatientInfo = nullptr;
    Label *lblFirstName = nullptr;
    Label *lblLastName = nullptr;
    Label *lblMiddleName = nullptr;
    Label *lblDateOfBirth = nullptr;
    Label *lblGender = nullptr;
    Label *lblAddress = nullptr;
    Label *lblCity = nullptr;
    Label *lblState = nullptr;
    Label *lblPhone = nullptr;
    QLineEdit *edtFirstName = nullptr;
    QLineEdit *edtLastName = nullptr;
    QLineEdit *edtMiddleName = nullptr;
    DateEdit *edtDateOfBirth = nullptr;
    // An index of -1 shows no gender, as happens for a patient with none stored or with one not
    // found in the list.
    QComboBox *cboGender = nullptr;
    QLineEdit *edtAddress = nullptr;
    QLineEdit *edtCity = nullptr;
    QLineEdit *edtState = nullptr;
    QLineEdit *edtPhone = nullptr;

    QGroupBox *GPTargentRange = nullptr;
    Label *lblHigh = nullptr;
    Label *lblLow = nullptr;
    Label *lblHypo = nullptr;
    QLineEdit *edtRangeHigh = nullptr;
    QLineEdit *edtRangeLow = nullptr;
    QLineEdit *edtRangeHypo = nullptr;
    Label *lblRange = nullptr;
    Label *lblUnit = nullptr;
    QLineEdit *edtLowValue = nullptr;
    Label *lblHiLowRange = nullptr;
    QLineEdit *edtHighValue = nullptr;
    // Framed buttons come in pairs: the QPushButton is the one connected to click handlers, and
    // the ButtonFrame is the frame around it.
    QPushButton *btnRangeRestore = nullptr;
    ButtonFrame *btnRangeRestoreOuter = nullptr;

    // Slot i (0 to 6) of the day; the "-" label of row i is named lblTo(i + 1).
    QGroupBox *GPTimeSlot = nullptr;
    Label *lblBeforeBreakfast = nullptr;
    Label *lblAfBreakfastStart = nullptr;
    Label *lblBeforeLunch = nullptr;
    Label *lblAfLunch = nullptr;
    Label *lblBfDinner = nullptr;
    Label *lblAfDinner = nullptr;
    Label *lblNight = nullptr;
    // There is one up-down control per slot, in the same order as the slot labels above; Page3Show
    // names their arrows.
    UpDownButton *spinBfBreakfast = nullptr;
    UpDownButton *spinAfBreakfast = nullptr;
    UpDownButton *spinBfLunch = nullptr;
    UpDownButton *spinAfLunch = nullptr;
    UpDownButton *spinBfDinner = nullptr;
    UpDownButton *spinAfDinner = nullptr;
    UpDownButton *spinNight = nullptr;
    // The arrays are value-initialised to null. Loops bounded by kSlotCount index them, so that
    // count must not exceed 7.
    std::array<QLineEdit *, 7> edtTimeSlotStart{};
    std::array<QLineEdit *, 7> edtTimeSlotEnd{};
    std::array<Label *, 7> lblTo{};
    QPushButton *btnRestoreTimeSlot = nullptr;
    ButtonFrame *btnRestoreTimeSlotOuter = nullptr;

    Panel *PnlProviderBox = nullptr;
    Label *lblProviderName = nullptr;
    // This is a Label despite its prefix: the provider's name is only shown here.
    Label *edtProviderName = nullptr;
    Label *lblSelPatient = nullptr;
    // Lists the provider's patients; SelectPatient keeps it on the same index as cboSelPatient2.
    QComboBox *cboSelPatient = nullptr;

    QPushButton *btnDeletePatient = nullptr;
    QPushButton *btnAddPatient = nullptr;
    QPushButton *btnSavePatient = nullptr;
    QPushButton *btnCancelPatient = nullptr;
    QPushButton *btnChangeProviderPasswd = nullptr;
    ButtonFrame *btnDeletePatientOuter = nullptr;
    ButtonFrame *btnAddPatientOuter = nullptr;
    ButtonFrame *btnSavePatientOuter = nullptr;
    ButtonFrame *btnCancelPatientOuter = nullptr;
    ButtonFrame *btnChangeProviderPasswdOuter = nullptr;
};

} // namespace vmk
