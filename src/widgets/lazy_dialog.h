#pragma once

// A dialog that makes its controls when it is first shown or first used, not when it is created:
// the start creates every window, and most of them are never shown in a run.

#include <QDialog>

namespace vmk {

class LazyDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Makes the controls unless they are made already; every member that touches them calls it.
    void EnsureBuilt();
    bool Built() const { return built_; }
    void setVisible(bool visible) override;

protected:
    virtual void BuildContents() = 0;

private:
    bool built_ = false;
};

} // namespace vmk
