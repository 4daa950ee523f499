#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The two checksums of the CRC-32 family the game uses. Both start from 0 and apply no final
// inversion, and neither equals the standard CRC-32: stored files and peers depend on these
// exact functions, so they never change.

// Guards the scrambled local-data files and cached service files. 0 for null or empty input.
uint32_t GetCRCFromData(const char* data, size_t length);
// GetCRCFromData over a zero-terminated text; 0 for a null pointer.
uint32_t GetCRCFromName(const char* text);
// The per-byte step of GetCRCFromData.
uint32_t CalcCRC(int value);

// The checksum of room definitions, rule sets and events-panel data that two clients compare.
uint32_t GetCRCFromDataUint32(const char* data, size_t length);
// The per-byte step of GetCRCFromDataUint32.
uint32_t CalcCRCUint32(unsigned int value);

// djb2 over the characters taken as signed bytes, wrapping at 64 bits.
uint64_t djb2_Hash(const std::string& text);
