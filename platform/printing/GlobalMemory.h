#pragma once
// Movable memory blocks addressed by handles, as the device mode travels
// between the printer object, the spooler and the printer-settings code. A
// handle is a number, never a pointer: a stale, freed or unknown handle is
// refused with an error code (GetLastError), never dereferenced. Blocks do not
// move while locked; the lock count pairs GlobalLock with GlobalUnlock, and a
// locked block cannot be freed (the pointers handed out stay valid).
#include "kvprev/platform/base/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kvplatform {

using HGLOBAL = std::uint32_t;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// Largest block handed out; a larger request fails with ERROR_NOT_ENOUGH_MEMORY
// (a size read from a damaged file must not reserve gigabytes).
constexpr std::size_t GlobalMaxBlockSize = std::size_t(64) << 20;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL h);        // nullptr and ERROR_INVALID_HANDLE for a bad handle
BOOL GlobalUnlock(HGLOBAL h);       // non-zero while still locked; 0 when now unlocked or not locked (ERROR_NOT_LOCKED)
std::size_t GlobalSize(HGLOBAL h);  // 0 for a bad handle
HGLOBAL GlobalFree(HGLOBAL h);      // 0 on success; h when bad (ERROR_INVALID_HANDLE) or locked (ERROR_LOCKED)
UINT GlobalFlags(HGLOBAL h);        // lock count in GMEM_LOCKCOUNT, or GMEM_INVALID_HANDLE

// Bytes from p to the end of the locked block that holds p, or 0 when p lies in
// no locked block. Lets the spooler check an output buffer that is a locked
// device mode instead of trusting its size.
std::size_t GlobalLockedBytesFrom(const void* p);

// Owns one block: frees it on destruction (or release() hands it on).
class GlobalBlock {
public:
    GlobalBlock() = default;
    explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
    static GlobalBlock allocate(std::size_t bytes) { return GlobalBlock(GlobalAlloc(GHND, bytes)); }
    ~GlobalBlock() { reset(); }
    GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.release()) {}
    GlobalBlock& operator=(GlobalBlock&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    HGLOBAL get() const { return handle_; }
    explicit operator bool() const { return handle_ != 0; }
    HGLOBAL release() {
        HGLOBAL h = handle_;
        handle_ = 0;
        return h;
    }
    void reset(HGLOBAL handle = 0) {
        if (handle_ != 0 && handle_ != handle) GlobalFree(handle_);
        handle_ = handle;
    }

private:
    HGLOBAL handle_ = 0;
};

// Holds one lock on a block for a scope: unlocked on every path out.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL handle) : handle_(handle), data_(GlobalLock(handle)) {}
    ~GlobalLockGuard() {
        if (data_ != nullptr) GlobalUnlock(handle_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    void* data() const { return data_; }
    std::size_t size() const { return data_ != nullptr ? GlobalSize(handle_) : 0; }
    std::span<std::byte> bytes() const { return {static_cast<std::byte*>(data_), size()}; }
    template <class T>
    T* as() const {
        return size() >= sizeof(T) ? static_cast<T*>(data_) : nullptr;
    }

private:
    HGLOBAL handle_;
    void* data_;
};

}  // namespace kvplatform
