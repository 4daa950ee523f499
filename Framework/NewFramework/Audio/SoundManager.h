#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Audio/AudioListener.h"

class CBaseFileIO;

// The engine's sound-effect manager: short sounds decoded whole at load time, each played
// through a source of its own, found by the name it was loaded under. The platform class
// supplies the audio device. Main thread only.
class CSoundManager
{
public:
    // One loaded sound. Every play, stop and volume change works on its source.
    struct s_Sound
    {
        uint32_t bufferId = 0; // the decoded samples
        uint32_t sourceId = 0; // what plays them
    };

    explicit CSoundManager(CBaseFileIO* fileIO);
    // Frees the records still in the table.
    virtual ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Per frame, at the end of every frame.
    virtual void Process() {}

    // Device.
    // Opens the audio device; false when there is none.
    virtual bool Load() = 0;
    // Releases every sound's source and buffer, then the device.
    virtual void Unload() = 0;

    // Sounds. LoadSound answers null when the name is taken or the file cannot be loaded.
    virtual s_Sound* LoadSound(const std::string& name, const std::string& file) = 0;
    virtual bool UnloadSound(const std::string& name) = 0;
    virtual bool UnloadSound(s_Sound* sound) = 0;

    // Sources.
    // Starts the source from its current position.
    virtual void Play(unsigned source) = 0;
    virtual void Stop(unsigned source) = 0;
    virtual void Rewind(unsigned source) = 0;
    virtual bool IsPlaying(unsigned source) = 0;
    virtual void SetVolume(unsigned source, float gain) = 0;

    // Pausing by hand: every playing sound, then the same ones again in pause order.
    virtual void PauseAll() = 0;
    virtual void ResumePaused() = 0;

    // Application activity.
    // Resumes the audio after the application was inactive.
    virtual void ResumeActive() = 0;
    // Suspends the audio while the application is inactive.
    virtual void BecameInactive() = 0;

    virtual void ResetPlayedThisFrame() { m_playedThisFrame.clear(); }

    // The loaded sound of that name, or null.
    s_Sound* GetSoundByName(const std::string& name) const;
    // By name: names not loaded do nothing (IsPlaying answers false).
    void Play(const std::string& name);
    void Stop(const std::string& name);
    void Rewind(const std::string& name);
    bool IsPlaying(const std::string& name);
    void SetVolume(const std::string& name, float gain);

    // Listeners (not owned). RemoveListener removes every entry of it.
    void AddListener(IAudioListener* listener);
    void RemoveListener(IAudioListener* listener);
    // Every listener's SoundEvent, in order of addition.
    void BroadcastEvent(eAudioEvent event, unsigned bytes);

protected:
    // Takes the source out of m_pausedSources, wherever it is.
    void ForgetPausedSource(uint32_t source);

    std::map<std::string, s_Sound*> m_sounds; // owned records
    std::vector<IAudioListener*> m_listeners;
    CBaseFileIO* m_pFileIO;
    std::vector<uint32_t> m_pausedSources; // in pause order
    std::vector<uint32_t> m_playedThisFrame;
};
