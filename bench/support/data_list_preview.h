#pragma once
// The data list's print preview as the print dispatch opens it, timed the same way wherever a
// benchmark needs it.

#include "reports/frm_report.h"
#include "reports/report_document.h"

namespace vmk {
class Dataset;
}

// Milliseconds from copying the shown rows until the preview shows its first page.
double TimeDataListPreview(const vmk::Dataset &shown, vmk::TFrmReport &form);

// With VMK_BENCH_PHASES set, a benchmark also prints where the preview's time goes.
bool PreviewPhasesWanted();

struct PreviewPhases {
    double copyMs = 0;   // copying the shown rows
    double layoutMs = 0; // laying out every page
    vmk::ReportDocument document;
};

// The preview's two phases timed apart, without opening a preview window.
PreviewPhases MeasurePreviewPhases(const vmk::Dataset &shown, const vmk::TFrmReport &form);
