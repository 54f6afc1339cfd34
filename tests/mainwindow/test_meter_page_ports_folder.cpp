#include "test_meter_page_fixture.h"

#include "widgets/status_bar.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace vmk;
using vmk::test::MeterWindowTest;

// The meter of whoever made the ports folder, or may change it, waits at COM1: the download opens
// no port there, takes no reading, and says why on the meter page, in the status bar and in the
// meter's log, naming the folder.
TEST_F(MeterWindowTest, APortsFolderNotTheUsersAloneIsToldAndGivesNoReading)
{
    Attach(1, Meter({sim::RecordB(sim::Reading{6, 10, 12, 7, 5, 126, 1, 0})}));
    const std::string folder = dir.file("ports");
    std::string reason = folder + " belongs to another user (owner uid 65534)";
    if (geteuid() != 0 || chown(folder.c_str(), 65534, 65534) != 0) {
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        reason = folder + " is open to other users (mode 777)";
    }
    ShowWindowOn(QStringLiteral("Vorlen Zarnik"));
    Download();

    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("The ports folder is not yours alone, so no port in it is "
                                                     "opened:\r\n") +
                                      QString::fromStdString(reason)});
    EXPECT_EQ(w().StatBar->PanelText(0), QStringLiteral("Ports folder refused"));
    EXPECT_EQ(Count("Temp_Records"), 0);
    EXPECT_EQ(Page(), kMeterPage);
    const std::string log =
        test::ReadTextFile(DebugPath.toStdString() + ModelOf(MeterModelId::Zarnik).FileBaseName + ".log");
    EXPECT_NE(log.find("COMM1: not opened, the ports folder is refused: " + reason), std::string::npos) << log;
}
