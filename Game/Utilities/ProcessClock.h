#pragma once

#include <cstdint>

// The processor time in the C library's ticks, as the simulation reads it to seed towers and the
// freeplay rounds. Read through the program's one clock; a scripted match replaces the reader so
// that its seeds repeat, and gives it back (null) when it ends.
namespace ProcessClock
{
uint32_t Read();
// Null restores the program's clock.
void SetReader(uint32_t (*reader)());
} // namespace ProcessClock
