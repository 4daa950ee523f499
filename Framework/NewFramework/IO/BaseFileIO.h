#pragma once

#include <string>

// File access through named policies over storage locations, folders and archives. The
// application creates the platform's one instance at pre-render initialisation.
class CBaseFileIO
{
public:
    CBaseFileIO() = default;
    virtual ~CBaseFileIO() = default;
    CBaseFileIO(const CBaseFileIO&) = delete;
    CBaseFileIO& operator=(const CBaseFileIO&) = delete;

    // Reads the whole file that the Asset policy finds under the name, as text; false, quietly,
    // when no place holds it or it cannot be read. Until the policies exist nothing is found.
    virtual bool ReadAssetText(const std::string& /*name*/, std::string& /*text*/) { return false; }
};
