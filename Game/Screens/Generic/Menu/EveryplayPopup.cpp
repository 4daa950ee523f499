#include "Game/Screens/Generic/Menu/EveryplayPopup.h"

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Social/EveryplayInterface.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Screens/Generic/Menu/TransitionScreen.h"

namespace
{
constexpr float kEveryplayLoadingDepth = -20.0f;

CTransitionScreen* FindEveryplayLoadingScreen(CGameSystemPointers* pointers)
{
    CScreenManager* screens = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    return screens != nullptr ? dynamic_cast<CTransitionScreen*>(screens->GetScreenRecursive("LoadingScreen"))
                              : nullptr;
}
} // namespace

std::unique_ptr<CEveryplayPopup> CEveryplayPopup::s_instance;

CEveryplayPopup::CEveryplayPopup(CGameSystemPointers* pointers, CEveryplayInterface* service, eEveryplayWindow window,
                                 const char** textures, int count)
    : m_pService(service), m_pAssetBag(std::make_shared<CAssetBag>(pointers, "EveryplayPopup")), m_pTextures(textures),
      m_iTextureCount(textures != nullptr && count > 0 ? count : 0), m_eWindow(window), m_pPointers(pointers)
{
}

CEveryplayPopup::~CEveryplayPopup()
{
    if (m_pAssetBag)
        m_pAssetBag->Reset();
}

bool CEveryplayPopup::IsInUse() const
{
    return !m_bReleased && FindEveryplayLoadingScreen(m_pPointers) != nullptr;
}

bool CEveryplayPopup::ShowEveryplayPopup(CGameSystemPointers* pointers, CEveryplayInterface* service,
                                         eEveryplayWindow window, const char** textures, int count)
{
    CScreenManager* screens = pointers != nullptr ? pointers->m_pScreenManager : nullptr;
    // Handing the window to no service would unload the sheets and leave a bare loading screen
    // until the next click.
    if (service == nullptr || !service->IsAvailable())
    {
        LOG_WARNING("Match recording is not available on this platform");
        return false;
    }
    if (screens == nullptr)
        return false;
    // The loading screen of a hand-off still under way asks its loader every frame.
    if (s_instance && s_instance->IsInUse())
    {
        LOG_WARNING("A video-service hand-off is still under way; the new one is not started");
        return false;
    }
    s_instance = std::make_unique<CEveryplayPopup>(pointers, service, window, textures, count);
    STransitionScreenData data;
    data.m_pLoader = s_instance.get();
    screens->LoadWithData(new CTransitionScreen(pointers), data, kEveryplayLoadingDepth, 0);
    return true;
}

void CEveryplayPopup::ProcessEveryplayPopup(CGameSystemPointers* pointers)
{
    if (s_instance)
        s_instance->Update(pointers);
}

void CEveryplayPopup::StartLoading()
{
    m_bStarted = true;
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->Mute();
    if (CTransitionScreen* loading = FindEveryplayLoadingScreen(m_pPointers))
        loading->SetScreenProperty(SCREEN_BLOCKS_DRAW, true);
}

bool CEveryplayPopup::HasCompletedLoading()
{
    if (!m_bCompleted)
        return false;
    // One unmute per hand-off, matching the mute of StartLoading.
    if (!m_bUnmuted)
    {
        m_bUnmuted = true;
        if (C_GameMusicManager* music = C_GameMusicManager::Instance())
            music->Unmute();
    }
    if (CTransitionScreen* loading = FindEveryplayLoadingScreen(m_pPointers))
        loading->SetScreenProperty(SCREEN_BLOCKS_DRAW, false);
    return true;
}

void CEveryplayPopup::Update(CGameSystemPointers* pointers)
{
    CInput* input = pointers != nullptr ? pointers->m_pInput : nullptr;
    // 1. A press dismisses the service's window.
    bool visible = m_pService != nullptr && m_pService->IsEveryplayVisible();
    if (visible && input != nullptr && input->IsTouch(0, TOUCHSTATE_DOWN))
    {
        m_pService->HideEveryplay();
        m_pService->OnEveryplayHidden();
        visible = false;
    }
    // 2. Nothing to do while the window is up or before the loading screen started.
    if (visible || !m_bStarted)
        return;
    // 3. First step: the sheets go, the window comes.
    if (!m_bShown)
    {
        for (int i = 0; i < m_iTextureCount; ++i)
            m_pAssetBag->Suspend(CAssetBag::ASSET_TEXTURE, m_pTextures[i]);
        m_bShown = true;
        if (m_pService != nullptr)
            m_pService->OnEveryplayShown();
        m_bResumed = false;
        // The click that opened the service does not count as dismissing it.
        if (input != nullptr)
            input->ResetInput();
        if (m_pService != nullptr)
        {
            if (m_eWindow != 0)
                m_pService->ShowEveryplay();
            else
                m_pService->PlayLastRecording();
        }
        return;
    }
    // 4. Dismissed: the sheets come back, then the loading screen may close.
    if (m_bCompleted)
        return;
    if (!m_bResumed)
    {
        for (int i = 0; i < m_iTextureCount; ++i)
            m_pAssetBag->Resume(CAssetBag::ASSET_TEXTURE, m_pTextures[i]);
        m_bResumed = true;
        return;
    }
    if (m_pAssetBag->Ready())
        m_bCompleted = true;
}
