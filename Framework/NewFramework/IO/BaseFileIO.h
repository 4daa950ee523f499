#pragma once

// File access through named policies over storage locations, folders and archives. The
// application creates the platform's one instance at pre-render initialisation.
class CBaseFileIO
{
public:
    CBaseFileIO() = default;
    virtual ~CBaseFileIO() = default;
    CBaseFileIO(const CBaseFileIO&) = delete;
    CBaseFileIO& operator=(const CBaseFileIO&) = delete;
};
