#pragma once

#include <cstdint>

// Limits the image decoders hold headers and files to before they allocate anything. A value
// beyond them comes from a broken or hostile file, never from our content.

// The largest image side: the largest texture OpenGL implementations offer. It also keeps
// width × height × 4 inside the 32-bit sizes the textures record.
constexpr uint32_t kMaxImageSide = 16384;

// The largest image file read whole into memory (JPEG, JPNG, PVR).
constexpr uint64_t kMaxImageFileBytes = 256ull * 1024 * 1024;
