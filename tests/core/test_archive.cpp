/*
 * Tests TqelPak, which writes an archive as an 86-byte header, then the added files' bytes back to
 * back, then a directory of 266-byte entries whose offset and count the header holds. The expected
 * files are built by hand with the little-endian helpers below. They are compared byte for byte
 * only after the TqelPak object has gone out of scope, so whatever it writes on destruction is
 * included. Reopening, compaction, long names and archives that cannot be created or read are each
 * covered.
 */
#include "core/qel_pak.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace vmk {
namespace {

using test::TempDir;
using test::WriteTextFile;

// Returns an empty string when the file cannot be opened, which matches no expected archive, since
// each has at least a header.
std::string FileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Little-endian helpers for writing the expectation by hand.
std::string U16(unsigned v)
{
    return {char(v & 0xff), char((v >> 8) & 0xff)};
}
std::string U32(unsigned v)
{
    return U16(v & 0xffff) + U16(v >> 16);
}

// The header is 2+2+4+4+50+24 = 86 bytes, which is why the first stored file starts at offset 86
// in every test.
std::string Header(unsigned dirOffset, unsigned count)
{
    return U16(0) + U16(1) + U32(dirOffset) + U32(count) + std::string(50, '\0') + std::string(24, 'X');
}

// The name is cut or NUL-padded to 256 bytes, giving 256+2+4+4 = 266 bytes per entry.
std::string Entry(const std::string &name, unsigned offset, unsigned size)
{
    std::string field = name.substr(0, 256);
    field.resize(256, '\0');
    return field + U16(0) + U32(offset) + U32(size);
}

class ArchiveTest : public ::testing::Test {
protected:
    QString Path(const char *name) const { return QString::fromStdString(dir.file(name)); }
    TempDir dir;
};

TEST_F(ArchiveTest, EmptyArchiveIsTheHeaderAlone)
{
    {
        TqelPak pak(nullptr, Path("debug.pak"));
    }
    EXPECT_EQ(FileBytes(Path("debug.pak")), Header(86, 0));
    // 0x0077 masks the group and other bits of QFile::Permissions, so any of them being set fails.
    EXPECT_EQ(QFileInfo(Path("debug.pak")).permissions() & 0x0077, 0) << "owner-only";
}

TEST_F(ArchiveTest, TwoFilesAreLaidOutByteForByte)
{
    WriteTextFile(dir.file("log.txt"), "hello\n");
    WriteTextFile(dir.file("db.bin"), std::string("\x01\x00\x02", 3));
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        pak.AddFile(Path("log.txt"), "vmk.dbg", 0);
        // A source that does not exist adds no entry, so the count is 2 and the data runs 86+6+3 =
        // 95 up to the directory.
        pak.AddFile(Path("missing"), "never", 0);
        pak.AddFile(Path("db.bin"), "data1.dat", 0);
        pak.Compact();
    }
    const std::string expected = Header(95, 2) + "hello\n" + std::string("\x01\x00\x02", 3) + Entry("vmk.dbg", 86, 6) +
                                 Entry("data1.dat", 92, 3);
    EXPECT_EQ(FileBytes(Path("debug.pak")), expected);
    EXPECT_EQ(expected.size(), 95u + 2 * 266);

    // A copy for review.
    const char *binDir = std::getenv("VMK_BIN_DIR");
    const QString folder = QString::fromLocal8Bit(binDir ? binDir : ".") + QStringLiteral("/../exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    // An older copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(folder + "/sample-debug.pak");
    EXPECT_TRUE(QFile::copy(Path("debug.pak"), folder + "/sample-debug.pak"));
}

TEST_F(ArchiveTest, HundredByteEntryEndsAt452Bytes)
{
    WriteTextFile(dir.file("a.bin"), std::string(100, 'z'));
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        pak.AddFile(Path("a.bin"), "a", 0);
    }
    const std::string bytes = FileBytes(Path("debug.pak"));
    // 86 header bytes plus 100 data bytes put the directory at 186, and one 266-byte entry ends
    // the file at 452.
    ASSERT_EQ(bytes.size(), 452u);
    EXPECT_EQ(bytes.substr(0, 86), Header(186, 1));
    EXPECT_EQ(bytes.substr(186), Entry("a", 86, 100));
}

TEST_F(ArchiveTest, SameSourceTwiceGivesTwoCopies)
{
    WriteTextFile(dir.file("x"), "abc");
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        pak.AddFile(Path("x"), "x", 0);
        pak.AddFile(Path("x"), "x", 0);
    }
    EXPECT_EQ(FileBytes(Path("debug.pak")), Header(92, 2) + "abcabc" + Entry("x", 86, 3) + Entry("x", 89, 3));
}

TEST_F(ArchiveTest, ReopenAppendsAfterTheStoredEntries)
{
    WriteTextFile(dir.file("x"), "abc");
    WriteTextFile(dir.file("y"), "de");
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        pak.AddFile(Path("x"), "x", 0);
    }
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        ASSERT_EQ(pak.Directory().Count(), 1);
        pak.AddFile(Path("y"), "y", 0);
    }
    // The second session appends y's two bytes after x's three, so the directory moves to 86+3+2 =
    // 91 and still lists x.
    EXPECT_EQ(FileBytes(Path("debug.pak")), Header(91, 2) + "abcde" + Entry("x", 86, 3) + Entry("y", 89, 2));
}

TEST_F(ArchiveTest, ReopenWithCountZeroIgnoresTheStoredDirectoryOffset)
{
    // Only the count of zero makes the stored offset 500 be ignored; the 20 trailing bytes are
    // overwritten from offset 86 on.
    std::string bytes = Header(500, 0) + std::string(20, 'q');
    WriteTextFile(dir.file("debug.pak"), bytes);
    WriteTextFile(dir.file("y"), "de");
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        pak.AddFile(Path("y"), "y", 0);
    }
    const std::string after = FileBytes(Path("debug.pak"));
    EXPECT_EQ(after.substr(0, 86), Header(88, 1));
    EXPECT_EQ(after.substr(86, 2), "de");
    EXPECT_EQ(after.substr(88, 266), Entry("y", 86, 2));
}

TEST_F(ArchiveTest, LongNamesKeepTheirFirst256Characters)
{
    WriteTextFile(dir.file("x"), "1");
    const QString names[] = {QString(300, 'n'), QString(256, 'm'), QString(255, 'k')};
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        for (const QString &name : names)
            pak.AddFile(Path("x"), name, 0);
    }
    const std::string bytes = FileBytes(Path("debug.pak"));
    const size_t dir0 = 86 + 3;
    EXPECT_EQ(bytes.substr(dir0, 256), std::string(256, 'n'));
    EXPECT_EQ(bytes.substr(dir0 + 266, 256), std::string(256, 'm'));
    // The 300-character name keeps 256 characters, the 256 one fits exactly, and the 255 one gets
    // a single NUL pad.
    EXPECT_EQ(bytes.substr(dir0 + 532, 256), std::string(255, 'k') + '\0');
}

TEST_F(ArchiveTest, CompactClosesTheGapLeftByAShrunkSource)
{
    // An entry whose stored size is smaller than the space between it and the next leaves a gap
    // that compaction removes.
    WriteTextFile(dir.file("x"), "abc");
    {
        TqelPak pak(nullptr, Path("debug.pak"));
        pak.AddFile(Path("x"), "x", 0);
        pak.AddFile(Path("x"), "y", 0);
        // Shrinking entry 0 to one byte leaves a gap from 87 to 89. Compaction moves y from 89 to
        // 87 and the directory from 92 to 90, keeping only "a" of the first copy.
        const_cast<TqelPakDirectoryItem &>(pak.Directory().GetItem(0)).SetSize(1);
        pak.Compact();
    }
    EXPECT_EQ(FileBytes(Path("debug.pak")), Header(90, 2) + "aabc" + Entry("x", 86, 1) + Entry("y", 87, 3));
}

TEST_F(ArchiveTest, AnArchiveThatCannotBeCreatedThrows)
{
    EXPECT_THROW(TqelPak(nullptr, Path("no-such-folder/debug.pak")), PakError);
}

TEST_F(ArchiveTest, ATruncatedDirectoryThrows)
{
    // The header promises 3 entries at offset 86, but only 10 bytes follow instead of 3 × 266 =
    // 798.
    WriteTextFile(dir.file("debug.pak"), Header(86, 3) + std::string(10, '\0'));
    EXPECT_THROW(TqelPak(nullptr, Path("debug.pak")), PakError);
}

} // namespace
} // namespace vmk
