/*
 * Implements the two block targets: the shared one works on the process's mapping, the local one
 * owns a zeroed block of one to four items.
 */
#include "meters/meter_block.h"

#include <algorithm>
#include <cstring>

namespace vmk {

TMeterShareData *SharedMeterBlock::Block()
{
    return ShareData;
}

int SharedMeterBlock::ItemCount()
{
    if (!ShareData || ShareDataSize() < kBlockHeaderSize)
        return 0;
    // The item count is the number of whole items that fit after the header, capped at four.
    const size_t items = (ShareDataSize() - kBlockHeaderSize) / sizeof(TMeterDataItem);
    return static_cast<int>(std::min<size_t>(items, 4));
}

void SharedMeterBlock::Clear()
{
    ClearShareData();
}

LocalMeterBlock::LocalMeterBlock(int items)
    : items_(std::clamp(items, 1, 4)), block_(std::make_unique<TMeterShareData>())
{
    std::memset(block_.get(), 0, sizeof(TMeterShareData));
}

void LocalMeterBlock::Clear()
{
    // AppHandle is kept; only Size() bytes are zeroed, as much as a mapping of this item count
    // would hold.
    const uint32_t appHandle = block_->AppHandle;
    std::memset(block_.get(), 0, Size());
    block_->AppHandle = appHandle;
}

} // namespace vmk
