#pragma once
// TSet<E>: a set of the values of an enumeration E (0 to 63), bit n for the
// n-th value, as stored properties and component states use them.
#include <cstdint>
#include <initializer_list>

namespace kvplatform {

template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E item : items) Include(item);
    }
    static constexpr TSet FromBits(std::uint64_t bits) {
        TSet s;
        s.FBits = bits;
        return s;
    }

    constexpr std::uint64_t Bits() const { return FBits; }
    constexpr bool Contains(E item) const { return (FBits & Bit(item)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E item) {
        FBits |= Bit(item);
        return *this;
    }
    constexpr TSet& Exclude(E item) {
        FBits &= ~Bit(item);
        return *this;
    }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }

private:
    static constexpr std::uint64_t Bit(E item) { return std::uint64_t(1) << static_cast<unsigned>(item); }
    std::uint64_t FBits = 0;
};

}  // namespace kvplatform
