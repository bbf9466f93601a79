#pragma once
// Bounds-checked big-endian reads from one sfnt table. A read past the end
// gives 0, so a short or damaged table yields zeros instead of a crash.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

struct hb_blob_t;
struct hb_face_t;
namespace kvplatform {

class SfntTable {
public:
    SfntTable(hb_face_t* face, std::uint32_t tag);
    ~SfntTable();
    SfntTable(const SfntTable&) = delete;
    SfntTable& operator=(const SfntTable&) = delete;

    std::size_t size() const { return size_; }
    bool has(std::size_t offset, std::size_t bytes) const { return offset <= size_ && bytes <= size_ - offset; }
    std::uint16_t u16(std::size_t offset) const;
    std::int16_t s16(std::size_t offset) const { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(std::size_t offset) const;
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char*>(data_), qsizetype(size_)); }

private:
    hb_blob_t* blob_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace kvplatform
