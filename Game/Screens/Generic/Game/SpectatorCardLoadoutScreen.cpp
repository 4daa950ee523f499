#include "Game/Screens/Generic/Game/SpectatorCardLoadoutScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Objects/DebugCircle.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Render/RenderTypes.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Objects/Cards/BattleCardRules.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/AbilityButtonScrollerItem.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/HudEffect.h"
#include "Game/Objects/UserInterface/HudEffects.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// The render layer's encodings: a stencil function is its index in the high half and the
// reference in the low byte.
constexpr unsigned kLockStencilNotEqual = 5;
constexpr unsigned kLockStencilEqual = 2;
constexpr unsigned kLockStencilAlways = 7;
constexpr unsigned kLockStencilKeep = 0;
constexpr unsigned kLockStencilReplace = 2;
constexpr unsigned kLockColourAll = 0xFFFFFFFFu;

unsigned LockStencilFunction(unsigned function, unsigned reference)
{
    return (function << 16) | (reference & 0xFFu);
}

const CVec4 kLockDimColour(0.2f, 0.2f, 0.2f, 1.0f);
} // namespace

CSpectatorCardLoadoutScreen::CSpectatorCardLoadoutScreen(CGameSystemPointers* pointers)
    : CSpectatorTowerLoadoutScreen("SpectatorCardLoadoutScreen", pointers), m_pTweens(std::make_unique<CTransitions>())
{
}

CSpectatorCardLoadoutScreen::~CSpectatorCardLoadoutScreen()
{
    if (m_pSequencer != nullptr)
        m_pSequencer->ClearAll();
    m_Root.DeleteChildren();
}

// --- Set-up ---

void CSpectatorCardLoadoutScreen::Init(IScreenData* data)
{
    // 1.-2. Base, the assets, the record, the boxes and the maps' bounds.
    CQuibsBaseScreen::Init(data);
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pTweens.get(), "SpectatorCardLoadoutScreen", m_pEventManager);
    if (!UseAssetsAndData(data, "SpectatorCardLoadoutScreen"))
        return;

    // 3.-4. Each side's hand, abilities and boosts; a match without an opponent shows only the first.
    BuildColumns();

    // 5. Both hands are heard even when only one is shown.
    for (unsigned int side = 0; side < 2; ++side)
    {
        CGameSystemPointers* pointers = GetSidePointers(side);
        CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;
        if (events == nullptr)
            continue;
        if (side == 0)
            CObserver<CCardHandChangedEvent0>::Subscribe(events);
        else
            CObserver<CCardHandChangedEvent1>::Subscribe(events);
    }
}

void CSpectatorCardLoadoutScreen::FillColumn(unsigned int side)
{
    CreateCardHand(side);
    CreateAbilityScroller(side);
    CreateBoostButtons(side);
}

void CSpectatorCardLoadoutScreen::Uninit()
{
    // The cards go with the scene: a report arriving before the screen is destroyed must not
    // reach them.
    CObserver<CCardHandChangedEvent0>::Subscribe(nullptr);
    CObserver<CCardHandChangedEvent1>::Subscribe(nullptr);
    if (m_pSequencer != nullptr)
        m_pSequencer->ClearAll();
    m_Sides = {};
    CSpectatorTowerLoadoutScreen::Uninit();
}

void CSpectatorCardLoadoutScreen::CreateCardHand(unsigned int side)
{
    if (side > 1 || m_pColumn[side] == nullptr || GetSidePointers(side) == nullptr)
        return;
    // 1.-2. Empty queues, and the hand under the column.
    const float d = side == 0 ? 1.0f : -1.0f;
    auto* hand = new CBasePositionableObject();
    hand->SetXY(5.0f * d, 10.0f);
    hand->SetParent(m_pColumn[side]);
    m_Sides[side] = SSide{};
    // 3. The slots.
    for (size_t index = 0; index < kSlots; ++index)
        BuildSlot(side, index, hand);
    m_Sides[side].built = true;
}

void CSpectatorCardLoadoutScreen::BuildSlot(unsigned int side, size_t index, CBasePositionableObject* hand)
{
    CGameSystemPointers* pointers = GetSidePointers(side);
    SSlot& slot = m_Sides[side].slots[index];
    const float d = side == 0 ? 1.0f : -1.0f;
    const CGameProfile* profile = pointers->m_pGameProfile;
    const SBattleCardInfo* card = profile != nullptr ? profile->m_Hand[index] : nullptr;
    if (card == nullptr)
        card = FindCard("0");

    // 1. The slot's node.
    auto* node = new CBasePositionableObject();
    node->SetXY(32.0f * d * static_cast<float>(index), 0.0f);
    node->SetParent(hand);

    // 2. The card.
    const eBattleCardDisplayType type =
        card != nullptr ? CBattleCardDisplayItem::NaturalDisplayType(*card) : eBCDT_Split;
    slot.card = new CBattleCardDisplayItem(pointers, card, type, eBCDS_Mini, true, false);

    // 3. The lock view: the pie marks the stencil, the dimmed copy draws outside it and the card
    // inside it. The reference is the slot's, so neighbouring slots do not mix.
    const unsigned reference = static_cast<unsigned>(index) + 1;
    slot.mask = new CStateObject();
    slot.mask->AddStateBefore(CHANGE_STATE_STENCIL_TEST, 1);
    slot.mask->AddStateBefore(CHANGE_STATE_STENCIL_MASK, 0xFFFFFFFFu);
    slot.mask->AddStateBefore(CHANGE_STATE_STENCIL_FUNC, LockStencilFunction(kLockStencilAlways, reference));
    slot.mask->AddStateBefore(CHANGE_STATE_STENCIL_OP, kLockStencilReplace);
    slot.mask->AddStateBefore(CHANGE_STATE_COLOUR_MASK, 0);
    slot.mask->AddStateAfter(CHANGE_STATE_STENCIL_FUNC, LockStencilFunction(kLockStencilNotEqual, reference));
    slot.mask->AddStateAfter(CHANGE_STATE_STENCIL_OP, kLockStencilKeep);
    slot.mask->AddStateAfter(CHANGE_STATE_STENCIL_MASK, 0);
    slot.mask->AddStateAfter(CHANGE_STATE_COLOUR_MASK, kLockColourAll);
    slot.mask->m_bVisible = false;
    slot.pie = new CDebugCircle(CVec2(), kPieRadius, 0xFFFFFFFFu, 0.0f);
    slot.pie->SetAngle(-90.0f);
    slot.pie->SetParent(slot.mask);
    slot.mask->SetParent(node);

    slot.dimHolder = new CBasePositionableObject();
    slot.dimHolder->m_bVisible = false;
    slot.dimmed = new CBattleCardDisplayItem(pointers, card, type, eBCDS_Mini, true, false);
    slot.dimmed->Dim(true, kLockDimColour);
    slot.dimmed->SetParent(slot.dimHolder);
    slot.dimHolder->SetParent(node);

    auto* inside = new CStateObject();
    inside->AddStateAfter(CHANGE_STATE_STENCIL_FUNC, LockStencilFunction(kLockStencilEqual, reference));
    inside->AddStateAfter(CHANGE_STATE_STENCIL_MASK, 0xFFFFFFFFu);
    inside->SetParent(node);

    slot.card->SetParent(node);

    slot.closing = new CStateObject();
    slot.closing->AddStateAfter(CHANGE_STATE_STENCIL_TEST, 0);
    slot.closing->m_bVisible = false;
    slot.closing->SetParent(node);

    // 4.-5. No reveal yet; the card slides in from below.
    slot.revealTimer = -1.0f;
    slot.slideGroup = NewGroupId();
    const CVec2 at = node->GetXY();
    m_pSequencer->AddPositionChange(slot.slideGroup, node, kSlideSeconds, 0.0f, at + CVec2(0.0f, 80.0f), at,
                                    static_cast<TRANSITION_TYPE>(1), true);
    m_pSequencer->Start(slot.slideGroup, 1.0f, false);
}

int CSpectatorCardLoadoutScreen::NewGroupId()
{
    if (m_pSequencer == nullptr || m_pSequencer->m_iGroupCounter < 0)
        return 10000;
    return ++m_pSequencer->m_iGroupCounter;
}

// --- Hand reports ---

void CSpectatorCardLoadoutScreen::HandleEvent(CCardHandChangedEvent0* event, bool& /*handled*/)
{
    HandleHand(event->m_Side, event->m_Cards, event->m_Locked);
}

void CSpectatorCardLoadoutScreen::HandleEvent(CCardHandChangedEvent1* event, bool& /*handled*/)
{
    HandleHand(event->m_Side, event->m_Cards, event->m_Locked);
}

void CSpectatorCardLoadoutScreen::HandleHand(int side, const std::vector<std::string>& cards,
                                             const std::vector<bool>& locked)
{
    if (cards.size() != kSlots)
    {
        const std::string message =
            StringHelper::Format("Incorrect card count, got %d, expected 5", static_cast<int>(cards.size()));
        BR_ASSERT(false, message.c_str());
        return;
    }
    if (side == 0 || side == 1)
        UpdateCardHand(static_cast<unsigned int>(side), cards, locked);
}

void CSpectatorCardLoadoutScreen::UpdateCardHand(unsigned int side, const std::vector<std::string>& cards,
                                                 const std::vector<bool>& locked)
{
    // A side that shows no hand (no opponent, or after Uninit) has nothing to update.
    if (side > 1 || !m_Sides[side].built)
        return;
    const CGameSystemPointers* pointers = GetSidePointers(side);
    const CGameProfile* profile = pointers != nullptr ? pointers->m_pGameProfile : nullptr;
    const float now = profile != nullptr ? static_cast<float>(profile->m_TimePlayed) : 0.0f;
    const size_t count = std::min(cards.size(), kSlots);
    for (size_t i = 0; i < count; ++i)
    {
        SSlot& slot = m_Sides[side].slots[i];
        const SBattleCardInfo* shown = slot.card != nullptr ? slot.card->GetCard() : nullptr;
        if (shown != nullptr && shown->m_sName == cards[i])
            continue;
        slot.pending.clear();
        // A report without locks (the first deal) locks nothing.
        slot.pending.push_back(SNextCardInfo{cards[i], i < locked.size() && locked[i], now});
    }
}

// --- Per frame ---

void CSpectatorCardLoadoutScreen::Process(const SGameTime& time)
{
    // 1. The scene, the tweens and the sequencer.
    CSpectatorTowerLoadoutScreen::Process(time);
    m_pTweens->ProcessTransitions(time.fDeltaTime);
    if (m_pSequencer != nullptr)
        m_pSequencer->Process(time);

    // 2. Changes whose slot has finished sliding in.
    for (unsigned int side = 0; side < 2; ++side)
    {
        if (!m_Sides[side].built)
            continue;
        for (size_t index = 0; index < kSlots; ++index)
            ApplyPending(side, index);
    }

    // 3. What each card may do now.
    for (unsigned int side = 0; side < 2; ++side)
    {
        if (!m_Sides[side].built)
            continue;
        for (long slot = 0; slot < static_cast<long>(kSlots); ++slot)
            UpdateCardAvailability(side, slot);
    }

    // 4. Released locks: the pie grows for half a second, then the lock view goes.
    for (unsigned int side = 0; side < 2; ++side)
    {
        if (!m_Sides[side].built)
            continue;
        for (size_t index = 0; index < kSlots; ++index)
        {
            SSlot& slot = m_Sides[side].slots[index];
            if (slot.revealTimer <= 0.0f)
                continue;
            slot.revealTimer -= time.fDeltaTime;
            UpdateCardLockTimer(side, static_cast<long>(index), std::clamp(slot.revealTimer * 2.0f, 0.0f, 1.0f));
            if (slot.revealTimer <= 0.0f)
                SetCardLocked(side, static_cast<long>(index), false);
        }
    }
}

void CSpectatorCardLoadoutScreen::ApplyPending(unsigned int side, size_t index)
{
    SSlot& slot = m_Sides[side].slots[index];
    if (slot.pending.empty() || m_pSequencer->GetGroupIsActive(slot.slideGroup))
        return;
    const SNextCardInfo next = slot.pending.front();
    slot.pending.pop_front();
    const SBattleCardInfo* card = FindCard(next.card);
    if (card == nullptr)
    {
        LOG_ERROR("SpectatorCardLoadoutScreen: the hand names the unknown card \"%s\"; the slot keeps its card",
                  next.card.c_str());
        return;
    }

    // 1. A smoke puff for a trashed slot, a burst for a played one.
    const CVec2 at = slot.card->GetXYConcat();
    const NHud::HudEffect effect = next.locked ? NHud::CreateSmokeEffect(at, m_pTransitions, m_pTextureManager)
                                               : NHud::CreateCardPlaceBurst(at, m_pTransitions, m_pTextureManager);
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<NHud::CAddHudEffectEvent>(effect));

    // 2.-3. The new card slides in.
    const eBattleCardDisplayType type = CBattleCardDisplayItem::NaturalDisplayType(*card);
    slot.card->ChangeDisplay(*card, type, eBCDS_Mini);
    slot.dimmed->ChangeDisplay(*card, type, eBCDS_Mini);
    slot.dimmed->Dim(true, kLockDimColour);
    m_pSequencer->Start(slot.slideGroup, 1.0f, false);

    // 4. A lock of no length has nothing to show: the pie would sweep over zero seconds.
    const float lockSeconds = GetLockSeconds(side);
    SetCardLocked(side, static_cast<long>(index), next.locked && lockSeconds > 0.0f);
    slot.pie->SetScale(1.0f, 1.0f);
    slot.pie->m_fSweep = 360.0f;
    slot.pie->m_bVerticesDirty = true;
    slot.revealTimer = -1.0f;

    // 5. The watched side's game holds the slot until the lock ends, flagged or not.
    CGameSystemPointers* pointers = GetSidePointers(side);
    if (pointers != nullptr && pointers->m_pGameProfile != nullptr)
        pointers->m_pGameProfile->LockHandCard(static_cast<long>(index),
                                               static_cast<double>(next.reportTime) + lockSeconds);
}

float CSpectatorCardLoadoutScreen::GetLockSeconds(unsigned int side) const
{
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules == nullptr && GetSidePointers(side) != nullptr)
        rules = GetSidePointers(side)->m_pGameRules;
    if (rules == nullptr)
        return 0.0f;
    const float seconds = rules->GetInfo().CardTrashLockDurationSecs;
    return std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

const SBattleCardInfo* CSpectatorCardLoadoutScreen::FindCard(const std::string& id) const
{
    CBattleCardDataList* list = m_pGamePointers != nullptr ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (list == nullptr || id.empty())
        return nullptr;
    return list->GetInfo(id, false);
}

void CSpectatorCardLoadoutScreen::UpdateCardAvailability(unsigned int side, long index)
{
    SSlot* slot = FindSlot(side, index);
    CGameSystemPointers* pointers = GetSidePointers(side);
    if (slot == nullptr || slot->card == nullptr || slot->card->GetCard() == nullptr || pointers == nullptr)
        return;
    CGameProfile* profile = pointers->m_pGameProfile;
    CGameRules* rules = pointers->m_pGameRules;
    CRoundManager* rounds = pointers->m_pRoundManager;
    if (profile == nullptr || rules == nullptr || rounds == nullptr)
        return;
    const SBattleCardInfo& card = *slot->card->GetCard();
    const SBattleCardQuibSection* quib = card.GetQuibSection();
    const bool roundLocked =
        quib != nullptr && battle_cards::is_quib_card_round_locked(
                               *rules, *rounds, *profile, static_cast<unsigned>(std::max(0, quib->m_iUnlockRound)));

    if (profile->IsHandCardLocked(index))
    {
        if (quib != nullptr)
        {
            slot->card->ShowRoundLock(roundLocked);
            slot->card->ShowCantAfford(false, eBCDP_Quib);
        }
        slot->card->ShowCantAfford(false, eBCDP_Tower);
        slot->card->ShowCantAfford(false, eBCDP_Power);
        // The profile answers 0 for a lock of no length, so the sweep never divides by it.
        const double remaining = profile->GetHandCardLockedTimeRemaining(index);
        const float sweep = std::trunc(360.0f * (1.0f - static_cast<float>(remaining)));
        if (sweep != slot->pie->m_fSweep)
        {
            slot->pie->m_fSweep = sweep;
            slot->pie->m_bVerticesDirty = true;
        }
        if (remaining <= 0.0)
        {
            profile->UnlockHandCard(index);
            slot->revealTimer = kRevealSeconds;
        }
        return;
    }

    if (quib != nullptr)
    {
        const CGameSystemPointers* other = GetSidePointers(1 - side);
        const CRoundManager* opponent = other != nullptr ? other->m_pRoundManager : nullptr;
        slot->card->ShowRoundLock(roundLocked);
        const bool playable =
            opponent != nullptr && battle_cards::can_use_quib_card(card, *rounds, *opponent, *profile, *rules);
        slot->card->ShowCantAfford(!roundLocked && !playable, eBCDP_Quib);
    }
    CPlayerProfileV1* player = pointers->m_pPlayerProfile;
    if (player == nullptr)
        return;
    if (const SBattleCardTowerSection* tower = card.GetTowerSection())
    {
        const STowerInfo* info =
            pointers->m_pTowerFactory != nullptr ? pointers->m_pTowerFactory->GetTowerInfo(tower->m_uType) : nullptr;
        const bool usable =
            info != nullptr && battle_cards::can_use_tower_card(card, *profile, *player, *rules, *rounds, *info);
        slot->card->ShowCantAfford(!usable, eBCDP_Tower);
    }
    if (card.GetPowerSection() != nullptr)
        slot->card->ShowCantAfford(!battle_cards::can_use_power_card(card, *profile, *player, *rules, *rounds),
                                   eBCDP_Power);
}

void CSpectatorCardLoadoutScreen::UpdateCardLockTimer(unsigned int side, long index, float t)
{
    SSlot* slot = FindSlot(side, index);
    if (slot == nullptr || slot->pie == nullptr)
        return;
    const float scale = 3.0f + (1.0f - 3.0f) * t * t;
    slot->pie->SetScale(scale, scale);
}

void CSpectatorCardLoadoutScreen::SetCardLocked(unsigned int side, long index, bool locked)
{
    SSlot* slot = FindSlot(side, index);
    if (slot == nullptr || slot->mask == nullptr)
        return;
    slot->mask->m_bVisible = locked;
    slot->closing->m_bVisible = locked;
    slot->dimHolder->m_bVisible = locked;
    if (!locked)
        slot->revealTimer = -1.0f;
}

// --- The abilities and boosts ---

CDynamicScroller* CSpectatorCardLoadoutScreen::CreateAbilityScroller(unsigned int side)
{
    CGameSystemPointers* pointers = GetSidePointers(side);
    if (side > 1 || m_pColumn[side] == nullptr || pointers == nullptr || pointers->m_pGameProfile == nullptr)
        return nullptr;

    // The loadout as it is; this row scrolls by touch and reports drag-offs.
    const std::vector<std::string> list = pointers->m_pGameProfile->m_Towers;
    CDynamicScroller* row = MakeRow(side, list.size(), CVec2(0.0f, 30.0f));
    row->m_bDragScrolls = true;
    row->m_bDragOffDetection = true;

    const char* iconFile = CTowerSelectionScreen::kAbilityIconFile;
    const CTowerSelectionScreen::tAbilityIcons icons =
        CTowerSelectionScreen::ParseAbilityIcons(ReadAsset(iconFile), iconFile);
    const std::shared_ptr<CFont> font = GetFont();
    CWeaponFactory* weapons = m_pGamePointers != nullptr ? m_pGamePointers->m_pWeaponFactory : nullptr;
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    const float towerStep = m_pTowerBox != nullptr ? m_pTowerBox->fW * 1.45f : 0.0f;
    const float farmerStep = m_pFarmerBox != nullptr ? m_pFarmerBox->fW * 1.45f : 0.0f;
    for (const std::string& tower : list)
    {
        auto* holder = new CAbilityButtonScrollerItem();
        holder->SetScale(0.9f, 0.9f);
        row->AddItem(holder);
        const auto found = icons.find(tower);
        if (found == icons.end())
            continue;
        const std::vector<CTowerSelectionScreen::SAbilityIconEntry>& entries = found->second;
        for (size_t j = 0; j < entries.size(); ++j)
        {
            const CTowerSelectionScreen::SAbilityIconEntry& entry = entries[j];
            const float at = static_cast<float>(j);
            if (entry.isTower)
            {
                if (std::find(list.begin(), list.end(), entry.type) == list.end())
                    continue;
                // The farmer-type tower takes the place of its tower's abilities.
                if (holder != nullptr)
                {
                    row->DeleteItem(holder);
                    holder = nullptr;
                }
                CTowerSelectionButtons* button = MakeFarmerTile(pointers, towers, entry.type, entry.icon, tower, font);
                button->SetXY(std::round(at * farmerStep), 0.0f);
                row->AddItem(button);
                continue;
            }
            if (holder == nullptr)
                continue;
            CAbilityButton* button = AddAbilityButton(holder, pointers, weapons, entry.type, entry.icon, font);
            button->SetXY(std::round(at * towerStep), 0.0f);
        }
    }

    const float count = static_cast<float>(row->GetItemCount());
    const float half = RowStep() / 2.0f * RowScale();
    row->SetX(side == 0 ? half * count : -half * count);
    row->SetIncrementalScroll(0.0f);
    return row;
}

CBasePositionableObject* CSpectatorCardLoadoutScreen::CreateBoostButtons(unsigned int side)
{
    CBasePositionableObject* container = NewPowerContainer(side);
    if (container == nullptr)
        return nullptr;
    const float containerScale = IsTablet() ? 0.72f : 0.6f;
    container->SetScale(containerScale, containerScale);
    FillPowerButtons(side, container, false);
    return container;
}

// --- Queries ---

CSpectatorCardLoadoutScreen::SSlot* CSpectatorCardLoadoutScreen::FindSlot(unsigned int side, long slot)
{
    if (side > 1 || slot < 0 || static_cast<size_t>(slot) >= kSlots || !m_Sides[side].built)
        return nullptr;
    return &m_Sides[side].slots[static_cast<size_t>(slot)];
}

const CSpectatorCardLoadoutScreen::SSlot* CSpectatorCardLoadoutScreen::FindSlot(unsigned int side, long slot) const
{
    return const_cast<CSpectatorCardLoadoutScreen*>(this)->FindSlot(side, slot);
}

CBattleCardDisplayItem* CSpectatorCardLoadoutScreen::GetCard(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr ? found->card : nullptr;
}

CBattleCardDisplayItem* CSpectatorCardLoadoutScreen::GetDimmedCard(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr ? found->dimmed : nullptr;
}

bool CSpectatorCardLoadoutScreen::IsLockShown(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr && found->mask != nullptr && found->mask->m_bVisible && found->dimHolder->m_bVisible;
}

CDebugCircle* CSpectatorCardLoadoutScreen::GetPie(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr ? found->pie : nullptr;
}

float CSpectatorCardLoadoutScreen::GetRevealTimer(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr ? found->revealTimer : -1.0f;
}

size_t CSpectatorCardLoadoutScreen::GetPendingCount(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr ? found->pending.size() : 0;
}

bool CSpectatorCardLoadoutScreen::IsSlideRunning(unsigned int side, long slot) const
{
    const SSlot* found = FindSlot(side, slot);
    return found != nullptr && m_pSequencer != nullptr && m_pSequencer->GetGroupIsActive(found->slideGroup);
}

namespace
{
const CScreenRegistration kSpectatorCardLoadoutScreenRegistration("SpectatorCardLoadoutScreen",
                                                                  MakeScreen<CSpectatorCardLoadoutScreen>);
} // namespace
