#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/AudioListener.h"

class CBaseFileIO;

// The engine's music manager: tracks loaded under names, played, paused and stopped by name,
// one volume for the current track (the one last passed to Play). No fades. Main thread only.
class CMusicManager
{
public:
    explicit CMusicManager(CBaseFileIO* fileIO) : m_pFileIO(fileIO) {}
    virtual ~CMusicManager() = default;
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    virtual void Load() = 0;
    virtual void Unload() = 0;
    virtual void LoadBank(const std::string& /*bank*/) {}

    // Tracks. Names that are not loaded are ignored by every operation.
    // A name loads once; the first file stays.
    virtual void LoadFile(const std::string& name, const std::string& file) = 0;
    virtual void UnloadFile(const std::string& name) = 0;
    // Makes the track current and plays it, looping or once.
    virtual void Play(const std::string& name, bool loop) = 0;
    virtual void Pause(const std::string& name) = 0;
    virtual void Stop(const std::string& name) = 0;

    // The current track.
    // 0 to 1.
    virtual void SetVolume(float volume) = 0;
    // Whether music of the user's own plays over the game.
    virtual bool UserMusicPlaying() = 0;
    // Pauses the current track, if any.
    virtual void Mute() = 0;
    // Resumes the current track, if any and paused.
    virtual void Unmute() = 0;
    // Whether a track was played and not stopped since.
    bool IsPlaying() const { return m_bPlaying; }

    // Listeners (not owned). RemoveListener removes every entry of it.
    void AddListener(IAudioListener* listener);
    void RemoveListener(IAudioListener* listener);
    // Every listener's MusicEvent, in order of addition.
    void BroadcastEvent(eAudioEvent event, unsigned bytes);

protected:
    std::vector<IAudioListener*> m_listeners;
    CBaseFileIO* m_pFileIO;
    bool m_bPlaying = false; // set by Play, cleared by Stop and UnloadFile
};

// The platform's music manager, with no tracks loaded.
CMusicManager* CreateMusicManager(CBaseFileIO* fileIO);
