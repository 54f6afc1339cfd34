#pragma once

// Where a driver puts a download: the process's shared block, or a block of its own in tests
// and tools.

#include "platform/share_block.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace vmk {

class MeterBlock {
public:
    virtual ~MeterBlock() = default;
    // The block, nullptr when none is mapped.
    virtual TMeterShareData *Block() = 0;
    // Meter items the block holds (1 in the program, 4 in a library, 0 when none is mapped).
    virtual int ItemCount() = 0;
    // Zeroes the whole block except AppHandle.
    virtual void Clear() = 0;
};

// The process's shared block "GMeterShareData" as OpenShareData mapped it.
class SharedMeterBlock : public MeterBlock {
public:
    TMeterShareData *Block() override;
    int ItemCount() override;
    void Clear() override;
};

// A block in this process's memory with the given number of items (1 to 4).
class LocalMeterBlock : public MeterBlock {
public:
    explicit LocalMeterBlock(int items = 1);
    TMeterShareData *Block() override { return block_.get(); }
    int ItemCount() override { return items_; }
    void Clear() override;
    // Bytes of the block as the program (1 item) or a library (4 items) maps it.
    size_t Size() const { return kBlockHeaderSize + items_ * sizeof(TMeterDataItem); }

private:
    int items_;
    std::unique_ptr<TMeterShareData> block_;
};

} // namespace vmk
