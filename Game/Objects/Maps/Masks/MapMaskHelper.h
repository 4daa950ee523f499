#pragma once

#include <string>

class CBaseFileIO;
class CMapMask;

// Reads and writes the ".mask" file: width and height (4 bytes each, little-endian), then runs
// of (count 1..255, byte value) that expand to the packed cells, width × height / 2 bytes
// rounded down.
class CMapMaskHelper
{
public:
    // Clears the mask and reads the file through the "Document" policy when fromDocuments, else
    // "Asset". False when the file does not open, or (logged, the mask left zero) when its runs
    // do not expand to exactly its cells.
    static bool Load(const std::string& path, CMapMask& mask, CBaseFileIO* fileIO, bool fromDocuments);
    // Writes the file through the "Document" policy.
    static bool Save(const std::string& path, const CMapMask& mask, CBaseFileIO* fileIO);
};
