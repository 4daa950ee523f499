#pragma once

// A set of enumeration bits kept in an integer of the caller's choosing. Built from one bit or from
// the raw value, so callers pass a flag, an or of flags or 0.
template <typename TStorage, typename TEnum> class Bitmask
{
public:
    constexpr Bitmask() = default;
    constexpr Bitmask(TEnum bit) : m_bits(static_cast<TStorage>(bit)) {}
    constexpr Bitmask(TStorage bits) : m_bits(bits) {}

    constexpr bool Has(TEnum bit) const { return (m_bits & static_cast<TStorage>(bit)) != 0; }
    constexpr void Set(TEnum bit) { m_bits |= static_cast<TStorage>(bit); }
    constexpr void Clear(TEnum bit) { m_bits &= ~static_cast<TStorage>(bit); }
    constexpr TStorage GetValue() const { return m_bits; }

    constexpr Bitmask operator|(TEnum bit) const
    {
        return Bitmask(static_cast<TStorage>(m_bits | static_cast<TStorage>(bit)));
    }

private:
    TStorage m_bits = 0;
};
