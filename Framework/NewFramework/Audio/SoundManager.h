#pragma once

class CBaseFileIO;

// The engine's sound-effect manager; the platform class supplies the audio device.
class CSoundManager
{
public:
    explicit CSoundManager(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}
    virtual ~CSoundManager() = default;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    virtual void Process() {}
    // Opens the audio device.
    virtual bool Load() = 0;
    // Resumes the audio after the application was inactive.
    virtual void ResumeActive() = 0;
    // Suspends the audio while the application is inactive.
    virtual void BecameInactive() = 0;
    virtual void ResetPlayedThisFrame() {}

protected:
    CBaseFileIO* m_pFileIO;
};
