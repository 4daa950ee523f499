#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CSpriteButton;
class CSpriteChangeButton;
class CTextObject;
class CTransitionHelper;
class CTransitions;
class CUIList;
struct SSpriteInfo;

// The tournament screen's page of a tournament that has not started: the rules on the left of a
// card, the waiting players in sixteen slots on the right, the code with its copy button, and the
// make-public and ready buttons; it picks the container's forward button (START, JOIN, QUIT,
// FORFEIT) and counts down to the start in the tagline. Main thread only.
class CTournamentScreen_StagingArea : public CTournamentSubScreen,
                                      public CObserver<Tournament::JoinTournamentResultEvent>,
                                      public CObserver<Tournament::LeaveTournamentResultEvent>,
                                      public CObserver<Tournament::UpdateTournamentResultEvent>,
                                      public CObserver<Tournament::StartTournamentResultEvent>,
                                      public CObserver<Tournament::ModifyTournamentResultEvent>,
                                      public CObserver<CPlayerStatsReceivedEvent>
{
public:
    enum eState : int32_t
    {
        STATE_OPENING = 0,
        STATE_CLOSING = 1,
        STATE_SHOWN = 2
    };

    explicit CTournamentScreen_StagingArea(CGameSystemPointers* pointers);
    ~CTournamentScreen_StagingArea() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Driven by the container ---
    void HandleNext() override;
    void HideSubScreen(bool forward) override;
    bool SubScreenHidden() override;
    bool ReadyForInput() override { return m_eState == STATE_SHOWN; }

    // --- Display ---
    // The buttons and the container's forward button from the record.
    void UpdateVisualisation();
    void UpdatePlayerList();
    void HideTournamentID();
    void ShowTournamentID();
    void HandleButton(CBaseButton* button);

    // --- Events ---
    void HandleEvent(Tournament::JoinTournamentResultEvent* event) override;
    void HandleEvent(Tournament::LeaveTournamentResultEvent* event) override;
    void HandleEvent(Tournament::UpdateTournamentResultEvent* event) override;
    void HandleEvent(Tournament::StartTournamentResultEvent* event) override;
    void HandleEvent(Tournament::ModifyTournamentResultEvent* event) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;

    // The rules line: "No Powers  " or "Boosts Only  ", then the rounds and lives.
    static std::string RulesLine(const Tournament::STournamentRules& rules);

    // --- Queries for tests ---
    eState GetPageState() const { return m_eState; }
    CBasePositionableObject* GetPanel() const { return m_pPanel; }
    CUIList* GetPlayerList() const { return m_pPlayerList; }
    CUIList* GetTowerList() const { return m_pTowerList; }
    CTextObject* GetCountText() const { return m_pCountText; }
    CTextObject* GetCodeText() const { return m_pCodeText; }
    CTextObject* GetRulesText() const { return m_pRulesText; }
    CSpriteChangeButton* GetMakePublicButton() const { return m_pMakePublicButton; }
    CSpriteChangeButton* GetReadyButton() const { return m_pReadyButton; }
    CSpriteButton* GetCopyButton() const { return m_pCopyButton; }
    const std::vector<CTextObject*>& GetStageTexts() const { return m_StageTexts; }
    bool HasCardDeck() const { return m_bCardDeck; }

private:
    void BuildRulesSummary(CBasePositionableObject* panel);
    void BuildPlayerArea(CBasePositionableObject* panel);
    // Scale 0.9, or less where the count is wider than the roster.
    void FitCountText();
    // Fits the code to the roster's width and centres it with its copy button under "Code:".
    void FitCodeRow();
    void OpenAlert(uint32_t title, uint32_t message);
    void TryJoin();
    bool IsListed() const;
    bool IsCreator() const;
    bool IsStage() const;
    bool CanJoin() const;
    bool IsAlone() const;
    uint64_t Now() const;

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CBasePositionableObject* m_pPanel = nullptr;
    CUIList* m_pPlayerList = nullptr;
    CUIList* m_pTowerList = nullptr;
    CTextObject* m_pCountText = nullptr;
    CSpriteChangeButton* m_pMakePublicButton = nullptr;
    CSpriteChangeButton* m_pReadyButton = nullptr;
    SSpriteInfo* m_pStopwatch = nullptr;
    CTextObject* m_pCodeLabel = nullptr;
    CTextObject* m_pCodeText = nullptr;
    CSpriteButton* m_pCopyButton = nullptr;
    CTextObject* m_pRulesText = nullptr;
    std::vector<CTextObject*> m_StageTexts;
    bool m_bCardDeck = false;
    eState m_eState = STATE_OPENING;
    eState m_eStateAfterShow = STATE_SHOWN;
    bool m_bUpdateRequested = false;
    std::unique_ptr<CTransitions> m_pTransitions;
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper;
    int m_iShowGroup = 10000;
    int m_iHideGroup = 10000;
    CBaseButton* m_pDeferredButton = nullptr;
};
