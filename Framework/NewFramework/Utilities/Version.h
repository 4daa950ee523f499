#pragma once

#include <cstdint>
#include <string>

// The application's version: three small numbers, the combined number
// major·10000 + minor·100 + patch that analytics and the user agent carry, and its text.
class CVersion
{
public:
    CVersion() = default;
    // Each part keeps only its low 8 bits.
    CVersion(int major, int minor, int patch);
    // Splits a combined number; the number itself is kept as given.
    explicit CVersion(int number);

    void SetVersion(int number);

    unsigned int ConstructIntVersion() const;
    // "major.minor"
    std::string ConstructStrVersionMajorMinor() const;
    // "major.minor", with ".patch" only when the patch is not 0.
    std::string ConstructStrVersion() const;
    // Majors always compared; minors and patches only when asked.
    bool IsEquivalent(const CVersion& other, bool comparePatch, bool compareMinor) const;

    uint8_t GetMajor() const { return m_major; }
    uint8_t GetMinor() const { return m_minor; }
    uint8_t GetPatch() const { return m_patch; }
    int GetNumber() const { return m_number; }
    const std::string& GetText() const { return m_text; }

private:
    uint8_t m_major = 0;
    uint8_t m_minor = 0;
    uint8_t m_patch = 0;
    int m_number = 0;
    std::string m_text;
};
