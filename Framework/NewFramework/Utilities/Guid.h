#pragma once

#include <array>
#include <cstdint>
#include <string>

// A 16-byte random identifier (a version-4 UUID), kept in the order its bytes were generated.
class Guid
{
public:
    // A fresh random id.
    static Guid Generate();

    // All zero.
    Guid();
    explicit Guid(const unsigned char (&bytes)[16]);

    bool equals(const Guid& other) const;
    // Bytes 0 to 7 as a big-endian number.
    uint64_t lower() const;
    // Bytes 8 to 15 as a big-endian number.
    uint64_t upper() const;
    uint64_t asUint64() const { return lower(); }
    // 32 lower-case hex digits, no separators.
    std::string asString() const;

private:
    std::array<uint8_t, 16> m_bytes;
};

namespace BrTests
{
// Generates 100 ids; false when two share their bytes or their text.
bool RunGuidSampleTest();
} // namespace BrTests
