#include "Game/Audio/GameMusicManager.h"

#include <algorithm>

#include "Framework/NewFramework/Audio/MusicManager.h"
#include "Framework/NewFramework/Debug/DebugXml.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

C_GameMusicManager* C_GameMusicManager::s_pInstance = nullptr;

namespace
{
// The player's volume is this share of the level.
constexpr float kMusicVolumeScale = 0.75f;
// A frame counts for at most this much of the fade, so a slow frame does not cut it short.
constexpr float kMaxFadeStep = 0.05f;
constexpr float kLevelEpsilon = 1.1920929e-7f;
} // namespace

C_GameMusicManager* C_GameMusicManager::Instance()
{
    if (!s_pInstance)
        s_pInstance = new C_GameMusicManager();
    return s_pInstance;
}

void C_GameMusicManager::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

C_GameMusicManager::C_GameMusicManager() : IAdListener(nullptr) {}

C_GameMusicManager::~C_GameMusicManager() = default;

void C_GameMusicManager::SetGamePointers(CGameSystemPointers* pointers)
{
    m_pGamePointers = pointers;
    m_pMusicManager = pointers ? pointers->m_pMusicManager : nullptr;
    m_pPlayerProfile = pointers ? pointers->m_pPlayerProfile : nullptr;
    // A debug switch that is not there is off.
    const CDebugXml* debug = pointers ? pointers->m_pDebugXml : nullptr;
    if (debug && debug->ValueExists("killMusic") && debug->GetValue("killMusic"))
        m_bEnabled = false;
    else
        m_bEnabled = m_pPlayerProfile ? m_pPlayerProfile->m_bMusicEnabled : false;
    if (pointers)
        SetAdManager(pointers->m_pAdManager);
}

void C_GameMusicManager::SetMusicEnabled(bool enabled)
{
    // Store the switch.
    m_bEnabled = enabled;
    if (m_pPlayerProfile)
        m_pPlayerProfile->m_bMusicEnabled = enabled;
    if (!enabled)
        return;

    // Switching on plays the current track and lifts any mutes.
    const bool userMusic = m_pMusicManager && m_pMusicManager->UserMusicPlaying();
    const bool playing = m_pMusicManager && m_pMusicManager->IsPlaying();
    if (!userMusic && m_iMuteCount == 0 && !playing && !m_sCurrentTrack.empty())
        Play(false);
    if (m_iMuteCount > 0)
        m_iMuteCount = 0;
}

bool C_GameMusicManager::CanPlay() const
{
    const bool userMusic = m_pMusicManager && m_pMusicManager->UserMusicPlaying();
    return m_bEnabled && !userMusic && m_iMuteCount == 0;
}

void C_GameMusicManager::Play(bool restart)
{
    if (!m_pMusicManager)
        return;
    if (restart)
        m_pMusicManager->Stop(m_sCurrentTrack);
    if (m_bEnabled && !m_pMusicManager->UserMusicPlaying() && m_iMuteCount == 0)
    {
        m_pMusicManager->Play(m_sCurrentTrack, true);
        m_pMusicManager->SetVolume(m_fCurrentLevel * kMusicVolumeScale);
    }
}

void C_GameMusicManager::Process(float dt)
{
    // Nothing to fade without a player.
    if (!m_pMusicManager)
        return;

    // The step of this frame.
    const float step = std::min(dt, kMaxFadeStep);

    // A pending switch happens once the level is down.
    if (m_bSwitching)
    {
        if (m_fCurrentLevel > -kLevelEpsilon && m_fCurrentLevel < kLevelEpsilon)
            StartPlayingNextTrack();
    }
    else
    {
        m_fTargetLevel = m_fBaseLevel;
    }

    // Silence, or start the loaded track.
    const bool silenced = !m_bEnabled || m_pMusicManager->UserMusicPlaying() || m_iMuteCount > 0;
    if (silenced)
        m_fTargetLevel = 0.0f;
    else if (!m_pMusicManager->IsPlaying() && m_bCurrentLoaded)
        Play(false);

    // Move towards the target; a silenced track stops once it is down.
    if (m_fTargetLevel > m_fCurrentLevel)
    {
        m_fCurrentLevel = std::min(m_fCurrentLevel + 2.0f * step, m_fTargetLevel);
    }
    else if (m_fTargetLevel < m_fCurrentLevel)
    {
        m_fCurrentLevel -= 2.0f * step;
        if (m_fCurrentLevel < m_fTargetLevel)
        {
            m_fCurrentLevel = m_fTargetLevel;
            if (silenced)
                Stop();
        }
    }

    // Apply the level.
    m_pMusicManager->SetVolume(m_fCurrentLevel * kMusicVolumeScale);
}

void C_GameMusicManager::StartNewTrack(const std::string& name)
{
    m_bSwitching = true;
    m_fTargetLevel = 0.0f;
    m_sNextTrack = name;
    // Music that can play fades out first; the frame starts the next track once it is down.
    if (CanPlay())
        return;
    StartPlayingNextTrack();
}

void C_GameMusicManager::StartPlayingNextTrack()
{
    if (m_bCurrentLoaded)
        UnLoad(m_sCurrentTrack);
    PreLoad(m_sNextTrack);
    m_sNextTrack.clear();
    Play(false);
    m_bSwitching = false;
}

void C_GameMusicManager::PreLoad(const std::string& name)
{
    if (m_bCurrentLoaded)
        UnLoad(m_sCurrentTrack);
    if (m_pMusicManager)
        m_pMusicManager->LoadFile(name, name);
    m_sCurrentTrack = name;
    m_bCurrentLoaded = true;
}

void C_GameMusicManager::UnLoad(const std::string& name)
{
    if (m_pMusicManager)
        m_pMusicManager->UnloadFile(name);
    m_sCurrentTrack.clear();
    m_bCurrentLoaded = false;
}

void C_GameMusicManager::Stop()
{
    if (m_pMusicManager)
        m_pMusicManager->Stop(m_sCurrentTrack);
}

void C_GameMusicManager::Pause()
{
    if (m_pMusicManager)
        m_pMusicManager->Pause(m_sCurrentTrack);
}

void C_GameMusicManager::Mute()
{
    ++m_iMuteCount;
}

void C_GameMusicManager::Unmute()
{
    if (m_iMuteCount > 0)
        --m_iMuteCount;
}

void C_GameMusicManager::AdStarted()
{
    Mute();
}

void C_GameMusicManager::AdEnded(bool /*completed*/, eAdWatchType /*type*/)
{
    Unmute();
}
