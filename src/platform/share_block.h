#pragma once

// The shared meter block "GMeterShareData": a POSIX shared memory object /GMeterShareData.<uid>,
// mode 0600 and owned by this user. The creator fixes its size; a view larger than the object is
// refused. The last process to close it removes it, and a block whose holders all died is
// recreated on the next open.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace vmk {

constexpr const char ShareName[] = "GMeterShareData";

#pragma pack(push, 1)
struct TMeterDataItem {
    int32_t Reserved1;
    int32_t TotalRecords;
    int32_t ReceivedRecords;
    int32_t FieldCount;
    uint8_t Reserved2[8];
    char EndRecChar;
    char SepRecChar;
    char CRCCheck[32];
    char MeterID[32];
    char FieldNames[512];
    char Records[49152];
    uint8_t Reserved3[6];
};

// Declared with the library's four items; the program maps only the header and item 0.
struct TMeterShareData {
    uint32_t AppHandle;
    int32_t MeterCount;
    TMeterDataItem MeterItems[4];
};
#pragma pack(pop)

static_assert(sizeof(TMeterDataItem) == 49760);
constexpr size_t kBlockHeaderSize = 8;
constexpr size_t kProgramBlockSize = kBlockHeaderSize + 1 * sizeof(TMeterDataItem); // 49,768
constexpr size_t kLibraryBlockSize = kBlockHeaderSize + 4 * sizeof(TMeterDataItem); // 199,048
static_assert(kProgramBlockSize == 49768 && kLibraryBlockSize == 199048);
static_assert(sizeof(TMeterShareData) == kLibraryBlockSize);

// The mapped block of this process, nullptr when no view could be mapped; the object's file
// descriptor, -1 when closed. These are the process's only copies.
extern TMeterShareData *ShareData;
extern int ShareMapHandle;

// "/GMeterShareData.<uid>" (the real user ID in decimal). $VMK_SHM_NAME, when set and not
// empty, replaces it (a leading "/" is added when missing): tests give each run a block of its
// own with it, since the real name is one per user.
std::string ShareObjectName();
// Opens or creates the block with this process's size (kProgramBlockSize or kLibraryBlockSize).
// Returns false when creation failed (errno tells why); an existing block that cannot be mapped
// (smaller than blockSize, or not this user's with mode 0600) leaves ShareData nullptr and
// returns true. The block is created exclusively; a new block is all zero (AppHandle 0), and so
// is one recreated because every process that held it died. Does nothing when this process has
// the block open already; a child of fork() opens its own.
bool OpenShareData(size_t blockSize);

// An existing block the last OpenShareData would not use because another user owns it or its
// mode is not 0600 (anybody else could read or write what it carries).
struct ForeignShareBlock {
    bool refused = false;
    uid_t owner = 0;
    unsigned mode = 0; // permission bits
};
ForeignShareBlock LastForeignShareBlock();
// "/GMeterShareData.1000, owner alice (uid 1001), mode 0666": the block and who holds it.
std::string DescribeForeignShareBlock(const ForeignShareBlock &block);
// Zeroes the opened size except AppHandle. Does nothing when no block is mapped.
void ClearShareData();
// Unmaps and closes; removes the object when no other process holds it. AppHandle stays.
void CloseShareData();
// Size this process mapped (0 when none).
size_t ShareDataSize();

// A text field of a block item: the bytes before its first NUL, at most the whole field.
template <size_t N>
std::string BlockText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

} // namespace vmk
