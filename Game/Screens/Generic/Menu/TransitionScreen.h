#pragma once

#include <cstdint>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/BaseApplication/TransitionLoader.h"
#include "Framework/NewFramework/Utilities/Bitmask.h"
#include "Game/Screens/QuibsBaseScreen.h"

class CCompoundSprite;
class CSpinner;
class CSprite;

// What a transition screen moves to. The next screen is owned by the record until the
// transition screen takes it, and so is its data; the loader is never owned.
struct STransitionScreenData : public IScreenData
{
    STransitionScreenData() = default;
    STransitionScreenData(const STransitionScreenData&) = delete;
    STransitionScreenData& operator=(const STransitionScreenData&) = delete;
    ~STransitionScreenData() override;

    CBaseScreen* m_pNextScreen = nullptr;     // null for none
    IScreenData* m_pNextScreenData = nullptr; // handed to the next screen's load
    float m_fNextScreenZ = 0.0f;
    ITransitionLoader* m_pLoader = nullptr; // works while the screen is up
    // The transition's parent unloads its other children before the next screen is loaded.
    bool m_bUnloadOthers = true;
    Bitmask<unsigned int, eScreenFlags> m_LoadFlags;
};

// The loading screen shown between two screens ("LoadingScreen"; the registry makes it under
// "TransitionScreen"). It plays its opening, lets the loader work for at least a quarter of a
// second, loads the next screen, waits for it to run, plays its closing and unloads itself.
// Screens below it get no input while it is up.
class CTransitionScreen : public CQuibsBaseScreen, public CScreenDataReceiver<STransitionScreenData>
{
public:
    explicit CTransitionScreen(CGameSystemPointers* pointers);
    ~CTransitionScreen() override;

    // Takes the record's fields, the next screen and its data out of it, and builds the layout.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Plays the opening animation.
    void Show() override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    // Shows the waiting caption (true) or the loading one; nothing when already in that mode.
    void ChangeText(bool waiting);

    int32_t GetSubState() const { return m_iSubState; }
    bool IsWaitingText() const { return m_bWaiting; }
    CCompoundSprite* GetLayout() const { return m_pLayout; }
    CSpinner* GetSpinner() const { return m_pSpinner; }
    CSprite* GetCaption() const { return m_pCaption; }

    // Frame-time seconds the screen waits for its loader or the next screen before it gives up
    // and goes back to the main menu; a setting so tests can shorten it.
    static inline float s_fLoadDeadline = 90.0f;

    // What it will open, until it has.
    const CBaseScreen* GetNextScreen() const { return m_pNextScreen; }
    const IScreenData* GetNextScreenData() const { return m_pNextScreenData; }

private:
    void PerformTick(const SGameTime& time);
    void PerformLoad();
    bool CheckLoadCompleted() const;
    bool CheckScreenReady() const;
    void RunCogAnimations();
    void SetupNextScreen();
    void RunSubState(float delta);
    void FinishLoader();
    // The loader or the next screen never came: everything goes and the main menu opens.
    void GiveUp();
    bool IsTimelineStopped() const;

    CCompoundSprite* m_pLayout = nullptr; // owned
    int32_t m_iSubState = 0;
    float m_fSubStateTimer = 0.0f;            // seconds
    CBaseScreen* m_pNextScreen = nullptr;     // owned until loaded
    IScreenData* m_pNextScreenData = nullptr; // owned until handed over
    float m_fNextScreenZ = 0.0f;
    ITransitionLoader* m_pLoader = nullptr;
    bool m_bUnloadOthers = true;
    Bitmask<unsigned int, eScreenFlags> m_LoadFlags;
    CSpinner* m_pSpinner = nullptr; // child of the layout
    CSprite* m_pCaption = nullptr;  // child of the layout's element 1, or of the layout
    bool m_bWaiting = false;
    bool m_bNextScreenLoaded = false;
    float m_fWaitSeconds = 0.0f; // frame time spent waiting on the loader and the next screen
};
