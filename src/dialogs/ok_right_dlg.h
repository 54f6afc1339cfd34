#pragma once

// Small modal dialog that asks for one line of comment text. The caller sets the caption, the
// label and the text, limits the edit, runs exec() and takes the text only on Accepted.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vmk {

class TOKRightDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKRightDlg(QWidget *parent = nullptr);

    QLabel *lbl1;
    QLineEdit *edtComments;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;

    // Puts the translated captions on the buttons.
    void FormCreate();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace vmk
