#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kFanStepDegrees = 0.175f;
// The line's gap and height, the fan centre's offset (x times the direction) and the room left
// after the preview: the tablet's, then the phone's.
constexpr float kLineGap[2] = {3.0f, 1.0f};
constexpr float kLineY[2] = {-9.0f, -19.0f};
constexpr float kFanCentreX[2] = {26.0f, 12.0f};
constexpr float kFanCentreY[2] = {9970.0f, 9960.0f};
constexpr float kPreviewMargin[2] = {8.0f, 0.0f};
const CRGBA kLockGrey(51, 51, 51, 200);

const SSpriteInfo* HolderFrame(CTextureManager* textures, const char* name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(CardHandHolder::kHolderSheet, name) : nullptr;
}

float Radians(float degrees)
{
    return degrees * kPi / 180.0f;
}

// The slot's face is shown whole (the small face), or as the large face at the fan's scale.
CVec2 FaceSize(bool fanned)
{
    return fanned ? CBattleCardDisplayItem::CardSize(eBCDS_Full) * CardHandHolder::kFanScale
                  : CBattleCardDisplayItem::CardSize(eBCDS_Mini);
}
} // namespace

CardHandHolder::CardHandHolder(CGameSystemPointers& pointers, CRoundManager& opponent, CTextureManager* textures,
                               CInput& input, IButtonDelegate& hud,
                               const std::array<const SBattleCardInfo*, kSlots>& hand, const SBattleCardInfo* next,
                               bool mirrored)
    : m_pGamePointers(&pointers), m_pOpponentRounds(&opponent), m_pInput(&input), m_pNextCard(next),
      m_pTransitions(std::make_unique<CTransitions>()), m_pHud(&hud), m_fDirection(mirrored ? -1.0f : 1.0f),
      m_bTablet(CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet)
{
    if (m_bTablet)
        BuildTabletHolder(hud);
    else
        BuildPhoneHolder(textures, hud);

    // The next card's preview beside the holder, dimmed.
    m_pPreview = new CBasePositionableObject();
    m_pPreview->SetXY((CBattleCardDisplayItem::CardSize(eBCDS_Mini).x - 90.0f) * m_fDirection, -5.0f);
    m_pPreview->SetScale(0.75f, 0.75f);
    m_pPreview->SetParent(this);
    m_pNextAnimator = std::make_unique<CBattleCardAnimator>(m_pTransitions.get());
    if (next != nullptr)
    {
        m_pNextFace = new CBattleCardDisplayItem(&pointers, next, CBattleCardDisplayItem::NaturalDisplayType(*next),
                                                 eBCDS_Mini, true, false);
        m_pNextFace->SetParent(m_pPreview);
        m_pNextFace->Dim(true);
        m_pNextAnimator->SetCard(m_pNextFace);
    }

    ComputeLayouts();
    for (size_t slot = 0; slot < kSlots; ++slot)
    {
        m_Slots[slot].card = hand[slot];
        BuildSlot(slot);
    }
    for (long slot = 0; slot < static_cast<long>(kSlots); ++slot)
        UpdateCardAvailability(slot);

    CObserver<CRoundStartedEvent>::Subscribe(pointers.m_pEventManager);
    CObserver<CardHandUnlockedEvent>::Subscribe(pointers.m_pEventManager);

    // The opponent learns the hand as dealt, with no locks listed.
    SOpponentCardsChanged payload;
    for (const SSlot& slot : m_Slots)
        payload.cards.push_back(slot.card != nullptr ? slot.card->m_sName : "");
    SendNetworkEvent(payload, pointers.m_pNetworkQueue);
}

CardHandHolder::~CardHandHolder()
{
    CObserver<CRoundStartedEvent>::Subscribe(nullptr);
    CObserver<CardHandUnlockedEvent>::Subscribe(nullptr);
    if (m_pHud != nullptr)
    {
        m_pHud->RemoveButton(m_pHolderButton);
        if (m_pToggleButton != nullptr)
            m_pHud->RemoveButton(m_pToggleButton);
        for (SSlot& slot : m_Slots)
            m_pHud->RemoveButton(slot.button);
    }
    for (SSlot& slot : m_Slots)
        slot.animator.reset();
    m_pNextAnimator.reset();
    DeleteChildren();
}

void CardHandHolder::BuildTabletHolder(IButtonDelegate& hud)
{
    // Invisible: its presses go to the HUD as "CardHolder".
    m_pTabletHolder = new CColouredButton(m_pInput, "CardHolder", CVec2(), CVec2(kHolderWidth, kHolderHeight), false);
    m_pTabletHolder->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
    m_pTabletHolder->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &hud});
    m_pTabletHolder->SetParent(this);
    hud.AddButton(m_pTabletHolder);
    m_pHolderButton = m_pTabletHolder;
}

void CardHandHolder::BuildPhoneHolder(CTextureManager* textures, IButtonDelegate& hud)
{
    // The middle the cards stand on, centred where the tablet's holder is.
    m_pPhoneHolder =
        new CSpriteButton(m_pInput, "CardHolder", CVec2(), HolderFrame(textures, "card_holder_mid"), false);
    m_pPhoneHolder->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &hud});
    m_pPhoneHolder->SetParent(this);
    hud.AddButton(m_pPhoneHolder);
    m_pHolderButton = m_pPhoneHolder;
    const float middle = m_pPhoneHolder->GetSize().x;

    // The point, which the player taps to open the cards, at the hand's outer edge with the cards'
    // icon on it; the end closes the other side. The right-hand hand shows both the other way.
    m_pToggleButton =
        new CSpriteButton(m_pInput, "ToggleCardSelection", CVec2(), HolderFrame(textures, "card_holder_point"), false);
    m_pToggleButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, &hud});
    m_pToggleButton->SetParent(this);
    hud.AddButton(m_pToggleButton);
    m_pToggleIcon = new CSprite(CVec2(), HolderFrame(textures, "icon_vornix_cards"), false);
    m_pToggleIcon->SetScale(kToggleIconScale, kToggleIconScale);
    m_pToggleIcon->SetParent(m_pToggleButton);
    m_pHolderEnd = new CSprite(CVec2(), HolderFrame(textures, "card_holder_end"), false);
    m_pHolderEnd->SetParent(this);

    const float point = m_pToggleButton->GetSize().x;
    const float end = m_pHolderEnd->GetSize().x;
    m_pToggleButton->SetXY(-(middle + point) * 0.5f * m_fDirection, 0.0f);
    m_pHolderEnd->SetXY((middle + end) * 0.5f * m_fDirection, 0.0f);
    m_pToggleButton->SetScale(m_fDirection, 1.0f);
    m_pHolderEnd->SetScale(m_fDirection, 1.0f);
    // The icon reads the same way on either side.
    m_pToggleIcon->SetScale(kToggleIconScale * m_fDirection, kToggleIconScale);

    const float back = -(middle * 0.5f + point);
    const float front = middle * 0.5f + end;
    m_fHolderLeft = std::min(back * m_fDirection, front * m_fDirection);
    m_fHolderRight = std::max(back * m_fDirection, front * m_fDirection);
    m_fHolderHeight = std::max({m_pPhoneHolder->GetSize().y, m_pToggleButton->GetSize().y, m_pHolderEnd->GetSize().y});
}

void CardHandHolder::TintHolder(unsigned char level)
{
    if (m_pTabletHolder != nullptr)
        m_pTabletHolder->SetColour(level, level, level, 0, COLOURED_CORNER_ALL);
    for (CSprite* piece : {static_cast<CSprite*>(m_pPhoneHolder), static_cast<CSprite*>(m_pToggleButton), m_pHolderEnd})
    {
        if (piece != nullptr)
            piece->SetColour(level, level, level, 255, SPRITE_CORNER_ALL);
    }
}

void CardHandHolder::ComputeLayouts()
{
    const int layout = m_bTablet ? 0 : 1;
    const CVec2 small = CBattleCardDisplayItem::CardSize(eBCDS_Mini);
    const CVec2 large = CBattleCardDisplayItem::CardSize(eBCDS_Full);
    const float previewWidth = small.x * 0.75f;
    const float start = m_pPreview->GetXY().x + (previewWidth + kPreviewMargin[layout]) * m_fDirection;
    const CVec2 centre = GetFanCentre();
    for (size_t i = 0; i < kSlots; ++i)
    {
        SSlot& slot = m_Slots[i];
        const float index = static_cast<float>(i);
        slot.line.position =
            CVec2(start + ((index + 0.5f) * small.x + index * kLineGap[layout]) * m_fDirection, kLineY[layout]);
        slot.line.scale = small.x / large.x;
        slot.line.angle = 0.0f;
        const float arc = -90.0f + (index - 2.0f) * kFanStepDegrees * m_fDirection;
        slot.fan.position = centre + CVec2(std::cos(Radians(arc)), std::sin(Radians(arc))) * kFanRadius;
        slot.fan.angle = arc + 90.0f;
        slot.fan.scale = kFanScale;
    }
}

CVec2 CardHandHolder::GetFanCentre() const
{
    const int layout = m_bTablet ? 0 : 1;
    return CVec2(kFanCentreX[layout] * m_fDirection, kFanCentreY[layout]);
}

void CardHandHolder::BuildFace(size_t index)
{
    SSlot& slot = m_Slots[index];
    if (slot.face != nullptr)
    {
        if (slot.animator)
            slot.animator->SetCard(nullptr);
        slot.face->SetParent(nullptr);
        slot.face->DeleteChildren();
        delete slot.face;
        slot.face = nullptr;
    }
    if (slot.card == nullptr)
        return;
    slot.face =
        new CBattleCardDisplayItem(m_pGamePointers, slot.card, CBattleCardDisplayItem::NaturalDisplayType(*slot.card),
                                   m_bFanned ? eBCDS_Full : eBCDS_Mini, true, false);
    slot.face->SetParent(this);
    slot.animator->SetCard(slot.face);

    // The lock group rides on the face: a grey shade and the circle that shows what is left.
    const CVec2 size = CBattleCardDisplayItem::CardSize(m_bFanned ? eBCDS_Full : eBCDS_Mini);
    slot.lockShade = new CColouredQuad(CVec2(), size);
    slot.lockShade->SetColour(kLockGrey, COLOURED_CORNER_ALL);
    slot.face->AddChild(slot.lockShade, eBCDL_Top);
    slot.lockCircle = new CColouredQuad(CVec2(), CVec2(20.0f, 20.0f));
    slot.lockCircle->SetColour(200, 200, 200, 255, COLOURED_CORNER_ALL);
    slot.face->AddChild(slot.lockCircle, eBCDL_Top);
    slot.lockShade->m_bVisible = slot.locked;
    slot.lockCircle->m_bVisible = slot.locked;

    // The tower of the card's tower section.
    slot.tower = nullptr;
    const SBattleCardTowerSection* tower = slot.card->GetTowerSection();
    if (tower != nullptr && m_pGamePointers->m_pTowerFactory != nullptr)
        slot.tower = m_pGamePointers->m_pTowerFactory->GetTowerInfo(tower->m_uType);
}

void CardHandHolder::BuildSlot(size_t index)
{
    SSlot& slot = m_Slots[index];
    slot.animator = std::make_unique<CBattleCardAnimator>(m_pTransitions.get());
    slot.button = new CColouredButton(m_pInput, "BattleCard", CVec2(), FaceSize(false), false);
    slot.button->SetColour(255, 255, 255, 0, COLOURED_CORNER_ALL);
    slot.button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_pHud});
    slot.button->SetParent(this);
    m_pHud->AddButton(slot.button);
    BuildFace(index);
    Place(index, slot.line);
    if (slot.face != nullptr)
        slot.face->SetScale(1.0f, 1.0f);
}

void CardHandHolder::Place(size_t index, const STransform& transform)
{
    SSlot& slot = m_Slots[index];
    slot.button->SetXY(transform.position);
    slot.button->SetAngle(transform.angle);
    if (slot.face != nullptr)
    {
        slot.face->SetXY(transform.position);
        slot.face->SetAngle(transform.angle);
        // A large face stands at the layout's scale (half size in the fan); the small face of the
        // resting line is drawn as it is.
        if (slot.face->GetDisplaySize() == eBCDS_Full)
            slot.face->SetScale(transform.scale, transform.scale);
    }
}

CardHandHolder::STransform CardHandHolder::Current(size_t index) const
{
    return m_bFanned ? m_Slots[index].fan : m_Slots[index].line;
}

const SBattleCardInfo* CardHandHolder::GetBattleCardInfo(long slot) const
{
    return ValidSlot(slot) ? m_Slots[static_cast<size_t>(slot)].card : nullptr;
}

long CardHandHolder::GetCardIndex(const CBaseButton* button) const
{
    for (size_t slot = 0; slot < kSlots; ++slot)
    {
        if (button != nullptr && m_Slots[slot].button == button)
            return static_cast<long>(slot);
    }
    return -1;
}

CBaseButton* CardHandHolder::GetCardButton(long slot) const
{
    return ValidSlot(slot) ? m_Slots[static_cast<size_t>(slot)].button : nullptr;
}

CBattleCardDisplayItem* CardHandHolder::GetCardFace(long slot) const
{
    return ValidSlot(slot) ? m_Slots[static_cast<size_t>(slot)].face : nullptr;
}

CVec2 CardHandHolder::GetCardGraphicXYConcat(long slot) const
{
    if (!ValidSlot(slot) || m_Slots[static_cast<size_t>(slot)].face == nullptr)
        return GetXYConcat();
    return GetXYConcat() + m_Slots[static_cast<size_t>(slot)].face->GetXY();
}

float CardHandHolder::GetCardAngle(long slot) const
{
    return ValidSlot(slot) ? m_Slots[static_cast<size_t>(slot)].button->GetAngle() : 0.0f;
}

CBaseButton* CardHandHolder::GetHolderButton() const
{
    return m_pHolderButton;
}

bool CardHandHolder::IsSlotLocked(long slot) const
{
    return ValidSlot(slot) && m_Slots[static_cast<size_t>(slot)].locked;
}

float CardHandHolder::GetLockSweep(long slot) const
{
    return ValidSlot(slot) ? m_Slots[static_cast<size_t>(slot)].lockSweep : 0.0f;
}

float CardHandHolder::GetLockBadgeScale(long slot) const
{
    return ValidSlot(slot) ? m_Slots[static_cast<size_t>(slot)].badgeScale : 1.0f;
}

bool CardHandHolder::IsLockShown(long slot) const
{
    return ValidSlot(slot) && m_Slots[static_cast<size_t>(slot)].lockShade != nullptr &&
           m_Slots[static_cast<size_t>(slot)].lockShade->m_bVisible;
}

bool CardHandHolder::IsPointInside(const CVec2& point) const
{
    if (IsPointInsideToggleButton(point))
        return true;
    const CVec2 local = point - GetXYConcat();
    // The pieces lie side by side: the toggle, the middle and the end are one strip.
    const bool onStrip = local.x >= m_fHolderLeft && local.x <= m_fHolderRight;
    if (onStrip && std::fabs(local.y) <= m_fHolderHeight * 0.5f)
        return true;
    if (!m_bFanned)
        return IsPointInsideCards(point);
    // Fanned: anywhere on the fan between the hand's edges.
    const CVec2 fromCentre = local - GetFanCentre();
    const float reach = kFanRadius + kFocusLift + CBattleCardDisplayItem::CardSize(eBCDS_Full).y * kFanScale;
    return fromCentre.Length() <= reach && onStrip;
}

bool CardHandHolder::IsPointInsideToggleButton(const CVec2& point) const
{
    if (m_pToggleButton == nullptr)
        return false;
    const CVec2 local = point - GetXYConcat() - m_pToggleButton->GetXY();
    const CVec2 half = m_pToggleButton->GetSize() * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y;
}

bool CardHandHolder::IsPointInsideCards(const CVec2& point) const
{
    const CVec2 local = point - GetXYConcat();
    for (const SSlot& slot : m_Slots)
    {
        if (slot.card == nullptr)
            continue;
        // In the button's own frame.
        const CVec2 offset = local - slot.button->GetXY();
        const float angle = -Radians(slot.button->GetAngle());
        const CVec2 turned(offset.x * std::cos(angle) - offset.y * std::sin(angle),
                           offset.x * std::sin(angle) + offset.y * std::cos(angle));
        const CVec2 half = FaceSize(m_bFanned) * 0.5f;
        if (std::fabs(turned.x) <= half.x && std::fabs(turned.y) <= half.y)
            return true;
    }
    return false;
}

bool CardHandHolder::IsPointInsideFocusCard(const CVec2& point) const
{
    return m_pFocusedCard != nullptr && FindNearestCard(point) == m_pFocusedCard && IsPointInsideCards(point);
}

bool CardHandHolder::IsPointOutsideDragOffThreshold(const CVec2& point) const
{
    return (point - GetXYConcat() - GetFanCentre()).Length() > kFanRadius + kFocusLift;
}

CBaseButton* CardHandHolder::FindNearestCard(const CVec2& point) const
{
    const CVec2 fromCentre = point - GetXYConcat() - GetFanCentre();
    const float pointAngle = std::atan2(fromCentre.y, fromCentre.x);
    CBaseButton* nearest = nullptr;
    float best = 0.0f;
    for (const SSlot& slot : m_Slots)
    {
        if (slot.card == nullptr)
            continue;
        const CVec2 offset = slot.button->GetXY() - GetFanCentre();
        const float difference = std::fabs(std::atan2(offset.y, offset.x) - pointAngle);
        if (nearest == nullptr || difference < best)
        {
            nearest = slot.button;
            best = difference;
        }
    }
    return nearest;
}

bool CardHandHolder::HasDraggedOffCard(const CVec2& start, const CVec2& current, const CBaseButton* button) const
{
    const long slot = GetCardIndex(button);
    if (slot < 0 || m_Slots[static_cast<size_t>(slot)].card == nullptr || m_Slots[static_cast<size_t>(slot)].locked)
        return false;
    const CVec2 travel = current - start;
    const float length = travel.Length();
    // Screen y grows downwards, so upwards is a negative y.
    return length > 0.0f && -travel.y / length > kDragOffThreshold;
}

void CardHandHolder::StartLayoutTweens()
{
    for (SSlot& slot : m_Slots)
        slot.layoutTween = kLayoutTweenSeconds;
}

void CardHandHolder::FanOut()
{
    m_fFanHold = kFanHoldSeconds;
    if (m_bFanned)
        return;
    m_bFanned = true;
    TintHolder(128);
    for (size_t slot = 0; slot < kSlots; ++slot)
    {
        if (m_Slots[slot].face != nullptr)
        {
            m_Slots[slot].face->UpdateCardSize(eBCDS_Full);
            m_Slots[slot].lockShade->Resize(CVec2(), CBattleCardDisplayItem::CardSize(eBCDS_Full));
        }
        m_Slots[slot].button->Resize(m_Slots[slot].button->GetXY(), FaceSize(true));
        UpdateCardAvailability(static_cast<long>(slot));
    }
    StartLayoutTweens();
    Process(SGameTime());
}

void CardHandHolder::LineOut()
{
    if (!m_bFanned)
        return;
    m_bFanned = false;
    TintHolder(255);
    StartLayoutTweens();
    Process(SGameTime());
    FocusOnCard(nullptr);
    m_fFanHold = 0.0f;
}

void CardHandHolder::FocusOnCard(CBaseButton* button)
{
    if (button == m_pFocusedCard)
        return;
    const long focused = GetCardIndex(button);
    if (focused < 0 || m_Slots[static_cast<size_t>(focused)].locked)
        button = nullptr;
    if (button == m_pFocusedCard)
        return;
    for (size_t slot = 0; slot < kSlots; ++slot)
        Place(slot, Current(slot));
    m_pFocusedCard = button;
    if (button == nullptr)
        return;
    // Out along the line from the fan centre through the card.
    STransform lifted = Current(static_cast<size_t>(focused));
    CVec2 out = lifted.position - GetFanCentre();
    const float length = out.Length();
    if (length > 0.0f)
        lifted.position = lifted.position + out * (kFocusLift / length);
    Place(static_cast<size_t>(focused), lifted);
}

void CardHandHolder::EnableCards()
{
    m_bCardsEnabled = true;
    m_pHolderButton->SetDisabled(false);
    if (m_pToggleButton != nullptr)
        m_pToggleButton->SetDisabled(false);
    for (SSlot& slot : m_Slots)
        slot.button->SetDisabled(false);
}

void CardHandHolder::DisableCards()
{
    m_bCardsEnabled = false;
    if (m_pToggleButton != nullptr)
        m_pToggleButton->SetDisabled(true);
    for (SSlot& slot : m_Slots)
        slot.button->SetDisabled(true);
}

void CardHandHolder::ShowCards()
{
    m_bCardsShown = true;
    for (SSlot& slot : m_Slots)
    {
        slot.button->m_bVisible = true;
        if (slot.face != nullptr)
            slot.face->m_bVisible = true;
    }
}

void CardHandHolder::ReplaceCard(long slotIndex, const SBattleCardInfo* card)
{
    if (!ValidSlot(slotIndex))
        return;
    const size_t index = static_cast<size_t>(slotIndex);
    SSlot& slot = m_Slots[index];
    slot.card = card;
    slot.unlockTimer = -1.0f;
    slot.badgeScale = 1.0f;
    slot.animator->ClearAnimations();
    BuildFace(index);
    slot.button->Resize(slot.button->GetXY(), FaceSize(m_bFanned));
    UpdateCardAvailability(slotIndex);
    if (slot.face != nullptr)
    {
        // The card slides in from the preview.
        const STransform target = Current(index);
        const float scale = m_bFanned ? target.scale : 1.0f;
        slot.face->SetXY(m_pPreview->GetXY());
        slot.face->SetAngle(target.angle);
        slot.face->SetScale(0.75f * scale, 0.75f * scale);
        slot.animator->AddPresetAnimation(eBCAT_MoveTo, target.position, 0.2f, nullptr);
        slot.animator->AddPresetAnimation(eBCAT_ScaleTo, CVec2(scale, scale), 0.2f, nullptr);
    }
    SendHand();
}

void CardHandHolder::SendHand() const
{
    SOpponentCardsChanged payload;
    for (const SSlot& slot : m_Slots)
    {
        payload.cards.push_back(slot.card != nullptr ? slot.card->m_sName : "");
        payload.locked.push_back(slot.locked ? 1 : 0);
    }
    SendNetworkEvent(payload, m_pGamePointers->m_pNetworkQueue);
}

void CardHandHolder::ReplaceNextCard(const SBattleCardInfo* card)
{
    if (card == m_pNextCard)
        return;
    m_pNextCard = card;
    m_pNextAnimator->ClearAnimations();
    m_pNextAnimator->SetCard(nullptr);
    if (m_pNextFace != nullptr)
    {
        m_pNextFace->SetParent(nullptr);
        m_pNextFace->DeleteChildren();
        delete m_pNextFace;
        m_pNextFace = nullptr;
    }
    if (card == nullptr)
        return;
    m_pNextFace = new CBattleCardDisplayItem(m_pGamePointers, card, CBattleCardDisplayItem::NaturalDisplayType(*card),
                                             eBCDS_Mini, true, false);
    m_pNextFace->SetParent(m_pPreview);
    m_pNextFace->Dim(true);
    // It flips over after a moment.
    m_pNextAnimator->SetCard(m_pNextFace);
    m_pNextFace->SetScale(0.0f, 1.0f);
    m_pNextAnimator->AddDelay(eBCT_Scale, 0.25f, nullptr);
    m_pNextAnimator->AddPresetAnimation(eBCAT_FlipIn, CVec2(1.0f, 1.0f), 0.15f, nullptr);
}

void CardHandHolder::ReturnCard(long slot)
{
    if (!ValidSlot(slot))
        return;
    SSlot& entry = m_Slots[static_cast<size_t>(slot)];
    if (entry.face == nullptr)
        return;
    entry.face->m_bVisible = true;
    const float scale = m_bFanned ? entry.fan.scale : 1.0f;
    entry.face->SetScale(0.0f, 0.0f);
    entry.animator->AddPresetAnimation(eBCAT_ScaleTo, CVec2(scale, scale), 0.1f, nullptr);
}

void CardHandHolder::SetCardLocked(long slot, bool locked)
{
    if (!ValidSlot(slot))
        return;
    SSlot& entry = m_Slots[static_cast<size_t>(slot)];
    entry.locked = locked;
    if (!locked)
        entry.unlockTimer = -1.0f;
    if (locked)
        entry.lockSweep = 0.0f;
    if (entry.lockShade != nullptr)
    {
        entry.lockShade->m_bVisible = locked;
        entry.lockCircle->m_bVisible = locked;
    }
    if (locked && m_pFocusedCard == entry.button)
        FocusOnCard(nullptr);
}

void CardHandHolder::UpdateCardAvailability(long slotIndex)
{
    if (!ValidSlot(slotIndex))
        return;
    SSlot& slot = m_Slots[static_cast<size_t>(slotIndex)];
    if (slot.face == nullptr || slot.card == nullptr)
        return;
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    CRoundManager* rounds = m_pGamePointers->m_pRoundManager;
    CPlayerProfileV1* player = m_pGamePointers->m_pPlayerProfile;
    CGameRules* rules = m_pGamePointers->m_pGameRules;
    if (slot.locked)
    {
        for (std::ptrdiff_t panel = 0; panel < eBCDP_Count; ++panel)
            slot.face->ShowCantAfford(false, panel);
        // The sweep follows the lock's remaining share, redrawn by whole degrees.
        const double remaining = profile != nullptr ? profile->GetHandCardLockedTimeRemaining(slotIndex) : 0.0;
        const float sweep = std::floor(360.0f * (1.0f - static_cast<float>(remaining)));
        if (sweep != slot.lockSweep)
        {
            slot.lockSweep = sweep;
            slot.lockCircle->Resize(CVec2(), CVec2(20.0f, 20.0f * (1.0f - sweep / 360.0f)));
        }
        return;
    }
    if (profile == nullptr || rounds == nullptr || player == nullptr || rules == nullptr)
        return;
    if (const SBattleCardQuibSection* quib = slot.card->GetQuibSection())
    {
        const bool roundLocked = battle_cards::is_quib_card_round_locked(
            *rules, *rounds, *profile, static_cast<unsigned>(std::max(0, quib->m_iUnlockRound)));
        slot.face->ShowRoundLock(roundLocked);
        slot.face->ShowCantAfford(
            !roundLocked && !battle_cards::can_use_quib_card(*slot.card, *rounds, *m_pOpponentRounds, *profile, *rules),
            eBCDP_Quib);
    }
    if (slot.card->GetTowerSection() != nullptr)
    {
        const bool usable = slot.tower != nullptr && battle_cards::can_use_tower_card(*slot.card, *profile, *player,
                                                                                      *rules, *rounds, *slot.tower);
        slot.face->ShowCantAfford(!usable, eBCDP_Tower);
    }
    if (slot.card->GetPowerSection() != nullptr)
        slot.face->ShowCantAfford(!battle_cards::can_use_power_card(*slot.card, *profile, *player, *rules, *rounds),
                                  eBCDP_Power);
}

void CardHandHolder::UpdateCardLockTimer(long slot, float fraction)
{
    if (!ValidSlot(slot))
        return;
    SSlot& entry = m_Slots[static_cast<size_t>(slot)];
    // The badge grows to three times its size as the lock goes.
    entry.badgeScale = 3.0f + (1.0f - 3.0f) * fraction * fraction;
    if (entry.lockCircle != nullptr)
    {
        const float faceScale = m_bFanned ? kFanScale : 1.0f;
        entry.lockCircle->SetScale(entry.badgeScale / faceScale, entry.badgeScale / faceScale);
    }
}

void CardHandHolder::Process(const SGameTime& time)
{
    const float dt = time.fDeltaTime;
    m_pTransitions->ProcessTransitions(dt);
    bool tweened = false;
    for (size_t index = 0; index < kSlots; ++index)
    {
        SSlot& slot = m_Slots[index];
        if (slot.layoutTween > 0.0f)
        {
            tweened = true;
            slot.layoutTween = std::max(0.0f, slot.layoutTween - dt);
            const float eased = std::pow(1.0f - slot.layoutTween / kLayoutTweenSeconds, 2.0f);
            const STransform& from = m_bFanned ? slot.line : slot.fan;
            const STransform& to = m_bFanned ? slot.fan : slot.line;
            STransform now;
            now.position = from.position + (to.position - from.position) * eased;
            now.angle = from.angle + (to.angle - from.angle) * eased;
            now.scale = from.scale + (to.scale - from.scale) * eased;
            Place(index, now);
            if (slot.layoutTween <= 0.0f)
            {
                if (m_bFanned)
                {
                    CBaseButton* focused = m_pFocusedCard;
                    m_pFocusedCard = nullptr;
                    FocusOnCard(focused);
                }
                else if (slot.face != nullptr)
                {
                    slot.face->SetScale(1.0f, 1.0f);
                    slot.face->UpdateCardSize(eBCDS_Mini);
                    slot.lockShade->Resize(CVec2(), CBattleCardDisplayItem::CardSize(eBCDS_Mini));
                    // A resize also places the quad: the button keeps its place in the line.
                    slot.button->Resize(slot.button->GetXY(), FaceSize(false));
                }
            }
        }

        // A slot that unlocked shows its badge growing away.
        if (slot.unlockTimer >= 0.0f)
        {
            slot.unlockTimer -= dt;
            if (slot.unlockTimer <= 0.0f)
            {
                slot.unlockTimer = -1.0f;
                slot.badgeScale = 1.0f;
                if (slot.lockShade != nullptr)
                {
                    slot.lockShade->m_bVisible = false;
                    slot.lockCircle->m_bVisible = false;
                    slot.lockCircle->SetScale(1.0f, 1.0f);
                }
            }
            else
            {
                UpdateCardLockTimer(static_cast<long>(index), slot.unlockTimer / kUnlockSeconds);
            }
        }
        slot.animator->Process();
        UpdateCardAvailability(static_cast<long>(index));
        if (slot.face != nullptr && m_pGamePointers->m_pGameProfile != nullptr)
            slot.face->UpdateCardTowerCost();
    }
    m_pNextAnimator->Process();

    // The fan closes a while after the pointer left it.
    if (!tweened && m_bFanned && dt > 0.0f)
    {
        m_fFanHold -= dt;
        if (m_fFanHold <= 0.0f)
            LineOut();
    }
}

long CardHandHolder::TrackPointer(const CVec2& point, bool held, bool began)
{
    if (!m_bCardsEnabled)
        return -1;
    if (m_pHeldCard != nullptr)
    {
        // The card held goes when it is dragged off the hand, upwards.
        if (!held)
        {
            m_pHeldCard = nullptr;
            return -1;
        }
        if ((!IsPointInsideFocusCard(point) || IsPointOutsideDragOffThreshold(point)) &&
            HasDraggedOffCard(m_HeldStart, point, m_pHeldCard))
        {
            const long slot = GetCardIndex(m_pHeldCard);
            m_pHeldCard = nullptr;
            return slot;
        }
        return -1;
    }
    if (!IsPointInside(point))
        return -1;
    const bool onCards = IsPointInsideCards(point);
    CBaseButton* nearest = onCards ? FindNearestCard(point) : nullptr;
    FanOut();
    if (nearest == nullptr)
        return -1;
    if (!held)
    {
        FocusOnCard(nearest);
        return -1;
    }
    // A press on a card takes it up, focused.
    if (began || nearest == m_pFocusedCard)
    {
        FocusOnCard(nearest);
        if (m_pFocusedCard == nearest)
        {
            m_pHeldCard = nearest;
            m_HeldStart = point;
        }
    }
    return -1;
}

void CardHandHolder::HandleEvent(CRoundStartedEvent* /*event*/)
{
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    CRoundManager* rounds = m_pGamePointers->m_pRoundManager;
    CGameRules* rules = m_pGamePointers->m_pGameRules;
    if (profile == nullptr || rounds == nullptr || rules == nullptr)
        return;
    for (SSlot& slot : m_Slots)
    {
        const SBattleCardQuibSection* quib = slot.card != nullptr ? slot.card->GetQuibSection() : nullptr;
        if (quib != nullptr && slot.face != nullptr)
            slot.face->ShowRoundLock(battle_cards::is_quib_card_round_locked(
                *rules, *rounds, *profile, static_cast<unsigned>(std::max(0, quib->m_iUnlockRound))));
    }
}

void CardHandHolder::HandleEvent(CardHandUnlockedEvent* /*event*/)
{
    CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    for (size_t index = 0; index < kSlots; ++index)
    {
        SSlot& slot = m_Slots[index];
        if (!slot.locked || (profile != nullptr && profile->IsHandCardLocked(static_cast<long>(index))))
            continue;
        slot.locked = false;
        slot.lockSweep = 360.0f;
        slot.unlockTimer = kUnlockSeconds;
    }
}
