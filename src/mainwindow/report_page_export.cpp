#include "core/clock.h"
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
#include "widgets/status_bar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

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
                QStringLiteral("VORLEN") + ClockNow().toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) + kXls;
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

// Rows written between two turns of the event loop.
constexpr int kRowsPerSlice = 250;

// Writes the reading rows in slices and lets the window handle its events after each, so that a
// long list never freezes it; the bar in the status bar shows how far the export has come. The
// rows are the copy taken at the click, so nothing the user does meanwhile changes them.
bool AppendReadingRows(ReplacingFile &file, const DatasetSnapshot &readings, const ExcelRowForms &forms,
                       QStatusBar *statusBar)
{
    QProgressBar progress;
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setAccessibleName(GetLangStr("Export to Excel File"));
    progress.setRange(0, std::max(readings.RowCount(), 1));
    progress.setMaximumHeight(16);
    if (statusBar) {
        statusBar->addPermanentWidget(&progress);
        progress.show();
    }
    bool written = true;
    for (int first = 0; first < readings.RowCount() && written; first += kRowsPerSlice) {
        written = file.Append(ExcelExportRows(ExcelReadingRows(readings.Slice(first, kRowsPerSlice), forms)));
        progress.setValue(std::min(first + kRowsPerSlice, readings.RowCount()));
        QCoreApplication::processEvents();
    }
    if (statusBar)
        statusBar->removeWidget(&progress);
    return written;
}

} // namespace

void TFrmMain::btnExcelClick()
{
    // The window handles its events while an export writes; a second click meanwhile waits.
    if (Exporting || !ReadingsToReport())
        return;
    DM->ReadLocaleFormats();
    ExportToExcel();
}

void TFrmMain::ExportToExcel()
{
    // The dialogs keep the event loop running; the file gets the rows as they were at the click.
    const DatasetSnapshot readings(DM->qryCheckDataEntry, ExcelReadingFields());
    const QDate from = cboData_DateFrom->Date();
    const QDate to = cboData_DateTo->Date();
    const int preset = cboData_DateRange->currentIndex();
    if (!SaveDialog)
        SaveDialog = new TSaveDialogW(this);
    SaveDialog->Filter = GetLangStr("Excel File");
    SaveDialog->Title = GetLangStr("Export to Excel File");
    SaveDialog->FileName =
        QStringLiteral("VORLEN_") + ClockNow().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + kXls;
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
    header.reportDate = FormatLocaleDate(system.ShortDateFormat, ClockNow().date(), system);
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
    Exporting = true;
    bool saved = false;
    try {
        saved = file.Append(ExcelExportHead(header, swissFonts)) && AppendReadingRows(file, readings, forms, StatBar) &&
                file.Commit(ExcelExportTail());
    } catch (...) {
        Exporting = false;
        SetCursor(false);
        throw;
    }
    Exporting = false;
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
