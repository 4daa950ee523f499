#pragma once

#include <cstdint>
#include <string>

class JSON_PropertyReader;

// Unsigned fields of definitions, read so that a negative, too large or non-finite value is
// clamped into range with a logged error rather than wrapped.
namespace DefinitionNumbers
{
// The value clamped to [0, 4294967295]; NaN gives 0. Logs when it had to clamp.
uint32_t ClampToUnsigned(double value, const std::string& key);
// A whole number under key. Required: a missing or mistyped key throws the reader's error;
// otherwise false with out unchanged.
void ReadUnsigned(JSON_PropertyReader& reader, uint32_t& out, const std::string& key);
bool ReadUnsignedIfExists(JSON_PropertyReader& reader, uint32_t& out, const std::string& key);
// Any number under key, truncated towards zero (required).
void ReadTruncatedUnsigned(JSON_PropertyReader& reader, uint32_t& out, const std::string& key);
} // namespace DefinitionNumbers
