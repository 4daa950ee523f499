#pragma once

#include <cstdint>

#include "Game/Screens/QuibsBaseScreen.h"

class CBaseButton;
class CColouredQuad;
class CCompoundSprite;

// The first screen. It covers the window with black, fades the maker's animation in, runs the
// heavy loads in two stages where a still frame is on screen (the definitions, fonts and local
// settings after the fade-in; the towers with their background cache build, the powers, the menu
// music and the hints after the animation), fades to black and opens the main menu in its place.
class CTQSplashScreen : public CQuibsBaseScreen
{
public:
    // The loading stages, run in order, each for at least one frame.
    enum eStage : int32_t
    {
        eStage_FadeIn = 0,
        eStage_Load1 = 1,
        eStage_StartAnimation = 2,
        eStage_Animation = 3,
        eStage_Load2 = 4,
        eStage_Pause = 5,
        eStage_FadeOut = 6
    };

    explicit CTQSplashScreen(CGameSystemPointers* pointers);
    ~CTQSplashScreen() override;

    void Init(IScreenData* data) override;
    // Frees the animation and the cover and lets the splash's own texture go.
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    // The splash takes no input.
    void Input(const SGameTime& /*time*/) override {}
    // The animation until the closing fade has ended, then the black cover on top.
    void Draw() override;
    void CallBack(CBaseButton* /*button*/, void* /*data*/) {}

    // The definitions, fonts and local settings (music and sound effects follow them).
    void LoadGameData1();
    // The towers (starting their cache build, which nobody waits for), powers, music and hints.
    void LoadGameData2();

    int32_t GetStage() const { return m_iStage; }
    // The black cover's alpha, 0 to 1; 1 without a cover.
    float GetCoverAlpha() const;
    bool IsAnimationDrawn() const { return m_iFramesAfterFadeOut == 0; }
    bool HasRequestedMainMenu() const { return m_bMainMenuRequested; }
    CCompoundSprite* GetAnimation() const { return m_pSplashAnimation; }

    // Each effect of the statics happens once a run; tests start a fresh run.
    static bool HasPlayedSchwing() { return s_bSchwingPlayed; }
    static void ResetRunForTests();

private:
    void CentreOnScreen();
    void RunStage(float delta);
    // Opens "MainMenuScreen" in the splash's place, which unloads the splash.
    void OpenMainMenu();

    int32_t m_iStage = eStage_FadeIn;
    float m_fStageTimer = 0.0f; // seconds
    int32_t m_iFramesAfterFadeOut = 0;
    CCompoundSprite* m_pSplashAnimation = nullptr; // owned; null when the layout is missing
    CColouredQuad* m_pBlackCover = nullptr;        // owned
    bool m_bMainMenuRequested = false;

    static bool s_bFirstFrame;
    static bool s_bSchwingPlayed;
};
