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
#include <utility>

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

// Rows read and written between two turns of the event loop.
constexpr int kRowsPerSlice = 250;

// Whether a dataset's rows, values or state changed since it was last asked.
class ChangeWatch {
public:
    explicit ChangeWatch(Dataset &dataset)
    {
        const auto changed = [this] { changed_ = true; };
        connections_[0] = QObject::connect(&dataset, &Dataset::DataChanged, changed);
        connections_[1] = QObject::connect(&dataset, &Dataset::RowChanged, changed);
        connections_[2] = QObject::connect(&dataset, &Dataset::StateChanged, changed);
    }
    ~ChangeWatch()
    {
        for (const QMetaObject::Connection &connection : connections_)
            QObject::disconnect(connection);
    }
    ChangeWatch(const ChangeWatch &) = delete;
    ChangeWatch &operator=(const ChangeWatch &) = delete;
    bool Changed() { return std::exchange(changed_, false); }

private:
    QMetaObject::Connection connections_[3];
    bool changed_ = false;
};

enum class ExportEnd { Saved, NotCreated, Failed, ListChanged };

// Writes the file a slice of rows at a time, read from the list as it is written, and lets the
// window handle its events after each, so that neither a long list nor a copy of it ever holds
// the window; the bar in the status bar shows how far the export has come. When the list changes
// meanwhile, the rows written no longer belong together: the export ends with ListChanged and is
// started again, so that the file holds the list as it stood at one moment.
ExportEnd WriteExport(const QString &path, const QByteArray &head, const Dataset &readings, const ExcelRowForms &forms,
                      QStatusBar *statusBar, ChangeWatch &watch, QString &error)
{
    ReplacingFile file(path);
    if (!file.Created()) {
        error = file.ErrorText();
        return ExportEnd::NotCreated;
    }
    watch.Changed();
    const int rowCount = readings.Active() ? readings.RecordCount() : 0;
    QProgressBar progress;
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setAccessibleName(GetLangStr("Export to Excel File"));
    progress.setRange(0, std::max(rowCount, 1));
    progress.setMaximumHeight(16);
    if (statusBar) {
        statusBar->addPermanentWidget(&progress);
        progress.show();
    }
    const auto end = [&](ExportEnd how) {
        if (statusBar)
            statusBar->removeWidget(&progress);
        error = how == ExportEnd::Failed ? file.ErrorText() : QString();
        return how;
    };
    if (!file.Append(head))
        return end(ExportEnd::Failed);
    const QStringList fields = ExcelReadingFields();
    for (int first = 0; first < rowCount; first += kRowsPerSlice) {
        const DatasetSnapshot slice(readings, fields, first, kRowsPerSlice);
        if (!file.Append(ExcelExportRows(ExcelReadingRows(slice, forms))))
            return end(ExportEnd::Failed);
        progress.setValue(std::min(first + kRowsPerSlice, rowCount));
        QCoreApplication::processEvents();
        if (watch.Changed())
            return end(ExportEnd::ListChanged);
    }
    return end(file.Commit(ExcelExportTail()) ? ExportEnd::Saved : ExportEnd::Failed);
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

QByteArray TFrmMain::ExportHead(ExcelRowForms &forms) const
{
    const QDate from = cboData_DateFrom->Date();
    const QDate to = cboData_DateTo->Date();
    const int preset = cboData_DateRange->currentIndex();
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
    forms.targets = ReportQueryContext::FromGlobals(from, to, preset);
    forms.valueField = QLatin1String(forms.targets.ValueField());
    forms.shortDateFormat = system.ShortDateFormat;
    forms.decimalSeparator = system.DecimalSeparator;
    return ExcelExportHead(header, swissFonts);
}

void TFrmMain::ExportToExcel()
{
    if (!SaveDialog)
        SaveDialog = new TSaveDialogW(this);
    SaveDialog->Filter = GetLangStr("Excel File");
    SaveDialog->Title = GetLangStr("Export to Excel File");
    SaveDialog->FileName =
        QStringLiteral("VORLEN_") + ClockNow().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + kXls;
    const QString path = ChooseExportFile(*SaveDialog);
    if (path.isEmpty())
        return;
    SetCursor(true);
    ChangeWatch watch(DM->qryCheckDataEntry);
    Exporting = true;
    ExportEnd how = ExportEnd::ListChanged;
    QString error;
    try {
        // The head is made again with each start, so that it always describes the rows written
        // under it (another patient or range may have been chosen meanwhile).
        while (how == ExportEnd::ListChanged) {
            ExcelRowForms forms;
            const QByteArray head = ExportHead(forms);
            how = WriteExport(path, head, DM->qryCheckDataEntry, forms, StatBar, watch, error);
        }
    } catch (...) {
        Exporting = false;
        SetCursor(false);
        throw;
    }
    Exporting = false;
    SetCursor(false);
    if (how == ExportEnd::NotCreated) {
        WriteDebugLog(error);
        Ui().MessageBox(GetLangStr("Can't create file ") + path, GetLangStr("Error"), MsgIcon::Error, MsgButtons::Ok);
    } else if (how == ExportEnd::Failed) {
        WriteDebugLog(QStringLiteral("Save to Excel Error ") + error);
        Ui().MessageBox(GetLangStr("Export to Excel failed!") + QStringLiteral("\r\n") + error, GetLangStr("Error"),
                        MsgIcon::Error, MsgButtons::Ok);
    } else {
        ShowInfoMsg(QStringLiteral("Export to Excel finished!"));
    }
}

} // namespace vmk
