/*
 * Tests for ChangePassword, driven through a dialog whose modal loop is replaced by a script. Run
 * hands the attempts to the fixture's dialog and calls ChangePassword with a stored hash, the
 * output string and the window title. The checks then read the answer, the returned password, the
 * message boxes the fake UI recorded, and what the new-password edit held after each OK. Together
 * the tests fix the rules: the trimmed new password must be 2 to 20 characters and equal its
 * confirmation, letter case included. The old password must match the stored hash exactly as
 * typed. Refused input keeps the dialog open.
 */
#include "users/frm_passwd.h"

#include "data/password_hash.h"
#include "support/fake_ui_services.h"

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <vector>

namespace vmk {
namespace {

// One scripted try: the texts put into the old, new and confirmation edits before OK is clicked.
struct Attempt {
    QString oldText;
    QString newText;
    QString confirmText;
};

// The dialog with its modal loop replaced by a scripted user: each attempt fills the three
// edits and clicks OK; when the script runs out with the dialog still open, it is closed by the
// close box.
class ScriptedPasswd : public TFrmPasswd {
public:
    // Used in order by RunModal until one is accepted.
    std::vector<Attempt> attempts;
    // What the new-password edit held just after each OK click, so a test can see whether a
    // refused attempt cleared it.
    std::vector<QString> edtNewAfterAttempt;

protected:
    void RunModal() override
    {
        // The same dialog runs several times in a test. -1 is neither Accepted nor Rejected, so a
        // result left over from an earlier run cannot end the loop on the first check.
        setResult(-1);
        for (const Attempt &a : attempts) {
            edtOldPass->setText(a.oldText);
            edtNewPass->setText(a.newText);
            edtNewPass2->setText(a.confirmText);
            btnOK->click();
            edtNewAfterAttempt.push_back(edtNewPass->text());
            // Only the OK handler sets Accepted, and it does so only for valid input. Any other
            // result means the dialog stayed open for the next attempt.
            if (result() == QDialog::Accepted)
                return;
        }
        // The script ran out while the dialog was still open: reject it as the close box would.
        reject();
    }
};

class ChangePasswordTest : public ::testing::Test {
protected:
    // Clears the record of the previous run first, because the loops below reuse one dialog for
    // many cases.
    bool Run(const QString &storedHash, std::vector<Attempt> attempts)
    {
        dialog.attempts = std::move(attempts);
        dialog.edtNewAfterAttempt.clear();
        return ChangePassword(storedHash, result, QStringLiteral("Change Provider Password"));
    }
    QStringList Boxes() const
    {
        QStringList texts;
        for (const auto &box : ui->boxes)
            texts << box.text;
        return texts;
    }

    // Collects message boxes instead of showing them, so Boxes() can read their texts.
    test::ScopedFakeUi ui;
    ScriptedPasswd dialog;
    QString result;
};

TEST_F(ChangePasswordTest, NewPasswordLengthAndConfirmationRules)
{
    // Every case types "old" as the old password, so only the new password's rules decide the
    // outcome.
    const QString stored = HashPassword(QStringLiteral("old"));
    const QString tooLong = QString(21, QLatin1Char('x'));
    const QString longest = QString(20, QLatin1Char('x'));
    const struct {
        const char *what;
        QString newText;
        QString confirmText;
        bool accepted;
        QString returned;
        const char *message;
    } cases[] = {
        {"one character", QStringLiteral("a"), QStringLiteral("a"), false, QString(),
         "The length of Password should be between 2-20 characters!"},
        {"one character between blanks", QStringLiteral("  a \t"), QStringLiteral("a"), false, QString(),
         "The length of Password should be between 2-20 characters!"},
        {"21 characters", tooLong, tooLong, false, QString(),
         "The length of Password should be between 2-20 characters!"},
        {"two characters", QStringLiteral("ab"), QStringLiteral("ab"), true, QStringLiteral("ab"), nullptr},
        {"20 characters", longest, longest, true, longest, nullptr},
        {"20 characters within blanks", QStringLiteral(" ") + longest + QStringLiteral("  "), longest, true, longest,
         nullptr},
        {"two letters between blanks", QStringLiteral(" ab "), QStringLiteral("ab  "), true, QStringLiteral("ab"),
         nullptr},
        {"letter case differs", QStringLiteral("ab"), QStringLiteral("AB"), false, QString(),
         "Password does not match!"},
        {"confirmation differs", QStringLiteral("abc"), QStringLiteral("abd"), false, QString(),
         "Password does not match!"},
    };
    // Length counts after trimming: "  a \t" becomes "a" (1, refused), and " " + 20 x + "  "
    // becomes 20 x (accepted, returned trimmed). "ab" against "AB" shows the comparison keeps
    // letter case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui->boxes.clear();
        result.clear();
        EXPECT_EQ(Run(stored, {{QStringLiteral("old"), c.newText, c.confirmText}}), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(result, c.returned);
            EXPECT_TRUE(Boxes().isEmpty());
        } else {
            EXPECT_EQ(Boxes(), QStringList{QLatin1String(c.message)});
            // A refusal shows exactly one box and empties the new-password edit.
            ASSERT_EQ(dialog.edtNewAfterAttempt.size(), 1u);
            EXPECT_TRUE(dialog.edtNewAfterAttempt[0].isEmpty());
        }
    }
}

// Unlike the new password, the old one is not trimmed: "secret " fails against the hash of
// "secret".
TEST_F(ChangePasswordTest, OldPasswordMustMatchAsTyped)
{
    const struct {
        const char *what;
        QString stored;
        QString typed;
        bool accepted;
    } cases[] = {
        {"matches", HashPassword(QStringLiteral("secret")), QStringLiteral("secret"), true},
        {"letter case differs", HashPassword(QStringLiteral("secret")), QStringLiteral("Secret"), false},
        {"typed with a trailing blank", HashPassword(QStringLiteral("secret")), QStringLiteral("secret "), false},
        // An empty stored value means that no password was ever stored: nothing matches it.
        {"no password set, nothing typed", QString(), QString(), false},
        {"no password set, something typed", QString(), QStringLiteral("x"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui->boxes.clear();
        EXPECT_EQ(Run(c.stored, {{c.typed, QStringLiteral("new1"), QStringLiteral("new1")}}), c.accepted);
        EXPECT_EQ(Boxes(), c.accepted ? QStringList() : QStringList{QStringLiteral("Old Password is invalid!")});
    }
}

TEST_F(ChangePasswordTest, WrongInputKeepsTheDialogOpenForTheNextAttempt)
{
    const QString stored = HashPassword(QStringLiteral("old"));
    // First attempt fails the old password, second is one character, third succeeds. There is one
    // box for each failure, in order.
    EXPECT_TRUE(Run(stored, {{QStringLiteral("bad"), QStringLiteral("new1"), QStringLiteral("new1")},
                             {QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")},
                             {QStringLiteral("old"), QStringLiteral("new1"), QStringLiteral("new1")}}));
    EXPECT_EQ(result, QStringLiteral("new1"));
    EXPECT_EQ(Boxes(), (QStringList{QStringLiteral("Old Password is invalid!"),
                                    QStringLiteral("The length of Password should be between 2-20 characters!")}));
    // The title comes from ChangePassword's third argument.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Provider Password"));
}

TEST_F(ChangePasswordTest, ClosingAfterASuccessAnswersFalse)
{
    const QString stored = HashPassword(QStringLiteral("old"));
    ASSERT_TRUE(Run(stored, {{QStringLiteral("old"), QStringLiteral("new1"), QStringLiteral("new1")}}));
    // No attempts, so the close box ends the run: the answer is false, the output no longer holds
    // "new1" and the edit is empty.
    EXPECT_FALSE(Run(stored, {}));
    EXPECT_NE(result, QStringLiteral("new1")); // an earlier password is not handed out again
    EXPECT_TRUE(dialog.edtNewPass->text().isEmpty());
    EXPECT_FALSE(Run(stored, {{QStringLiteral("bad"), QStringLiteral("new2"), QStringLiteral("new2")}}));
}

TEST(ChangePasswordWithoutDialog, AnswersFalseAndLeavesTheOutputAlone)
{
    // Without a dialog there is nothing to drive, so ChangePassword answers false and leaves the
    // output alone.
    ASSERT_EQ(FrmPasswd, nullptr);
    QString output = QStringLiteral("unchanged");
    EXPECT_FALSE(ChangePassword(QString(), output, QStringLiteral("Change Password")));
    EXPECT_EQ(output, QStringLiteral("unchanged"));
}

TEST(ChangePasswordLook, FormAndEditsTakeTheirColourAndEditsShowStars)
{
    TFrmPasswd dialog;
    dialog.ensurePolished();
    const QColor form(226, 242, 252);
    const QImage shot = dialog.grab().toImage();
    // The pixel at (5,5) shows the form's background colour.
    EXPECT_EQ(shot.pixelColor(5, 5), form);
    // Every line edit in the dialog hides its text behind '*' and takes the form's colour as its
    // base.
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->ensurePolished();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), int('*'));
        EXPECT_EQ(edit->palette().color(QPalette::Base), form);
    }
}

} // namespace
} // namespace vmk
