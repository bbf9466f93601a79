#pragma once
// Bounds-checked little-endian reading of a byte buffer, for the file-format
// parsers. Reading past the end raises EInvalidGraphic saying the data is
// truncated, so a parser never touches memory outside its input.
#include "kvprev/platform/pictures/PictureError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kvplatform {

class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> data, const char* format) : data_(data), format_(format) {}

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }

    void seek(std::size_t pos) {
        if (pos > data_.size()) truncated();
        pos_ = pos;
    }
    void skip(std::size_t n) { take(n); }

    std::span<const std::uint8_t> take(std::size_t n) {
        if (n > remaining()) truncated();
        auto out = data_.subspan(pos_, n);
        pos_ += n;
        return out;
    }

    std::uint8_t u8() { return take(1)[0]; }
    std::uint16_t u16() {
        auto b = take(2);
        return std::uint16_t(b[0] | b[1] << 8);
    }
    std::uint32_t u32() {
        auto b = take(4);
        return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
    }
    std::int32_t i32() { return std::int32_t(u32()); }

    [[noreturn]] void truncated() const { throw EInvalidGraphic(std::string(format_) + " data is truncated"); }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    const char* format_;
};

}  // namespace kvplatform
