#pragma once

#include <cstdint>

// The localised text that explains why accepting a private-match invitation failed: 362 for
// error 2, 363 for error 1 (and for a missing code, which is asserted), 0 for any other.
uint32_t InviteErrorTextId(int error);
