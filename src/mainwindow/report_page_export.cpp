#include "core/debug_log.h"
#include "core/file_routines.h"
#include "core/globals.h"
#include "core/message_boxes.h"
#include "core/replacing_file.h"
#include "core/translation.h"
#include "core/ui_services.h"
#include "core/wide/open_dialog_w.h"
#include "data/data_module.h"
#include "data/excel_export.h"
#include "data/report_queries.h"
#include "mainwindow/frm_main.h"
#include "widgets/date_edit.h"

#include <QComboBox>
#include <QLineEdit>

namespace vmk {

namespace {

const QString kXls = QStringLiteral(".xls");

// Asks where to write; the full target name with ".xls", or empty when the export ends here.
QString ChooseExportFile(TSaveDialogW &dialog)
{
    for (;;) {
        if (!dialog.Execute())
            return QString();
        const QString chosen = dialog.Files().Count() > 0 ? dialog.Files().Get(0) : dialog.FileName;
        const QString ext = WideExtractFileExt(chosen);
        const QString target = ext == kXls || ext == QLatin1String(".XLS") ? chosen : chosen + kXls;
        if (IsFileInUse(target)) {
            ShowInfoMsg(QStringLiteral("The selected file is in use!"));
            return QString();
        }
        if (!WideFileExists(target))
            return target;
        const QString question =
            chosen + QLatin1Char(' ') + GetLangStr("already exists, do you want to overwrite this file?");
        switch (Ui().MessageBox(question, GetLangStr("Warning"), MsgIcon::Question, MsgButtons::YesNoCancel)) {
        case MsgResult::Yes:
            return target;
        case MsgResult::No:
            dialog.FileName =
                QStringLiteral("VORLEN") + Ui().Now().toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) + kXls;
            break;
        default:
            return QString();
        }
    }
}

QString LocaleTarget(const QLineEdit *edit)
{
    return UseLocaleDecimal(edit->text().trimmed(), SystemDateSettings.DecimalSeparator);
}

} // namespace

void TFrmMain::btnExcelClick()
{
    if (!ReadingsToReport())
        return;
    DM->ReadLocaleFormats();
    ExportToExcel();
}

void TFrmMain::ExportToExcel()
{
    // The dialogs keep the event loop running; the file gets the rows as they were at the click.
    const DatasetSnapshot readings(DM->qryCheckDataEntry);
    const QDate from = cboData_DateFrom->Date();
    const QDate to = cboData_DateTo->Date();
    const int preset = cboData_DateRange->currentIndex();
    if (!SaveDialog)
        SaveDialog = new TSaveDialogW(this);
    SaveDialog->Filter = GetLangStr("Excel File");
    SaveDialog->Title = GetLangStr("Export to Excel File");
    SaveDialog->FileName =
        QStringLiteral("VORLEN_") + Ui().Now().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + kXls;
    const QString path = ChooseExportFile(*SaveDialog);
    if (path.isEmpty())
        return;
    ReplacingFile file(path);
    if (!file.Created()) {
        WriteDebugLog(file.ErrorText());
        Ui().MessageBox(GetLangStr("Can't create file ") + path, GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    SetCursor(true);
    const TDateSettingStructure &system = SystemDateSettings;
    ReportHeader header;
    header.patient = ExcelPatientName(edtFirstName->text(), edtMiddleName->text(), edtLastName->text());
    header.gender = GetLangStr(cboGender->currentText());
    header.dateRange = preset == 0 ? GetLangStr("All")
                                   : FormatLocaleDate(system.ShortDateFormat, from, system) + QStringLiteral(" - ") +
                                         FormatLocaleDate(system.ShortDateFormat, to, system);
    header.reportDate = FormatLocaleDate(system.ShortDateFormat, Ui().Now().date(), system);
    header.unit = cboUnits->currentText();
    header.provider = CurrentOperator.DisplayName;
    header.high = LocaleTarget(edtRangeHigh);
    header.low = LocaleTarget(edtRangeLow);
    header.hypo = LocaleTarget(edtRangeHypo);
    const bool swissFonts = GlobalOption.LanguageID == 1035 || GlobalOption.LanguageID == 1053;
    ExcelRowForms forms;
    forms.targets = ReportQueryContext::FromGlobals(from, to, preset);
    forms.valueField = QLatin1String(forms.targets.ValueField());
    forms.shortDateFormat = system.ShortDateFormat;
    forms.decimalSeparator = system.DecimalSeparator;
    const bool saved = file.Commit(BuildExcelExport(header, ExcelReadingRows(readings, forms), swissFonts));
    SetCursor(false);
    if (!saved) {
        WriteDebugLog(QStringLiteral("Save to Excel Error ") + file.ErrorText());
        Ui().MessageBox(GetLangStr("Export to Excel failed!") + QStringLiteral("\r\n") + file.ErrorText(),
                        GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    ShowInfoMsg(QStringLiteral("Export to Excel finished!"));
}

} // namespace vmk
