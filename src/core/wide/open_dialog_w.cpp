/*
 * Copies the dialog's properties into a request, shows it through the current UI services, and on
 * a confirmed choice writes back the paths, the first file name, the filter index and the
 * extension flag.
 */
#include "core/wide/open_dialog_w.h"

#include "core/file_routines.h"
#include "core/ui_services.h"

#include <QFileInfo>

namespace vmk {

bool TOpenDialogW::DoExecute(bool save)
{
    files_.Clear();
    FileDialogRequest request;
    request.save = save;
    request.title = Title;
    request.filter = Filter;
    request.filterIndex = FilterIndex;
    request.initialDir = InitialDir;
    request.fileName = FileName;
    request.defaultExt = DefaultExt;
    request.multiSelect = (Options & ofAllowMultiSelect) != 0;
    request.mustExist = (Options & ofFileMustExist) != 0;
    const FileDialogResult result = Ui().ChooseFiles(request);
    // A cancel returns before any property changes, leaving Files cleared.
    if (result.files.isEmpty())
        return false;
    for (const QString &file : result.files)
        files_.Add(file);
    FileName = files_.Get(0);
    const QString ext = WideExtractFileExt(FileName);
    // mid(1) drops the extension's first character. With DefaultExt "xls", "report.XLS" matches
    // while "report.csv" sets the flag; an empty DefaultExt always clears it.
    const bool different = !DefaultExt.isEmpty() && ext.mid(1).compare(DefaultExt, Qt::CaseInsensitive) != 0;
    Options = different ? (Options | ofExtensionDifferent) : (Options & ~TOpenOptions(ofExtensionDifferent));
    // The Qt dialog has no read-only check box, so a choice is never read-only.
    Options &= ~TOpenOptions(ofReadOnly);
    if (result.filterIndex > 0)
        FilterIndex = result.filterIndex;
    return true;
}

} // namespace vmk
