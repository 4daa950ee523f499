#pragma once

#include <array>
#include <memory>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Screens/Generic/Game/PlacementScreen.h"

class CBaseTower;
class CBattleCardAnimator;
class CBattleCardDisplayItem;
class CColouredQuad;
class CGame;
class CGameScreen;
class CInput;
class CMapMaskModifier;
class CSprite;
class CTransitions;
class CardHandHolder;
struct SBattleCardInfo;
struct STowerInfo;

// What the HUD opens the card placement screen with.
struct BattleCardPlacementScreenData : public IScreenData
{
    CInput* input = nullptr;
    CVec2 startPosition;     // the card's graphic in the hand
    float startAngle = 0.0f; // the card button's angle in the hand
    const SBattleCardInfo* card = nullptr;
    CGame* opponentGame = nullptr; // receives the quib sends
    CardHandHolder* hand = nullptr;
    CBasePositionableObject* handContainer = nullptr; // hidden while the card is over the play area; may be null
    CVec2 binPosition;                                // the trash bin's centre
    CVec2 binSize{40.0f, 40.0f};
    long slot = 0;     // the hand slot the card came from
    int inputMode = 0; // 0 drag, 1 click
    // The two halves of the play area and which one is the player's own.
    std::array<RectStruct, 2> playAreas{};
    int localSide = 0;
};

// The short-lived in-match screen that exists while the player holds a battle card taken from the
// hand. The card follows the pointer, the half it would act on is shown (own half: its tower;
// opponent's half: its quibs; the half a power targets: the power), a half where it cannot be
// afforded turns red, and the card ends in one outcome: its effect, a tower drag, a trash or a
// cancel. Every outcome that uses the card deals the next one into its slot and tells the
// opponent. Main thread.
class BattleCardPlacementScreen : public PlacementScreen, public CScreenDataReceiver<BattleCardPlacementScreenData>
{
public:
    using CardTransition = SBattleCardTransition;
    static constexpr float kFaceSwitchSeconds = 0.2f;
    static constexpr float kDwellSeconds = 0.25f;
    static constexpr float kDwellStillness = 3.0f; // points a frame
    static constexpr float kHalfMargin = 10.0f;    // each half gives up this much towards the other
    static constexpr float kBinReach = 20.0f;      // the bin's top edge reaches this much higher
    static constexpr float kReleaseDistance = 35.0f;
    static constexpr uint64_t kTempleType = 2048;

    explicit BattleCardPlacementScreen(CGameSystemPointers* pointers);
    ~BattleCardPlacementScreen() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void CancelPlacement() override;

    // --- Where the card acts ---
    // The placement type of a point over the play area alone: -1 outside both halves (the middle
    // strip included), else by the half and the power's targeting column (0 none, 1 self, 2
    // opponent).
    static int PlacementTypeInArea(const CVec2& point, const RectStruct& own, const RectStruct& opponent,
                                   const RectStruct& both, int targetingColumn);
    // The half given up towards the other half by the margin.
    static RectStruct ShrinkTowards(const RectStruct& area, const RectStruct& other, float margin);
    // The side a fired power acts on: the other side for an "Opponent" power, else the own.
    static int PowerTargetSide(int localSide, int targetingColumn);
    int GetBattleCardPlacementType(const CVec2& point) const;
    bool IsTouchingCardTrashButton(const CVec2& point) const;
    bool CanUseCard(int type, const SBattleCardInfo& card) const;

    // --- The outcomes ---
    void TriggerBattleCardEffect(const SBattleCardInfo& card, int type);
    void TrashCard();
    void CancelPlacementWithAnimation();
    void SelectNextCard();
    void SwitchToTowerDrag();
    void SwitchToCardDrag();
    void InputTowerDrag(const SGameTime& time);
    void TryPlaceTower(bool valid, CMapMaskModifier* modifier, bool sacrificeConfirmed);

    // --- What it shows ---
    int GetPlacementType() const { return m_PlacementType; }
    int GetDisplayedType() const { return m_DisplayedType; }
    bool IsTowerMode() const { return m_bTowerMode; }
    bool IsClosed() const { return m_bClosed; }
    bool IsAwaitingSacrifice() const { return m_bAwaitingSacrifice; }
    CBaseTower* GetTower() const { return m_pTower; }
    float GetRejectionTimer(int type) const { return type >= 0 && type < 4 ? m_RejectionTimers[type] : 0.0f; }
    float GetOverlayAlpha(int type) const;
    // The hint cell that names what the card does on a half, by placement type; null for none.
    CSprite* GetHint(int type) const { return type >= 0 && type < 4 ? m_Hints[static_cast<size_t>(type)] : nullptr; }
    CSprite* GetBin() const { return m_pBin.get(); }
    float GetDwellRemaining() const { return m_fDwell; }
    CBattleCardDisplayItem* GetCurrentFace() const { return m_pFace; }
    const RectStruct& GetOwnArea() const { return m_OwnArea; }
    const RectStruct& GetOpponentArea() const { return m_OpponentArea; }
    const BattleCardPlacementScreenData& GetData() const { return m_Data; }

private:
    void InputCardDrag(const SGameTime& time);
    void UpdateAvailability(CBattleCardDisplayItem& face, int type, bool canUse);
    void SetCardDisplay(CBattleCardDisplayItem& face, int type);
    void ClearHalfOverlays();
    void ApplyRejectionTint();
    void Close(bool used);
    void UsedAnalytics(int usage) const;
    const STowerInfo* TowerInfo() const;
    CRoundManager* OwnRounds() const;
    CRoundManager* OpponentRounds() const;
    int TargetingColumn() const;

    BattleCardPlacementScreenData m_Data;
    CGameScreen* m_pGameScreen = nullptr;
    RectStruct m_OwnArea{};
    RectStruct m_OpponentArea{};
    RectStruct m_BothAreas{};
    std::array<CColouredQuad*, 4> m_Overlays{}; // by placement type; owned by m_pOverlayRoot
    std::array<CSprite*, 4> m_Hints{};          // by placement type; owned by m_pOverlayRoot
    std::array<float, 4> m_RejectionTimers{};
    std::unique_ptr<CBasePositionableObject> m_pOverlayRoot;
    std::unique_ptr<CBasePositionableObject> m_pCardNode; // owns the faces
    CBattleCardDisplayItem* m_pFace = nullptr;            // child of the card node
    CBattleCardDisplayItem* m_pAlternateFace = nullptr;   // child of the card node
    std::unique_ptr<CSprite> m_pBin;
    std::unique_ptr<CTransitions> m_pTransitions;
    std::unique_ptr<CBattleCardAnimator> m_pAnimator;
    CardTransition m_Transition;
    int m_PlacementType = -1;
    int m_DisplayedType = -1;
    float m_fFaceSwitch = kFaceSwitchSeconds;
    float m_fDwell = kDwellSeconds;
    CVec2 m_LastPointer;
    bool m_bPlayedAreaEntered = false;
    bool m_bPowerShrink = false;
    // The tower drag.
    const STowerInfo* m_pTowerInfo = nullptr;
    CBaseTower* m_pTower = nullptr; // owned by the placement until placed or cancelled
    bool m_bTowerMode = false;
    bool m_bDragging = false;
    bool m_bOnMap = false;
    bool m_bInvalidRelease = false;
    bool m_bAwaitingSacrifice = false;
    bool m_bClosed = false;
};
