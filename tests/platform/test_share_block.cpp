/*
 * Tests the shared meter block through OpenShareData, ClearShareData, CloseShareData and their
 * globals ShareData and ShareMapHandle, both in this process and in forked children that stand in
 * for other programs. The fixture gives each test a fresh object name through VMK_SHM_NAME, and
 * TearDown closes and unlinks it so a failed test leaves nothing behind. OtherHolder keeps its own
 * descriptor with a shared flock and a mapping, which lets a test close its own view while the
 * object stays held. Children report through pipes and exit codes, which ExitCodeOf collects.
 */
#include "platform/share_block.h"
#include "support/scoped_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vmk;
using vmk::test::ScopedEnv;

namespace {

std::string UniqueShmName()
{
    // The pid keeps names from separate test processes apart, and the counter keeps names within
    // one process apart, for example "/vmk-test-shm.4242.1" and then ".2".
    static int counter = 0;
    return "/vmk-test-shm." + std::to_string(getpid()) + "." + std::to_string(++counter);
}

bool ObjectExists(const std::string &name)
{
    // Opening read-only is enough to tell whether the name exists; without O_CREAT the mode
    // argument is ignored.
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

off_t ObjectSize(const std::string &name)
{
    const int fd = shm_open(name.c_str(), O_RDONLY, 0);
    struct stat st {};
    // Gives -1 when the object cannot be opened or stat fails, so a test comparing against a real
    // size fails.
    const off_t size = fd >= 0 && fstat(fd, &st) == 0 ? st.st_size : -1;
    if (fd >= 0)
        close(fd);
    return size;
}

// Stands for another process that holds the block: a descriptor of its own with a shared lock.
class OtherHolder {
public:
    explicit OtherHolder(const std::string &name)
    {
        // If any step fails, bytes() stays null and size() may stay 0; each test asserts on
        // bytes() before it uses the view.
        fd_ = shm_open(name.c_str(), O_RDWR, 0);
        struct stat st {};
        if (fd_ < 0 || flock(fd_, LOCK_SH) != 0 || fstat(fd_, &st) != 0)
            return;
        size_ = static_cast<size_t>(st.st_size);
        void *p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        bytes_ = p == MAP_FAILED ? nullptr : static_cast<uint8_t *>(p);
    }
    ~OtherHolder()
    {
        if (bytes_)
            munmap(bytes_, size_);
        if (fd_ >= 0)
            close(fd_);
    }
    uint8_t *bytes() const { return bytes_; }
    size_t size() const { return size_; }

private:
    int fd_ = -1;
    size_t size_ = 0;
    uint8_t *bytes_ = nullptr;
};

bool AllBytesAre(const uint8_t *p, size_t from, size_t to, uint8_t value)
{
    // Checks the half-open range [from, to), so an empty range gives true.
    for (size_t i = from; i < to; ++i)
        if (p[i] != value)
            return false;
    return true;
}

// Blocks until the other end writes a byte or closes.
void AwaitSignal(int fd)
{
    char c;
    // A read that returns 0 at end of file also ends the wait, so closing every write end releases
    // all waiters at once.
    while (read(fd, &c, 1) < 0 && errno == EINTR) {
    }
}

void Signal(int fd)
{
    const char c = 1;
    // On a failed write, the calling process ends with exit code 90.
    if (write(fd, &c, 1) != 1)
        _exit(90);
}

int ExitCodeOf(pid_t pid)
{
    int status = 0;
    // Gives -1 when waitpid fails or the child ended by a signal, which never equals an expected
    // exit code.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class ShareBlockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Closing first lets the library drop its own view before the name is removed; unlinking a
        // name that is already gone just fails quietly.
        CloseShareData();
        shm_unlink(name_.c_str());
    }

    // name_ must be declared before env_ so that it is built first; env_ reads it to set
    // VMK_SHM_NAME for the test's whole life.
    const std::string name_ = UniqueShmName();
    ScopedEnv env_{"VMK_SHM_NAME", name_};
};

} // namespace

TEST(ShareBlockLayout, FieldOffsetsAndSizes)
{
    struct Field {
        const char *name;
        size_t offset, expected;
    } fields[] = {
        {"TotalRecords", offsetof(TMeterDataItem, TotalRecords), 4},
        {"ReceivedRecords", offsetof(TMeterDataItem, ReceivedRecords), 8},
        {"FieldCount", offsetof(TMeterDataItem, FieldCount), 12},
        {"EndRecChar", offsetof(TMeterDataItem, EndRecChar), 24},
        {"SepRecChar", offsetof(TMeterDataItem, SepRecChar), 25},
        {"CRCCheck", offsetof(TMeterDataItem, CRCCheck), 26},
        {"MeterID", offsetof(TMeterDataItem, MeterID), 58},
        {"FieldNames", offsetof(TMeterDataItem, FieldNames), 90},
        {"Records", offsetof(TMeterDataItem, Records), 602},
        {"Reserved3", offsetof(TMeterDataItem, Reserved3), 49754},
        {"MeterCount", offsetof(TMeterShareData, MeterCount), 4},
        {"MeterItems", offsetof(TMeterShareData, MeterItems), 8},
    };
    for (const Field &f : fields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
    // Item k therefore starts at 8 + k * 49760; item 3, for example, starts at 149288.
    EXPECT_EQ(sizeof(TMeterDataItem), 49760u);
    TMeterShareData block{};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(reinterpret_cast<char *>(&block.MeterItems[k]) - reinterpret_cast<char *>(&block),
                  static_cast<ptrdiff_t>(8 + k * 49760));
}

TEST(ShareBlockName, PerUserUnlessOverridden)
{
    {
        ScopedEnv env("VMK_SHM_NAME", std::nullopt);
        EXPECT_EQ(ShareObjectName(), "/GMeterShareData." + std::to_string(getuid()));
    }
    ScopedEnv env("VMK_SHM_NAME", "vmk-some-test");
    EXPECT_EQ(ShareObjectName(), "/vmk-some-test");
}

TEST_F(ShareBlockTest, NewBlockHasTheOpenersSizeIsPrivateAndZero)
{
    // Each size gets its own create-check-close round, and the object must be gone at the end of
    // each round before the next size creates it again.
    for (size_t size : {kProgramBlockSize, kLibraryBlockSize}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(OpenShareData(size));
        ASSERT_NE(ShareData, nullptr);
        EXPECT_GE(ShareMapHandle, 0);
        EXPECT_EQ(ShareDataSize(), size);
        struct stat st {};
        ASSERT_EQ(fstat(ShareMapHandle, &st), 0);
        EXPECT_EQ(static_cast<size_t>(st.st_size), size);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_uid, getuid());
        EXPECT_TRUE(AllBytesAre(reinterpret_cast<uint8_t *>(ShareData), 0, size, 0));
        CloseShareData();
        EXPECT_EQ(ShareData, nullptr);
        EXPECT_EQ(ShareMapHandle, -1);
        EXPECT_FALSE(ObjectExists(name_)) << "the last closer removes the block";
    }
}

TEST_F(ShareBlockTest, ClearZeroesTheOpenedSizeButAppHandle)
{
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    // Filling every byte with 0xAB first shows that the clear reached each byte after the first
    // four, the only ones the test expects to keep.
    std::memset(ShareData, 0xAB, kProgramBlockSize);
    ShareData->AppHandle = 0x1234567;
    ClearShareData();
    EXPECT_EQ(ShareData->AppHandle, 0x1234567u);
    EXPECT_TRUE(AllBytesAre(reinterpret_cast<uint8_t *>(ShareData), 4, kProgramBlockSize, 0));
}

TEST_F(ShareBlockTest, ProgramOpenerOfALibraryBlockClearsOnlyItsPart)
{
    ASSERT_TRUE(OpenShareData(kLibraryBlockSize));
    std::memset(ShareData, 0x5A, kLibraryBlockSize);
    ShareData->AppHandle = 99;
    // The host view keeps the object alive across CloseShareData and lets the test read bytes past
    // kProgramBlockSize, which the program-size view does not map.
    OtherHolder host(name_);
    ASSERT_NE(host.bytes(), nullptr);
    CloseShareData();

    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    ASSERT_NE(ShareData, nullptr);
    EXPECT_EQ(ShareDataSize(), kProgramBlockSize);
    ClearShareData();
    EXPECT_EQ(ShareData->AppHandle, 99u);
    EXPECT_TRUE(AllBytesAre(host.bytes(), 4, kProgramBlockSize, 0));
    EXPECT_TRUE(AllBytesAre(host.bytes(), kProgramBlockSize, kLibraryBlockSize, 0x5A)) << "items 1 to 3 are untouched";
}

TEST_F(ShareBlockTest, LibraryViewOfAProgramBlockIsRefused)
{
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    OtherHolder program(name_);
    CloseShareData();

    // Opening succeeds but maps nothing, and clearing and closing with no view must then do
    // nothing; the size check afterwards shows the object was not resized.
    EXPECT_TRUE(OpenShareData(kLibraryBlockSize));
    EXPECT_EQ(ShareData, nullptr);
    EXPECT_EQ(ShareMapHandle, -1);
    EXPECT_EQ(ShareDataSize(), 0u);
    ClearShareData();
    CloseShareData();
    EXPECT_EQ(ObjectSize(name_), static_cast<off_t>(kProgramBlockSize)) << "the creator fixed the size";
}

// An object under the block's name that another user made, or that others may open: the
// opener uses none of it and says whose it is. Owners other than this user need root to give
// the object away; the opener then runs as root, or, for an object it may not open at all, as
// another user in a child process.
TEST_F(ShareBlockTest, AnotherUsersOrAnOpenObjectIsRefusedNamingItsOwner)
{
    // Cases that give the object to another owner or open it as that user need root; without root
    // they are skipped, and the test ends in GTEST_SKIP after the remaining cases still run.
    constexpr uid_t kNobody = 65534;
    const uid_t self = getuid();
    const struct Case {
        uid_t owner;
        mode_t mode;
        bool openerIsNobody;
    } cases[] = {
        {kNobody, 0600, false}, {kNobody, 0666, false}, {self, 0666, false}, {self, 0640, false}, {self, 0600, true},
    };
    bool skipped = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "owner " << c.owner << " mode " << std::oct << c.mode
                                        << (c.openerIsNobody ? " opened by nobody" : ""));
        const bool needsRoot = c.owner != self || c.openerIsNobody;
        if (needsRoot && geteuid() != 0) {
            skipped = true;
            continue;
        }
        // O_EXCL makes sure this hand-made object, not one the library made, sits under the name;
        // the shared flock then marks it as held, as OtherHolder does.
        const int fd = shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, kLibraryBlockSize), 0);
        ASSERT_EQ(fchmod(fd, c.mode), 0);
        if (c.owner != self) {
            ASSERT_EQ(fchown(fd, c.owner, c.owner), 0);
        }
        ASSERT_EQ(flock(fd, LOCK_SH), 0);
        const std::string owner = std::to_string(c.owner);
        if (!c.openerIsNobody) {
            EXPECT_TRUE(OpenShareData(kProgramBlockSize));
            EXPECT_EQ(ShareData, nullptr);
            const ForeignShareBlock foreign = LastForeignShareBlock();
            EXPECT_TRUE(foreign.refused);
            EXPECT_EQ(foreign.owner, c.owner);
            EXPECT_EQ(foreign.mode, unsigned(c.mode));
            const std::string text = DescribeForeignShareBlock(foreign);
            EXPECT_NE(text.find(name_), std::string::npos) << text;
            EXPECT_NE(text.find("(uid " + owner + ")"), std::string::npos) << text;
        } else {
            const pid_t child = fork();
            if (child == 0) {
                if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
                    _exit(90);
                const bool opened = OpenShareData(kProgramBlockSize);
                const ForeignShareBlock foreign = LastForeignShareBlock();
                // Each failed check gives its own code, 91 to 94, so the parent's expected 0 tells
                // which check failed.
                _exit(!opened ? 91 : ShareData ? 92 : !foreign.refused ? 93 : foreign.owner != c.owner ? 94 : 0);
            }
            EXPECT_EQ(ExitCodeOf(child), 0);
        }
        close(fd);
        // Unlinking each case's object lets the next case, and the final open after the loop,
        // create the name anew.
        shm_unlink(name_.c_str());
    }
    // A block of one's own with mode 0600 is used, and says nothing is foreign.
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    EXPECT_NE(ShareData, nullptr);
    EXPECT_FALSE(LastForeignShareBlock().refused);
    if (skipped)
        GTEST_SKIP() << "the cases of another user's object need root to give it away or to open it as another user";
}

TEST_F(ShareBlockTest, TwoProcessesShareTheBlockAndTheLastCloserRemovesIt)
{
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_TRUE(OpenShareData(kProgramBlockSize));
    ShareData->AppHandle = 4711;

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The inherited view is dropped; the child opens the block as a process of its own.
        if (!OpenShareData(kLibraryBlockSize) || ShareData != nullptr)
            _exit(1);
        if (!OpenShareData(kProgramBlockSize) || !ShareData || ShareData->AppHandle != 4711)
            _exit(2);
        ShareData->MeterCount = 3;
        Signal(toParent[1]);
        AwaitSignal(toChild[0]);
        CloseShareData();
        _exit(ObjectExists(name_) ? 0 : 3);
    }
    AwaitSignal(toParent[0]);
    // The child's store of 3 must show through the parent's mapping, which proves both views map
    // the same object.
    EXPECT_EQ(ShareData->MeterCount, 3);
    Signal(toChild[1]);
    EXPECT_EQ(ExitCodeOf(pid), 0);
    EXPECT_TRUE(ObjectExists(name_)) << "the parent still holds it";
    CloseShareData();
    EXPECT_FALSE(ObjectExists(name_));
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

// The kernel drops a killed process's flock, so the object is left with no lock; the next opener
// recreates it at its own size, zeroed, as the checks below expect.
TEST_F(ShareBlockTest, BlockOfKilledHoldersIsRecreated)
{
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!OpenShareData(kProgramBlockSize) || !ShareData)
            _exit(1);
        ShareData->AppHandle = 1234;
        ShareData->MeterCount = 5;
        Signal(toParent[1]);
        pause();
        _exit(0);
    }
    AwaitSignal(toParent[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(ObjectExists(name_)) << "a killed process leaves its block behind";

    ASSERT_TRUE(OpenShareData(kLibraryBlockSize));
    ASSERT_NE(ShareData, nullptr);
    EXPECT_EQ(ShareData->AppHandle, 0u);
    EXPECT_EQ(ShareData->MeterCount, 0);
    EXPECT_EQ(ObjectSize(name_), static_cast<off_t>(kLibraryBlockSize));
    close(toParent[0]);
    close(toParent[1]);
}

TEST_F(ShareBlockTest, ProcessesOpeningAtOnceEndUpOnOneBlock)
{
    constexpr int kProcesses = 8;
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Each child closes its copy of the write end, so the parent's close below is the last
            // one and every blocked read sees end of file.
            close(start[1]);
            AwaitSignal(start[0]);
            // Odd-numbered children open at program size and even-numbered ones at library size,
            // so both sizes race for the first creation.
            if (!OpenShareData(i % 2 ? kProgramBlockSize : kLibraryBlockSize))
                _exit(1);
            // A library-size opener after a program-size creator is refused; it then joins at
            // the program's size.
            if (!ShareData && (!OpenShareData(kProgramBlockSize) || !ShareData))
                _exit(2);
            // Offset 4 is MeterCount, as the layout test fixes; each child adds one atomically and
            // waits until all 8 have joined, giving up after 30 seconds with exit code 3.
            auto *count = reinterpret_cast<int32_t *>(reinterpret_cast<char *>(ShareData) + 4);
            __atomic_fetch_add(count, 1, __ATOMIC_SEQ_CST);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (__atomic_load_n(count, __ATOMIC_SEQ_CST) < kProcesses) {
                if (std::chrono::steady_clock::now() > deadline)
                    _exit(3);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            CloseShareData();
            _exit(0);
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(start[1]); // every child starts at once
    for (pid_t pid : children)
        EXPECT_EQ(ExitCodeOf(pid), 0);
    // After every child has closed, no holder is left, so the object must be gone.
    EXPECT_FALSE(ObjectExists(name_));
}
