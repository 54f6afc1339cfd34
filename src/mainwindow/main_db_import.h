#pragma once

// The main window's side of the import of a download: it hands the shared block and the shown
// patient to the import, then binds the grids and the records caption to what it left.

#include <QString>
#include <QStringList>

namespace vmk {

class TFrmMain;

// 0: the last meter item read holds at least one new record; -1: it holds none; -2: an item's
// received and computed check values differ. A failed import throws, with its reason. Record
// lines that are not taken as readings are named to the user.
int LoadShareDataToTemp(TFrmMain &window);
// Closes the meter and record grids' queries.
void CloseTempQueries();
// Closes them and empties the temporary tables (a cancelled download).
void ClearTempTables();
// Tells the user which readings of a download are not stored: the intro (translated), then the
// readings, the first ones of a long list.
void ShowReadingsNotStored(const QString &intro, const QStringList &readings);

} // namespace vmk
