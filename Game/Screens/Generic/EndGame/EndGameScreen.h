#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Transitions/Transition.h"
#include "Game/Events/CannedChatMessageEvent.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/RootedScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CCannedChatChoices;
class CCannedChatMessageDisplay;
class CColouredQuad;
class CExplodedPoppingObject;
class CFlashingButton;
class CValueDisplay;

// What the in-game screen opens the end-of-match screen with, filled from its won or lost popup.
struct SEndGameScreenData : public IScreenData
{
    bool won = false;
    bool liveMatch = false;              // a connected opponent: banners, chat and the Report button
    bool returnToLobbyAfterGame = false; // only the title, then the screen leaves by itself
    bool returnToTournament = false;     // a defeat whose return screen is "TournamentScreen"
    bool normalEnd = false;              // every win, and any defeat but by disconnection
    uint32_t battlePointsEarned = 0;
    uint32_t medallionsEarned = 0;
    std::string matchId;
    SPlayerPacket opponent;
    Tournament::STournamentData tournament;
    uint32_t loserLives = 0;
    uint32_t winnerLives = 0;
    bool roundLimitReached = false;
    bool ghostMatch = false;
    bool medallionsInTitle = false; // a won ghost match shows its medallions in the title
};

// The overlay over a finished match: the result title bursts in, the buttons slide in, and the
// player leaves through Home, Upgrades or the back key; the way out is the in-game screen's.
// Loaded as a child of the HUD. With a live opponent the two players exchange canned chat.
class CEndGameScreen : public CRootedScreen,
                       public CObserver<CCannedChatMessageEvent>,
                       public CObserver<CGameNetworkEvent<eNET_CannedChatMessage>>,
                       public CScreenDataReceiver<SEndGameScreenData>
{
public:
    enum eSubState : int
    {
        eSub_Leave = 0,
        eSub_Darken = 1,
        eSub_TitleIn = 2,
        eSub_Hold = 3,
        eSub_TitleOut = 4,
        eSub_SlideIn = 5,
        eSub_Waiting = 6,
    };

    explicit CEndGameScreen(CGameSystemPointers* pointers);
    ~CEndGameScreen() override;

    // --- Life cycle ---
    // Copies an SEndGameScreenData (other data leaves the record empty) and builds the scene.
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Starts the sub-states.
    void Show() override;

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    // Only while waiting and no pressed button is flashing.
    void Input(const SGameTime& time) override;
    // While waiting: closes an open chat panel, else leaves for "Home". Before that the key is
    // not taken.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // The local player's pick: shown on the local bubble and sent to the opponent.
    void HandleEvent(CCannedChatMessageEvent* event, bool& handled) override;
    // The opponent's message, on the opponent's bubble.
    void HandleEvent(CGameNetworkEvent<eNET_CannedChatMessage>* event, bool& handled) override;

    // --- The sub-state machine ---
    void ChangeSubState(eSubState state);
    void ProcessTransition(eSubState state, float value);
    void ProcessSubState(eSubState state, const SGameTime& time);
    void TransitionFinished(eSubState state);
    void HandleButton(CBaseButton* button);

    // --- Queries ---
    eSubState GetSubState() const { return m_eSubState; }
    const SEndGameScreenData& GetData() const { return m_Data; }
    const std::string& GetLeaveDestination() const { return m_sLeaveDestination; }
    CExplodedPoppingObject* GetTitle() const { return m_pTitle; }
    CExplodedPoppingObject* GetNames() const { return m_pNames; }
    CValueDisplay* GetPointsDisplay() const { return m_pPointsDisplay; }
    CValueDisplay* GetMedallionsDisplay() const { return m_pMedallionsDisplay; }
    CValueDisplay* GetTitleMedallionsDisplay() const { return m_pTitleMedallionsDisplay; }
    CColouredQuad* GetBackdrop() const { return m_pBackdrop; }
    // A button of the screen by name, or null.
    CFlashingButton* GetButton(const std::string& name) const;
    // The title's sprite items, in the order added, with their offsets.
    const std::vector<CBasePositionableObject*>& GetTitleLetters() const { return m_TitleLetters; }
    const std::vector<CBasePositionableObject*>& GetTitleSkulls() const { return m_TitleSkulls; }
    CCannedChatChoices* GetChatChoices() const { return m_pChatChoices; }
    // The local player's bubble (0) or the opponent's (1).
    CCannedChatMessageDisplay* GetChatDisplay(bool local) const;

private:
    void BuildTitle();
    void BuildRoundLimitNote();
    void BuildNames();
    void BuildButtons();
    void BuildRewards();
    void BuildChat();
    CFlashingButton* MakeButton(const std::string& name, const std::string& folder, const std::string& layout,
                                CVec2 position, CBasePositionableObject* parent);
    CBasePositionableObject* AddTitleSprite(CExplodedPoppingObject* group, const std::string& cell, CVec2 position);
    CBasePositionableObject* AddTitleCompound(CExplodedPoppingObject* group, const std::string& file, CVec2 position);
    void LeaveMatch();
    void SendButtonAnalytics(const std::string& button) const;

    eSubState m_eSubState = eSub_Leave;
    STransition m_Tween; // drives every sub-state; stepped with the frame time
    CBaseButton* m_pPendingButton = nullptr;
    std::string m_sLeaveDestination;
    SEndGameScreenData m_Data;
    CColouredQuad* m_pBackdrop = nullptr;              // below the root
    CBasePositionableObject* m_pCentreGroup = nullptr; // below the root
    CBasePositionableObject* m_pLeftGroup = nullptr;
    CBasePositionableObject* m_pRightGroup = nullptr;
    CExplodedPoppingObject* m_pTitle = nullptr;
    CExplodedPoppingObject* m_pNames = nullptr;
    CValueDisplay* m_pPointsDisplay = nullptr;
    CValueDisplay* m_pMedallionsDisplay = nullptr;
    CValueDisplay* m_pTitleMedallionsDisplay = nullptr;
    CFlashingButton* m_pReportButton = nullptr;
    std::vector<CFlashingButton*> m_Buttons; // below the root
    std::vector<CBasePositionableObject*> m_TitleLetters;
    std::vector<CBasePositionableObject*> m_TitleSkulls;
    CCannedChatChoices* m_pChatChoices = nullptr;                      // below the root
    std::array<CCannedChatMessageDisplay*, 2> m_ChatDisplays{nullptr}; // below the root
    int m_iLocalDisplayIndex = 0;                                      // 0 after a win, 1 after a defeat
};
