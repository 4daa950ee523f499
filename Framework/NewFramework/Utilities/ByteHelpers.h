#pragma once

#include <cstddef>

// Small helpers over bits and raw bytes.

// 0 for 0; otherwise one more than the position of the lowest set bit (1 for bit 0).
unsigned int FlagToIndex(unsigned int flags);
// 0xFFFFFFFF for 0; otherwise the position of the lowest set bit (0 for bit 0).
unsigned int flag_to_index(unsigned int flags);

// Reverses the bytes of each of `count` elements in place, but only when the low 8 bits of
// `elementSize` are all zero; any other size leaves the data as it is. The texture reader calls
// it with 32 and relies on the header staying as read, so the odd guard stays.
void EndianSwap(void* data, unsigned int elementSize, unsigned int count);

// Prints a labelled hex and character dump to standard output, 16 bytes a row.
void br_memory_dump(void* data, size_t size, const char* label);
