#pragma once

#include <memory>

#include "Framework/NewFramework/BaseApplication/TransitionLoader.h"

class CAssetBag;
class CEveryplayInterface;
class CGameSystemPointers;

// Hands the screen to the video-recording service's window and takes it back: the loader of a
// loading screen that mutes the music and unloads the named sheets while the service's window is
// up, and loads them again once the player has dismissed it. One hand-off runs at a time.
class CEveryplayPopup : public ITransitionLoader
{
public:
    // 0 plays the last recording; any other value opens the service's main window.
    using eEveryplayWindow = int;

    CEveryplayPopup(CGameSystemPointers* pointers, CEveryplayInterface* service, eEveryplayWindow window,
                    const char** textures, int count);
    ~CEveryplayPopup() override;
    CEveryplayPopup(const CEveryplayPopup&) = delete;
    CEveryplayPopup& operator=(const CEveryplayPopup&) = delete;

    // Starts a hand-off over a new loading screen. Without a recording service there is nothing to
    // hand the screen to: logged, refused (false). A hand-off whose loading screen is still up
    // keeps its loader: the new one is refused rather than deleting what that screen uses.
    static bool ShowEveryplayPopup(CGameSystemPointers* pointers, CEveryplayInterface* service, eEveryplayWindow window,
                                   const char** textures, int count);
    // Once a frame from the application object.
    static void ProcessEveryplayPopup(CGameSystemPointers* pointers);
    // The live hand-off, or null.
    static CEveryplayPopup* GetInstance() { return s_instance.get(); }
    // Ends the live hand-off's object once no loading screen uses it (the game's end, tests).
    static void Release() { s_instance.reset(); }

    // The per-frame step: dismissal, suspending, resuming, completion.
    void Update(CGameSystemPointers* pointers);

    // --- Loader ---
    bool HasCompletedLoading() override;
    void StartLoading() override;
    // The loading screen is done with the loader.
    void Cleanup() override { m_bReleased = true; }

    bool IsStarted() const { return m_bStarted; }
    bool IsShown() const { return m_bShown; }
    bool IsResumed() const { return m_bResumed; }
    bool IsCompleted() const { return m_bCompleted; }

private:
    // Whether a loading screen may still ask this loader: it has not said it is done, and a
    // loading screen is up (one closed by others never says so).
    bool IsInUse() const;

    static std::unique_ptr<CEveryplayPopup> s_instance;

    CEveryplayInterface* m_pService = nullptr;
    bool m_bStarted = false;
    bool m_bResumed = false;
    bool m_bShown = false;
    bool m_bCompleted = false;
    bool m_bUnmuted = false;
    bool m_bReleased = false;
    std::shared_ptr<CAssetBag> m_pAssetBag;
    const char** m_pTextures = nullptr; // the caller's; outlives the popup
    int m_iTextureCount = 0;
    eEveryplayWindow m_eWindow = 0;
    CGameSystemPointers* m_pPointers = nullptr;
};
