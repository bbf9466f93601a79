#include "kvprev/platform/printing/GlobalMemory.h"

#include "kvprev/platform/printing/LastError.h"

#include <map>
#include <memory>
#include <mutex>

namespace kvplatform {

namespace {

struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    UINT locks = 0;
};

// The process's blocks. Handles count up and are not reused, so a stale
// handle is recognised as unknown instead of reaching another block.
class BlockTable {
public:
    HGLOBAL add(std::size_t size) {
        std::lock_guard lock(mutex_);
        Block block;
        // One byte at least, so that a zero-sized block still has an address.
        block.bytes = std::make_unique<std::byte[]>(size == 0 ? 1 : size);
        block.size = size;
        const HGLOBAL h = next_++;
        if (next_ == 0) next_ = 1;
        blocks_.emplace(h, std::move(block));
        return h;
    }

    template <class F>
    auto with(HGLOBAL h, F&& f, decltype(f(std::declval<Block*>())) missing) {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(h);
        if (it == blocks_.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return missing;
        }
        return f(&it->second);
    }

    bool remove(HGLOBAL h) {
        std::lock_guard lock(mutex_);
        auto it = blocks_.find(h);
        if (it == blocks_.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        if (it->second.locks != 0) {
            SetLastError(ERROR_LOCKED);
            return false;
        }
        blocks_.erase(it);
        return true;
    }

    std::size_t lockedBytesFrom(const void* p) {
        std::lock_guard lock(mutex_);
        const auto* at = static_cast<const std::byte*>(p);
        for (const auto& [h, block] : blocks_) {
            const std::byte* begin = block.bytes.get();
            if (block.locks != 0 && at >= begin && at < begin + block.size) return std::size_t(begin + block.size - at);
        }
        return 0;
    }

private:
    std::mutex mutex_;
    std::map<HGLOBAL, Block> blocks_;
    HGLOBAL next_ = 0x1000;
};

// Never destroyed: owners of blocks in static storage may free them at exit,
// after a function-local table would already be gone.
BlockTable& table() {
    static BlockTable* instance = new BlockTable;
    return *instance;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT /*flags: every block is zeroed and movable*/, std::size_t bytes) {
    if (bytes > GlobalMaxBlockSize) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return table().add(bytes);
}

void* GlobalLock(HGLOBAL h) {
    return table().with(
        h,
        [](Block* b) -> void* {
            if (b->locks == GMEM_LOCKCOUNT) {
                SetLastError(ERROR_LOCKED);
                return nullptr;
            }
            ++b->locks;
            return b->bytes.get();
        },
        static_cast<void*>(nullptr));
}

BOOL GlobalUnlock(HGLOBAL h) {
    return table().with(
        h,
        [](Block* b) -> BOOL {
            if (b->locks == 0) {
                SetLastError(ERROR_NOT_LOCKED);
                return 0;
            }
            --b->locks;
            if (b->locks == 0) {
                SetLastError(ERROR_SUCCESS);
                return 0;
            }
            return 1;
        },
        BOOL(0));
}

std::size_t GlobalSize(HGLOBAL h) {
    return table().with(
        h, [](Block* b) { return b->size; }, std::size_t(0));
}

HGLOBAL GlobalFree(HGLOBAL h) { return table().remove(h) ? 0 : h; }

UINT GlobalFlags(HGLOBAL h) {
    return table().with(
        h, [](Block* b) { return b->locks & GMEM_LOCKCOUNT; }, GMEM_INVALID_HANDLE);
}

std::size_t GlobalLockedBytesFrom(const void* p) { return p == nullptr ? 0 : table().lockedBytesFrom(p); }

}  // namespace kvplatform
