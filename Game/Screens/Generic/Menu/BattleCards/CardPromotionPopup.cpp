#include "Game/Screens/Generic/Menu/BattleCards/CardPromotionPopup.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardAnimator.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/ProgressBar.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Screens.h"

using namespace CardPopupParts;

namespace
{
constexpr const char* kSmallFont = "vudadure_20";
constexpr const char* kSlotLabelFont = "vudadure_24_black_stroke";
constexpr const char* kPriceFont = "vudadure_30_yellow_grey_stroke";
constexpr float kWaitLimitSeconds = 30.0f;
const char* const kUnlockedText = "Unlocked!\n\nFind in your\ncollection!";
} // namespace

CardPromotionPopup::CardPromotionPopup(CGameSystemPointers* pointers) : CPopupScreenBase("CardPromotionPopup", pointers)
{
    // Modal: its presses must not reach the screens beneath.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 230.0f;
}

CardPromotionPopup::~CardPromotionPopup() = default;

CBaseButton* CardPromotionPopup::GetViewAllButton() const
{
    return m_viewAllButton;
}

std::vector<float> CardPromotionPopup::SlotPositions(int cards, bool mystery)
{
    std::vector<float> positions;
    float x = static_cast<float>(cards - (mystery ? 0 : 1)) * 120.0f * -0.5f;
    for (int i = 0; i < cards + (mystery ? 1 : 0); ++i)
    {
        positions.push_back(x);
        x += 120.0f;
    }
    return positions;
}

std::array<const SBattleCardInfo*, 3> CardPromotionPopup::GetCards() const
{
    return {SlotCard(0), SlotCard(1), SlotCard(2)};
}

const SBattleCardInfo* CardPromotionPopup::SlotCard(size_t slot) const
{
    return slot < m_cardNames.size() ? FindCardByName(m_pGamePointers, m_cardNames[slot]) : nullptr;
}

const char* CardPromotionPopup::ProductIdOf(const SBattleCardInfo& card) const
{
    const SKesh5Product* row = FindProductByName(card.m_sProductID);
    return row != nullptr ? row->platformId : nullptr;
}

void CardPromotionPopup::Init(IScreenData* data)
{
    // 1. The base; without server time there is no week to show.
    CPopupScreenBase::Init(data);
    const bool timeKnown = BRManager::IsServerTimeAvailable();
    if (!timeKnown && m_pScreenManager)
        m_pScreenManager->Unload(this);

    // 2. Sheets and fonts.
    for (const char* sheet :
         {"battle_cards", "power_cards", "in_game_hud", "card_vornix_quibs", "championship", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {"vudadure_44", kSlotLabelFont, kSmallFont, kPriceFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    // The menu opens the popup without the deck editor, whose shaders the cards of the week use.
    CBattleCardDisplayItem::RegisterColourizeShaders();

    // 3. The three weeks.
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    const int64_t now = BRManager::GetTimeMS();
    if (cards != nullptr)
    {
        m_mystery = cards->GetNextSpotlightCardIsMystery(now);
        const std::array<const SBattleCardInfo*, 3> weeks = {cards->GetPreviousSpotlightCard(now),
                                                             cards->GetSpotlightCard(now),
                                                             m_mystery ? nullptr : cards->GetNextSpotlightCard(now)};
        for (size_t i = 0; i < weeks.size(); ++i)
            m_cardNames[i] = weeks[i] != nullptr ? weeks[i]->m_sName : std::string();
    }
    const std::array<const SBattleCardInfo*, 3> shown = GetCards();
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());

    // 4. The title between its two icons.
    CTextObject* title =
        Text(m_pGamePointers, "vudadure_44", "CARD OF THE WEEK", m_pRoot.get(), CVec2(0.0f, -h * 0.5f + 20.0f));
    const float halfTitle = title->GetHalfSize().x * title->GetScale().x;
    Sprite(m_pGamePointers, "lobby_screen", "icon_veteran", m_pRoot.get(), CVec2(-halfTitle - 25.0f, title->GetY()));
    Sprite(m_pGamePointers, "lobby_screen", "icon_cotw", m_pRoot.get(), CVec2(halfTitle + 25.0f, title->GetY()));

    // 5. The slots.
    const int count = static_cast<int>(
        std::count_if(shown.begin(), shown.end(), [](const SBattleCardInfo* card) { return card != nullptr; }));
    const std::vector<float> xs = SlotPositions(count, m_mystery);
    struct SSlotLook
    {
        const char* label;
        CVec2 offset;
        float scale;
    };
    const SSlotLook looks[3] = {
        {"Last Week", CVec2(), 0.9f}, {"", CVec2(0.0f, -5.0f), 1.1f}, {"Next Week", CVec2(), 0.9f}};
    size_t next = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (shown[static_cast<size_t>(i)] != nullptr && next < xs.size())
        {
            m_elements[static_cast<size_t>(i)].x = xs[next];
            CreateCardDisplay(*shown[static_cast<size_t>(i)], looks[i].label, CVec2(xs[next], 20.0f), looks[i].offset,
                              looks[i].scale, StringHelper::Format("Buy%i", i),
                              StringHelper::Format("ShowCardInfoScreen%i", i), i != 2, i == 1,
                              m_elements[static_cast<size_t>(i)]);
            ++next;
        }
        if (i == 1 && m_mystery && next < xs.size())
        {
            m_mysteryX = xs[next];
            CreateMysteryCardDisplay("Next Week", CVec2(xs[next], 20.0f), CVec2(), 0.9f);
            ++next;
        }
    }

    // 6. The time left of this week's event.
    if (shown[1] != nullptr)
    {
        GlowGroup(m_pGamePointers, "cotw_time_remaining_glow.json", m_pRoot.get(), CVec2(0.0f, -h * 0.5f + 55.0f));
        m_countdownText = Text(m_pGamePointers, kSlotLabelFont, "", m_pRoot.get(), CVec2(0.0f, -h * 0.5f + 55.0f));
        if (timeKnown)
        {
            const CSpecialEvents* events = CSpecialEvents::Get();
            const CSpecialEvents::SpecialEvent* active =
                events != nullptr
                    ? events->FindActiveSpecialEvent("keshb_battleCardSpotlight", static_cast<uint64_t>(now))
                    : nullptr;
            m_spotlightEnd = active != nullptr ? active->end : 0;
        }
    }

    // 7. "Back"; 8. "ViewAll" unless the deck editor opened the popup.
    CFlashingButton* back = FlashingButton(m_pGamePointers, this, "Back", kMainMenuFolder, "back_button_round.json",
                                           m_pRoot.get(), CVec2());
    back->SetXY(back->GetHalfSize().x * back->GetScale().x + 3.0f - w * 0.5f,
                h * 0.5f - 3.0f - back->GetHalfSize().y * back->GetScale().y);
    m_backButton = back;
    CBaseScreen* parent = GetParent();
    const bool fromEditor = parent != nullptr && (parent->GetName() == "BattleCardDeckScreen" ||
                                                  parent->GetScreenRecursive("BattleCardDeckScreen") != nullptr);
    if (!fromEditor)
    {
        CFlashingButton* viewAll = FlashingButton(m_pGamePointers, this, "ViewAll", kMainMenuFolder,
                                                  "deck_button_round.json", m_pRoot.get(), CVec2());
        viewAll->SetXY(w * 0.5f - 3.0f - viewAll->GetHalfSize().x * viewAll->GetScale().x,
                       h * 0.5f - 3.0f - viewAll->GetHalfSize().y * viewAll->GetScale().y);
        m_viewAllButton = viewAll;
    }

    // 9. The wait overlay; the store and events.
    m_waitRoot = WaitOverlay(m_pGamePointers, m_pRoot.get(), CVec2());
    if (m_pStoreInterface)
        m_pStoreInterface->AddDelegate(this);
    CObserver<CClubPurchased>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
}

void CardPromotionPopup::CreateCardDisplay(const SBattleCardInfo& card, const std::string& label, CVec2 position,
                                           CVec2 cardOffset, float scale, const std::string& buyName,
                                           const std::string& infoName, bool showsProgress, bool isCurrent,
                                           SCardUnlockElements& elements)
{
    // 1. What the slot knows.
    const std::string room = CBattleCardDataList::GetCardUnlockRoomDisplayName(card);
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const bool unlocked = profile != nullptr && profile->IsCardUnlocked(card);
    const bool club = profile != nullptr && profile->HasCurrentClubRoomMembership();
    elements.isCurrent = isCurrent;
    elements.isUnlocked = unlocked;

    // 2. to 4. The group, its label and the card.
    auto* group = new CBasePositionableObject();
    group->SetXY(position);
    group->SetParent(m_pRoot.get());
    Text(m_pGamePointers, kSlotLabelFont, label, group, CVec2(0.0f, -100.0f));
    if (isCurrent)
        GlowGroup(m_pGamePointers, "unlock_card_glow.json", group, cardOffset + CVec2(0.0f, -30.0f))
            ->SetScale(scale, scale);
    CBattleCardDisplayItem* shown = Card(m_pGamePointers, &card, eBCDS_Full, group, cardOffset + CVec2(0.0f, -30.0f));
    shown->SetScale(scale, scale);
    elements.animator = std::make_unique<CBattleCardAnimator>(m_pTransitions);
    elements.animator->SetCard(shown);

    // 5. and 6. The unlock information.
    const float t = isCurrent || !showsProgress ? 1.1f : 0.9f;
    elements.infoPopper =
        new CPoppingObject(m_pGamePointers, POPPED_IN, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
    elements.infoPopper->SetXY(0.0f, isCurrent ? 60.0f : 53.0f);
    elements.infoPopper->SetParent(group);
    const auto line = [&](const std::string& text, CVec2 at)
    {
        CTextObject* node = Text(m_pGamePointers, kSmallFont, text, elements.infoPopper, at);
        node->SetScale(t, t);
        return node;
    };

    // 7. Unlocked: nothing else.
    if (unlocked)
    {
        elements.infoText = line(kUnlockedText, CVec2());
    }
    else if (showsProgress)
    {
        // 8. Last and this week: the wins.
        const int required = CBattleCardDataList::GetCardRequiredWins(card, isCurrent);
        const int bonus = CBattleCardDataList::GetCardBonusWins(card, isCurrent, club);
        const int64_t progress = profile != nullptr ? profile->GetCardUnlockProgress(card) : 0;
        const int count = static_cast<int>(std::min<int64_t>(required, progress + bonus));
        if (isCurrent)
            elements.infoText = line("Unlocks with", CVec2(0.0f, -16.0f));
        CCompoundSprite* background = Layout(m_pGamePointers, kCardsFolder, "small_progress_bar_empty.json", nullptr);
        CCompoundSprite* fill = Layout(m_pGamePointers, kCardsFolder, "small_progress_bar_full.json", nullptr);
        elements.progressBar =
            new CProgressBar(background->GetWH(), background, PROGRESS_BAR_CLIPPED, fill, PROGRESS_BAR_HORIZONTAL);
        elements.progressBar->SetY(-5.0f);
        elements.progressBar->SetParent(elements.infoPopper);
        if (required > 0)
            elements.progressBar->SetProgress(
                std::clamp(static_cast<float>(count) / static_cast<float>(required), 0.0f, 1.0f));
        if (isCurrent)
        {
            CStateObject* glow = GlowGroup(m_pGamePointers, "large_progress_bar_glow.json", nullptr);
            glow->SetScale(0.43f, 0.43f);
            glow->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
            elements.progressBar->AddForeground(PROGRESS_BAR_CLIPPED, glow);
        }
        Sprite(m_pGamePointers, "battle_cards", "small_fill_bar_quib_padlock", elements.progressBar,
               CVec2(elements.progressBar->GetHalfSize().x * elements.progressBar->GetScale().x, 0.0f));
        elements.fractionText = line(StringHelper::Format("%d/%d", count, required), CVec2(0.0f, 4.0f));
        CTextObject* wins = line(StringHelper::Format("%s Wins", room.c_str()), CVec2(0.0f, 14.0f));
        if (!isCurrent)
        {
            // Last week's card: the club's head start.
            wins->SetY(-16.0f);
            m_clubButton = FlashingButton(m_pGamePointers, this, "Club", kCardsFolder, "club_head_start_button.json",
                                          elements.infoPopper, CVec2(0.0f, 22.0f));
            Text(m_pGamePointers, kPriceFont, "Club: 50% Head Start!", m_clubButton, CVec2(0.0f, -3.0f))
                ->SetScale(0.55f, 0.55f);
            m_clubBanner = Sprite(m_pGamePointers, "battle_cards", "club_head_start_banner", elements.infoPopper,
                                  CVec2(0.0f, 20.0f));
            m_clubBanner->SetScale(0.6f, 0.6f);
            SetClubStatus(club);
        }
    }
    else
    {
        // 9. Next week.
        elements.infoText = line("Early access\nGet it now!", CVec2());
    }

    // 10. Early access in the store.
    if (!unlocked)
    {
        const char* productId = ProductIdOf(card);
        const SProductInfo* product = productId != nullptr && m_pStoreInterface != nullptr
                                          ? m_pStoreInterface->GetProductInfo(productId)
                                          : nullptr;
        if (product != nullptr)
        {
            elements.buyPopper =
                new CPoppingObject(m_pGamePointers, POPPED_IN, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
            elements.buyPopper->SetXY(0.0f, 105.0f);
            elements.buyPopper->SetParent(group);
            CSpriteButton* buy = SpriteButton(m_pGamePointers, this, buyName, "lobby_screen", "cotw_button",
                                              elements.buyPopper, CVec2());
            elements.buyText = Text(m_pGamePointers, kSmallFont, showsProgress ? "or unlock now" : "early access", buy,
                                    CVec2(0.0f, -10.0f));
            elements.buyText->SetScale(0.8f, 0.8f);
            Text(m_pGamePointers, kPriceFont, product->m_sPrice, buy, CVec2());
        }
    }

    // 11. The information button.
    if (!card.m_sDescription.empty())
    {
        CSpriteButton* info = SpriteButton(m_pGamePointers, this, infoName, "lobby_screen", "white_info_icon", group,
                                           isCurrent ? CVec2(60.0f, -90.0f) : CVec2(50.0f, -75.0f));
        if (!isCurrent)
            info->SetScale(0.8f, 0.8f);
    }
}

void CardPromotionPopup::CreateMysteryCardDisplay(const std::string& label, CVec2 position, CVec2 cardOffset,
                                                  float scale)
{
    auto* group = new CBasePositionableObject();
    group->SetXY(position);
    group->SetParent(m_pRoot.get());
    Text(m_pGamePointers, kSlotLabelFont, label, group, CVec2(0.0f, -100.0f));
    Card(m_pGamePointers, nullptr, eBCDS_Full, group, cardOffset + CVec2(0.0f, -30.0f), true)->SetScale(scale, scale);
    Text(m_pGamePointers, kSmallFont, "Its a mystery!", group, CVec2(0.0f, 39.0f))->SetScale(scale, scale);
}

void CardPromotionPopup::SetClubStatus(bool isClubMember)
{
    // 1. The offer or the banner.
    if (m_clubButton != nullptr)
    {
        if (isClubMember)
            m_clubButton->SetInvisibleAndDisabled();
        else
            m_clubButton->SetVisibleAndEnabled();
    }
    if (m_clubBanner != nullptr)
        m_clubBanner->m_bVisible = isClubMember;
    // 2. Last week's figures with the head start.
    CBattleCardDataList* cards = m_pGamePointers ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    const SBattleCardInfo* last = cards != nullptr ? cards->GetPreviousSpotlightCard(BRManager::GetTimeMS()) : nullptr;
    if (!isClubMember || last == nullptr)
        return;
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const int required = CBattleCardDataList::GetCardRequiredWins(*last, false);
    const int bonus = CBattleCardDataList::GetCardBonusWins(*last, false, true);
    const int64_t progress = profile != nullptr ? profile->GetCardUnlockProgress(*last) : 0;
    const int shown = static_cast<int>(std::min<int64_t>(required, progress + bonus));
    SCardUnlockElements& slot = m_elements[0];
    if (slot.progressBar != nullptr)
    {
        if (required > 0)
            slot.progressBar->SetProgress(
                std::clamp(static_cast<float>(shown) / static_cast<float>(required), 0.0f, 1.0f));
        if (m_clubFill != nullptr)
        {
            m_clubFill->DeleteChildren();
            delete m_clubFill;
        }
        m_clubFill = Sprite(m_pGamePointers, "battle_cards", "small_fill_bar_full_club", slot.progressBar,
                            CVec2(-slot.progressBar->GetHalfSize().x * slot.progressBar->GetScale().x, 0.0f));
        m_clubFill->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    }
    if (slot.fractionText != nullptr)
        slot.fractionText->SetText(StringHelper::Format("%d/%d", shown, required));
}

void CardPromotionPopup::Uninit()
{
    CObserver<CClubPurchased>::Unsubscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Unsubscribe(m_pEventManager);
    for (SCardUnlockElements& slot : m_elements)
    {
        if (slot.fillTransition != -1 && m_pTransitions)
            m_pTransitions->DeleteTransition(slot.fillTransition);
        slot.fillTransition = -1;
        if (slot.animator)
            slot.animator->SetCard(nullptr);
        slot.animator.reset();
    }
    CPopupScreenBase::Uninit();
    if (m_pStoreInterface)
        m_pStoreInterface->RemoveDelegate(this);
    m_pendingButton = nullptr;
}

void CardPromotionPopup::HideWait()
{
    if (m_waitRoot != nullptr)
        m_waitRoot->m_bVisible = false;
}

void CardPromotionPopup::Process(const SGameTime& time)
{
    // 1. The base and the scene.
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    // 2. A flashing button acts after its flash.
    if (CBaseButton* button = TakeButtonAfterFlash(m_pendingButton))
        HandleButton(*button);
    // 3. A purchase the store never answers.
    if (m_waitRoot != nullptr && m_waitRoot->m_bVisible)
    {
        m_waitTime += time.fDeltaTime;
        if (m_waitTime >= kWaitLimitSeconds)
        {
            LOG_ERROR("CardPromotionPopup::Process() purchase timed out");
            HideWait();
        }
    }
    // 4. The time left.
    if (m_countdownText != nullptr)
    {
        if (!BRManager::IsServerTimeAvailable())
            m_countdownText->SetText("");
        else
        {
            const auto now = static_cast<uint64_t>(BRManager::GetTimeMS());
            const int remaining = m_spotlightEnd < now ? 0 : static_cast<int>((m_spotlightEnd - now) / 1000);
            m_countdownText->SetText(m_pLoc != nullptr ? m_pLoc->GetDurationDisplayFull(remaining, true, 2)
                                                       : StringHelper::Format("%ds", remaining));
        }
    }
    // 5. A card that became the player's is celebrated.
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    for (size_t i = 0; i < 3; ++i)
    {
        SCardUnlockElements& slot = m_elements[i];
        const SBattleCardInfo* card = SlotCard(i);
        const bool unlockedNow = card != nullptr && profile != nullptr && profile->IsCardUnlocked(*card);
        if (card != nullptr && unlockedNow != slot.isUnlocked && slot.animator)
        {
            slot.isUnlocked = unlockedNow;
            if (m_pTransitions)
                slot.fillTransition = m_pTransitions->CreateTransition(
                    slot.progressBar != nullptr ? slot.progressBar->GetProgress() : 0.0f, 1.0f, 1.0f,
                    TRANSITION_QUAD_IN_OUT, 0, true);
            if (slot.buyPopper != nullptr)
                slot.buyPopper->PopOut(0.0f);
            CBasePositionableObject* node = slot.animator->GetCard();
            const CVec2 s = node != nullptr ? node->GetScale() : CVec2(1.0f, 1.0f);
            const CVec2 p = node != nullptr ? node->GetXY() : CVec2();
            const auto step = [this, &slot](eBattleCardTransform transform, CVec2 from, CVec2 to, float seconds,
                                            TRANSITION_TYPE easing)
            {
                SBattleCardAnimation animation;
                animation.transform = transform;
                animation.from = from;
                animation.to = to;
                animation.transitionId =
                    m_pTransitions ? m_pTransitions->CreateTransition(0.0f, 1.0f, seconds, easing, 0, true) : -1;
                slot.animator->AddCustomAnimation(animation);
            };
            step(eBCT_Scale, s, s * 1.5f, 0.3f, TRANSITION_QUAD_OUT);
            step(eBCT_Position, p, p + CVec2(0.0f, -10.0f), 0.3f, TRANSITION_QUAD_OUT);
            step(eBCT_Scale, s * 1.5f, s, 0.2f, TRANSITION_QUAD_IN);
            step(eBCT_Position, p + CVec2(0.0f, -10.0f), p, 0.2f, TRANSITION_QUAD_IN);
        }
        if (slot.animator)
            slot.animator->Process();
        if (slot.fillTransition == -1 || m_pTransitions == nullptr)
            continue;
        if (slot.progressBar != nullptr)
            slot.progressBar->SetProgress(std::clamp(m_pTransitions->GetCurrentValue(slot.fillTransition), 0.0f, 1.0f));
        if (!m_pTransitions->IsEnded(slot.fillTransition))
            continue;
        m_pTransitions->DeleteTransition(slot.fillTransition);
        slot.fillTransition = -1;
        if (slot.infoPopper != nullptr)
        {
            slot.infoPopper->PopOut(0.0f);
            auto* unlockedPopper =
                new CPoppingObject(m_pGamePointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, 0.2f);
            unlockedPopper->SetXY(slot.infoPopper->GetXY());
            unlockedPopper->SetParent(slot.infoPopper->GetParent());
            slot.infoText = Text(m_pGamePointers, kSmallFont, kUnlockedText, unlockedPopper, CVec2());
            unlockedPopper->PopIn(0.0f);
        }
        if (CBasePositionableObject* node = slot.animator ? slot.animator->GetCard() : nullptr)
        {
            CCompoundSprite* flare = Layout(m_pGamePointers, kTowersFolder, "purchase_item_flare.json", node);
            flare->SetScale(0.5f, 0.5f);
            if (CAnimationSystem* animation = flare->GetAnimationSystem())
                animation->PlayOnce(true);
        }
        if (card != nullptr && slot.isUnlocked && !card->m_sDescription.empty())
        {
            m_infoData = std::make_unique<CardInformationPopupScreenData>();
            m_infoData->m_card = card;
            m_infoData->m_powerUnlocked = true;
            OpenScreen(m_pGamePointers, this, "CardInformationPopupScreen", m_infoData.get(), -1.0f);
        }
    }
}

void CardPromotionPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pendingButton != nullptr ||
        (m_waitRoot != nullptr && m_waitRoot->m_bVisible))
        return;
    InputAll(time);
}

bool CardPromotionPopup::HandleBackButton()
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pendingButton != nullptr ||
        (m_waitRoot != nullptr && m_waitRoot->m_bVisible))
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CardPromotionPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    RoutePress(button, m_pendingButton, m_pInput, [this](CBaseButton& pressed) { HandleButton(pressed); });
}

void CardPromotionPopup::HandleButton(CBaseButton& button)
{
    const std::string& name = button.GetName();
    CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (name.find("Buy") != std::string::npos)
    {
        const size_t slot = name == "Buy1" ? 1 : name == "Buy2" ? 2 : 0;
        const SBattleCardInfo* card = SlotCard(slot);
        if (card == nullptr || profile == nullptr || m_pStoreInterface == nullptr ||
            m_pStoreInterface->IAPAvailability() != CStoreInterface::kAvailabilityReadyOnline)
            return;
        const char* productId = ProductIdOf(*card);
        if (productId == nullptr)
            return;
        profile->AddAttemptedPurchase(productId);
        m_pStoreInterface->BuyProduct(productId, GetName(), productId);
        if (m_waitRoot != nullptr)
            m_waitRoot->m_bVisible = true;
        m_waitTime = 0.0f;
    }
    else if (name.find("ShowCardInfoScreen") != std::string::npos)
    {
        const size_t slot = name.find('0') != std::string::npos   ? 0
                            : name.find('1') != std::string::npos ? 1
                            : name.find('2') != std::string::npos ? 2
                                                                  : 0;
        const SBattleCardInfo* card = SlotCard(slot);
        if (card == nullptr || card->m_sDescription.empty())
            return;
        m_infoData = std::make_unique<CardInformationPopupScreenData>();
        m_infoData->m_card = card;
        m_infoData->m_powerUnlocked = false;
        OpenScreen(m_pGamePointers, this, "CardInformationPopupScreen", m_infoData.get(), -1.0f);
    }
    else if (name == "ViewAll")
    {
        CBaseScreen* parent = GetParent();
        CBaseScreen* rooms = parent != nullptr ? parent->GetScreenRecursive("RoomSelectScreen") : nullptr;
        if (auto* roomScreen = dynamic_cast<CQuibsBaseScreen*>(rooms))
        {
            CBaseButton deck(m_pInput, "Deck", false);
            SButtonCB click(TOUCH_FLAG_0, BUTTON_STATE_NONE, BUTTON_MODE_CLICK, nullptr);
            roomScreen->ButtonPressed(&deck, click);
        }
        else
            CEventManager::SendEvent(m_pEventManager, std::make_unique<CSimulateMenuButtonPressEvent>("Deck", ""));
        ChangeState(SUBSTATE_HIDING);
    }
    else if (name == "Back")
    {
        ChangeState(SUBSTATE_HIDING);
    }
    else if (name == "Club")
    {
        m_clubData = std::make_unique<SClubJoinPopupData>();
        m_clubData->delegate = this;
        m_clubData->headline = kClubHeadline;
        OpenScreen(m_pGamePointers, this, "ClubJoinPopup", m_clubData.get(), -1.0f);
    }
}

void CardPromotionPopup::HandleEvent(CClubPurchased* /*event*/, bool& /*handled*/)
{
    SetClubStatus(true);
}

void CardPromotionPopup::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());
    if (m_backButton != nullptr)
        m_backButton->SetXY(m_backButton->GetHalfSize().x * m_backButton->GetScale().x + 3.0f - w * 0.5f,
                            h * 0.5f - 3.0f - m_backButton->GetHalfSize().y * m_backButton->GetScale().y);
    if (m_viewAllButton != nullptr)
        m_viewAllButton->SetXY(w * 0.5f - 3.0f - m_viewAllButton->GetHalfSize().x * m_viewAllButton->GetScale().x,
                               h * 0.5f - 3.0f - m_viewAllButton->GetHalfSize().y * m_viewAllButton->GetScale().y);
}

void CardPromotionPopup::TransactionStarted(std::string /*productId*/)
{
    HideWait();
}
void CardPromotionPopup::TransactionCanceled(std::string /*productId*/)
{
    HideWait();
}
void CardPromotionPopup::TransactionFailed(const STransactionFailure& /*failure*/)
{
    HideWait();
}
void CardPromotionPopup::ProductPurchased(std::string /*productId*/)
{
    HideWait();
}
void CardPromotionPopup::RestoreFailed()
{
    HideWait();
}
void CardPromotionPopup::RestoreCompleted()
{
    HideWait();
}
void CardPromotionPopup::VerificationFailed()
{
    HideWait();
}

namespace
{
const CScreenRegistration kCardPromotionPopupRegistration("CardPromotionPopup", MakeScreen<CardPromotionPopup>);
} // namespace
