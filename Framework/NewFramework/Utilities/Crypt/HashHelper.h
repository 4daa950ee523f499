#pragma once

#include <cstdint>
#include <string>

// Digests of texts as hex, and hex conversions.
namespace HashHelper
{
// The MD5 digest of the text's bytes, placed in a zero-filled buffer of `size` bytes and given
// as hex: 16 gives the usual 32-digit digest; fewer keeps the first bytes, more adds zero bytes.
std::string MD5String(const std::string& text, unsigned int size);
// Each byte as two lower-case hex digits.
std::string BufferToHexString(const unsigned char* data, unsigned int length);
// The value as lower-case hex, zero-padded to 8 digits (32-bit) or 16 digits (64-bit).
std::string ValueToHexString(uint32_t value);
std::string ValueToHexString(uint64_t value);
// The text read as a hex number the way a stream reads one; 0 when no digit can be read.
uint64_t HexStringToValue(const std::string& text);
} // namespace HashHelper
