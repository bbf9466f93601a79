#include "kvprev/platform/printing/GlobalMemory.h"
#include "kvprev/platform/printing/LastError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kvplatform;

namespace {

TEST(GlobalMemory, LocksNestAndPairWithUnlocks) {
    GlobalBlock block = GlobalBlock::allocate(1044);
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block.get()), 1044u);

    auto* first = static_cast<unsigned char*>(GlobalLock(block.get()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first[0], 0) << "blocks start zeroed";
    EXPECT_EQ(first[1043], 0);
    EXPECT_EQ(GlobalLock(block.get()), first) << "a locked block does not move";
    EXPECT_EQ(GlobalFlags(block.get()) & GMEM_LOCKCOUNT, 2u);

    EXPECT_NE(GlobalUnlock(block.get()), 0) << "still locked once";
    SetLastError(ERROR_INVALID_DATA);
    EXPECT_EQ(GlobalUnlock(block.get()), 0);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the last unlock reports success";
}

struct Misuse {
    const char* what;
    DWORD expectedError;
};

TEST(GlobalMemory, MisuseIsRefusedWithAnErrorCode) {
    const HGLOBAL freed = GlobalAlloc(GHND, 16);
    ASSERT_EQ(GlobalFree(freed), 0u);

    SetLastError(0);
    EXPECT_EQ(GlobalLock(freed), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << "locking a freed block";

    SetLastError(0);
    EXPECT_EQ(GlobalFree(freed), freed);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << "freeing twice";

    EXPECT_EQ(GlobalSize(freed), 0u);
    EXPECT_EQ(GlobalSize(0), 0u);
    EXPECT_EQ(GlobalFlags(freed), GMEM_INVALID_HANDLE);

    GlobalBlock live = GlobalBlock::allocate(16);
    SetLastError(0);
    EXPECT_EQ(GlobalUnlock(live.get()), 0);
    EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED) << "unlocking a block that is not locked";

    ASSERT_NE(GlobalLock(live.get()), nullptr);
    SetLastError(0);
    EXPECT_EQ(GlobalFree(live.get()), live.get()) << "a locked block is not freed under its users";
    EXPECT_EQ(GetLastError(), ERROR_LOCKED);
    GlobalUnlock(live.get());

    SetLastError(0);
    EXPECT_EQ(GlobalAlloc(GHND, GlobalMaxBlockSize + 1), 0u);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

TEST(GlobalMemory, OwnersFreeAndGuardsUnlockOnEveryPath) {
    HGLOBAL handle = 0;
    {
        GlobalBlock block = GlobalBlock::allocate(64);
        handle = block.get();
        try {
            GlobalLockGuard lock(handle);
            ASSERT_TRUE(lock);
            EXPECT_EQ(lock.size(), 64u);
            throw std::runtime_error("fails while locked");
        } catch (const std::runtime_error&) {}
        EXPECT_EQ(GlobalFlags(handle) & GMEM_LOCKCOUNT, 0u);
    }
    EXPECT_EQ(GlobalFlags(handle), GMEM_INVALID_HANDLE) << "the owner freed the block";

    GlobalBlock kept = GlobalBlock::allocate(8);
    const HGLOBAL released = kept.release();
    EXPECT_FALSE(kept);
    EXPECT_EQ(GlobalSize(released), 8u) << "release hands the block on";
    GlobalFree(released);
}

TEST(GlobalMemory, KnowsTheRoomLeftInALockedBlock) {
    GlobalBlock block = GlobalBlock::allocate(100);
    auto* p = static_cast<std::byte*>(GlobalLock(block.get()));
    EXPECT_EQ(GlobalLockedBytesFrom(p), 100u);
    EXPECT_EQ(GlobalLockedBytesFrom(p + 40), 60u);
    GlobalUnlock(block.get());
    EXPECT_EQ(GlobalLockedBytesFrom(p), 0u) << "an unlocked block is not vouched for";
    int local = 0;
    EXPECT_EQ(GlobalLockedBytesFrom(&local), 0u);
}

}  // namespace
