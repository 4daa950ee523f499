#pragma once

class CBaseFileIO;

// The engine's music manager: tracks by name, one volume for the current track.
class CMusicManager
{
public:
    explicit CMusicManager(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}
    virtual ~CMusicManager() = default;
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    virtual void Load() = 0;
    // Pauses the current track, if any.
    virtual void Mute() = 0;
    // Resumes the current track, if any.
    virtual void Unmute() = 0;

protected:
    CBaseFileIO* m_pFileIO;
};

// The platform's music manager, with no tracks loaded.
CMusicManager* CreateMusicManager(CBaseFileIO* fileIO);
