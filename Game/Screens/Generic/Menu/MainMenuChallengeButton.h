#pragma once

#include "Game/VornixSpecialEvents.h"

class CMainMenuScreen;
class CSprite;
class CSpriteChangeButton;
class CTextObject;

// The main menu's button of a live challenge: made while a challenge is active and its reward not
// yet won, with the time the challenge has left. The button hangs from the menu's root, which
// deletes it with the scene. Main thread only.
class CMainMenuChallengeButton
{
public:
    explicit CMainMenuChallengeButton(CMainMenuScreen& menu) : m_Menu(menu) {}

    // Builds the button for the active challenge, if there is one the player has not won.
    void Setup();
    // Builds the button when missing and refreshes its countdown.
    void Update();
    // Deletes the button; the next refresh builds it again.
    void Remove();
    // The scene went with the menu: the button and its challenge are forgotten, not deleted.
    void Forget();

    void SetEvent(const CVornixSpecialEvents::BRRazeviChallenge* challenge) { m_pChallengeEvent = challenge; }
    const CVornixSpecialEvents::BRRazeviChallenge* GetEvent() const { return m_pChallengeEvent; }
    CSpriteChangeButton* GetButton() const { return m_pChallengeButton; }
    CTextObject* GetTimeText() const { return m_pChallengeTimeText; }

private:
    CMainMenuScreen& m_Menu;
    // The challenge shown (owned by the live events); null for none.
    const CVornixSpecialEvents::BRRazeviChallenge* m_pChallengeEvent = nullptr;
    CSpriteChangeButton* m_pChallengeButton = nullptr; // child of the menu's root
    CSprite* m_pChallengeStopwatch = nullptr;          // child of the button
    CTextObject* m_pChallengeTimeText = nullptr;       // child of the button
};
