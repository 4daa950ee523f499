#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"

class CSpriteButton;

// The in-match HUD in the phone layout: a top bar with the round text, the clock and the cash
// display; the power buttons of card matches; a rules button; the "Towers" and "Quibs" (or
// "Income") buttons that open the in-game selection screens; and a quit panel that slides up from
// the bottom edge: the first "Quit" shows it, the second asks to surrender.
class CGameHudScreen_Phone : public CGameHudScreen, public CObserver<CWonGameEvent>, public CObserver<CLostGameEvent>
{
public:
    // How long the quit panel takes to slide, and how far it rises.
    static constexpr float kQuitSlideTime = 0.15f;
    static constexpr float kQuitPanelRise = -45.0f;

    explicit CGameHudScreen_Phone(CGameSystemPointers* pointers);
    ~CGameHudScreen_Phone() override;

    void InitLayout(const std::vector<std::string>& powers) override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    bool IsTablet() const override { return false; }

    void HideQuitIfVisible() override;
    void PushUpAbilityList(bool up) override;
    void DisableQuitButton() override;
    void ForceHideQuit() override;
    void SetQuitVisible() override;

    void HandleEvent(CWonGameEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;

    // Opens the tower list beside the local map.
    void LoadTowerSelectionScreen();
    void ShowQuitButton();
    void HideQuitButton();

    // The quit slide's value: 0 hidden, 1 shown.
    float GetQuitSlideValue() const;
    // Whether the slide rests (ended or paused) at the value.
    bool IsQuitSlideAt(float value) const;
    CSpriteButton* GetQuitButton() const { return m_pQuitButton; }
    CSpriteButton* GetTowersButton() const { return m_pTowersButton; }
    CSpriteButton* GetSendButton() const { return m_pSendButton; }
    CBasePositionableObject* GetQuitPanel() const { return m_pQuitPanel; }
    // The widescreen variant: the screen is at least the layout width (512 unless set) across, as the
    // screen registry picks the wide panels.
    static bool IsWideLayout();

private:
    void ToggleSendScreen(const std::string& screen);
    // The wide layout: shows and frees the towers button (true) or the send button, not both.
    void SwapPanelButtons(bool towersFree);

    CSpriteButton* m_pQuitButton = nullptr;
    CSpriteButton* m_pTowersButton = nullptr;
    CSpriteButton* m_pSendButton = nullptr;
    CBasePositionableObject* m_pQuitPanel = nullptr;
    int m_QuitSlide = -1;
    bool m_bButtonPressed = false;
};
