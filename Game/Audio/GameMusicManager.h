#pragma once

#include <string>

#include "Framework/NewFramework/AdServer/AdListener.h"

class CGameSystemPointers;
class CMusicManager;
class CPlayerProfileV1;

// Chooses, fades and mutes the one music track that plays at a time, over the engine's music
// player. Ads and video capture mute it by counting; a track change fades the old track out
// before the new one starts. The frame steps it once. Main thread only.
class C_GameMusicManager : public IAdListener
{
public:
    // The one manager, created on first use.
    static C_GameMusicManager* Instance();
    // Deletes the manager; the next Instance() starts afresh. For tests and shutdown.
    static void DestroyInstance();

    ~C_GameMusicManager() override;

    // Keeps the bag, its music player and player profile, takes the profile's music switch
    // (off while the debug switch "killMusic" is on) and joins the bag's ad manager.
    void SetGamePointers(CGameSystemPointers* pointers);
    // Stores the switch here and in the profile; switching on plays the current track when it can
    // and clears any mutes.
    void SetMusicEnabled(bool enabled);
    bool IsMusicEnabled() const { return m_bEnabled; }
    // Enabled, no user music, not muted.
    bool CanPlay() const;
    void Play(bool restart);
    // The fade, once a frame with the frame time.
    void Process(float dt);
    // Fades to the named track (or switches at once when music cannot play).
    void StartNewTrack(const std::string& name);
    void StartPlayingNextTrack();
    void PreLoad(const std::string& name);
    void UnLoad(const std::string& name);
    void Stop();
    void Pause();
    void Mute();
    // Never below 0.
    void Unmute();
    void AdStarted() override;
    void AdEnded(bool completed, eAdWatchType type) override;

    int GetMuteCount() const { return m_iMuteCount; }
    const std::string& GetCurrentTrack() const { return m_sCurrentTrack; }
    float GetCurrentLevel() const { return m_fCurrentLevel; }

    // The level the music fades to when nothing holds it down; screens set it directly.
    float m_fBaseLevel = 1.0f;

private:
    C_GameMusicManager();

    bool m_bEnabled = false;
    int m_iMuteCount = 0;
    std::string m_sCurrentTrack; // the file loaded in the engine's player, looked up in "Assets/Audio/"
    bool m_bCurrentLoaded = false;
    std::string m_sNextTrack;
    bool m_bSwitching = false;
    float m_fTargetLevel = 1.0f;
    float m_fCurrentLevel = 0.5f;
    CMusicManager* m_pMusicManager = nullptr;
    CPlayerProfileV1* m_pPlayerProfile = nullptr;
    CGameSystemPointers* m_pGamePointers = nullptr;

    static C_GameMusicManager* s_pInstance;
};
