#include "platform/graphics/MetafileData.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

template <class T>
void store(Span<T>& span, std::vector<T>& pool) {
    span.offset = std::uint32_t(pool.size());
    if (span.size) pool.insert(pool.end(), span.data, span.data + span.size);
    span.data = nullptr;
}

template <class T>
void resolveSpan(Span<T>& span, const std::vector<T>& pool) {
    span.data = span.size ? pool.data() + span.offset : nullptr;
}

template <std::size_t... I>
constexpr bool allTriviallyCopyable(std::index_sequence<I...>) {
    return (std::is_trivially_copyable_v<std::variant_alternative_t<I, DrawOp>> && ...);
}
static_assert(allTriviallyCopyable(std::make_index_sequence<std::variant_size_v<DrawOp>>()),
              "operations are stored as their bytes");
static_assert(std::variant_size_v<DrawOp> < 256, "the kind is one byte");

template <std::size_t I>
DrawOp decodeAs(const unsigned char* p) {
    std::variant_alternative_t<I, DrawOp> value;
    std::memcpy(&value, p, sizeof value);
    return DrawOp(std::in_place_index<I>, value);
}

using Decoder = DrawOp (*)(const unsigned char*);

template <std::size_t... I>
constexpr std::array<Decoder, sizeof...(I)> makeDecoders(std::index_sequence<I...>) {
    return {&decodeAs<I>...};
}

template <std::size_t... I>
constexpr std::array<std::size_t, sizeof...(I)> makeSizes(std::index_sequence<I...>) {
    return {sizeof(std::variant_alternative_t<I, DrawOp>)...};
}

constexpr auto kIndexes = std::make_index_sequence<std::variant_size_v<DrawOp>>();
constexpr auto kDecoders = makeDecoders(kIndexes);
constexpr auto kSizes = makeSizes(kIndexes);

}  // namespace

DrawOp MetafileData::decode(std::size_t& pos) const {
    const std::size_t kind = bytes_[pos];
    const DrawOp op = kDecoders[kind](bytes_.data() + pos + 1);
    pos += 1 + kSizes[kind];
    return op;
}

void MetafileData::append(const DrawOp& op) {
    DrawOp stored = op;
    std::visit(overloaded{
                   [&](OpPolyline& o) { store(o.points, points_); },
                   [&](OpPolygon& o) { store(o.points, points_); },
                   [&](OpPolyBezier& o) { store(o.points, points_); },
                   [&](OpPolyBezierTo& o) { store(o.points, points_); },
                   [&](OpExtTextOut& o) {
                       store(o.text, chars_);
                       store(o.dx, ints_);
                   },
                   [&](OpSelectFont& o) {
                       // Pages switch between few fonts: keep one copy of a repeated record.
                       if (!o.font.data) return;
                       std::size_t i = fonts_.size();
                       for (std::size_t k = fonts_.size(); k > 0 && fonts_.size() - k < 8; --k)
                           if (fonts_[k - 1] == *o.font.data) {
                               i = k - 1;
                               break;
                           }
                       if (i == fonts_.size()) fonts_.push_back(*o.font.data);
                       o.font = Ref<LOGFONTW>{nullptr, std::uint32_t(i)};
                   },
                   [&](OpStretchDIBits& o) {
                       if (!o.image.data) return;
                       images_.push_back(*o.image.data);  // implicitly shared, not copied
                       o.image = Ref<QImage>{nullptr, std::uint32_t(images_.size() - 1)};
                   },
                   [&](OpPlayMetafile& o) {
                       if (!o.picture.data) return;
                       pictures_.push_back(o.picture.data->shared_from_this());
                       o.picture = Ref<MetafileData>{nullptr, std::uint32_t(pictures_.size() - 1)};
                   },
                   [&](OpQtPaint& o) {
                       if (!o.item.data) return;
                       qtItems_.push_back(*o.item.data);
                       o.item = Ref<QtPaintItem>{nullptr, std::uint32_t(qtItems_.size() - 1)};
                   },
                   [](auto&) {},
               },
               stored);
    std::visit(
        [&](const auto& value) {
            const auto* raw = reinterpret_cast<const unsigned char*>(&value);
            bytes_.push_back(static_cast<unsigned char>(stored.index()));
            bytes_.insert(bytes_.end(), raw, raw + sizeof value);
        },
        stored);
    ++count_;
}

DrawOp MetafileData::resolve(const DrawOp& stored) const {
    DrawOp op = stored;
    std::visit(overloaded{
                   [&](OpPolyline& o) { resolveSpan(o.points, points_); },
                   [&](OpPolygon& o) { resolveSpan(o.points, points_); },
                   [&](OpPolyBezier& o) { resolveSpan(o.points, points_); },
                   [&](OpPolyBezierTo& o) { resolveSpan(o.points, points_); },
                   [&](OpExtTextOut& o) {
                       resolveSpan(o.text, chars_);
                       resolveSpan(o.dx, ints_);
                   },
                   [&](OpSelectFont& o) {
                       o.font.data = o.font.index < fonts_.size() ? &fonts_[o.font.index] : nullptr;
                   },
                   [&](OpStretchDIBits& o) {
                       o.image.data = o.image.index < images_.size() ? &images_[o.image.index] : nullptr;
                   },
                   [&](OpPlayMetafile& o) {
                       o.picture.data = o.picture.index < pictures_.size() ? pictures_[o.picture.index].get() : nullptr;
                   },
                   [&](OpQtPaint& o) {
                       o.item.data = o.item.index < qtItems_.size() ? &qtItems_[o.item.index] : nullptr;
                   },
                   [](auto&) {},
               },
               op);
    return op;
}

void MetafileData::shrink() {
    bytes_.shrink_to_fit();
    points_.shrink_to_fit();
    chars_.shrink_to_fit();
    ints_.shrink_to_fit();
    fonts_.shrink_to_fit();
    images_.shrink_to_fit();
    pictures_.shrink_to_fit();
    qtItems_.shrink_to_fit();
}

std::size_t MetafileData::byteSize() const {
    std::size_t bytes = sizeof(*this) + bytes_.capacity() + points_.capacity() * sizeof(POINT) +
                        chars_.capacity() * sizeof(char16_t) + ints_.capacity() * sizeof(int) +
                        fonts_.capacity() * sizeof(LOGFONTW) + pictures_.capacity() * sizeof(pictures_[0]);
    for (const QImage& image : images_) bytes += sizeof(QImage) + std::size_t(image.sizeInBytes());
    for (const QtPaintItem& item : qtItems_)
        bytes += sizeof(QtPaintItem) + std::size_t(item.path.elementCount()) * 24 + std::size_t(item.text.size()) * 2 + std::size_t(item.glyphs.glyphIndexes().size()) * 20 +
                 std::size_t(item.image.sizeInBytes());
    return bytes;
}

MetafileDC::MetafileDC(const DeviceCaps& reference)
    : DeviceContext(reference), data_(std::make_shared<MetafileData>()) {}
