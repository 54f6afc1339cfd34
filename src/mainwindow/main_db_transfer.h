#pragma once

// The main window's side of the transfer of the checked downloaded records: it hands the chosen
// model, the current patient's targets and the shown slot hours to the transfer, shows what it
// reports and makes the patient who received the readings the current one; the reports are the
// caller's to rebuild.

namespace vmk {

class TFrmMain;

// False when nothing was stored because saving failed: the error box has been shown and the
// temporary tables still hold the download.
bool TransferTempToResultLog(TFrmMain &window);

} // namespace vmk
