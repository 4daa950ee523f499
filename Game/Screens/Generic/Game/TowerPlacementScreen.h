#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Events/DisableUIFeatureEvent.h"
#include "Game/Screens/Generic/Game/PlacementScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"

class CBaseTower;
class CColouredQuad;
class CGameRules;
class CGameScreen;
class CMap;
class CSpriteButton;
struct STowerInfo;

// What a placement is for: the tower type's name, where the tower starts (the pointer), the side
// that places, and how the pointer drives it.
struct STowerPlacementData : public IScreenData
{
    std::string towerName;
    CVec2 pointerPosition; // where the tower is put first
    int side = 0;
    bool followMouse = false; // point and click: the tower follows the hovering mouse
    int forcedLevels[2] = {0, 0};
    unsigned int fixedCost = 0; // the price when the match's rules use cards
    int trashSide = 0;          // above 0 the trash stands at the map's left bound, else its right
    bool placeAtOnce = false;   // bought and placed when shown, where it stands
    bool payWithEnergy = false;
    bool waitForPress = false; // the tower does not follow the pointer until a press begins
    bool answeredByOpener =
        false; // a power's placement: its opener ends it through Finish, even with no tower to carry
};

// The player places one tower (or a run of towers of one type). The tower follows the pointer,
// its range colour says whether it may stand there, a trash can cancels, and a drop on an allowed
// spot pays for it and hands it to the side. The end goes out as a CTowerPlacementDone on the
// side's event manager.
class CTowerPlacementScreen : public PlacementScreen,
                              public CObserver<CDisableUIFeatureEvent>,
                              public CScreenDataReceiver<STowerPlacementData>
{
public:
    // The range within which fine movement ends.
    static constexpr float kFineMovementEndDistance = 35.0f;
    // The trash can's button takes touches over this share of its width only.
    static constexpr float kTrashHitWidthScale = 0.05f;

    explicit CTowerPlacementScreen(CGameSystemPointers* pointers);
    ~CTowerPlacementScreen() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void BackButtonPressed() override;

    // --- The placement ---
    // Abandons the tower being placed and unloads the screen.
    void CancelPlacement() override;
    // The drop at the tower's current position, with can_place's answer for it.
    void TryPlaceTower(bool allowed, CMapMaskModifier* modifier);
    bool IsTouchingTrashCan() const;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CDisableUIFeatureEvent* event, bool& handled) override;

    // Reports the tower handled (null when none) and whether it stands; closes unless keepPlacing.
    void Finish(CBaseTower* tower, bool placed, bool keepPlacing);
    // Nothing placed; closes.
    void Cancel() { CancelPlacement(); }

    // The base cost of a definition: an energy price for the energy types when paid in energy.
    static unsigned int CalculateTowerBaseCost(const CGameRules& rules, const STowerInfo& definition, bool withEnergy);
    // The warning's fade phase a frame later: it grows while the tower is over the opponent's
    // half and shrinks otherwise, within 0 to 0.5 s.
    static float AdvanceWarningPhase(float phase, float delta, bool overOpponent);
    // The warning overlay's alpha for a phase: full (0.5) after half a second over the opponent.
    static float WarningAlpha(float phase);
    // What the player reads when a type with no tower to make is dragged: its shown name (or
    // "This tower" when it has none) and "can't be placed".
    static std::string RefusalText(const std::string& shownName);
    // The pairs of "usedPowerUp" for a "DodaRerozo" or "RazeviFarmer" drop, in order.
    std::vector<std::pair<std::string, std::string>> UsedPowerUpPairs(const CBaseTower& tower, int useCount,
                                                                      bool fromShow) const;

    // --- Queries ---
    const STowerPlacementData& GetData() const { return m_Data; }
    CBaseTower* GetTower() const { return m_pTower; }
    CSpriteButton* GetTrashButton() const { return m_pTrashButton.get(); }
    eControlScheme GetControlScheme() const { return m_Scheme; }
    bool IsFineMovement() const { return m_bFine; }
    unsigned int GetBaseCost() const { return m_BaseCost; }
    bool IsClosed() const { return m_bClosed; }
    CColouredQuad* GetWarningOverlay() const { return m_pWarningOverlay; }
    float GetWarningPhase() const { return m_fWarningPhase; }
    // The refusal shown when no tower could be made; empty otherwise.
    const std::string& GetRefusal() const { return m_sRefusal; }

private:
    // No tower to carry: tells the player, reports nothing placed and closes.
    void RefuseTower();
    // Buys at once where the tower stands (place-at-once).
    void PlaceAtOnce();
    // Whether another power placeholder of the type may follow the one just dropped.
    bool CanPlaceAnotherPower(const CBaseTower& placed, unsigned int cost) const;
    void SendPlacementAnalytics(const CBaseTower& tower, bool free, unsigned int cost, double moneyBefore,
                                uint32_t playerInventory, uint32_t matchInventory, bool fromShow);
    void BuildTrashButton();
    void Close();
    CInput* GetInput() const;

    STowerPlacementData m_Data;
    CGameScreen* m_pGameScreen = nullptr;
    STowerInfo* m_pDefinition = nullptr; // the factory's cache
    CBaseTower* m_pTower = nullptr;      // owned by the placement until it is added or cancelled
    CMap* m_pMap = nullptr;
    unsigned int m_BaseCost = 0;
    int m_ForcedLevels[2] = {0, 0};
    std::unique_ptr<CSpriteButton> m_pTrashButton;
    CColouredQuad* m_pWarningOverlay = nullptr; // the in-game screen's quad over the opponent's half
    float m_fWarningPhase = 0.0f;
    eControlScheme m_Scheme = eControlScheme_Drag;
    bool m_bFine = false;
    CVec2 m_LastPointer;
    bool m_bMoved = true;
    bool m_bPlaceAtOnce = false;
    bool m_bInsideMap = false;
    bool m_bPayWithEnergy = false;
    int m_RazeviFarmerUses = 0;
    int m_DodaRerozoUses = 0;
    bool m_bClosed = false;
    std::string m_sRefusal;
    // Power placeholders handed to the power that uses them; they never join the side.
    std::vector<std::unique_ptr<CBaseTower>> m_HandedOver;
};
