// The user guide (docs/user-guide.md, laid out as the PDF that Help opens) names the controls the
// user is told to press: every name it sets in bold is the text of a button, menu item, tab, label
// or group box of the main window.

#include "main_window_fixture.h"

#include "platform/app_paths.h"
#include "support/scoped_env.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

#include <cstdlib>

using namespace vmk;
using vmk::test::MainWindowTest;

namespace {

QString Guide()
{
    const char *source = std::getenv("VMK_SOURCE_DIR");
    QFile file(QString::fromLocal8Bit(source ? source : "") + QStringLiteral("/docs/user-guide.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A caption as the user reads it: without its keyboard mark and a closing colon or blank.
QString Plain(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

} // namespace

class UserGuide : public MainWindowTest {};

TEST_F(UserGuide, EveryControlTheGuideNamesIsInTheWindow)
{
    const QString guide = Guide();
    ASSERT_FALSE(guide.isEmpty());
    QSet<QString> captions;
    for (const QAbstractButton *b : w().findChildren<QAbstractButton *>())
        captions.insert(Plain(b->text()));
    for (const QAction *a : w().findChildren<QAction *>())
        captions.insert(Plain(a->text()));
    for (const QLabel *l : w().findChildren<QLabel *>())
        captions.insert(Plain(l->text()));
    for (const QGroupBox *g : w().findChildren<QGroupBox *>())
        captions.insert(Plain(g->title()));

    QStringList named;
    const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    for (auto it = bold.globalMatch(guide); it.hasNext();)
        named << it.next().captured(1);
    EXPECT_GE(named.size(), 20);
    for (const QString &name : named)
        EXPECT_TRUE(captions.contains(Plain(name))) << name.toStdString();
}

// How to start the program, reach the meter and use a shared data folder, as the program and its
// install do it: the program in its program folder and the desktop menu, no tool off the path,
// the COM link in the ports folder, and the group of the data folder.
TEST(UserGuideText, SaysHowToStartAndConnectAsTheProgramDoes)
{
    const QString guide = Guide();
    ASSERT_FALSE(guide.isEmpty());
    const struct {
        const char *text;
        bool present;
    } cases[] = {
        {"desktop's menu", true},
        {"ln -s /dev/ttyUSB0 ~/.local/share/VorlenDMS/ports/COM1", true},
        {"`COM1` to `COM15`", true},
        {"sudo usermod -aG vmk", true},
        {"xdg-open", true},
        {"with the command `VMK`", false},
        {"vmk-layout-data-root", false},
        {"Meter Communication**", false},
        {"**Reports**", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guide.contains(QLatin1String(c.text)), c.present) << c.text;

    // The ports folder the program reads for a user whose environment names no other.
    const test::ScopedEnv env[] = {
        {"HOME", std::string("/home/somebody")}, {"XDG_DATA_HOME", std::nullopt}, {"VMK_PORTS_DIR", std::nullopt}};
    const QString ports =
        QString::fromStdString(paths::PortsFolder()).replace(QStringLiteral("/home/somebody"), QStringLiteral("~"));
    EXPECT_EQ(ports, QStringLiteral("~/.local/share/VorlenDMS/ports"));
    EXPECT_TRUE(guide.contains(QLatin1Char('`') + ports + QLatin1Char('`'))) << ports.toStdString();
}
