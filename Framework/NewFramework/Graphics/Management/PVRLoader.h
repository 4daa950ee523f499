#pragma once

// PVR version 2 files holding PVRTC data (pixel types 24, 2 bits a pixel, and 25, 4 bits a
// pixel). Opens the path directly, not through a file policy, and returns the largest level's
// compressed bytes in a new block (released with free), reporting the pixel type as the format
// code and the level's byte size as size. Null for another pixel type, an unreadable path or a
// file without data; a file shorter than its header says, or with absurd sizes, is also logged.
unsigned char* LoadPVRTexture(const char* path, int* width, int* height, unsigned int* formatCode, unsigned int* size);
