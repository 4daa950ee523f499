#pragma once

#include <memory>

#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

class CMainMenuContext;
class CSprite;
class CSpriteChangeButton;
class CTextObject;

// The main menu's button of a live challenge: made while a challenge is active and its reward not
// yet won, with the time the challenge has left. The button hangs from the menu's left side layer,
// which deletes it with the scene. Main thread only.
class CMainMenuChallengeButton
{
public:
    explicit CMainMenuChallengeButton(CMainMenuContext& context) : m_Context(context) {}

    // Builds the button for the active challenge, if there is one the player has not won.
    void Setup();
    // Builds the button when missing and refreshes its countdown.
    void Update();
    // Deletes the button; the next refresh builds it again.
    void Remove();
    // The scene went with the menu: the button and its challenge are forgotten, not deleted.
    void Forget();

    // Keeps a copy of the challenge (none for null).
    void SetEvent(const CVornixSpecialEvents::BRRazeviChallenge* challenge);
    // The challenge shown, or null.
    const CVornixSpecialEvents::BRRazeviChallenge* GetEvent() const { return m_pChallenge.get(); }
    // The same copy, for the popup the button opens.
    std::shared_ptr<const CVornixSpecialEvents::BRRazeviChallenge> ShareEvent() const { return m_pChallenge; }
    CSpriteChangeButton* GetButton() const { return m_pChallengeButton; }
    CTextObject* GetTimeText() const { return m_pChallengeTimeText; }

private:
    CMainMenuContext& m_Context;
    // A copy of the challenge shown, null for none: new live-event settings replace the list's own.
    std::shared_ptr<const CVornixSpecialEvents::BRRazeviChallenge> m_pChallenge;
    CSpriteChangeButton* m_pChallengeButton = nullptr; // child of the menu's left side layer
    CSprite* m_pChallengeStopwatch = nullptr;          // child of the button
    CTextObject* m_pChallengeTimeText = nullptr;       // child of the button
};
