#pragma once

// Open and save file dialogs that keep their settings and results as properties, shown through
// the replaceable UI services (Qt's file dialog in the program).

#include "core/wide/string_list_w.h"

#include <QObject>
#include <QString>
#include <cstdint>

namespace vmk {

enum TOpenOption : uint32_t {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6,
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9,
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
    ofNoNetworkButton = 1u << 14,
    ofNoLongNames = 1u << 15,
    ofOldStyleDialog = 1u << 16,
    ofNoDereferenceLinks = 1u << 17,
    ofEnableIncludeNotify = 1u << 18,
    ofEnableSizing = 1u << 19,
    ofDontAddToRecent = 1u << 20,
    ofForceShowHidden = 1u << 21,
};
using TOpenOptions = uint32_t;
enum TOpenOptionEx : uint32_t { ofExNoPlacesBar = 1u << 0 };
using TOpenOptionsEx = uint32_t;

class TOpenDialogW : public QObject {
public:
    explicit TOpenDialogW(QObject *owner = nullptr) : QObject(owner) {}

    TOpenOptions Options = 0;
    TOpenOptionsEx OptionsEx = 0;
    // Description/pattern pairs separated by "|", e.g. "Excel File|*.xls".
    QString Filter;
    int FilterIndex = 0;
    QString InitialDir;
    QString Title;
    QString DefaultExt;
    QString FileName;

    // The chosen files as full paths; empty after a cancel.
    TStringListW &Files() { return files_; }
    const TStringListW &Files() const { return files_; }

    // True when the user confirmed a file; FileName, FilterIndex and the extension-different
    // option then tell the choice. A cancel leaves them unchanged.
    virtual bool Execute() { return DoExecute(false); }

protected:
    bool DoExecute(bool save);

private:
    TStringListW files_;
};

class TSaveDialogW : public TOpenDialogW {
public:
    using TOpenDialogW::TOpenDialogW;
    bool Execute() override { return DoExecute(true); }
};

} // namespace vmk
