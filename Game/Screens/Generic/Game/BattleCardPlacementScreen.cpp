#include "Game/Screens/Generic/Game/BattleCardPlacementScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/CardPlacementDone.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Cards/CardBattleAnalyticsHelper.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"
#include "Game/Screens/Generic/Game/TowerPlacement.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kSacrificeSuffix = "_TempleCardSacrifice";
// A half where the card cannot act turns red under a hint that turns red too.
const CRGBA kRejectedColour(255, 0, 0, 255);
const CRGBA kHintColour(255, 255, 255, 204);
constexpr float kHintDrop = 140.0f; // below the half's top

bool Inside(const RectStruct& area, const CVec2& point)
{
    // Left and top edges are outside, right and bottom inside.
    return point.x > area.minX && point.x <= area.maxX && point.y > area.minY && point.y <= area.maxY;
}

int DisplayTypeFor(const SBattleCardInfo& card, int placementType)
{
    switch (placementType)
    {
    case BattleCardPlacementType::Tower:
        return eBCDT_Tower;
    case BattleCardPlacementType::Quib:
        return eBCDT_Quib;
    case BattleCardPlacementType::Power:
        return eBCDT_Power;
    default:
        return CBattleCardDisplayItem::NaturalDisplayType(card);
    }
}
} // namespace

BattleCardPlacementScreen::BattleCardPlacementScreen(CGameSystemPointers* pointers)
    : PlacementScreen("BattleCardPlacementScreen", pointers)
{
}

BattleCardPlacementScreen::~BattleCardPlacementScreen()
{
    // A tower still carried goes with the screen.
    if (m_pTower != nullptr && m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
    {
        CTowerManager* aircraft = m_pGamePointers->m_pAircraftManager;
        tower_placement::cancel_placement(*m_pGamePointers->m_pTowerManager,
                                          aircraft != nullptr ? *aircraft : *m_pGamePointers->m_pTowerManager, nullptr,
                                          m_pTower);
        m_pTower = nullptr;
    }
    if (m_pAnimator)
    {
        m_pAnimator->SetCard(nullptr);
        m_pAnimator->ClearAnimations();
    }
    if (m_pCardNode)
        m_pCardNode->DeleteChildren();
    if (m_pOverlayRoot)
        m_pOverlayRoot->DeleteChildren();
}

// --- Geometry ---

RectStruct BattleCardPlacementScreen::ShrinkTowards(const RectStruct& area, const RectStruct& other, float margin)
{
    RectStruct shrunk = area;
    const float middle = (area.minX + area.maxX) * 0.5f;
    const float otherMiddle = (other.minX + other.maxX) * 0.5f;
    if (otherMiddle > middle)
        shrunk.maxX -= margin;
    else if (otherMiddle < middle)
        shrunk.minX += margin;
    return shrunk;
}

int BattleCardPlacementScreen::PlacementTypeInArea(const CVec2& point, const RectStruct& own,
                                                   const RectStruct& opponent, const RectStruct& both,
                                                   int targetingColumn)
{
    if (!Inside(both, point))
        return BattleCardPlacementType::None;
    static const int kOpponentHalf[3] = {1, 3, 2};
    static const int kOwnHalf[3] = {0, 2, 3};
    const int column = std::clamp(targetingColumn, 0, 2);
    if (Inside(opponent, point))
        return kOpponentHalf[column];
    if (Inside(own, point))
        return kOwnHalf[column];
    return BattleCardPlacementType::None;
}

int BattleCardPlacementScreen::PowerTargetSide(int localSide, int targetingColumn)
{
    const int own = std::clamp(localSide, 0, 1);
    return targetingColumn == ePowerTargetingSide_Opponent ? 1 - own : own;
}

int BattleCardPlacementScreen::TargetingColumn() const
{
    const SBattleCardSection* power = m_Data.card != nullptr ? m_Data.card->GetPowerSection() : nullptr;
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (power == nullptr || powers == nullptr)
        return 0;
    const SPowerInfo* info = powers->GetPowerInfo(static_cast<ePowerType>(power->m_uType));
    return info != nullptr ? static_cast<int>(std::min<uint32_t>(info->TargetingSide, 2)) : 0;
}

bool BattleCardPlacementScreen::IsTouchingCardTrashButton(const CVec2& point) const
{
    const CVec2 half = m_Data.binSize * 0.5f;
    return point.x >= m_Data.binPosition.x - half.x && point.x <= m_Data.binPosition.x + half.x &&
           point.y >= m_Data.binPosition.y - half.y - kBinReach && point.y <= m_Data.binPosition.y + half.y;
}

int BattleCardPlacementScreen::GetBattleCardPlacementType(const CVec2& point) const
{
    if (IsTouchingCardTrashButton(point))
        return BattleCardPlacementType::None;
    if (m_Data.hand != nullptr)
    {
        const bool handShown = m_Data.handContainer == nullptr || m_Data.handContainer->m_bVisible;
        if (handShown && m_Data.hand->IsPointInside(point))
            return BattleCardPlacementType::None;
    }
    return PlacementTypeInArea(point, m_OwnArea, m_OpponentArea, m_BothAreas, TargetingColumn());
}

CRoundManager* BattleCardPlacementScreen::OwnRounds() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pRoundManager : nullptr;
}

CRoundManager* BattleCardPlacementScreen::OpponentRounds() const
{
    CGameSystemPointers* bag = m_Data.opponentGame != nullptr ? m_Data.opponentGame->GetGameSystemPointers() : nullptr;
    return bag != nullptr ? bag->m_pRoundManager : nullptr;
}

const STowerInfo* BattleCardPlacementScreen::TowerInfo() const
{
    return m_pTowerInfo;
}

bool BattleCardPlacementScreen::CanUseCard(int type, const SBattleCardInfo& card) const
{
    CRoundManager* own = OwnRounds();
    CRoundManager* opponent = OpponentRounds();
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (own == nullptr || opponent == nullptr || profile == nullptr || player == nullptr || rules == nullptr)
        return false;
    if (type == BattleCardPlacementType::Tower && TowerInfo() == nullptr)
        return false;
    return battle_cards::can_use_card(*own, *opponent, *profile, *player, *rules, type, card, TowerInfo());
}

float BattleCardPlacementScreen::GetOverlayAlpha(int type) const
{
    if (type < 0 || type > 3 || m_Overlays[static_cast<size_t>(type)] == nullptr)
        return 0.0f;
    const float t = std::clamp(2.0f * m_RejectionTimers[static_cast<size_t>(type)], 0.0f, 1.0f);
    return 0.5f * t;
}

// --- Life cycle ---

void BattleCardPlacementScreen::Init(IScreenData* data)
{
    PlacementScreen::Init(data);
    if (const auto* given = ReceivedData(data))
        m_Data = *given;
    if (m_Data.input != nullptr)
        m_LastPointer = m_Data.input->GetPosition(0, m_Data.input->IsTouch(0, TOUCHSTATE_HOVER) ? TOUCHTYPE_HOVER
                                                                                                : TOUCHTYPE_CURRENT);
    m_pGameScreen = dynamic_cast<CGameScreen*>(FindScreenInTree("GameScreen"));

    // The halves, each giving up 10 points towards the other.
    const int own = std::clamp(m_Data.localSide, 0, 1);
    m_OwnArea = ShrinkTowards(m_Data.playAreas[static_cast<size_t>(own)],
                              m_Data.playAreas[static_cast<size_t>(1 - own)], kHalfMargin);
    m_OpponentArea = ShrinkTowards(m_Data.playAreas[static_cast<size_t>(1 - own)],
                                   m_Data.playAreas[static_cast<size_t>(own)], kHalfMargin);
    m_BothAreas = {std::min(m_OwnArea.minX, m_OpponentArea.minX), std::max(m_OwnArea.maxX, m_OpponentArea.maxX),
                   std::min(m_OwnArea.minY, m_OpponentArea.minY), std::max(m_OwnArea.maxY, m_OpponentArea.maxY)};

    // The half overlays, each with the hint of what the card does there: a power card marks
    // the half it targets and the one it refuses.
    m_pOverlayRoot = std::make_unique<CBasePositionableObject>();
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    const int column = TargetingColumn();
    const auto overlay = [this, textures](const RectStruct& area, int type, const char* hint)
    {
        auto* quad = new CColouredQuad(CVec2((area.minX + area.maxX) * 0.5f, (area.minY + area.maxY) * 0.5f),
                                       CVec2(area.maxX - area.minX, area.maxY - area.minY));
        quad->SetColour(kRejectedColour.R(), kRejectedColour.G(), kRejectedColour.B(), 0, COLOURED_CORNER_ALL);
        quad->SetParent(m_pOverlayRoot.get());
        m_Overlays[static_cast<size_t>(type)] = quad;
        SSpriteInfo* cell = textures != nullptr ? textures->GetSpriteInfoPtr("battle_cards", hint) : nullptr;
        auto* sprite = new CSprite(CVec2((area.minX + area.maxX) * 0.5f, area.minY + kHintDrop), cell, false);
        sprite->SetColour(kHintColour, SPRITE_CORNER_ALL);
        sprite->SetParent(m_pOverlayRoot.get());
        m_Hints[static_cast<size_t>(type)] = sprite;
    };
    if (column == 1)
    {
        overlay(m_OwnArea, BattleCardPlacementType::Power, "placement_defensive_power");
        overlay(m_OpponentArea, BattleCardPlacementType::Refused, "placement_offensive_power");
    }
    else if (column == 2)
    {
        overlay(m_OpponentArea, BattleCardPlacementType::Power, "placement_offensive_power");
        overlay(m_OwnArea, BattleCardPlacementType::Refused, "placement_defensive_power");
    }
    else
    {
        overlay(m_OwnArea, BattleCardPlacementType::Tower, "placement_towers");
        overlay(m_OpponentArea, BattleCardPlacementType::Quib, "placement_quibs");
    }

    // The trash bin the card may be thrown into; it is touched within its cell's size.
    SSpriteInfo* binCell = textures != nullptr ? textures->GetSpriteInfoPtr("in_game_hud", "bin") : nullptr;
    m_pBin = std::make_unique<CSprite>(m_Data.binPosition, binCell, false);
    if (binCell != nullptr && m_pBin->GetW() > 0.0f && m_pBin->GetH() > 0.0f)
        m_Data.binSize = CVec2(m_pBin->GetW(), m_pBin->GetH());

    // The card and its faces.
    m_pTransitions = std::make_unique<CTransitions>();
    m_pAnimator = std::make_unique<CBattleCardAnimator>(m_pTransitions.get());
    m_pCardNode = std::make_unique<CBasePositionableObject>();
    m_pCardNode->SetXY(m_Data.startPosition);
    m_pCardNode->SetAngle(m_Data.startAngle);
    m_Transition = battle_cards::start_battle_card_transition(m_Data.startPosition, m_Data.startAngle);
    if (m_Data.card != nullptr)
    {
        const SBattleCardInfo& card = *m_Data.card;
        m_pFace = new CBattleCardDisplayItem(m_pGamePointers, &card, CBattleCardDisplayItem::NaturalDisplayType(card),
                                             eBCDS_Full, true, false);
        m_pFace->SetParent(m_pCardNode.get());
        const eBattleCardDisplayType alternate = card.GetPowerSection() != nullptr ? eBCDT_Power : eBCDT_Tower;
        m_pAlternateFace = new CBattleCardDisplayItem(m_pGamePointers, &card, alternate, eBCDS_Full, true, false);
        m_pAlternateFace->SetParent(m_pCardNode.get());
        m_pAlternateFace->m_bVisible = false;

        // The tower of the tower section, once.
        const SBattleCardTowerSection* tower = card.GetTowerSection();
        CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
        if (tower != nullptr && factory != nullptr)
        {
            STowerInfo* info = factory->GetTowerInfo(tower->m_uType);
            m_pTowerInfo = info != nullptr && !info->absent ? info : nullptr;
        }
        UpdateAvailability(*m_pFace, BattleCardPlacementType::None, false);
    }
}

void BattleCardPlacementScreen::Uninit()
{
    if (m_Data.hand != nullptr && m_Data.handContainer != nullptr)
        m_Data.handContainer->m_bVisible = true;
    PlacementScreen::Uninit();
}

void BattleCardPlacementScreen::Show()
{
    PlacementScreen::Show();
    SwitchToCardDrag();
}

// --- The card drag ---

void BattleCardPlacementScreen::ClearHalfOverlays()
{
    for (CColouredQuad* quad : m_Overlays)
    {
        if (quad != nullptr)
            quad->SetAlphaf(0.0f, COLOURED_CORNER_ALL);
    }
    for (CSprite* hint : m_Hints)
    {
        if (hint != nullptr)
            hint->SetColour(kHintColour, SPRITE_CORNER_ALL);
    }
    m_RejectionTimers.fill(0.0f);
}

void BattleCardPlacementScreen::SwitchToCardDrag()
{
    CVec2 position = m_pFace != nullptr ? m_pCardNode->GetXY() : m_LastPointer;
    if (m_pTower != nullptr)
    {
        position = m_pTower->GetXY();
        CTowerManager* towers = m_pGamePointers->m_pTowerManager;
        CTowerManager* aircraft = m_pGamePointers->m_pAircraftManager;
        if (towers != nullptr)
            tower_placement::cancel_placement(*towers, aircraft != nullptr ? *aircraft : *towers,
                                              m_pGamePointers->m_pEventManager, m_pTower);
        m_pTower = nullptr;
    }
    m_bTowerMode = false;
    m_fDwell = kDwellSeconds;
    ClearHalfOverlays();
    if (m_pCardNode)
        m_pCardNode->m_bVisible = true;
    if (m_pFace != nullptr)
    {
        m_pFace->m_bVisible = true;
        m_pAlternateFace->m_bVisible = false;
        m_pAnimator->ClearAnimations();
        m_pAnimator->SetCard(m_pFace);
        m_fFaceSwitch = kFaceSwitchSeconds;
        m_DisplayedType = m_PlacementType;
        SetCardDisplay(*m_pFace, m_DisplayedType);
        m_pFace->SetScale(1.0f, 1.0f);
        m_Transition = battle_cards::start_battle_card_transition(position, m_pCardNode->GetAngle());
        battle_cards::update_battle_card_transition(position, *m_pCardNode, m_Transition, 0.0f);
    }
}

void BattleCardPlacementScreen::Input(const SGameTime& time)
{
    if (m_bClosed || m_bAwaitingSacrifice)
        return;
    if (m_bTowerMode)
        InputTowerDrag(time);
    else
        InputCardDrag(time);
}

void BattleCardPlacementScreen::InputCardDrag(const SGameTime& time)
{
    CInput* input = m_Data.input;
    if (input == nullptr || m_Data.card == nullptr || m_pFace == nullptr)
        return;
    const SBattleCardInfo& card = *m_Data.card;
    const float dt = time.fDeltaTime;

    // 1. The pointer, and whether the card drops.
    CVec2 point = m_LastPointer;
    bool drop = false;
    if (m_Data.inputMode == 0)
    {
        if (input->IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN))
            point = input->GetPosition(0, TOUCHTYPE_CURRENT);
        else if (input->IsTouch(0, TOUCHSTATE_ENDED))
        {
            point = input->GetPosition(0, TOUCHTYPE_END);
            drop = true;
        }
        else if (!input->IsTouch(0, TOUCHSTATE_HOVER))
        {
            // No pointer at all: the press ended unseen, so the card drops where it was.
            drop = true;
        }
    }
    else
    {
        const bool down = input->IsTouch(0, TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN);
        point = input->GetPosition(0, down ? TOUCHTYPE_CURRENT : TOUCHTYPE_HOVER);
        if (Inside(m_BothAreas, point))
            m_bPlayedAreaEntered = true;
        else if (m_bPlayedAreaEntered)
        {
            CancelPlacementWithAnimation();
            return;
        }
        drop = input->IsTouch(0, TOUCHSTATE_BEGAN);
    }

    // 2. The drop.
    if (drop)
    {
        m_PlacementType = GetBattleCardPlacementType(point);
        if (IsTouchingCardTrashButton(point))
            TrashCard();
        else if (CanUseCard(m_PlacementType, card))
            TriggerBattleCardEffect(card, m_PlacementType);
        else
            CancelPlacementWithAnimation();
        return;
    }

    // 3. The card flies to the pointer.
    battle_cards::update_battle_card_transition(point, *m_pCardNode, m_Transition, dt);

    // 4. Where it would act; the hand makes way over the play area.
    const int previous = m_PlacementType;
    m_PlacementType = GetBattleCardPlacementType(point);
    if (m_Data.handContainer != nullptr)
        m_Data.handContainer->m_bVisible = m_PlacementType == BattleCardPlacementType::None;

    // 5. - 7. Whether it may act there, and the red of a half where it cannot.
    const bool canUse = CanUseCard(m_PlacementType, card);
    UpdateAvailability(*m_pFace, m_DisplayedType, canUse);
    if (canUse || m_PlacementType != previous)
        m_RejectionTimers.fill(0.0f);
    else if (m_PlacementType >= 0)
        m_RejectionTimers[static_cast<size_t>(m_PlacementType)] += dt;
    ApplyRejectionTint();

    // 8. The face follows the half after the pointer settles there.
    if (m_pAnimator->IsAnimating() || m_PlacementType == m_DisplayedType)
    {
        m_fFaceSwitch = kFaceSwitchSeconds;
        if (!m_bPowerShrink && !m_pAnimator->IsAnimating(eBCT_Scale))
        {
            const float scale = m_pFace->GetScale().x;
            if (IsTouchingCardTrashButton(point) && scale > 0.3f)
                m_pAnimator->AddPresetAnimation(eBCAT_ScaleTo, CVec2(0.3f, 0.3f), 0.2f, nullptr);
            else if (!IsTouchingCardTrashButton(point) && scale < 1.0f)
                m_pAnimator->AddPresetAnimation(eBCAT_ScaleTo, CVec2(1.0f, 1.0f), 0.2f, nullptr);
        }
    }
    else
    {
        m_fFaceSwitch -= dt;
        if (m_fFaceSwitch <= 0.0f)
        {
            m_fFaceSwitch = kFaceSwitchSeconds;
            m_DisplayedType = m_PlacementType;
            m_pAlternateFace->SetXY(m_pFace->GetXY());
            std::swap(m_pFace, m_pAlternateFace);
            m_pAlternateFace->m_bVisible = true;
            m_pAnimator->SetCard(m_pAlternateFace);
            SetCardDisplay(*m_pFace, m_DisplayedType);
            if (card.GetPowerSection() == nullptr)
                m_pAnimator->AddPresetAnimation(eBCAT_Flip, CVec2(1.0f, 1.0f), 0.1f, m_pFace);
            else
                m_pAnimator->AddPresetAnimation(eBCAT_ScaleTo, m_bPowerShrink ? CVec2(0.3f, 0.3f) : CVec2(1.0f, 1.0f),
                                                0.1f, m_pFace);
        }
    }

    // 9. A power aimed at a point shrinks out of the way.
    if (!m_pAnimator->IsAnimating())
    {
        const SBattleCardSection* power = card.GetPowerSection();
        CPowerFactory* powers = m_pGamePointers->m_pPowerFactory;
        const SPowerInfo* info = power != nullptr && powers != nullptr
                                     ? powers->GetPowerInfo(static_cast<ePowerType>(power->m_uType))
                                     : nullptr;
        m_bPowerShrink = m_PlacementType == BattleCardPlacementType::Power && info != nullptr &&
                         info->TargetingMode == tower_placement::kTargetManualActive;
    }

    // 10. A tower card held still over the own half becomes its tower.
    const float travel = (point - m_LastPointer).Length();
    m_LastPointer = point;
    if (m_PlacementType == BattleCardPlacementType::Tower && travel < kDwellStillness && !m_pAnimator->IsAnimating())
    {
        if (m_fDwell > 0.0f)
            m_fDwell -= dt;
        if (m_fDwell <= 0.0f && canUse)
            TriggerBattleCardEffect(card, BattleCardPlacementType::Tower);
    }
    else
    {
        m_fDwell = kDwellSeconds;
    }
}

void BattleCardPlacementScreen::ApplyRejectionTint()
{
    for (size_t type = 0; type < m_Overlays.size(); ++type)
    {
        if (m_Overlays[type] != nullptr)
            m_Overlays[type]->SetAlphaf(GetOverlayAlpha(static_cast<int>(type)), COLOURED_CORNER_ALL);
        if (m_Hints[type] == nullptr)
            continue;
        // White to red as the half's red comes up.
        const float t = std::clamp(2.0f * m_RejectionTimers[type], 0.0f, 1.0f);
        const auto fade = static_cast<unsigned char>(std::lround(255.0f * (1.0f - t)));
        m_Hints[type]->SetColour(CRGBA(255, fade, fade, kHintColour.A()), SPRITE_CORNER_ALL);
    }
}

void BattleCardPlacementScreen::SetCardDisplay(CBattleCardDisplayItem& face, int type)
{
    if (m_Data.card == nullptr)
        return;
    if (type != BattleCardPlacementType::Refused)
        face.UpdateCardType(static_cast<eBattleCardDisplayType>(DisplayTypeFor(*m_Data.card, type)));
    UpdateAvailability(face, type, CanUseCard(m_PlacementType, *m_Data.card));
}

void BattleCardPlacementScreen::UpdateAvailability(CBattleCardDisplayItem& face, int type, bool canUse)
{
    const SBattleCardInfo& card = *m_Data.card;
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    CRoundManager* own = OwnRounds();
    const SBattleCardQuibSection* quib = card.GetQuibSection();
    const bool roundLocked = quib != nullptr && profile != nullptr && rules != nullptr && own != nullptr &&
                             battle_cards::is_quib_card_round_locked(
                                 *rules, *own, *profile, static_cast<unsigned>(std::max(0, quib->m_iUnlockRound)));
    switch (type)
    {
    case BattleCardPlacementType::Tower:
        face.ShowCantAfford(!canUse, eBCDP_Tower);
        break;
    case BattleCardPlacementType::Quib:
        if (quib != nullptr)
        {
            face.ShowRoundLock(roundLocked);
            face.ShowCantAfford(!canUse && !roundLocked, eBCDP_Quib);
        }
        break;
    case BattleCardPlacementType::Power:
        face.ShowCantAfford(!canUse, eBCDP_Power);
        break;
    case BattleCardPlacementType::Refused:
        face.ShowCantAfford(true, eBCDP_Power);
        break;
    default:
        if (quib != nullptr)
        {
            face.ShowRoundLock(roundLocked);
            face.ShowCantAfford(!roundLocked && !CanUseCard(BattleCardPlacementType::Quib, card), eBCDP_Quib);
        }
        if (card.GetTowerSection() != nullptr)
            face.ShowCantAfford(!CanUseCard(BattleCardPlacementType::Tower, card), eBCDP_Tower);
        if (card.GetPowerSection() != nullptr)
            face.ShowCantAfford(profile == nullptr || profile->m_Money < card.GetPowerSection()->m_iCost, eBCDP_Power);
        break;
    }
}

// --- The outcomes ---

void BattleCardPlacementScreen::TriggerBattleCardEffect(const SBattleCardInfo& card, int type)
{
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    auto* hud = dynamic_cast<CGameHudScreen*>(FindScreenInTree("GameHudScreen"));
    if (type == BattleCardPlacementType::Tower && card.GetTowerSection() != nullptr)
    {
        if (hud != nullptr)
            hud->HideQuitIfVisible();
        SwitchToTowerDrag();
        return;
    }
    if (type == BattleCardPlacementType::Quib && card.GetQuibSection() != nullptr)
    {
        const SBattleCardQuibSection& quib = *card.GetQuibSection();
        SQuibSetInfo set;
        set.Type = 1;
        set.QuibType = static_cast<uint32_t>(quib.m_uType);
        set.Quantity = static_cast<uint32_t>(std::max(0, quib.m_iNumQuibs));
        set.Interval = quib.m_fInterval;
        set.Cost = static_cast<float>(quib.m_iCost);
        set.IncomeChange = static_cast<float>(quib.m_iIncomeChange);
        set.UnlockRound = static_cast<uint32_t>(std::max(0, quib.m_iUnlockRound));
        const bool camo = (quib.m_uFeatures & eBattleCardFeature_Camo) != 0;
        const bool regrow = (quib.m_uFeatures & eBattleCardFeature_Regen) != 0;
        if (m_Data.opponentGame == nullptr ||
            !CQuibSpawningScreen::SendQuibs(set, *m_pGamePointers, *m_Data.opponentGame, camo, regrow,
                                            static_cast<float>(quib.m_iCost), &card))
        {
            CancelPlacementWithAnimation();
            return;
        }
        UsedAnalytics(CardBattleAnalyticsHelper::CardUsage_Quib);
        SelectNextCard();
        Close(true);
        return;
    }
    if (type == BattleCardPlacementType::Power && card.GetPowerSection() != nullptr)
    {
        if (!CanUseCard(type, card) || profile == nullptr)
        {
            CancelPlacementWithAnimation();
            return;
        }
        if (hud != nullptr)
            hud->HideQuitIfVisible();
        const SBattleCardSection& power = *card.GetPowerSection();
        profile->RemoveMoney(static_cast<double>(power.m_iCost));
        m_bPowerShrink = false;
        const int own = std::clamp(m_Data.localSide, 0, 1);
        const int target = PowerTargetSide(own, TargetingColumn());
        if (m_pGamePointers->m_pPowerFactory != nullptr)
            m_pGamePointers->m_pPowerFactory->FirePowerTasks(static_cast<ePowerType>(power.m_uType), m_LastPointer, own,
                                                             target, 0, true);
        SelectNextCard();
        Close(true);
        return;
    }
    CancelPlacementWithAnimation();
}

void BattleCardPlacementScreen::UsedAnalytics(int usage) const
{
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const CRoundManager* rounds = OwnRounds();
    CardBattleAnalyticsHelper::UsedCard(
        m_Data.card != nullptr ? m_Data.card->m_sName : "", static_cast<CardBattleAnalyticsHelper::CardUsage>(usage),
        profile != nullptr ? profile->m_RuleSetName : "", rounds != nullptr ? rounds->GetCurrentRound() : 0,
        profile != nullptr ? profile->m_TimePlayed : 0.0);
}

void BattleCardPlacementScreen::TrashCard()
{
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (profile == nullptr || rules == nullptr)
    {
        CancelPlacementWithAnimation();
        return;
    }
    // A negative fee is no fee.
    const double cost = std::max(0, rules->GetInfo().CardTrashCost);
    if (profile->m_Money < cost)
    {
        CancelPlacementWithAnimation();
        return;
    }
    profile->RemoveMoney(cost);

    // The slot stays locked a while, unless the rules give no (or no sensible) lock.
    const float lock = rules->GetInfo().CardTrashLockDurationSecs;
    const bool locks = std::isfinite(lock) && lock > 0.0f;
    if (locks)
        profile->LockHandCard(m_Data.slot, profile->m_TimePlayed + static_cast<double>(lock));
    profile->ReplaceHandCard(m_Data.slot);
    if (CardHandHolder* hand = m_Data.hand)
    {
        hand->EnableCards();
        hand->ShowCards();
        hand->SetCardLocked(m_Data.slot, locks);
        hand->ReplaceCard(m_Data.slot, profile->m_Hand[static_cast<size_t>(std::clamp(m_Data.slot, 0L, 4L))]);
        hand->ReplaceNextCard(profile->m_pNextCard);
    }
    ClearHalfOverlays();
    UsedAnalytics(CardBattleAnalyticsHelper::CardUsage_Trash);
    Close(true);
}

void BattleCardPlacementScreen::SelectNextCard()
{
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if (profile == nullptr)
        return;
    profile->ReplaceHandCard(m_Data.slot);
    if (CardHandHolder* hand = m_Data.hand)
    {
        hand->EnableCards();
        hand->ShowCards();
        hand->ReplaceCard(m_Data.slot, profile->m_Hand[static_cast<size_t>(std::clamp(m_Data.slot, 0L, 4L))]);
        hand->ReplaceNextCard(profile->m_pNextCard);
    }
}

void BattleCardPlacementScreen::CancelPlacement()
{
    if (m_bClosed)
        return;
    if (m_Data.hand != nullptr)
    {
        m_Data.hand->EnableCards();
        m_Data.hand->ShowCards();
        m_Data.hand->ReturnCard(m_Data.slot);
    }
    if (m_pTower != nullptr && m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
    {
        CTowerManager* towers = m_pGamePointers->m_pTowerManager;
        CTowerManager* aircraft = m_pGamePointers->m_pAircraftManager;
        tower_placement::cancel_placement(*towers, aircraft != nullptr ? *aircraft : *towers,
                                          m_pGamePointers->m_pEventManager, m_pTower);
    }
    m_pTower = nullptr;
    m_bTowerMode = false;
    ClearHalfOverlays();
    Close(false);
}

void BattleCardPlacementScreen::CancelPlacementWithAnimation()
{
    // The face flies back to its slot.
    if (m_pFace != nullptr && m_Data.hand != nullptr && m_pAnimator)
    {
        m_pAnimator->ClearAnimations();
        m_pAnimator->SetCard(m_pCardNode.get());
        m_pAnimator->AddPresetAnimation(eBCAT_MoveTo, m_Data.hand->GetCardGraphicXYConcat(m_Data.slot), 0.15f, nullptr);
    }
    CancelPlacement();
}

void BattleCardPlacementScreen::Close(bool used)
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    if (m_pGamePointers != nullptr)
        CEventManager::SendEvent(m_pGamePointers->m_pEventManager, std::make_unique<CCardPlacementDone>(used));
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

// --- The tower drag ---

void BattleCardPlacementScreen::SwitchToTowerDrag()
{
    const SBattleCardTowerSection* section = m_Data.card != nullptr ? m_Data.card->GetTowerSection() : nullptr;
    CTowerFactory* factory = m_pGamePointers->m_pTowerFactory;
    CTowerManager* towers = m_pGamePointers->m_pTowerManager;
    if (section == nullptr || factory == nullptr || towers == nullptr || m_pTowerInfo == nullptr)
        return;
    if (m_pTower == nullptr)
    {
        m_pTower = tower_placement::make_tower(const_cast<STowerInfo&>(*m_pTowerInfo), *factory, *towers, m_LastPointer,
                                               section->m_iUpgrades.data());
        if (m_pTower == nullptr)
            return;
    }
    m_bTowerMode = true;
    ClearHalfOverlays();
    m_bDragging = true;
    m_bInvalidRelease = false;
    m_pCardNode->m_bVisible = false;
    if (CMap* map = m_pGamePointers->m_pMap)
        tower_placement::update_tower_can_place(*m_pTower,
                                                tower_placement::can_place(*m_pTower, *map, m_DeadZones).allowed);
}

void BattleCardPlacementScreen::InputTowerDrag(const SGameTime& time)
{
    CInput* input = m_Data.input;
    CMap* map = m_pGamePointers->m_pMap;
    if (m_pTower == nullptr || input == nullptr || map == nullptr)
        return;
    const int before = m_PlacementType;
    const eControlScheme scheme = m_Data.inputMode == 0 ? eControlScheme_Drag : eControlScheme_PointAndClick;
    if (tower_placement::is_input_moving_tower(*input, scheme))
    {
        m_bDragging = true;
        const CVec2 pointer = tower_placement::get_input_pos(*input, scheme);
        m_PlacementType = GetBattleCardPlacementType(pointer);
        if (GetBattleCardPlacementType(m_pTower->GetXY()) == BattleCardPlacementType::Quib)
            m_RejectionTimers[BattleCardPlacementType::Quib] += time.fDeltaTime;
        else
            m_RejectionTimers.fill(0.0f);
        ApplyRejectionTint();
        if (m_bInvalidRelease)
            m_bInvalidRelease = (pointer - m_pTower->GetXY()).Length() <= kReleaseDistance;
        tower_placement::move_tower(*input, *m_pGamePointers->m_pEventManager, *map, m_DeadZones, *m_pTower, scheme,
                                    false, m_LastPointer);
        if (!map->IsOutOfBounds(m_pTower->GetXY(), 1.0f))
            m_bOnMap = true;
    }
    else if (m_bDragging)
    {
        m_bDragging = false;
        if (map->IsOutOfBounds(m_pTower->GetXY(), 1.0f))
        {
            CancelPlacement();
            return;
        }
        const tower_placement::SPlaceTest test = tower_placement::can_place(*m_pTower, *map, m_DeadZones);
        TryPlaceTower(test.allowed, test.modifier, false);
        return;
    }
    if (m_PlacementType != before && m_PlacementType != BattleCardPlacementType::Tower && !m_bInvalidRelease)
        SwitchToCardDrag();
}

void BattleCardPlacementScreen::TryPlaceTower(bool valid, CMapMaskModifier* modifier, bool sacrificeConfirmed)
{
    if (m_pTower == nullptr || m_Data.card == nullptr)
        return;
    const SBattleCardTowerSection* section = m_Data.card->GetTowerSection();
    // A tower that stands on the path (road spikes and the like) dropped off it snaps onto the
    // nearest path point.
    if (!valid && m_pTower->m_bCanBePlacedOnPath && m_pGamePointers->m_pPathManager != nullptr)
    {
        tower_placement::set_tower_position(
            *m_pTower, tower_placement::find_nearest_path_pos(*m_pGamePointers->m_pPathManager, *m_pTower));
        valid = true;
    }
    if (!valid)
    {
        if (m_Data.inputMode == 0)
            m_bInvalidRelease = true;
        return;
    }
    if (section != nullptr && section->m_uType == kTempleType && section->m_iUpgrades[0] == 4 && !sacrificeConfirmed)
    {
        SConfirmationScreenData data(this, nullptr, "Temple Sacrifice",
                                     "The Temple demands a heavy price. All nearby towers will be sacrificed, "
                                     "enhancing the Temple's already awesome power in different ways. Proceed at "
                                     "your own risk.");
        data.yesText = "DO IT!";
        data.noText = "CANCEL";
        data.buttonNameSuffix = kSacrificeSuffix;
        m_bAwaitingSacrifice = true;
        if (CQuibsBaseScreen* popup =
                GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            LoadWithData(popup, data, -1.0f, {});
        return;
    }
    if (m_pGameScreen == nullptr)
    {
        CancelPlacement();
        return;
    }
    const unsigned cost = section != nullptr ? static_cast<unsigned>(std::max(0, section->m_iCost)) : 0u;
    CBaseTower& tower = *m_pTower;
    const tower_placement::SBuyOutcome outcome =
        tower_placement::buy_and_complete_placement(*m_pGamePointers, *m_pGameScreen, tower, modifier, cost, false);
    if (!outcome.IsBought())
    {
        CancelPlacementWithAnimation();
        return;
    }
    m_pTower = nullptr;
    m_bTowerMode = false;
    CEventManager::SendEvent(m_pGamePointers->m_pEventManager,
                             std::make_unique<CTowerPlacementDone>(&tower, true, false));
    if (tower.m_TargetMode == tower_placement::kTargetManualActive)
        tower_placement::load_manual_target_screen(*m_pGamePointers, *m_pGameScreen, tower, false);
    UsedAnalytics(CardBattleAnalyticsHelper::CardUsage_Tower);
    SelectNextCard();
    Close(true);
}

void BattleCardPlacementScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (name == "Trash" || name == std::string("ConfirmNo") + kSacrificeSuffix)
    {
        m_bAwaitingSacrifice = false;
        CancelPlacement();
    }
    else if (name == "CardTrash")
    {
        TrashCard();
    }
    else if (name == std::string("ConfirmYes") + kSacrificeSuffix)
    {
        m_bAwaitingSacrifice = false;
        CMap* map = m_pGamePointers->m_pMap;
        if (m_pTower == nullptr || map == nullptr)
            return;
        const tower_placement::SPlaceTest test = tower_placement::can_place(*m_pTower, *map, m_DeadZones);
        TryPlaceTower(test.allowed, test.modifier, true);
    }
}

bool BattleCardPlacementScreen::HandleBackButton()
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules != nullptr && rules->GetInfo().LoadTutorialScreens)
        return false;
    CancelPlacementWithAnimation();
    return true;
}

void BattleCardPlacementScreen::Process(const SGameTime& time)
{
    PlacementScreen::Process(time);
    if (m_pTransitions)
        m_pTransitions->ProcessTransitions(time.fDeltaTime);
    if (m_pAnimator)
        m_pAnimator->Process();
}

void BattleCardPlacementScreen::Draw()
{
    PlacementScreen::Draw();
    if (m_pOverlayRoot)
        m_pOverlayRoot->Draw(true);
    if (m_pBin && !m_bClosed)
        m_pBin->Draw(true);
    if (m_pCardNode && m_pCardNode->m_bVisible && !m_bClosed)
        m_pCardNode->Draw(true);
}

namespace
{
const CScreenRegistration kBattleCardPlacementScreenRegistration("BattleCardPlacementScreen",
                                                                 MakeScreen<BattleCardPlacementScreen>);
} // namespace
