#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Lists/UIListListener_Scroller.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"

class CBaseButton;
class CBasePositionableObject;
class CSpriteButton;
class CTextObject;
class CUIList;
class CUIListController_Scroller;
class CValueDisplay;

namespace TournamentSeason
{
struct CStagedEntry;
}

// The open tournament screen's page while the open takes entries: the entrants in scrolling
// columns against the open's places, the badge prizes, the three rounds' start times and the
// player's open tokens; its forward button enters the open for the price in force (JOIN) or
// leaves it (QUIT). Main thread only.
class CTournamentOpenSubScreen_StagingArea : public CTournamentOpenSubScreen_Base,
                                             public CObserver<Tournament::JoinOpenResultEvent>,
                                             public CObserver<Tournament::LeaveOpenResultEvent>,
                                             public IUIListListener_Scroller
{
public:
    // How the page spends open tokens at the bank before it asks to join: the amount, then the
    // answer (true when the bank took them). Tests put a fake in its place.
    using tSpendTokens = std::function<void(int64_t amount, std::function<void(bool)> done)>;
    // How the page asks to join; by default the tournaments core's open join.
    using tJoinOpen = std::function<void(CEventManager*, Tournament::SOpenData, uint64_t rank,
                                         uint64_t maxPercentPlayers, int32_t requestTag)>;
    static tSpendTokens& SpendTokens();
    static tJoinOpen& JoinOpenRequest();
    // Back to the live bank and join.
    static void ResetRequests();

    explicit CTournamentOpenSubScreen_StagingArea(CGameSystemPointers* pointers);
    ~CTournamentOpenSubScreen_StagingArea() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    // The buttons, then the list's scrolling once the page is in.
    void Input(const SGameTime& time) override;

    // --- Page ---
    void UpdateVisualisation() override;
    void UpdatePlayerList();
    CUIList* CreatePlayerColumn(unsigned int column);
    bool RefreshPlayerColumn(unsigned int column);
    void OpenDataUpdated() override;
    void HandleButton(CBaseButton* button) override;

    // --- Entry and leaving ---
    // JOIN or QUIT, by the player's entry.
    void HandleNext() override;
    void PayIn();
    void LeaveOpen();
    using CTournamentOpenSubScreen_Base::HandleEvent;
    void HandleEvent(Tournament::JoinOpenResultEvent* event) override;
    void HandleEvent(Tournament::LeaveOpenResultEvent* event) override;
    void UIListScrollChanged(CUIList* list, CVec2 offset) override;

    // --- Queries ---
    CUIList* GetPlayerList() const { return m_pPlayerList; }
    CTextObject* GetPlayersText() const { return m_pPlayersText; }
    const std::array<CTextObject*, 3>& GetStageTimeTexts() const { return m_StageTimeTexts; }
    CValueDisplay* GetTokenDisplay() const { return m_pTokenDisplay; }
    CBasePositionableObject* GetBalanceLine() const { return m_pBalanceLine; }
    CSpriteButton* GetLeftArrow() const { return m_pLeftArrow; }
    CSpriteButton* GetRightArrow() const { return m_pRightArrow; }
    // A spend at the bank or a join is under way: the forward button waits for its answer.
    bool IsEntryInFlight() const { return m_bEntryInFlight; }

private:
    void ProcessPage(ePageState before, bool showing) override;
    void ForgetNodes() override;
    struct SLocalEntry
    {
        bool found = false;
        int32_t status = 0;
    };
    uint64_t Now() const;
    TournamentSeason::CStagedEntry Band() const;
    SLocalEntry LocalEntry() const;
    int64_t OpenTokens() const;
    void ApplyForwardFace();
    void ShowJoinFace();
    void ShowQuitFace();
    void OpenPopup(const std::string& screen, IScreenData* data);
    void OpenAlert(uint32_t title, uint32_t message);
    void SendJoin(const TournamentSeason::CStagedEntry& band);

    std::shared_ptr<CUIListController_Scroller> m_pScroller;
    CUIList* m_pPlayerList = nullptr;
    CTextObject* m_pPlayersText = nullptr;
    CSpriteButton* m_pLeftArrow = nullptr;
    CSpriteButton* m_pRightArrow = nullptr;
    CBasePositionableObject* m_pBalanceLine = nullptr;
    CValueDisplay* m_pTokenDisplay = nullptr;
    std::array<CTextObject*, 3> m_StageTimeTexts{};
    bool m_bEntryInFlight = false;
    int32_t m_iJoinTag = -1; // the tag of the join this page sent
    // Answers of the bank that arrive after the page is gone do nothing.
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
