// Showing the current patient on the patient page, the patient lists and the page's input
// handlers.

#include "core/globals.h"
#include "core/translation.h"
#include "data/data_module.h"
#include "data/glucose.h"
#include "data/schema.h"
#include "mainwindow/frm_main.h"
#include "widgets/dataset_model.h"
#include "widgets/date_edit.h"
#include "widgets/focus_leave.h"
#include "widgets/form_controls.h"
#include "widgets/key_filters.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace vmk {

namespace {

// FillPatientCombo selects this list entry. It is written as first name, comma, last name, the
// same form SelectPatient builds from the edits.
constexpr char kHomePatient[] = "Home,Home";
// Index of the data list grid column whose title ShowPatientOnForm rewrites with the patient's
// reading count.
constexpr int kCommentColumn = 6;

// Runs a callback of the main window when the watched widget loses the focus, is clicked or is
// shown. Once the main window's own destructor has run, its children still lose the focus while
// the base classes tear them down; the cast fails from then on, and the callback is not run on
// what is left of the window.
class WidgetEventHook : public QObject {
public:
    // The hook is a child of the widget, so it is deleted with the widget and needs no other
    // owner.
    WidgetEventHook(TFrmMain *owner, QWidget *widget, QEvent::Type type, std::function<void()> callback)
        : QObject(widget), owner_(owner), type_(type), callback_(std::move(callback))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_ && qobject_cast<TFrmMain *>(owner_))
            callback_();
        // The hook never consumes the event, so the widget still handles it as usual.
        return false;
    }

private:
    QObject *owner_;
    QEvent::Type type_;
    std::function<void()> callback_;
};

// Runs a callback when a target edit is left for another control of its own window. A message
// box, a calendar or another window taking the focus is no leave: its check would stack a second
// message on the first and swallow the click that answers it.
class TargetExitHook : public QObject {
public:
    TargetExitHook(TFrmMain *owner, QWidget *widget, std::function<void()> callback)
        : QObject(widget), owner_(owner), callback_(std::move(callback))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut)
            return false;
        // Only the watched edit can arrive here, because the filter is installed on that one
        // widget.
        if (!FocusMovedWithinWindow(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)) ||
            !qobject_cast<TFrmMain *>(owner_))
            return false;
        callback_();
        // Returning false lets the edit still process its own focus-out.
        return false;
    }

private:
    QObject *owner_;
    std::function<void()> callback_;
};

QString FormatTarget(double value, bool integerUnit)
{
    // For example, 5.56 in the decimal unit gives "5.6", shown as "5,6" when the separator is ',';
    // 180.4 in the integer unit gives "180".
    QString text = QString::asprintf(integerUnit ? "%.0f" : "%.1f", value);
    text.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return text;
}

} // namespace

void TFrmMain::ConnectPatientHandlers()
{
    connect(btnSavePatient, &QPushButton::clicked, this, [this] { SavePatient(btnSavePatient); });
    connect(btnCancelPatient, &QPushButton::clicked, this, [this] { btnCancelPatientClick(btnCancelPatient); });
    connect(btnRangeRestore, &QPushButton::clicked, this, [this] { btnRangeRestoreClick(); });
    connect(btnAddPatient, &QPushButton::clicked, this, [this] { btnAddPatientClick(); });
    connect(btnDeletePatient, &QPushButton::clicked, this, [this] { btnDeletePatientClick(); });
    connect(btnChangeProviderPasswd, &QPushButton::clicked, this, [this] { btnChangeProviderPasswdClick(); });

    const auto markChanged = [this] { PatientChanged = true; };
    for (QLineEdit *edit : {edtFirstName, edtLastName, edtMiddleName, edtAddress, edtCity, edtState, edtPhone}) {
        connect(edit, &QLineEdit::textEdited, this, markChanged);
        // Every key press marks the patient as changed, even one that changes no text. Phone
        // accepts integer keys only. Return in the middle name goes straight to the date of birth,
        // and in other edits the key is passed to EnterToNextControl.
        KeyFilter::Install(edit, [this, edit](QChar &key) {
            PatientChanged = true;
            BeepAtMaxLength(edit);
            if (edit == edtPhone)
                FilterIntegerKey(key);
            else if (edit == edtMiddleName && key == QLatin1Char('\r')) {
                key = QChar();
                edtDateOfBirth->setFocus();
            } else
                EnterToNextControl(this, key);
        });
    }
    connect(edtDateOfBirth, &DateEdit::DateAccepted, this, [this](const QDate &date) {
        // A date counts as a change only when it differs from the birth date of the current
        // patient row; if the query is not open or is empty, nothing is marked.
        if (DM && DM->qryCheckData.Active() && !DM->qryCheckData.IsEmpty() &&
            DM->qryCheckData.FieldByName(QLatin1String(col::fBirthDate)).AsDateTime().date() != date)
            PatientChanged = true;
    });
    connect(cboGender, &QComboBox::activated, this, markChanged);

    for (QLineEdit *edit : {edtRangeHigh, edtRangeLow, edtRangeHypo}) {
        connect(edit, &QLineEdit::textEdited, this, [this] {
            PatientChanged = true;
            // Target edits also set RangeChanged, so a change to the targets is flagged on its
            // own.
            RangeChanged = true;
        });
        KeyFilter::Install(edit, [this](QChar &key) {
            PatientChanged = true;
            RangeChanged = true;
            FilterFloatKey(key);
        });
        // Neither hook is stored: each is a child of its edit and lives as long as the edit does.
        new TargetExitHook(this, edit, [this, edit] { edtRangeExit(edit); });
        new WidgetEventHook(this, edit, QEvent::MouseButtonRelease, [this, edit] { CaretToStartIfEmpty(edit); });
    }
    // This uses textChanged rather than textEdited, so the legend also follows text set by code,
    // as in DisplayTargets and btnRangeRestoreClick.
    connect(edtRangeHigh, &QLineEdit::textChanged, this, [this](const QString &text) { edtHighValue->setText(text); });
    connect(edtRangeLow, &QLineEdit::textChanged, this, [this](const QString &text) { edtLowValue->setText(text); });

    connect(cboSelPatient, &QComboBox::activated, this, [this] { cboSelPatientChange(cboSelPatient); });
    connect(cboSelPatient2, &QComboBox::activated, this, [this] { cboSelPatientChange(cboSelPatient2); });
    connect(mniAddaPatient, &QAction::triggered, this, [this] { btnAddPatientClick(); });
    connect(mniDeletePatient, &QAction::triggered, this, [this] { btnDeletePatientClick(); });
    connect(mniChangeProviderPassword, &QAction::triggered, this, [this] { btnChangeProviderPasswdClick(); });
    // Runs each time the page is shown, so names that follow the language are rebuilt every time.
    new WidgetEventHook(this, Page3, QEvent::Show, [this] { Page3Show(); });
}

void TFrmMain::FillPatientCombo(QComboBox *combo)
{
    // The combo's signals are blocked while it is cleared and refilled, so no selection handler
    // runs along the way.
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (!DM)
        return;
    Dataset &patients = DM->qryCheckData;
    // The query is reopened for the current provider, which also leaves it ready for
    // ShowPatientOnForm to Locate in.
    patients.Close();
    patients.ParamByName(QStringLiteral("ProviderID")).SetValue(CurrentOperator.ProviderID);
    patients.Open();
    const int nameField = patients.FieldByName(QLatin1String(col::fFullName)).Index();
    for (int row = 0; row < patients.RecordCount(); ++row)
        combo->addItem(patients.ValueAt(row, nameField).toString());
    // Selects the home entry; if it is missing, findText returns -1 and nothing is selected.
    combo->setCurrentIndex(combo->findText(QLatin1String(kHomePatient), Qt::MatchExactly));
}

void TFrmMain::ClearPatientPage()
{
    // The date edit is cleared through its QLineEdit base. The legend edits are not listed because
    // they follow the range edits through textChanged and empty along with them.
    for (QLineEdit *edit : {edtFirstName, edtLastName, edtMiddleName, static_cast<QLineEdit *>(edtDateOfBirth),
                            edtAddress, edtCity, edtState, edtPhone, edtRangeHigh, edtRangeLow, edtRangeHypo})
        edit->clear();
    cboGender->setCurrentIndex(-1);
    lblUnit->SetCaption(QString());
    lblHiLowRange->setText(QStringLiteral("-"));
    for (int i = 0; i < kSlotCount; ++i) {
        edtTimeSlotStart[i]->clear();
        edtTimeSlotEnd[i]->clear();
    }
}

void TFrmMain::ShowPatientOnForm(const QString &name)
{
    // Locate also makes the found patient the query's current row, which UpdatePatientButtons and
    // the birth date handler then read.
    const bool found = DM && DM->qryCheckData.Active() &&
                       DM->qryCheckData.Locate(QStringLiteral("fProviderID;fFullName"),
                                               QVariantList{CurrentOperator.ProviderID, name});
    QString commentTitle = GetLangStr("Comments");
    // An unknown name clears the page, and the comment column still gets its plain title below.
    if (!found) {
        ClearPatientPage();
    } else {
        const Dataset &row = DM->qryCheckData;
        const auto text = [&row](const char *field) { return row.FieldByName(QLatin1String(field)).AsString(); };
        edtFirstName->setText(text("fFirstName"));
        edtLastName->setText(text("fLastName"));
        edtMiddleName->setText(text("fMiddleName"));
        edtDateOfBirth->SetDate(row.FieldByName(QLatin1String(col::fBirthDate)).AsDateTime().date());
        const QString gender = text(col::fGender);
        int genderIndex = -1;
        // The stored gender is a key: its FValue in Base_Info is translated and then looked up in
        // the combo. Any failure leaves no gender shown.
        if (!gender.isEmpty()) {
            QVariant value;
            if (DM->LookupValue(QStringLiteral("FValue"), QStringLiteral("Base_Info"), value, QStringLiteral("Fid=?"),
                                {gender}) == LookupStatus::Found)
                genderIndex = cboGender->findText(GetLangStr(value.toString()), Qt::MatchExactly);
        }
        cboGender->setCurrentIndex(genderIndex);
        edtAddress->setText(text("fAddress"));
        edtCity->setText(text("fCity"));
        edtState->setText(text("fState"));
        edtPhone->setText(text("fPhone"));
        DisplayTargets(row.FieldByName(QLatin1String(col::fTarget_hi)).AsFloat(),
                       row.FieldByName(QLatin1String(col::fTarget_lo)).AsFloat(),
                       row.FieldByName(QLatin1String(col::fTarget_hypo)).AsFloat());
        // Only the slot starts are filled from the row, each with ":00" appended.
        for (int i = 0; i < kSlotCount; ++i)
            edtTimeSlotStart[i]->setText(text(kSlotStartColumns[size_t(i)]) + QStringLiteral(":00"));
        const int readings = DM->qryCheckDataEntry.Active() ? DM->qryCheckDataEntry.RecordCount() : 0;
        // For example, with 42 entries the title becomes the translated Comments, a line break and
        // Total Results:42; an inactive entry query counts as 0.
        commentTitle += QStringLiteral("\r\n") + GetLangStr("Total Results:") + QString::number(readings);
        AdjustTimeSlots(0, false);
        UpdatePatientButtons();
    }
    // The grid model may not exist yet or may have fewer columns; in either case the title is left
    // alone.
    if (GridDataListModel && GridDataListModel->ColumnCount() > kCommentColumn) {
        GridDataListModel->Column(kCommentColumn).title = commentTitle;
        GridDataListModel->ColumnsChanged();
    }
}

void TFrmMain::DisplayTargets(double hi, double lo, double hypo)
{
    // Targets are stored unscaled and shown multiplied by UnitScale; a scale of 1 or more means
    // whole numbers. For example, hi 10 with scale 18 shows "180", and with scale 0.5 it shows
    // "5.0".
    const float scale = GlobalOption.MeterSetting.UnitScale;
    const bool integerUnit = scale >= 1.0f;
    // The masks are set before the texts because QLineEdit cuts text to its maximum length: under
    // the integer unit's limit of 3, "12.5" would become "12.".
    SetRangeEditMasks(integerUnit);
    edtRangeHigh->setText(FormatTarget(hi * scale, integerUnit));
    edtRangeLow->setText(FormatTarget(lo * scale, integerUnit));
    edtRangeHypo->setText(FormatTarget(hypo * scale, integerUnit));
    lblUnit->SetCaption(GlobalOption.MeterSetting.UnitText);
    edtHighValue->setText(edtRangeHigh->text());
    edtLowValue->setText(edtRangeLow->text());
}

QString TFrmMain::NormalizeRangeText(const QString &text) const
{
    // With ',' as separator, "12 ," becomes "12,0" and "5" stays "5".
    QString result = text;
    result.remove(QLatin1Char(' '));
    if (result.endsWith(FormatSettings.DecimalSeparator))
        result += QLatin1Char('0');
    return result;
}

void TFrmMain::edtRangeExit(QLineEdit *edit)
{
    edit->setText(NormalizeRangeText(edit->text()));
    // The text is normalised before the order check, so the check sees a complete number.
    ValidateRangeOrder(edit);
}

void TFrmMain::CaretToStartIfEmpty(QLineEdit *edit)
{
    // Text made only of spaces counts as empty, so a click puts the caret at the start rather than
    // after the spaces.
    if (edit->text().trimmed().isEmpty())
        edit->setCursorPosition(0);
}

void TFrmMain::cboSelPatientChange(QComboBox *sender)
{
    // Reports are refreshed only when the switch was accepted.
    if (SelectPatient(sender))
        RefreshReports();
}

bool TFrmMain::SelectPatient(QComboBox *sender)
{
    const int index = sender->currentIndex();
    // Only the main combo asks about unsaved changes; a switch from cboSelPatient2 simply drops
    // them by clearing PatientChanged.
    if (sender == cboSelPatient) {
        if (!ConfirmUnsavedChanges(true)) {
            const QSignalBlocker blocker(cboSelPatient);
            // On refusal the combo goes back to the patient on show, found by first and last name,
            // with signals blocked so that no second change is raised.
            cboSelPatient->setCurrentIndex(cboSelPatient->findText(
                edtFirstName->text().trimmed() + QLatin1Char(',') + edtLastName->text().trimmed(), Qt::MatchExactly));
            return false;
        }
        PatientChanged = false;
        const QSignalBlocker blocker(cboSelPatient2);
        // The index is copied across, so both combos must list the same patients in the same
        // order, as FillPatientCombo produces them.
        cboSelPatient2->setCurrentIndex(index);
    } else {
        PatientChanged = false;
        const QSignalBlocker blocker(cboSelPatient);
        cboSelPatient->setCurrentIndex(index);
    }
    ShowPatientOnForm(sender->currentText());
    return true;
}

void TFrmMain::Page3Show()
{
    // The width fills the gap before the patient label, less 10 pixels: at the built positions 314
    // - 131 - 10 = 173. The tooltip shows the full name if the text is cut.
    edtProviderName->resize(lblSelPatient->x() - edtProviderName->x() - 10, edtProviderName->height());
    edtProviderName->setText(CurrentOperator.ProviderName);
    edtProviderName->setToolTip(CurrentOperator.ProviderName);
    // The time slot controls and the range legends are announced by the label of their row, which
    // follows the language; the group box around them would name all of them alike.
    const auto named = [](const QLabel *label, const char *what) {
        return label->text() + QLatin1Char(' ') + GetLangStr(what);
    };
    const std::array<Label *, kSlotCount> labels = SlotLabels();
    const std::array<UpDownButton *, kSlotCount> spins = SlotSpins();
    for (size_t i = 0; i < labels.size(); ++i) {
        edtTimeSlotStart[i]->setAccessibleName(named(labels[i], "start"));
        edtTimeSlotEnd[i]->setAccessibleName(named(labels[i], "end"));
        spins[i]->UpArrow()->setAccessibleName(named(labels[i], "one hour later"));
        spins[i]->DownArrow()->setAccessibleName(named(labels[i], "one hour earlier"));
    }
    edtLowValue->setAccessibleName(lblRange->text() + QLatin1Char(' ') + lblLow->text());
    edtHighValue->setAccessibleName(lblRange->text() + QLatin1Char(' ') + lblHigh->text());
}

void TFrmMain::btnRangeRestoreClick()
{
    // Restoring counts as a change to the patient and to its targets; the legends follow through
    // the textChanged handlers.
    PatientChanged = true;
    RangeChanged = true;
    const TMeterSetting &meter = GlobalOption.MeterSetting;
    const bool integerUnit = meter.UnitScale >= 1.0f;
    edtRangeHigh->setText(FormatTarget(meter.DefaultHighValue * meter.UnitScale, integerUnit));
    edtRangeLow->setText(FormatTarget(meter.DefaultLowValue * meter.UnitScale, integerUnit));
    edtRangeHypo->setText(FormatTarget(meter.DefaultHypoValue * meter.UnitScale, integerUnit));
    btnRangeRestore->setFocus();
}

void TFrmMain::UpdatePatientButtons()
{
    // Delete needs a current patient row with an ID of 0 or more; the provider password button
    // also needs the patient page to be the one shown.
    const bool patientEditable = DM && DM->qryCheckData.Active() && !DM->qryCheckData.IsEmpty() &&
                                 DM->qryCheckData.FieldByName(QLatin1String(col::fID)).AsInteger() >= 0;
    btnDeletePatient->setEnabled(patientEditable);
    mniDeletePatient->setEnabled(patientEditable);
    const bool providerEditable = DM && DM->qryProviderData.Active() && !DM->qryProviderData.IsEmpty() &&
                                  DM->qryProviderData.FieldByName(QLatin1String(col::fID)).AsInteger() >= 0 &&
                                  MainPage->currentIndex() == kPatientPage;
    btnChangeProviderPasswd->setEnabled(providerEditable);
    mniChangeProviderPassword->setEnabled(providerEditable);
}

} // namespace vmk
