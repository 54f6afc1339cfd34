/*
 * Times the data list print preview through the report form, either end to end or as two
 * separately timed phases without opening a preview window.
 */
#include "support/data_list_preview.h"

#include "reports/report_snapshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>

using namespace vmk;

double TimeDataListPreview(const Dataset &shown, TFrmReport &form)
{
    QElapsedTimer timer;
    timer.start();
    ReportInput input;
    input.dataList = SnapshotDataList(shown, input.printErrors);
    form.RunReport(QStringLiteral("Data List"), ReportKind::DataList, std::move(input));
    // Pending events are handled before the timer is read, so the events the preview posted for
    // its first page are counted.
    QCoreApplication::processEvents();
    return timer.nsecsElapsed() / 1e6;
}

bool PreviewPhasesWanted()
{
    // Only whether the variable is set is tested, not its value.
    return std::getenv("VMK_BENCH_PHASES") != nullptr;
}

PreviewPhases MeasurePreviewPhases(const Dataset &shown, const TFrmReport &form)
{
    PreviewPhases phases;
    // Errors from the snapshot are collected here and then dropped. TimeDataListPreview instead
    // keeps them in the report input.
    QStringList errors;
    QElapsedTimer timer;
    timer.start();
    ReportInput copy;
    copy.dataList = SnapshotDataList(shown, errors);
    phases.copyMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    phases.document = form.BuildReport(QStringLiteral("Data List"), ReportKind::DataList, copy);
    phases.layoutMs = timer.nsecsElapsed() / 1e6;
    return phases;
}
