#pragma once

#include <cstdint>
#include <string>

class CVec4;

// A colour of four bytes in memory order red, green, blue, alpha: read as a little-endian word,
// red is the low byte. The default is the word 0, transparent black.
class CRGBA
{
public:
    // The colour and alpha bytes of the packed word.
    static constexpr uint32_t kColourBytes = 0x00FFFFFF;
    static constexpr uint32_t kAlphaByte = 0xFF000000;

    constexpr CRGBA() = default;
    constexpr CRGBA(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
        : rgba(static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24)
    {
    }
    constexpr explicit CRGBA(unsigned int word) : rgba(word) {}
    // Each channel times 255, truncated toward zero; the low 8 bits form the byte.
    explicit CRGBA(const CVec4& colour);
    // Three or four comma-separated numbers (red, green, blue, optional alpha); see operator=.
    explicit CRGBA(const std::string& text);

    // Each number's low 8 bits become a byte; alpha is 255 when only three are given. Any other
    // count logs an error and gives opaque white.
    CRGBA& operator=(const std::string& text);

    constexpr unsigned char R() const { return static_cast<unsigned char>(rgba); }
    constexpr unsigned char G() const { return static_cast<unsigned char>(rgba >> 8); }
    constexpr unsigned char B() const { return static_cast<unsigned char>(rgba >> 16); }
    constexpr unsigned char A() const { return static_cast<unsigned char>(rgba >> 24); }

    bool operator==(const CRGBA& o) const = default;

    uint32_t rgba = 0;
};
