#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/RootedScreen.h"

class CBasePositionableObject;
class CCompoundSprite;
class CFlashingButton;
class CPoppingObject;
class CRuleListItem;
class CSpriteButton;
class CTowerListItem;
class CUIList;
struct RoomInfo;
struct SMatchMakingScreenData;
struct SRuleSetInfo;

// The custom club: the player composes a club room before matchmaking, up to three of six special
// rules, up to 21 of the 22 towers restricted and the two advanced options, and watches the room
// card follow. It edits the named room's definition in memory; matchmaking, the lobby and the
// match then play that room like any other.
class CCustomClubScreen : public CRootedScreen,
                          public CMainMenuSubScreen,
                          public CObserver<ScreenResizedEvent>,
                          public CObserver<CustomClubRulesChangedEvent>,
                          public CScreenDataReceiver<SMatchMakingScreenData>
{
public:
    enum eSubState : int32_t
    {
        SUBSTATE_IDLE = 0,
        SUBSTATE_SLIDING_IN = 1,
        SUBSTATE_ACTIVE = 2,
        SUBSTATE_SLIDING_OUT = 3
    };

    static constexpr size_t kMaxRules = 3;
    static constexpr size_t kMaxRestrictedTowers = 21;

    // The six rules offered, in their order.
    static const std::vector<std::string>& RuleIds();
    // The matchmaking data the screen was last opened with; it outlives every screen.
    static SMatchMakingScreenData& StoredMatchmakingData();
    static void ResetStoredMatchmakingData();

    explicit CCustomClubScreen(CGameSystemPointers* pointers);
    ~CCustomClubScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    // Only while no button is pending.
    void Input(const SGameTime& time) override;
    bool HandleBackButton() override;
    // A flashing button acts once its flash has ended; others at once.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton& button);

    bool CloseToScreen(const std::string& name, IScreenData* data) override;
    void CloseToMenu() override;
    void Close() override;
    bool ReShow() override;
    void ChangeSubState(eSubState state);

    void HandleEvent(ScreenResizedEvent* event, bool& handled) override;
    void HandleEvent(CustomClubRulesChangedEvent* event, bool& handled) override;

    // Writes the selection into the room named by the stored matchmaking data.
    void UpdateCustomRoom();

    eSubState GetSubState() const { return m_eSubState; }
    const std::set<std::string>& GetSelectedRules() const { return m_SelectedRules; }
    const SRuleSetInfo* GetCurrentRuleSet() const { return m_pCurrentRuleSet; }
    const std::set<uint64_t>& GetRestrictedTowers() const { return m_RestrictedTowers; }
    uint64_t GetRestrictedTowerMask() const { return m_uRestrictedTowerMask; }
    bool GetPowerGlobalCooldown() const { return m_bPowerGlobalCooldown; }
    bool GetFourthTowers() const { return m_bFourthTowers; }
    std::vector<CRuleListItem*> GetRuleItems() const;
    std::vector<CTowerListItem*> GetTowerItems() const;
    CFlashingButton* GetBackButton() const { return m_pBackButton; }
    CFlashingButton* GetChallengeButton() const { return m_pChallengeButton; }
    CSpriteButton* GetAdvancedRulesButton() const { return m_pAdvancedRulesButton; }
    CPoppingObject* GetRoomCard() const { return m_pRoomCard; }
    const std::string& GetCardFrameLayout() const { return m_sCardFrameLayout; }

protected:
    // Opens the registry's screen of the name under the parent (tests see what would open).
    virtual CBaseScreen* OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth);

private:
    RoomInfo* FindRoom() const;
    void BuildRules(CBasePositionableObject* group);
    void BuildTowers(CBasePositionableObject* group);
    void BuildButtons();
    void RestoreAfterMatchmaking();
    void CreateCard();
    // A new card in the frame, popped in or at once shown.
    void BuildCard(bool shown);
    void PlaceButtons();
    void StartSlide(float from, float to, eSubState state);
    void ProcessTransition();
    void TransitionFinished();
    void ProcessSubState();
    void ChangeRule(CRuleListItem& item);
    void ChangeTower(CTowerListItem& item);
    void PopCardOut();

    std::set<std::string> m_SelectedRules;
    SRuleSetInfo* m_pCurrentRuleSet = nullptr;
    std::set<uint64_t> m_RestrictedTowers;
    uint64_t m_uRestrictedTowerMask = 0;
    bool m_bPowerGlobalCooldown = true;
    bool m_bFourthTowers = true;
    eSubState m_eSubState = SUBSTATE_IDLE;
    CFlashingButton* m_pPendingButton = nullptr;
    CUIList* m_pRulesList = nullptr; // the lists and everything below are nodes under the root
    CUIList* m_pTowersList = nullptr;
    CFlashingButton* m_pBackButton = nullptr;
    CFlashingButton* m_pChallengeButton = nullptr;
    CSpriteButton* m_pAdvancedRulesButton = nullptr;
    CCompoundSprite* m_pCardFrame = nullptr;
    CCompoundSprite* m_pRulesBox = nullptr;
    int m_iSlideTransition = -1;
    CBasePositionableObject* m_pLeftGroup = nullptr;
    CBasePositionableObject* m_pMiddleGroup = nullptr;
    CBasePositionableObject* m_pRightGroup = nullptr;
    bool m_bUnloadOnClose = true;
    CPoppingObject* m_pRoomCard = nullptr; // under the card frame
    std::string m_sCardFrameLayout;
    CVec2 m_vBackSize;
    CVec2 m_vChallengeSize;
    CVec2 m_vAdvancedSize;
};
