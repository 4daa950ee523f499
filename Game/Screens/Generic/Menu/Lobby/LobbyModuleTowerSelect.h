#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CPlayerProfileV1;

#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/TowerListPaging.h"

class CDynamicScroller;
class CPoppingObject;
class CSprite;
class CSpyPlayerCard;
class CTowerButton;
class CValueDisplay;

// The loadout step of a towers match: the player fills the three chosen slots from the towers the
// map and rules allow and the player owns; forced towers are fixed in the first slots; the rules
// may randomise the loadout, for each player or the same for both (player 0 draws, player 1
// copies). The bonus slot (3) is the lottery's. The lobby data keeps the loadout.
class CLobbyModule_TowerSelect : public CLobbyModule_Loadout
{
public:
    static constexpr int kBonusSlot = 3;

    using CLobbyModule_Loadout::CLobbyModule_Loadout;
    // The panel and the spy's nodes go with the step.
    ~CLobbyModule_TowerSelect() override;

    void Enter() override;
    void Exit() override;
    void Process(const SGameTime& time) override;
    void HandleButton(CBaseButton* button) override;
    void SetReady(int player, bool ready) override;
    CFlashingButton* GetReadyButton() const override;
    // Ready at the countdown's end: empty chosen slots get towers the player owns, and a free first
    // roll its bonus tower.
    void ForceReady() override;
    // The base's condition, and every chosen slot filled or fixed (or nothing owned left to fill
    // one with).
    bool CanReadyUp() const override;
    void Input(const SGameTime& time) override;
    // The power slot's icon on the panel.
    void SetLoadoutPowerDisplay(int slot, uint64_t power) override;

    // --- Slots ---
    // Writes (store) and announces (send) one slot, then refreshes the tower lists.
    void SetLoadoutTower(int slot, uint64_t tower, bool removable, bool store, bool send, bool autoStart = true);
    // Into the first slot that is open and empty; false when there is none.
    bool AddLoadoutTower(uint64_t tower, bool removable, bool store, bool send);
    void RemoveLoadoutTowerByIndex(int slot, bool send);
    void RemoveLoadoutTowerByType(uint64_t tower, bool send);
    // Fixes the first count chosen slots; -1 (or all) also locks the whole loadout.
    void LockLoadoutDisplay(int count);
    bool HasSpaceInLoadout() const;
    // Clears every pick: the four local slots are emptied and each is told to the opponent.
    void ResetAndRefund() override;
    // Fills the open chosen slots at random; with respect locks only towers the player owns.
    void RandomiseLoadout(bool respectLocks);
    // Rebuilds the allowed, owned and candidate lists.
    void UpdateAllowedTowers();

    // --- The bonus-tower lottery ---
    // A shared bonus tower that has not arrived by then is drawn locally.
    static constexpr float kSharedBonusWaitSeconds = 10.0f;
    static constexpr float kSpinStepSeconds = 0.1f;
    bool CanStartLottery() const;
    bool CanStopLottery() const;
    void StartLottery();
    void StopLottery();
    void FinishLottery();
    // Draws a candidate onto the bonus slot: stored and sent with commit, else only shown.
    void RandomiseLotteryTower(bool commit);
    void RefreshLotteryDisplay();
    void UpdateLotteryCostText(bool reroll);
    // A press on the bonus button: a paid first stop, or a paid re-roll.
    void PressBonus();
    // The tower a slot's button shows (a spinning bonus slot shows what it does not store).
    uint64_t GetShownTower(int slot) const { return CLobbyRules::IsTowerSlot(slot) ? m_Shown[slot] : 0; }
    bool IsLotteryAvailable() const;
    bool IsBonusButtonEnabled() const { return m_bBonusEnabled && !m_SlotFixed[kBonusSlot]; }
    const std::string& GetBonusCaption() const { return m_sBonusCaption; }
    bool IsBonusCaptionVisible() const { return m_bCaptionVisible; }
    int GetLotteryCostShown() const { return m_iLotteryCostShown; }
    bool IsLotteryCostVisible() const { return m_bCostVisible; }
    int GetLotteryTicks() const { return m_iLotteryTicks; }
    float GetLotteryTimer() const { return m_fLotteryTimer; }

    // --- Queries ---
    bool IsSlotFixed(int slot) const;
    bool IsLoadoutLocked() const { return m_bLoadoutLocked; }
    bool MapHasWater() const { return m_bMapHasWater; }
    // Whether the "Randomise" button is offered and usable.
    bool CanRandomise() const;
    const std::vector<uint64_t>& GetAllowedTowers() const { return m_Allowed; }
    const std::vector<uint64_t>& GetOwnedTowers() const { return m_Owned; }
    const std::vector<uint64_t>& GetCandidateTowers() const { return m_Candidates; }
    const std::vector<uint64_t>& GetOwnedCandidateTowers() const { return m_OwnedCandidates; }

    // --- The panel ---
    // One power slot of the panel: the icon, the invisible button over it, and whether the rules
    // fix the power there.
    struct SVisualPowerDisplay
    {
        CSprite* pIcon = nullptr;
        CBaseButton* pButton = nullptr;
        bool bLocked = false;
    };
    // The towers the list shows: all selectable ones with UnlockAllTowers, else the profile's.
    std::vector<uint64_t> GetListedTowers() const;
    const CTowerListPaging& GetPaging() const { return m_Paging; }
    CBaseButton* GetPageButton(bool next) const { return next ? m_pNextPage : m_pPrevPage; }
    // The tile of a listed tower, or of a loadout slot; null when there is none.
    CTowerButton* GetListButton(uint64_t tower) const;
    CTowerButton* GetLoadoutButton(int slot) const;
    const std::vector<SVisualPowerDisplay>& GetPowerSlots() const { return m_PowerSlots; }
    CSpyPlayerCard* GetSpyCard() const { return m_pSpyCard; }
    CBaseButton* GetSpyButton() const { return m_pSpyButton; }
    // The farmer button; it reaches the lobby only while the player has no robot farmers.
    CBaseButton* GetFarmerButton() const { return m_pFarmerButton; }
    bool IsFarmerButtonConnected() const { return m_bFarmerConnected; }
    const std::string& GetFarmerCountText() const;
    // Whether the rules offer the farmer to this player: a battle score above 75, or the farm
    // tower unlocked.
    static bool QualifiesForFarmer(const CLobbyRules& rules, const CPlayerProfileV1* profile);
    // Where the panel's art and the power slots sit, in points from the screen's top-left corner,
    // for a screen of that size: the slots lie inside the art.
    struct SRect
    {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };
    static SRect GetPanelArtRect(float width, float height);
    static SRect GetPowerSlotRect(int slot, float width, float height);
    // Slides the spy card in (or out) from the opponent's side.
    void ShowOpponentTowers(bool show);
    bool IsSpyCardIn() const;
    CBasePositionableObject* GetPanelRoot() const { return m_pPanelRoot; }

protected:
    // On the way out the panel drops off the bottom and the spy card leaves to its side.
    void PlaceSlidingParts(float value) override;

private:
    void BuildPanel();
    void BuildTowerList(CBasePositionableObject* root);
    void BuildLoadoutRow(CBasePositionableObject* root);
    void BuildPowerSlots(CBasePositionableObject* root);
    void BuildSpyGroup();
    void BuildFarmerGroup();
    // Shows the paged columns, the loadout's towers and the page buttons' states.
    void RefreshPanel();
    void ProcessPanel(float dt);
    // A press on one of the panel's own buttons; false when the name is not the panel's.
    bool HandlePanelButton(CBaseButton* button);
    void PressSpy();

    // The forced random loadout: player 0 draws; with "same" player 1 copies player 0's slots.
    void ApplyForcedRandomisation();
    bool IsTowerLockedForPlayer(uint64_t tower) const;
    // The chosen slots are complete (an empty owned-candidate list counts as complete when early).
    bool AreChosenSlotsComplete(bool earlyWhenNothingOwned) const;
    bool HasRollsLeft() const;
    void AdvanceLottery(float dt);
    // A shared bonus tower: the host draws and sends it; the guest waits for it, with a deadline.
    void ProcessSharedBonusTower(float dt);

    // Slots whose button is locked: forced towers, a fixed loadout; the bonus slot until the
    // lottery first spins.
    std::array<bool, 4> m_SlotFixed{false, false, false, true};
    std::array<bool, 4> m_SlotRemovable{};
    bool m_bLoadoutLocked = false;
    bool m_bMapHasWater = true;
    bool m_bPowersLocked = false;
    std::vector<uint64_t> m_Allowed;
    std::vector<uint64_t> m_Owned;
    std::vector<uint64_t> m_Candidates;
    std::vector<uint64_t> m_OwnedCandidates;
    std::array<uint64_t, 4> m_Shown{};
    int m_iLotteryTicks = -1;
    float m_fLotteryTimer = -1.0f;
    bool m_bBonusEnabled = false;
    std::string m_sBonusCaption = "Bonus";
    bool m_bCaptionVisible = false;
    int m_iLotteryCostShown = 0;
    bool m_bCostVisible = false;
    float m_fSharedBonusWait = 0.0f;

    // The panel's nodes belong to the scene tree; the three roots are deleted with the step.
    CBasePositionableObject* m_pPanelRoot = nullptr;
    CBasePositionableObject* m_pListNode = nullptr;
    // The list the player drags; its columns are the paging's, its position the paging's too.
    CDynamicScroller* m_pTowerList = nullptr;
    CTowerListPaging m_Paging{0};
    std::vector<std::vector<CTowerButton*>> m_ListColumns;
    std::array<CTowerButton*, 4> m_LoadoutButtons{};
    CBaseButton* m_pPrevPage = nullptr;
    CBaseButton* m_pNextPage = nullptr;
    CBaseButton* m_pReadyButton = nullptr;
    CBaseButton* m_pRandomiseButton = nullptr;
    CTextObject* m_pBonusCaptionText = nullptr;
    CValueDisplay* m_pLotteryCostDisplay = nullptr;
    std::vector<SVisualPowerDisplay> m_PowerSlots;
    CBasePositionableObject* m_pSpyContainer = nullptr;
    CPoppingObject* m_pSpyButtonContainer = nullptr;
    CSpyPlayerCard* m_pSpyCard = nullptr;
    CBaseButton* m_pSpyButton = nullptr;
    CLobbySlide m_SpySlide;
    CPoppingObject* m_pFarmerContainer = nullptr;
    CBaseButton* m_pFarmerButton = nullptr;
    CTextObject* m_pFarmerCount = nullptr;
    bool m_bFarmerConnected = false;
    bool m_bPanelBuilt = false;
};
