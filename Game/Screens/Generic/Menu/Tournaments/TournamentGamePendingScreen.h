#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/BracketPosition.h"
#include "Game/Screens/PopupScreenBase.h"

class CFlashingButton;
class CTextObject;

// The data of "TournamentGamePendingScreen": the other player of the waiting match, and where
// the match lies in the bracket.
struct TournamentGamePendingScreenData : public IScreenData
{
    std::string opponentId;
    Tournament::SBracketPosition position;
};

// The bar that drops in from the top during a match or a watched one to say the player's next
// tournament match is waiting: the other player's avatar and name, for 7 seconds (again from
// when the name arrives). Pressing it asks the game to leave for the tournament screen; the bar
// itself starts nothing. Main thread only.
class CTournamentGamePendingScreen : public CPopupScreenBase,
                                     public CObserver<CPlayerStatsReceivedEvent>,
                                     public CScreenDataReceiver<TournamentGamePendingScreenData>
{
public:
    static constexpr float kShownSeconds = 7.0f;

    explicit CTournamentGamePendingScreen(CGameSystemPointers* pointers);
    ~CTournamentGamePendingScreen() override;

    void Init(IScreenData* data) override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Swallowed while the bar has no screens of its own.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(const std::string& name);
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;

    const std::string& GetOpponentId() const { return m_sOpponentId; }
    CTextObject* GetNameText() const { return m_pNameText; }
    float GetShownTime() const { return m_fShownTime; }
    CFlashingButton* GetBar() const { return m_pBar; }

private:
    // The avatar group of the player: a shadow and a frame with the avatar in it.
    CBasePositionableObject* CreateAvatars(const SPlayerStats& stats);

    CFlashingButton* m_pBar = nullptr;
    CFlashingButton* m_pPendingButton = nullptr;
    CBasePositionableObject* m_pAvatarSprite = nullptr;
    CTextObject* m_pNameText = nullptr;
    std::string m_sOpponentId;
    Tournament::SBracketPosition m_Position;
    float m_fShownTime = 0.0f;
};
