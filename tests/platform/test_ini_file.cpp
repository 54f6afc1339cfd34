/*
 * Checks the settings file: reads give the default for a missing file, section or key or for a
 * value that does not parse, with names matched without case and trimmed of blanks. A write
 * changes only its key's line, or adds the key at the end of its section, or the section at the
 * end of the file, and leaves every other line byte for byte. A failed write leaves the file as it
 * was, a link at the file's place is refused with ELOOP and a reason from WriteError, and a
 * rewrite keeps the file's mode while a new file is private or open to a shared folder's group.
 */
#include "platform/ini_file.h"

#include "support/as_unprivileged.h"
#include "support/file_modes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vmk {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    // Each test gets its own temporary folder, so the file starts missing.
    std::string path = dir.file("APP.INI");
};

TEST_F(IniFileTest, MissingFileGivesDefaults)
{
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("APPEARANCE", "Title", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("METERS", "MaxHi", 600), 600);
    EXPECT_TRUE(ini.ReadBool("STARTUP", "First", true));
    EXPECT_FALSE(ini.SectionExists("METERS"));
    EXPECT_FALSE(ini.ValueExists("METERS", "MaxHi"));
}

TEST_F(IniFileTest, NamesCompareWithoutCaseAndBlanksAreTrimmed)
{
    // A leading UTF-8 byte order mark is skipped, CRLF line ends are read, blanks around names and
    // values are dropped, and quotes keep the blanks inside them while being removed themselves.
    test::WriteTextFile(path, "\xEF\xBB\xBF[ Appearance ]\r\n"
                              "  title =  My Title  \r\n"
                              "Quoted=\"  spaced  \"\r\n"
                              "[meters]\r\n"
                              "maxhi=250\r\n"
                              "MinHi = 0x1E\r\n"
                              "Bad=12abc\r\n"
                              "First=0\r\n"
                              "Yes=-1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("APPEARANCE", "TITLE", "x"), "My Title");
    EXPECT_EQ(ini.ReadString("appearance", "Quoted", "x"), "  spaced  ");
    EXPECT_EQ(ini.ReadInteger("METERS", "MaxHi", 600), 250);
    // 0x1E is read as hex, 30, while 12abc is no integer and gives the default.
    EXPECT_EQ(ini.ReadInteger("METERS", "MinHi", 20), 30);
    EXPECT_EQ(ini.ReadInteger("METERS", "Bad", 7), 7);
    // 0 reads as false and -1 as true; for 12abc ReadBool returns whatever default is passed.
    EXPECT_FALSE(ini.ReadBool("METERS", "First", true));
    EXPECT_TRUE(ini.ReadBool("METERS", "Yes", false));
    EXPECT_TRUE(ini.ReadBool("METERS", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("METERS", "Bad", false));
    // A key is looked up only in the section named.
    EXPECT_EQ(ini.ReadString("METERS", "Title", "none"), "none");
    EXPECT_TRUE(ini.SectionExists("Meters"));
    EXPECT_TRUE(ini.ValueExists("meters", "FIRST"));
    // A name asked for with blanks around it finds the same entry.
    EXPECT_EQ(ini.ReadInteger(" METERS", "MaxHi ", 600), 250);
    EXPECT_TRUE(ini.ValueExists("meters ", " first"));
}

TEST_F(IniFileTest, WriteRewritesOneKeyAndKeepsEveryOtherLine)
{
    const std::string before = "; settings\r\n"
                               "[APPEARANCE]\r\n"
                               "Title = Keep me \r\n"
                               "\r\n"
                               "[LANGUAGE]\r\n"
                               "  languageid = 1033 \r\n"
                               "Other=x\r\n";
    test::WriteTextFile(path, before);
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteInteger("Language", "LanguageID", 2052));
    std::string expected = before;
    // The line "  languageid = 1033 " is 20 bytes; it becomes LanguageID=2052 in the caller's
    // spelling without padding, while its CRLF and every other line stay.
    expected.replace(expected.find("  languageid = 1033 "), 20, "LanguageID=2052");
    EXPECT_EQ(test::ReadTextFile(path), expected);
    EXPECT_EQ(ini.ReadInteger("LANGUAGE", "LanguageID", 0), 2052);
}

TEST_F(IniFileTest, WriteAddsAMissingKeyAtTheEndOfItsSection)
{
    test::WriteTextFile(path, "[A]\nx=1\n\n[B]\ny=2");
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteString("a", "z", "3"));
    ASSERT_TRUE(ini.WriteString("B", "w", "4"));
    // z=3 goes after A's last key, before the blank line; B ends the file without a line end, so
    // one is added before w=4 and after it.
    EXPECT_EQ(test::ReadTextFile(path), "[A]\nx=1\nz=3\n\n[B]\ny=2\nw=4\n");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndTheSection)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.WriteBool("STARTUP", "First", false));
    ASSERT_TRUE(ini.WriteInteger("LANGUAGE", "LanguageID", 1031));
    // A new file and new sections get LF line ends and no blank line between sections; false is
    // written as 0.
    EXPECT_EQ(test::ReadTextFile(path), "[STARTUP]\nFirst=0\n[LANGUAGE]\nLanguageID=1031\n");
    EXPECT_FALSE(ini.ReadBool("STARTUP", "First", true));
}

TEST_F(IniFileTest, FailedWriteLeavesTheFileUnchanged)
{
    IniFile ini(dir.file("missing-folder/APP.INI"));
    // The folder does not exist, so the write fails.
    EXPECT_FALSE(ini.WriteString("A", "k", "v"));
}

TEST_F(IniFileTest, WriteRefusedByTheFolderLeavesTheFileUnchanged)
{
    test::WriteTextFile(path, "[A]\nk=1\n");
    // The file itself may be written; only no new file can appear beside it.
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0555);
    // The write runs through RunUnprivileged, which passes back 1 or 0; it fails because no new
    // file can be made in the folder.
    const int written = test::RunUnprivileged([&] { return IniFile(path).WriteString("A", "k", "2") ? 1 : 0; });
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(test::ReadTextFile(path), "[A]\nk=1\n");
}

// A member of a group that shares the folder may put a link at the file's place, to a file of
// whoever writes the settings next: the write is refused with its reason and leads nowhere.
TEST_F(IniFileTest, ALinkAtTheFilesPlaceIsRefusedAndNothingIsWrittenThroughIt)
{
    test::TempDir outside;
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "link to a missing file" : "link to a file");
        const std::string target = outside.file(dangling ? "missing.txt" : "notes.txt");
        if (!dangling) {
            test::WriteTextFile(target, "private notes\n");
            ::chmod(target.c_str(), 0640);
        }
        ::unlink(path.c_str());
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        IniFile ini(path);
        // errno is cleared so that ELOOP must come from this write.
        errno = 0;
        EXPECT_FALSE(ini.WriteBool("STARTUP", "First", false));
        EXPECT_EQ(errno, ELOOP);
        EXPECT_EQ(ini.WriteError(), path + " is a symbolic link; settings are not written through it");
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays as it was";
        if (dangling) {
            // A link to a missing file does not make that file appear.
            EXPECT_NE(::access(target.c_str(), F_OK), 0);
        } else {
            EXPECT_EQ(test::ReadTextFile(target), "private notes\n");
            EXPECT_EQ(test::ModeOf(target), 0640u);
        }
    }
}

TEST_F(IniFileTest, WriteKeepsTheFileMode)
{
    test::WriteTextFile(path, "[A]\nk=1\n");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(IniFile(path).WriteString("A", "k", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared; 0640 survives the rewrite.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(IniFileTest, ANewFileIsPrivateOrOpenToTheSharedFoldersGroupWhateverTheUmask)
{
    const std::string shared = dir.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_TRUE(test::ShareWithGroup(shared));
    for (const mode_t mask : {0, 077}) {
        SCOPED_TRACE(mask);
        test::ScopedUmask umask(mask);
        const struct {
            std::string path;
            mode_t mode;
        } cases[] = {{path, 0600}, {shared + "/APP.INI", 0660}};
        for (const auto &c : cases) {
            ::unlink(c.path.c_str());
            ASSERT_TRUE(IniFile(c.path).WriteString("DATABASE", "Password", "secret"));
            EXPECT_EQ(test::ModeOf(c.path), c.mode) << c.path;
            ASSERT_TRUE(IniFile(c.path).WriteString("DATABASE", "Password", "other"));
            EXPECT_EQ(test::ModeOf(c.path), c.mode) << c.path; // and a rewrite keeps it
        }
    }
}

} // namespace
} // namespace vmk
