#pragma once

// The user management window (FrmUserMan): browse the provider accounts, add one with its
// initial password, edit a provider's details, delete a provider with all its patients and
// readings, change a provider's password and the administrator password. Beside the provider it
// shows that provider's patients and the selected patient's details read-only. Reached only from
// the login window's administrator tab; the data module calls ShowPatientInfo on the hidden
// window whenever its patient list moves, and the main window FillGenderCombo after a language
// change.
//
// Accounts are found by their ID (the provider list's items carry it); names are stored trimmed,
// as the duplicate check compares them; passwords are stored as hashes.

#include "data/data_module_hooks.h"

#include <QDialog>
#include <QList>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;
class QPushButton;
class QTableView;

namespace vmk {

class ButtonFrame;
class DatasetModel;
class Image;
class Panel;

// The window's controls, reached only through TFrmUserMan::Controls(), which makes them.
struct UserManControls {
    QMenuBar *MainMenu1 = nullptr;
    QAction *mnuUM_ReturnLogin = nullptr;
    QAction *mnuUM_Exit = nullptr;
    QAction *mnuUM_Content = nullptr;
    QAction *mnuUM_Aout = nullptr;
    Image *Background = nullptr;
    Panel *pnlProviderList = nullptr;
    QLabel *lblProviderName = nullptr;
    QComboBox *cboSelProvider = nullptr;
    Panel *GPProviderPanel = nullptr;
    QLabel *GPProviderInfo = nullptr;
    QFrame *GPProviderRect = nullptr;
    QLabel *lblFirstName = nullptr, *lblLastName = nullptr, *lblMiddleName = nullptr, *lblGender = nullptr,
           *lblPhone = nullptr, *lblAddress = nullptr, *lblCity = nullptr, *lblState = nullptr, *lblCountry = nullptr,
           *lbl_pr_pass1 = nullptr, *lbl_pr_pass2 = nullptr;
    QLineEdit *edtPd_FirstName = nullptr, *edtPD_LastName = nullptr, *edtPD_MiddleName = nullptr,
              *edtPD_Phone = nullptr, *edtPD_Address = nullptr, *edtPD_City = nullptr, *edtPD_State = nullptr,
              *edtPD_Country = nullptr, *edtpd_pass1 = nullptr, *edtpd_pass2 = nullptr;
    QComboBox *cboPD_Gender = nullptr;
    Panel *GBPatientInfoBox = nullptr;
    QLabel *GBPatientInfo = nullptr;
    QFrame *GPPatientInfoBox = nullptr;
    QTableView *lstPatient = nullptr;
    Panel *GPPatientInfoPanel = nullptr;
    QLabel *GPPatientInfo = nullptr;
    QFrame *GPPatientRect = nullptr;
    QLabel *Label2 = nullptr, *Label4 = nullptr, *Label5 = nullptr, *lblDateOfBirth = nullptr, *Label6 = nullptr,
           *Label7 = nullptr, *Label8 = nullptr, *Label9 = nullptr, *Label10 = nullptr;
    QLineEdit *edtFirstName = nullptr, *edtLastName = nullptr, *edtMiddleName = nullptr, *edtDateofBirth = nullptr,
              *cboGender = nullptr, *edtAddress = nullptr, *edtCity = nullptr, *edtState = nullptr, *edtPhone = nullptr;
    ButtonFrame *btnDeleteProviderOuter = nullptr, *btnAddProviderOuter = nullptr, *btnSaveProviderOuter = nullptr,
                *btnCancelProviderOuter = nullptr, *btnChangeProviderPasswdOuter = nullptr,
                *btnChangeUMSPasswdOuter = nullptr;
    QPushButton *btnDeleteProvider = nullptr, *btnAddProvider = nullptr, *btnSaveProvider = nullptr,
                *btnCancelProvider = nullptr, *btnChangeProviderPasswd = nullptr, *btnChangeUMSPasswd = nullptr;
};

class TFrmUserMan : public QDialog, public UserManagerHooks {
    Q_OBJECT
public:
    enum EditMode : unsigned char { kBrowse = 1, kAdding = 3 };
    // The result of the modal run when the window ended the whole program.
    static constexpr int kEndProgram = 2;

    explicit TFrmUserMan(QWidget *parent = nullptr);
    ~TFrmUserMan() override;

    // The window's controls, made at the first call (the window's first show, or the first
    // member that uses them): a run that never opens user management never pays for them.
    UserManControls &Controls();
    bool Built() const { return controls_ != nullptr; }
    void setVisible(bool visible) override;

    // UserManagerHooks
    bool AddingProvider() const override { return FEditMode == kAdding; }
    // Does nothing before the controls are made: they show the current patient when made.
    void ShowPatientInfo() override;

    void ResetView();
    // Does nothing before the controls are made: they fill the list when made.
    void FillGenderCombo();
    void FillComboProvider();
    void cboSelProviderChange();
    void ShowProviderInfo();
    void ShowPasswordButtons(bool visible);
    bool ConfirmSaveChanges(bool refreshAfter);
    bool SaveProvider(bool showMessage);
    bool CheckValidate();
    bool CheckDuplicated();
    bool SaveCurrentProvider(bool isNew);
    bool DeleteCurrentProvider();
    void btnDeleteProviderClick();
    void btnAddProviderClick();
    void btnSaveProviderClick();
    void btnCancelProviderClick();
    void btnChangeProviderPasswdClick();
    void btnChangeUMSPasswdClick();
    void mnuUM_ReturnLoginClick();
    void mnuUM_ExitClick();
    void mnuUM_ContentClick();
    void mnuUM_AoutClick();
    void FormResize();

    bool Modified() const { return GModified; }
    unsigned char EditMode() const { return FEditMode; }

public slots:
    // Escape closes the window like its close box: through the exit question.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Ends the whole program.
    virtual void TerminateApplication();

private:
    // frm_user_man.cpp
    void BuildProviderPanel();
    void BuildPatientPanels();
    void BuildButtons();
    void BuildMenu();
    void InitControls();
    void SetEditMaxLengths();
    void SetEditColors();
    void SetNameEditsEditable(bool editable);
    void ConnectEditHandlers();
    void ArrangeControls(const QList<QWidget *> &controls, int left, int bottom);
    // frm_user_man_edit.cpp
    void AttachPatientGrid(bool attached);
    void SelectProviderById(qint64 id);
    bool LocateSelectedProvider();
    void AfterNewProviderSaved();

    void BuildContents();

    unsigned char FEditMode = kBrowse;
    bool GModified = false;
    bool GReturnToLogin = false;
    int lastProviderIndex_ = -1;
    std::unique_ptr<DatasetModel> patientModel_;
    std::unique_ptr<UserManControls> controls_;
};

// The one user management window, set while it exists.
extern TFrmUserMan *FrmUserMan;

// The gender list's item: its Base_Info fID, or -1 when none is selected.
int SelectedGenderId(const QComboBox &combo);

} // namespace vmk
