#pragma once

#include <AL/alc.h>

#include "Framework/NewFramework/Audio/SoundManager.h"

// The sound-effect manager over OpenAL (the name comes from the mobile platform it was first
// written for). One device and one context for the process; music streams play in the same
// context and are refilled from Process.
class iOSSoundManager : public CSoundManager
{
public:
    explicit iOSSoundManager(CBaseFileIO* fileIO);
    // Releases the sounds and the device when Unload was not called.
    ~iOSSoundManager() override;

    // Refills the music streams.
    void Process() override;

    bool Load() override;
    void Unload() override;

    // Decodes "Assets/Audio/<file>" through the file access's Asset policy into a buffer with
    // a source of its own.
    s_Sound* LoadSound(const std::string& name, const std::string& file) override;
    bool UnloadSound(const std::string& name) override;
    bool UnloadSound(s_Sound* sound) override;

    using CSoundManager::IsPlaying;
    using CSoundManager::Play;
    using CSoundManager::Rewind;
    using CSoundManager::SetVolume;
    using CSoundManager::Stop;
    void Play(unsigned source) override;
    void Stop(unsigned source) override;
    void Rewind(unsigned source) override;
    bool IsPlaying(unsigned source) override;
    void SetVolume(unsigned source, float gain) override;

    void PauseAll() override;
    void ResumePaused() override;

    void ResumeActive() override;
    void BecameInactive() override;

    ALCdevice* GetDevice() const { return m_pDevice; }
    ALCcontext* GetContext() const { return m_pContext; }

private:
    // Logs what OpenAL and the device report, if anything, with the given suffixes.
    void LogErrors(const char* alText, const char* alcText);

    ALCdevice* m_pDevice = nullptr;
    ALCcontext* m_pContext = nullptr;
    ALCcontext* m_pSuspendedContext = nullptr; // the context last suspended; kept, not read
    // The device pause of ALC_SOFT_pause_device: suspending a context does not stop the mixer.
    void(ALC_APIENTRY* m_pDevicePause)(ALCdevice*) = nullptr;
    void(ALC_APIENTRY* m_pDeviceResume)(ALCdevice*) = nullptr;
};
