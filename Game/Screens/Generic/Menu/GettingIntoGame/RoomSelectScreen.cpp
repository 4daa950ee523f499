#include "Game/Screens/Generic/Menu/BattleCards/BattleCardDeckScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomSelectScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/HideTitleEvent.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GlobalGameValues.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/SpriteButtonFromTexture.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/Deck.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/RoomScrollerItem.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/SelectPlayScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Store/TowersShopScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kRoomTextFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kRoomSmallFont = "vudadure_24_black_stroke";
constexpr const char* kRoomNameFont = "vudadure_20_black_stroke";
constexpr float kCardStep = 190.0f;
constexpr const char* kCardLayoutFolder = "Assets/JSON/UILayout/Championship/";
constexpr float kChallengeInset = 6.0f;      // from the face's top edge
constexpr float kChallengeFootInset = 24.0f; // from the face's foot, on the rules
constexpr float kChallengeFootScale = 0.8f;
constexpr float kCloseButtonGap = 6.0f; // between the close button and the top of the card's back
constexpr float kRoomSlideSeconds = 0.3f;
constexpr float kPopperSeconds = 0.2f;
constexpr float kPopperSwapDelay = 0.1f; // the one that comes waits for the one that goes
constexpr float kInfoButtonScale = 1.5f;
constexpr float kRoomRuleIconScale = 0.9f;
constexpr float kRoomRuleIconInset = 25.0f; // from the face's side edges
// The shown population never grows past this, whatever the services or the multiplier say.
constexpr uint64_t kMaxShownPlayers = 999999999;
} // namespace

SMatchMakingScreenData CRoomSelectScreen::s_matchmakingData;
int CRoomSelectScreen::s_iStartingItem = -1;
int CRoomSelectScreen::s_eLastGameMode = 0;
std::map<std::string, uint64_t> CRoomSelectScreen::s_roomPlayers;

void CRoomSelectScreen::ResetForTests()
{
    s_matchmakingData = SMatchMakingScreenData();
    s_iStartingItem = -1;
    s_eLastGameMode = 0;
    s_roomPlayers.clear();
}

// --- Rules of the deck ---

int CRoomSelectScreen::ChooseStartingCard(const std::vector<SCardFacts>& cards, int gameMode,
                                          const std::string& wantedRoom)
{
    const int n = static_cast<int>(cards.size());
    int start = 0;
    if (n == 3 || (gameMode == GM_Assault && n >= 4))
        start = 1;
    else if (gameMode == GM_Assault && n == 2)
        start = 0;
    else
    {
        int lastAffordable = -1;
        int lastAffordableClub = -1;
        for (int i = 0; i < n; ++i)
        {
            if (!cards[i].affordable)
                continue;
            lastAffordable = i;
            if (cards[i].club)
                lastAffordableClub = i;
        }
        int c = lastAffordableClub >= 0 ? lastAffordableClub : (lastAffordable >= 0 ? lastAffordable : 0);
        // The player sees a card further on as something to aim for.
        if (c == n - 1 && c != 0)
            --c;
        if (c == 0 && n > 1)
            c = 1;
        start = c;
    }
    for (int i = 0; i < n; ++i)
    {
        if (!wantedRoom.empty() && cards[i].name == wantedRoom)
            return i;
    }
    return start;
}

bool CRoomSelectScreen::RoomSort(const RoomInfo* a, const RoomInfo* b)
{
    if (a->order != b->order)
        return a->order < b->order;
    return !a->IsClubRoom() && b->IsClubRoom();
}

uint64_t CRoomSelectScreen::GetActivePlayerCount(uint64_t stored, const CRoomDataList& settings, int32_t random)
{
    // 1.-2. The services' figure, scaled; a bad multiplier shows none rather than a wild number.
    const double mult = std::isfinite(settings.m_fActivePlayerMult) && settings.m_fActivePlayerMult > 0.0f
                            ? static_cast<double>(settings.m_fActivePlayerMult)
                            : 0.0;
    const double scaled = std::min(static_cast<double>(stored) * mult, static_cast<double>(kMaxShownPlayers));
    uint64_t n = static_cast<uint64_t>(scaled);

    // 3. A quiet room shows a figure from the configured range.
    if (n < static_cast<uint64_t>(std::max(0, settings.m_iActivePlayerMin)))
    {
        const int lower = std::max(0, settings.m_iActivePlayerMinLowerRange);
        const int upper = std::max(lower, settings.m_iActivePlayerMinUpperRange);
        const int spread = upper - lower;
        n = static_cast<uint64_t>(lower) +
            (spread > 0 ? static_cast<uint64_t>(std::max(0, random)) % static_cast<uint64_t>(spread + 1) : 0);
    }

    // 4. Rounded down to the precision, which is at least 1.
    const uint64_t precision = static_cast<uint64_t>(std::max(1, settings.m_iActivePlayerPrecision));
    n = std::min<uint64_t>(n, kMaxShownPlayers);
    return n / precision * precision;
}

CRoomSelectScreen::eEntryCheck CRoomSelectScreen::CheckEntry(const RoomInfo& room, const SEntryFacts& facts)
{
    if (!facts.online)
        return ENTRY_NOT_CONNECTED;
    if (room.requireAccount && !facts.signedIn)
        return ENTRY_SIGN_IN;
    if (room.IsClubRoom() && !facts.clubMember && !facts.freeClubEntry)
        return ENTRY_CLUB_JOIN;
    if (facts.watchAd)
        return ENTRY_WATCH_AD;
    if (facts.medallions >= room.entryCost || facts.tickets > 0)
    {
        if (room.limitedTime && (facts.now < room.startTime || facts.now >= room.endTime))
            return ENTRY_OUT_OF_TIME;
        return ENTRY_ENTER;
    }
    return ENTRY_STORE;
}

std::string CRoomSelectScreen::GetEntryLabel(const RoomInfo& room, const SEntryFacts& facts)
{
    if (room.IsClubRoom() && !facts.clubMember && !facts.freeClubEntry)
        return "Join Club";
    if (room.entryCost < 1)
        return "Enter Battle!";
    if (facts.tickets > 0)
        return "Use Free\nEntry!";
    return facts.medallions < room.entryCost ? "Get More" : "Entry Cost";
}

bool CRoomSelectScreen::HasRoomHeader(int imageIndex)
{
    return imageIndex < 20 || imageIndex > 22;
}

const SRuleSetInfo* CRoomSelectScreen::RuleSetOf(const RoomInfo& room) const
{
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    return ruleSets != nullptr ? ruleSets->GetInfo(room.ruleSet) : nullptr;
}

std::string CRoomSelectScreen::GetRuleName(const RoomInfo& room) const
{
    const SRuleSetInfo* rules = RuleSetOf(room);
    if (rules == nullptr)
        return std::string();
    if (!rules->DisplayNameFront.empty() || rules->RuleNames.empty())
        return rules->DisplayNameFront;
    const CLoc* loc = m_pGamePointers->m_pLoc;
    return LocText(loc, "LOC_RULENAME_" + rules->RuleNames.front());
}

// --- Screen ---

CRoomSelectScreen::CRoomSelectScreen(CGameSystemPointers* pointers) : CRootedScreen("RoomSelectScreen", pointers) {}

CRoomSelectScreen::~CRoomSelectScreen()
{
    CObserver<CGameStateCheckCompleteEvent>::Subscribe(nullptr);
    CObserver<CSKUFieldUpdatedEvent>::Subscribe(nullptr);
    CObserver<CSKUSettingsProcessed>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    if (m_pTransitions != nullptr && m_iTransition >= 0)
        m_pTransitions->DeleteTransition(m_iTransition);
    m_Root.DeleteChildren();
    if (m_pLoadingPanel != nullptr)
        m_pLoadingPanel->DeleteChildren();
}

void CRoomSelectScreen::Init(IScreenData* data)
{
    // 1.-2. Base; the data of this visit.
    CQuibsBaseScreen::Init(data);
    m_bOffline = !IsOnline();
    if (const auto* matchmaking = dynamic_cast<const SMatchMakingScreenData*>(data))
        s_matchmakingData = *matchmaking;
    else if (const auto* back = dynamic_cast<const SRoomSelectScreenData*>(data))
    {
        s_matchmakingData = back->matchmaking;
        m_bShowNewTowers = back->bShowNewTowers;
    }

    // 3. Events.
    CObserver<CGameStateCheckCompleteEvent>::Subscribe(m_pEventManager);
    CObserver<CSKUFieldUpdatedEvent>::Subscribe(m_pEventManager);
    CObserver<CSKUSettingsProcessed>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);

    // 4. Assets.
    for (const char* font : {"vudadure_36", kRoomTextFont, "vudadure_30_black_stroke", "vudadure_24", kRoomSmallFont,
                             kRoomNameFont, "banner_red_stroke", "info_gold_stroke", "info_white_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen", "championship", "rule_icons", "daily_spin"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 5. The slide.
    if (m_pTransitions != nullptr)
    {
        m_iTransition = m_pTransitions->CreateTransition(0.0f, 1.0f, TRANSITION_STEP_TIME, kRoomSlideSeconds,
                                                         TRANSITION_QUAD_IN_OUT, 0, true);
        m_pTransitions->Pause(m_iTransition);
    }

    // 6. The currency overlay's earn buttons and the menu's title make room.
    if (m_pEventManager != nullptr)
    {
        m_pEventManager->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
        m_pEventManager->SendEvent(std::make_unique<CHideTitleEvent>());
    }

    // 7. The arena's rules, the first time the arenas are visited; the card of the week.
    ShowArenaInfoPopup();
    ShowCardPromotionPopup();

    // 9. The panel of the wait for the settings, hidden until the wait has lasted a while.
    CreateLoadingPanel();
}

void CRoomSelectScreen::CreateLoadingPanel()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float w = static_cast<float>(globals->screenWidth.load());
    const float h = static_cast<float>(globals->screenHeight.load());
    if (m_pLoadingPanel != nullptr)
        m_pLoadingPanel->DeleteChildren();
    m_pLoadingPanel = std::make_unique<CBasePositionableObject>();
    m_pLoadingPanel->SetXY(w * 0.5f, h * 0.5f);
    m_pLoadingPanel->m_bVisible = false;
    CTextObject* text = PopupLayouts::MakeText(CardFont("vudadure_30_black_stroke"), kLoadingRoomsText, CVec2(),
                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pLoadingPanel.get());
    text->SetWrap(w * 0.7f, true);
    const SSpriteInfo* wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->FindSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    if (wheel != nullptr)
    {
        auto* spinner = m_pLoadingPanel->AddChild(std::make_unique<CSpinner>(wheel));
        spinner->SetXY(0.0f, 50.0f);
    }
}

bool CRoomSelectScreen::IsLoadingPanelShown() const
{
    return m_pLoadingPanel != nullptr && m_pLoadingPanel->m_bVisible;
}

bool CRoomSelectScreen::ShowArenaInfoPopup()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (s_matchmakingData.eGameMode != GM_Arena || profile == nullptr ||
        profile->HasSeenScreenHelp("ChampionshipBracketIntro"))
        return false;
    // Seen before it shows, so a crash while it is up does not bring it back every time.
    profile->SetSeenScreenHelp("ChampionshipBracketIntro", true);
    SAlertScreenData data(nullptr, "", kArenaRulesMessage);
    data.backgroundFile = "battle_arena_rules.json";
    OpenScreen(Root(), "AlertScreen", &data, -10.0f);
    return true;
}

void CRoomSelectScreen::Show()
{
    CQuibsBaseScreen::Show();
    // A second show of the same visit finds the rooms built or on their way; ReShow covers returns.
    if (m_bRoomsCreated || m_eState == AwaitSettings)
        return;
    AwaitSettingsOrBuild();
}

void CRoomSelectScreen::AwaitSettingsOrBuild()
{
    // Without the internet, or with nothing on its way, the rooms at hand are all there is.
    if (!IsOnline() || !PollSettings())
    {
        EndSettingsWait();
        return;
    }
    m_fSettingsWait = 0.0f;
    m_eState = AwaitSettings;
}

bool CRoomSelectScreen::PollSettings()
{
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    // Settings that were never set up (no build ids to ask for) have nothing to fetch.
    if (settings == nullptr || settings->GetBuildIDs().empty())
        return false;
    settings->Poll(0);
    // A request refused or answered within the poll leaves nothing to wait for.
    return settings->IsDownloading() || settings->IsPendingDownload();
}

void CRoomSelectScreen::EndSettingsWait()
{
    m_fSettingsWait = 0.0f;
    if (m_pLoadingPanel != nullptr)
        m_pLoadingPanel->m_bVisible = false;
    // A scene left standing while the player was away gives way to one of the fresh rooms.
    if (m_bRoomsCreated)
        DeleteObjects();
    CreateObjects();
    m_eState = Ready;
}

void CRoomSelectScreen::ProcessSettingsWait(float frameTime)
{
    // A close asked for meanwhile is carried out at once: there is nothing on screen to slide.
    if (m_bCloseRequested)
    {
        if (m_pLoadingPanel != nullptr)
            m_pLoadingPanel->m_bVisible = false;
        m_bCloseRequested = false;
        ProcessTransOutEnd();
        return;
    }
    m_fSettingsWait += frameTime;
    if (m_fSettingsWait >= kSettingsPanelDelay && m_pLoadingPanel != nullptr)
        m_pLoadingPanel->m_bVisible = true;
    if (m_fSettingsWait >= kSettingsWaitLimit)
        EndSettingsWait();
}

void CRoomSelectScreen::HandleEvent(CSKUSettingsProcessed* event, bool& /*handled*/)
{
    if (event == nullptr || !event->m_bApplied || m_eState != AwaitSettings)
        return;
    EndSettingsWait();
}

void CRoomSelectScreen::Draw()
{
    m_Root.Draw(true);
    if (IsLoadingPanelShown())
        m_pLoadingPanel->Draw(true);
}

bool CRoomSelectScreen::IsOnline() const
{
    return m_pApp != nullptr && m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

void CRoomSelectScreen::CreateObjects()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float w = static_cast<float>(globals->screenWidth.load());
    const float h = static_cast<float>(globals->screenHeight.load());
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kRoomTextFont) : nullptr;

    // 2. The rooms root and the deck.
    m_pRoomsRoot = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    CreateRoomList(m_pRoomsRoot);

    // 3. The scroll dots under the deck.
    const int dots = GetScrollDotCount(static_cast<int>(m_vCards.size()));
    for (int i = 0; i < dots; ++i)
    {
        CSprite* dot = nullptr;
        const float x = -static_cast<float>(dots - 1) * 10.0f + 20.0f * static_cast<float>(i);
        SetupSprite(&dot, m_pRoomsRoot, CVec2(x, h - 60.0f), "lobby_screen", "scroll_dot", SPRITE_ALIGNMENT_CENTRE,
                    SPRITE_ALIGNMENT_CENTRE);
        if (dot != nullptr)
        {
            dot->SetAlphaf(0.5f, SPRITE_CORNER_ALL);
            m_vScrollDots.push_back(dot);
        }
    }

    // 4. The Back button, anchored to the bottom left.
    m_pLeftGroup = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_pBackButton = PopupLayouts::MakeBackButton({.textures = m_pTextureManager,
                                                  .input = m_pInput,
                                                  .delegate = this,
                                                  .font = font,
                                                  .areaMargin = {0.0f, 0.0f, 10.0f, 15.0f}});
    m_pLeftGroup->AddChild(m_pBackButton);
    const float bw = m_pBackButton->GetW() * m_pBackButton->GetScale().x;
    const float bh = m_pBackButton->GetH() * m_pBackButton->GetScale().y;
    ScreenAnchors::Back =
        AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom, CVec2(bw * 0.5f + 5.0f, 2.0f - bh * 0.5f));
    m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));

    // 5. The weekly competition's button, anchored to the bottom right.
    m_pRightGroup = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    auto layoutOf = [this](const char* file)
    {
        return m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", file, false)
                                            : nullptr;
    };
    m_pLeaderboardButton = m_pRightGroup->AddChild(std::make_unique<CFlashingButton>(
        m_pInput, "Leaderboard", CVec2(), layoutOf("small_leaderboard_button.json"), true, "TAP"));
    m_pLeaderboardButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    CTextObject* weekly =
        PopupLayouts::MakeText(font, "WEEKLY\nCOMPETITION", CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, m_pLeaderboardButton);
    weekly->SetScale(0.72f, 0.72f);
    UIHelpers::FitLabelInButton(weekly);
    const float lw = m_pLeaderboardButton->GetW() * m_pLeaderboardButton->GetScale().x;
    const float lh = m_pLeaderboardButton->GetH() * m_pLeaderboardButton->GetScale().y;
    ScreenAnchors::Leaderboards = AnchoredPosition(AnchoredPosition::Right | AnchoredPosition::Bottom,
                                                   CVec2(-5.0f - lw * 0.5f, 2.0f - lh * 0.5f));
    m_pLeaderboardButton->SetXY(static_cast<float>(ScreenAnchors::Leaderboards.m_x),
                                static_cast<float>(ScreenAnchors::Leaderboards.m_y));

    // 6.-7. The bottom centre, in a popper that gives way to the cross promotion: the card
    // battles' deck editor.
    m_pBottomGroup = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
    m_pBottomPopper = m_pBottomGroup->AddChild(std::make_unique<CPoppingObject>(
        m_pGamePointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, kPopperSeconds));
    m_pBottomPopper->SetXY(w * 0.5f, h - 4.0f);
    m_pBottomPopper->SetPoppingState(POPPED_IN);
    if (s_matchmakingData.eGameMode == GM_CardBattle)
    {
        m_pBottomButton = m_pBottomPopper->AddChild(std::make_unique<CFlashingButton>(
            m_pInput, "Deck", CVec2(), layoutOf("edit_deck_button.json"), true, "TAP"));
        m_pBottomButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        m_pBottomButton->SetXY(0.0f, -m_pBottomButton->GetH() * 0.5f);
        PopupLayouts::MakeText(font, "EDIT DECK   ", CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, m_pBottomButton);
    }

    // 7. New towers to look at: the tower shop's button, beside the deck editor's when both show.
    const CPlayerProfileV1* owner = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (m_bShowNewTowers && owner != nullptr && owner->HasNewItemsToView() && m_pTextureManager != nullptr)
    {
        SSpriteInfo* purple = m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "unlock_button_purple");
        auto* upgrades = m_pBottomPopper->AddChild(
            std::make_unique<CSpriteChangeButton>(m_pInput, "Upgrades", CVec2(), purple, purple, purple, "TAP", true));
        upgrades->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        upgrades->SetScale(0.9f, 0.9f);
        const float beside = m_pBottomButton != nullptr ? -m_pBottomButton->GetW() - 10.0f : 0.0f;
        upgrades->SetXY(beside, -upgrades->GetH() * 0.5f);
        PopupLayouts::MakeText(font, "NEW TOWERS\nAVAILABLE", CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, upgrades)
            ->SetScale(0.6f, 0.6f);
        auto* badge = upgrades->AddChild(std::make_unique<CSprite>(
            CVec2(upgrades->GetW() * 0.5f + 5.0f, -upgrades->GetH() * 0.5f - 5.0f),
            m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "notification_circle"), false));
        PopupLayouts::MakeText(m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_36") : font,
                               StringHelper::Format("%lu", static_cast<unsigned long>(owner->GetNewItemsToViewCount())),
                               CVec2(-2.0f, -1.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, badge)
            ->SetScale(0.5f, 0.5f);
        m_pUpgradesButton = upgrades;
    }

    // 8. The cross promotion of a room.
    CreateCrossPromotion(w, h);

    // 9. Start positions of the slide.
    m_pRoomsRoot->SetXY(2.0f * w, 0.0f);
    m_pLeftGroup->SetXY(-w, 0.0f);
    m_pRightGroup->SetXY(w, 0.0f);
    m_pBottomGroup->SetXY(0.0f, h);

    // 10. The population of the rooms.
    RequestPlayerCounts();
    m_bRoomsCreated = true;
}

CRoomSelectScreen::SArenaPromoData CRoomSelectScreen::ReadArenaPromotion(const SPromotionFacts& promotion)
{
    SArenaPromoData data;
    data.url = promotion.link;
    for (const std::string& tag : promotion.tags)
    {
        if (tag.find("arena_") != std::string::npos && tag.size() > 6)
        {
            data.roomName = tag.substr(6);
            break;
        }
    }
    return data;
}

std::optional<CRoomSelectScreen::SPromotionFacts> CRoomSelectScreen::FindArenaPromotion() const
{
    // No online side at all (a screen tested on its own) has no promotions to ask.
    BRManager* manager = BRManager::GetManager();
    if (manager == nullptr)
        return std::nullopt;
    const BRCrossPromo* promotions = manager->GetCrossPromo();
    if (!BR_ASSERT(promotions != nullptr, "Missing cross promo"))
        return std::nullopt;
    const BRCrossPromo::SPromotion* arena = promotions->GetPromotionWithTag("arena");
    if (arena == nullptr)
        return std::nullopt;
    return SPromotionFacts{arena->textureName, arena->tags, arena->link};
}

void CRoomSelectScreen::CreateCrossPromotion(float w, float h)
{
    m_Promotion = SArenaPromoData();
    const std::optional<SPromotionFacts> promotion = FindArenaPromotion();
    if (!promotion)
        return;
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, promotion->textureName);
    m_pCrossPromoPopper = m_pBottomGroup->AddChild(std::make_unique<CPoppingObject>(
        m_pGamePointers, POPPED_OUT, TRANSITION_BACK_OUT, TRANSITION_QUAD_OUT, kPopperSeconds));
    const float backHalf =
        m_pBackButton != nullptr ? m_pBackButton->GetH() * 0.5f * m_pBackButton->GetScale().y : 20.0f;
    m_pCrossPromoPopper->SetXY(w * 0.5f, h - backHalf + 6.0f);
    m_pCrossPromoPopper->m_bVisible = false;
    m_pCrossPromoButton = m_pCrossPromoPopper->AddChild(std::make_unique<CSpriteButtonFromTexture>(
        m_pInput, "CrossPromo", CVec2(), promotion->textureName, m_pTextureManager, true));
    m_pCrossPromoButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pCrossPromoButton->SetInvisibleAndDisabled();
    m_Promotion = ReadArenaPromotion(*promotion);
}

void CRoomSelectScreen::SwapCrossPromotion()
{
    if (m_Promotion.roomName.empty() || m_pBottomPopper == nullptr || m_pCrossPromoPopper == nullptr ||
        m_pCrossPromoButton == nullptr)
        return;
    const CRoomScrollerItem* centre = GetCard(m_iCentreCard);
    const bool promoted = centre != nullptr && centre->GetRoomName() == m_Promotion.roomName;
    const bool shown = m_pCrossPromoButton->m_bVisible;
    if (promoted == shown)
        return;
    if (promoted)
    {
        m_pBottomPopper->PopOut(0.0f);
        m_pCrossPromoPopper->m_bVisible = true;
        m_pCrossPromoPopper->PopIn(kPopperSwapDelay);
        m_pCrossPromoButton->SetVisibleAndEnabled();
        return;
    }
    m_pBottomPopper->PopIn(kPopperSwapDelay);
    m_pCrossPromoPopper->PopOut(0.0f);
    m_pCrossPromoButton->SetInvisibleAndDisabled();
}

void CRoomSelectScreen::OpenPromotion(const std::string& url)
{
    REZodedudadData click("CrossPromoClick");
    click.AddPair("clicked", 1);
    click.AddPair("type", std::string("arena"));
    click.AddPair("URL", url);
    REZodedudad::Instance()->SendDataEvent(click, true, AnalyticsEventGroups::Global, 2);
    CCore::OpenURL(url);
}

void CRoomSelectScreen::RequestPlayerCounts()
{
    if (!IsOnline())
        return;
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager != nullptr ? manager->GetModules() : nullptr;
    if (modules == nullptr || modules->User() == nullptr)
        return;
    // The answer comes as an event, so a screen closed meanwhile simply does not hear it.
    CEventManager* events = m_pEventManager;
    BRMessageUserOnlineGamestate request;
    modules->User()->GameStateCheck(request,
                                    [events](const BRError* error, BRResponseUserOnlineGamestate response)
                                    {
                                        if (events != nullptr)
                                            events->SendEvent(std::make_unique<CGameStateCheckCompleteEvent>(
                                                error != nullptr, std::move(response.gamestate.counts)));
                                    });
}

void CRoomSelectScreen::CreateRoomList(CBasePositionableObject* parent)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float h = static_cast<float>(globals->screenHeight.load());
    const float w = static_cast<float>(globals->screenWidth.load());
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;

    // 1.-2. The limited-time rooms of now; the deck.
    if (rooms != nullptr)
        rooms->ProcessLimitedTimeRooms(m_pGamePointers);
    m_pDeck =
        parent->AddChild(std::make_unique<CDeck>(this, CVec2(0.0f, h / 2.0f), CVec2(std::max(w, h * 16.0f / 9.0f), h)));
    m_pDeck->m_vStep = CVec2(kCardStep, 0.0f);
    m_pDeck->m_fStepLength = kCardStep;
    m_pDeck->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, 0.0f, 0.5f);
    m_pDeck->m_bSnapToItems = true;

    // 3. Nothing to offer.
    if (rooms == nullptr || rooms->GetCount() == 0)
    {
        std::shared_ptr<CFont> font =
            m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_30_black_stroke") : nullptr;
        m_pEmptyText = PopupLayouts::MakeText(font, "No Arena rooms available.", CVec2(0.0f, h / 2.0f),
                                              SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, parent);
        return;
    }

    // 4. The rooms of the mode, in their order.
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const bool member = profile != nullptr && profile->HasCurrentClubRoomMembership();
    std::vector<RoomInfo*> list = rooms->GetRoomsForGameMode(static_cast<unsigned>(s_matchmakingData.eGameMode), member,
                                                             s_matchmakingData.bPrivateMatch);
    std::stable_sort(list.begin(), list.end(), RoomSort);

    // 5. One card per room that shows.
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    std::vector<SCardFacts> facts;
    for (RoomInfo* room : list)
    {
        const RoomInfo* shown = room;
        if (room->hidden && !room->showTimeUntilAvailable)
            continue;
        if (room->showTimeUntilAvailable && (now < room->startTime || now >= room->endTime))
        {
            const RoomInfo* waiting = rooms->GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndex(room->index);
            if (waiting != nullptr)
            {
                if (waiting->endTime <= now || waiting->startTime == 0)
                    continue;
                shown = waiting;
            }
            else if (room->hidden)
                continue;
        }
        const SEntryFacts entry = GatherEntryFacts(*shown);
        CRoomScrollerItem* item = CreateRoomCard(*shown, entry);
        m_pDeck->AddItem(item);
        m_vCards.push_back(item);
        facts.push_back({shown->name, entry.medallions >= shown->entryCost, shown->IsClubRoom()});
    }

    // 6. The starting card: remembered from the last visit to this mode, else chosen.
    if (static_cast<int>(s_matchmakingData.eGameMode) != s_eLastGameMode)
    {
        s_eLastGameMode = static_cast<int>(s_matchmakingData.eGameMode);
        s_iStartingItem = -1;
    }
    int start = s_iStartingItem;
    if (start < 0 || start >= static_cast<int>(facts.size()))
        start = ChooseStartingCard(facts, s_eLastGameMode, s_matchmakingData.sRoomName);
    else
    {
        for (size_t i = 0; i < facts.size(); ++i)
        {
            if (!s_matchmakingData.sRoomName.empty() && facts[i].name == s_matchmakingData.sRoomName)
                start = static_cast<int>(i);
        }
    }

    // 7. The deck reports to the screen and starts there.
    m_pDeck->AddDelegate(this);
    m_pDeck->SetIncrementalScroll(-static_cast<float>(start));
    m_iCentreCard = start;
}

CRoomSelectScreen::SEntryFacts CRoomSelectScreen::GatherEntryFacts(const RoomInfo& room) const
{
    SEntryFacts facts;
    facts.online = IsOnline();
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager != nullptr ? manager->GetSessionModule() : nullptr;
    facts.signedIn = session != nullptr && session->GetState() == 1;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
    {
        facts.clubMember = profile->HasCurrentClubRoomMembership();
        facts.freeClubEntry = BRManager::IsServerTimeAvailable() && profile->HasFreeClubMemberEntry();
        facts.medallions = profile->Medallions;
        facts.tickets = profile->GetArenaTicketCount(room.name);
    }
    facts.now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    return facts;
}

CRoomScrollerItem* CRoomSelectScreen::CreateRoomCard(const RoomInfo& room, const SEntryFacts& facts)
{
    auto* item = new CRoomScrollerItem(room.name, room.index);
    auto frame = [this](const char* name) -> SSpriteInfo*
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", name) : nullptr; };
    const bool club = room.IsClubRoom();
    // The front holds the entry; the back, turned to by the info button, the room's rules. The
    // flip card carries both on its face and turns between them.
    auto* front = new CBasePositionableObject();
    item->m_pFront = front;
    auto* back = new CBasePositionableObject();
    item->m_pBack = back;
    item->m_pFlipCard = MakeCardFlip(room, front, back);
    item->AddChild(item->m_pFlipCard);
    item->m_pFlipCard->ForceFlip(0);
    // A club's card keeps its frame twinkling.
    item->m_bTwinkles = club;
    item->KeepTwinkling();
    if (club && s_matchmakingData.eGameMode == GM_CardBattle && m_pTextureManager != nullptr)
        item->ShowClubRulesBadge(m_pTextureManager->FindSpriteInfoPtr("championship", "rules_card_club"));
    CSprite* face = item->FindFace();
    item->m_pFace = face;
    item->AddPicture(m_pTextureManager, room.imageIndex);
    // The entry lies in a layer of its own, which fades when a limited-time room is over.
    auto* fade = front->AddChild(std::make_unique<CBasePositionableObject>());
    item->m_pFadeLayer = fade;
    const bool available = !room.limitedTime || facts.now >= room.startTime;

    // The rule set's name, lower on pictures with a header; no wider than the face.
    const float faceWidth = face != nullptr ? std::abs(face->GetW()) : 0.0f;
    if (const std::string ruleName = GetRuleName(room); !ruleName.empty())
    {
        CTextObject* name = PopupLayouts::MakeText(CardFont(club ? "banner_red_stroke" : kRoomNameFont), ruleName,
                                                   CVec2(0.0f, HasRoomHeader(room.imageIndex) ? -68.0f : -103.0f),
                                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, front);
        name->RefreshVertices();
        const float fit = std::trunc(faceWidth - 10.0f);
        if (fit > 0.0f && name->GetW() > fit)
        {
            const float scale = fit / name->GetW();
            name->SetScale(scale, scale);
        }
    }
    AddRuleIcons(*item, room, face);
    // A club challenge says so along the head of its card, over the picture.
    if (room.IsChallengeRoom())
    {
        CTextObject* challenge = PopupLayouts::MakeText(CardFont("banner_red_stroke"), "CLUB CHALLENGE", CVec2(),
                                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, fade);
        const float faceTop = face != nullptr ? -std::abs(face->GetH()) * 0.5f : -115.0f;
        challenge->SetXY(0.0f, faceTop + kChallengeInset);
        item->m_pChallengeText = challenge;
        // A strand of wire across the foot of its picture.
        if (m_pTextureManager != nullptr)
        {
            item->m_pBarbedWire = new CCompoundSprite(
                CVec2(), m_pTextureManager->LoadCompound(kCardLayoutFolder, "challenge_barbed_wire.json", true),
                nullptr);
            fade->AddChild(item->m_pBarbedWire);
        }
    }
    if (room.payout > 0)
    {
        CTextObject* prize = PopupLayouts::MakeText(CardFont("vudadure_30_black_stroke"), "PRIZE", CVec2(0.0f, -45.0f),
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, fade);
        if (prize != nullptr)
            prize->SetScale(1.35f, 1.35f);
        CTextObject* value =
            PopupLayouts::MakeText(CardFont(kRoomTextFont), StringHelper::Format("%u", room.payout),
                                   CVec2(0.0f, -25.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, fade);
        if (value != nullptr)
            value->SetScale(1.35f, 1.35f);
    }

    // The entry button with its labels.
    SSpriteInfo* normal = frame(club ? "golden_unlock_button_large"
                                     : (room.enabled ? "unlock_button_large" : "unlock_button_large_greyed"));
    SSpriteInfo* pressed = frame(club ? "golden_unlock_button_large_pressed" : "unlock_button_large_pressed");
    SSpriteInfo* disabled = frame(club ? "golden_unlock_button_large" : "unlock_button_large_greyed");
    auto* button = fade->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, "Room" + room.name, CVec2(0.0f, 28.0f), normal, pressed, disabled, "TAP", true));
    button->SetScale(0.9f, 0.9f);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    item->m_pMainButton = button;
    item->SetAvailable(available);
    if (available)
        AddEntryLabels(*item, room, facts);
    else
        item->m_pAwakeningText =
            PopupLayouts::MakeText(CardFont(kRoomSmallFont), GetAwakeningText(room, facts.now), CVec2(0.0f, 0.0f),
                                   SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);

    // The population; a room that takes no one now says it is full instead.
    std::string players;
    if (room.enabled)
        players = "Active Players:\n" + (available ? GetActivePlayerString(room.index) : std::string("0"));
    item->m_pPlayerText = PopupLayouts::MakeText(CardFont(kRoomSmallFont), players, CVec2(0.0f, 67.0f),
                                                 SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, fade);
    if (!room.enabled && m_pTextureManager != nullptr)
    {
        item->m_pRoomFull = new CCompoundSprite(
            CVec2(0.0f, 20.0f), m_pTextureManager->LoadCompound(kCardLayoutFolder, "room_full.json", true), nullptr);
        front->AddChild(item->m_pRoomFull);
    }

    // The time banner along the card's foot, hidden until the room has a time to tell.
    auto* banner = front->AddChild(std::make_unique<CBasePositionableObject>());
    banner->SetXY(0.0f, kTimerBannerY);
    banner->m_bVisible = false;
    CSprite* ribbon = nullptr;
    SetupSprite(&ribbon, banner, CVec2(0.0f, 0.0f), "lobby_screen", club ? "timer_banner_club" : "timer_banner",
                SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    item->m_pTimerBanner = banner;
    item->m_pTimerText =
        PopupLayouts::MakeText(CardFont(club ? "banner_red_stroke" : kRoomNameFont), std::string(), CVec2(0.0f, -3.0f),
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, banner);
    item->m_pTimerText->SetScale(0.9f, 0.9f);

    // The back: the room's rules card, out of sight until the info button turns the card.
    room.CreateRoomCard(m_pGamePointers, back, CVec2(187.0f, 230.0f), false, false);
    const float halfWidth = face != nullptr ? face->GetW() * 0.5f : 90.0f;
    const float halfHeight = face != nullptr ? face->GetH() * 0.5f : 115.0f;
    // A club challenge names itself on its rules too, along the foot, clear of its rounded
    // corners: the rules' title and subtitle fill the head of the card.
    if (room.IsChallengeRoom())
        PopupLayouts::MakeText(CardFont("banner_red_stroke"), "CLUB CHALLENGE",
                               CVec2(0.0f, std::abs(halfHeight) - kChallengeFootInset), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, back)
            ->SetScale(kChallengeFootScale, kChallengeFootScale);
    // A club's card speaks in gold, any other in blue; an unusable one greys either.
    auto makeInfoButton = [&](const char* cell, CBasePositionableObject* parent, CVec2 at)
    {
        SSpriteInfo* art = nullptr;
        SSpriteInfo* grey = nullptr;
        if (m_pTextureManager != nullptr)
        {
            art = m_pTextureManager->GetSpriteInfoPtr("championship", cell);
            grey = m_pTextureManager->GetSpriteInfoPtr("championship", "grey_info_icon");
        }
        auto* info = parent->AddChild(
            std::make_unique<CSpriteChangeButton>(m_pInput, "Help" + room.name, at, art, art, grey, "TAP", true));
        info->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        return info;
    };
    CSpriteChangeButton* help = makeInfoButton(club ? "gold_info_icon" : "blue_info_icon", front, CVec2());
    help->SetScale(kInfoButtonScale, kInfoButtonScale);
    help->SetXY(std::round(halfWidth - help->GetHalfSize().x * kInfoButtonScale - 25.0f),
                HasRoomHeader(room.imageIndex) ? -44.0f : -80.0f);
    item->m_pHelpButton = help;
    // The close button hangs above the back's top edge: the title and subtitle wrap across the
    // whole width of the card, so any place inside it could lie under their ends.
    CSpriteChangeButton* close = makeInfoButton(club ? "gold_close_icon" : "blue_close_icon", back, CVec2());
    close->SetXY(std::round(halfWidth - 24.0f),
                 std::round(-(halfHeight + std::abs(close->GetH()) * 0.5f + kCloseButtonGap)));
    close->SetDisabled(true);
    item->m_pCloseButton = close;
    return item;
}

const char* CRoomSelectScreen::GetCardFaceLayout(const RoomInfo& room, bool turningIn)
{
    if (room.IsChallengeRoom())
        return turningIn ? "challenge_club_room_back_to_front.json" : "challenge_club_room_front_to_back.json";
    if (room.IsClubRoom())
        return turningIn ? "club_room_back_to_front.json" : "club_room_front_to_back.json";
    return turningIn ? "level_card_back_to_front.json" : "level_card_front_to_back.json";
}

CFlipCard* CRoomSelectScreen::MakeCardFlip(const RoomInfo& room, CBasePositionableObject* front,
                                           CBasePositionableObject* back) const
{
    auto face = [this](const char* file)
    {
        SCompoundSprite* definition =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(kCardLayoutFolder, file, true) : nullptr;
        if (definition == nullptr)
            LOG_ERROR("RoomSelectScreen: the card face %s%s is missing", kCardLayoutFolder, file);
        return new CCompoundSprite(CVec2(), definition, nullptr);
    };
    // Every turn plays the first face's animation, whichever way the card turns.
    return new CFlipCard({face(GetCardFaceLayout(room, true)), face(GetCardFaceLayout(room, false))}, {front, back},
                         {{1, {{1, 1}}}, {0, {{0, 0}}}});
}

std::string CRoomSelectScreen::GetRuleIcon(const RoomInfo& room) const
{
    const SRuleSetInfo* rules = RuleSetOf(room);
    if (rules == nullptr)
        return std::string();
    if (!rules->DisplayIcon.empty() || rules->RuleNames.empty())
        return rules->DisplayIcon;
    return "rulesIcon_" + rules->RuleNames.front();
}

std::string CRoomSelectScreen::GetRestrictionIcon(const RoomInfo& room)
{
    if (std::find(room.eventRules.begin(), room.eventRules.end(), "DisableLotteryTower") != room.eventRules.end())
        return "no_bonus_tower";
    if (!room.restrictedTowers.empty())
        return "restricted_tower_icon";
    if (room.IsClubRoom() && room.gameMode == GM_CardBattle)
        return "card_battles_small";
    return std::string();
}

void CRoomSelectScreen::AddRuleIcons(CRoomScrollerItem& item, const RoomInfo& room, const CSprite* face)
{
    // The rule set's icon in from the face's left edge, a restriction in from its right, level
    // with the rule set's name.
    const float halfWidth = face != nullptr ? std::abs(face->GetW()) * 0.5f * face->GetScale().x : 90.0f;
    const float y = HasRoomHeader(room.imageIndex) ? -70.0f : -105.0f;
    item.m_pRuleIcon = AddRuleIcon(item, GetRuleIcon(room), CVec2(kRoomRuleIconInset - halfWidth, y));
    item.m_pRestrictionIcon = AddRuleIcon(item, GetRestrictionIcon(room), CVec2(halfWidth - kRoomRuleIconInset, y));
}

CSprite* CRoomSelectScreen::AddRuleIcon(CRoomScrollerItem& item, const std::string& cell, CVec2 at)
{
    const SSpriteInfo* art = m_pTextureManager != nullptr && !cell.empty()
                                 ? m_pTextureManager->FindSpriteInfoPtr("rule_icons", cell)
                                 : nullptr;
    if (art == nullptr)
        return nullptr;
    auto* icon = item.m_pFront->AddChild(std::make_unique<CSprite>(at, art, false));
    icon->SetScale(kRoomRuleIconScale, kRoomRuleIconScale);
    return icon;
}

void CRoomSelectScreen::AddEntryLabels(CRoomScrollerItem& item, const RoomInfo& room, const SEntryFacts& facts)
{
    auto* button = dynamic_cast<CBasePositionableObject*>(item.m_pMainButton);
    if (button == nullptr)
        return;
    const std::string label = GetEntryLabel(room, facts);
    CVec2 labelAt(0.0f, -20.0f);
    if (label == "Join Club")
        labelAt = CVec2(0.0f, -16.0f);
    else if (label == "Enter Battle!")
        labelAt = CVec2(0.0f, -7.0f);
    else if (facts.tickets > 0)
        labelAt = CVec2(30.0f, -5.0f);
    item.m_pLabelText = PopupLayouts::MakeText(CardFont(kRoomTextFont), label, labelAt, SPRITE_ALIGNMENT_CENTRE,
                                               SPRITE_ALIGNMENT_CENTRE, button);
    UIHelpers::FitLabelInButton(item.m_pLabelText);
    // A free entry shows the arena token the player spends on it.
    if (label == "Use Free\nEntry!" && m_pTextureManager != nullptr)
    {
        if (SSpriteInfo* art = m_pTextureManager->FindSpriteInfoPtr("daily_spin", "arena_token"))
        {
            auto* token = button->AddChild(std::make_unique<CSprite>(CVec2(-42.0f, 0.0f), art, false));
            token->SetScale(0.7f, 0.7f);
        }
    }
    if (label == "Entry Cost" || label == "Get More")
    {
        CTextObject* cost =
            PopupLayouts::MakeText(CardFont(kRoomTextFont), StringHelper::Format("%u", room.entryCost),
                                   CVec2(0.0f, 8.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
        cost->SetScale(1.12f, 1.12f);
        // A cost the player cannot pay shows in red.
        if (label == "Get More")
            cost->SetColour(g_UIRedText, 0);
    }
}

std::shared_ptr<CFont> CRoomSelectScreen::CardFont(const char* name) const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : nullptr;
}

std::string CRoomSelectScreen::GetAwakeningText(const RoomInfo& room, uint64_t now) const
{
    return "Awakens in:\n" + GetDurationText(room.startTime > now ? room.startTime - now : 0);
}

std::string CRoomSelectScreen::GetDurationText(uint64_t milliseconds) const
{
    const int seconds = static_cast<int>(std::min<uint64_t>(milliseconds / 1000, INT32_MAX));
    const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    return loc != nullptr ? loc->GetDurationDisplayFull(seconds, true, 2) : StringHelper::Format("%ds", seconds);
}

void CRoomSelectScreen::RefreshCards(uint64_t now)
{
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms == nullptr)
        return;
    for (size_t i = 0; i < m_vCards.size(); ++i)
    {
        CRoomScrollerItem& card = *m_vCards[i];
        const RoomInfo* room = rooms->GetInfo(card.GetRoomIndex());
        if (room == nullptr)
            continue;
        if (!card.IsAvailable())
        {
            if (room->hidden)
            {
                // Still waiting: the time until the copy begins.
                const RoomInfo* waiting =
                    rooms->GetEarliestStartingInactiveLimitedTimeEventRoomWithRoomIndex(card.GetRoomIndex());
                if (waiting != nullptr && card.m_pAwakeningText != nullptr)
                    card.m_pAwakeningText->SetText(GetAwakeningText(*waiting, now));
                if (card.m_pPlayerText != nullptr)
                    card.m_pPlayerText->SetText("Active Players:\n0");
                continue;
            }
            // The limited-time room has begun.
            if (card.m_pAwakeningText != nullptr)
                card.m_pAwakeningText->m_bVisible = false;
            card.SetAvailable(true);
            card.SetButtonsDisabled(static_cast<int>(i) != m_iCentreCard);
            AddEntryLabels(card, *room, GatherEntryFacts(*room));
            if (card.m_pPlayerText != nullptr)
                card.m_pPlayerText->SetText("Active Players:\n" + GetActivePlayerString(card.GetRoomIndex()));
        }
        if (room->limitedTime && room->showTimeBanner && card.m_pTimerText != nullptr)
        {
            card.m_pTimerText->SetText(now < room->endTime ? "Time Left: " + GetDurationText(room->endTime - now)
                                                           : std::string());
            if (card.m_pTimerBanner != nullptr)
                card.m_pTimerBanner->m_bVisible = true;
        }
        // The limited-time room is over and its hidden room is back: the card greys out for good.
        if (room->hidden && !card.IsExpired())
        {
            if (m_pTextureManager != nullptr)
                card.PutOnGreyedFace(
                    m_pTextureManager->LoadCompound(kCardLayoutFolder, "level_card_front_to_back_greyed.json", true));
            card.SetExpired(true);
        }
    }
}

std::string CRoomSelectScreen::GetActivePlayerString(uint32_t roomIndex) const
{
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (rooms == nullptr)
        return "0";
    const RoomInfo* room = rooms->GetInfo(roomIndex);
    const auto found = room != nullptr ? s_roomPlayers.find(room->name) : s_roomPlayers.end();
    const uint64_t stored = found != s_roomPlayers.end() ? found->second : 0;
    const uint64_t shown = GetActivePlayerCount(stored, *rooms, CGlobalRandom::Rand());
    return StringHelper::CreateDigitGrouping(static_cast<unsigned int>(shown), ",");
}

CRoomScrollerItem* CRoomSelectScreen::GetCard(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_vCards.size()))
        return nullptr;
    return m_vCards[static_cast<size_t>(index)];
}

void CRoomSelectScreen::DeleteObjects()
{
    if (m_pDeck != nullptr)
        s_iStartingItem = m_iCentreCard;
    m_Root.DeleteChildren();
    m_bRoomsCreated = false;
    m_pDeck = nullptr;
    m_pRoomsRoot = nullptr;
    m_pLeftGroup = nullptr;
    m_pRightGroup = nullptr;
    m_pBottomGroup = nullptr;
    m_pBackButton = nullptr;
    m_pLeaderboardButton = nullptr;
    m_pBottomButton = nullptr;
    m_pBottomPopper = nullptr;
    m_pCrossPromoPopper = nullptr;
    m_pCrossPromoButton = nullptr;
    m_Promotion = SArenaPromoData();
    m_pUpgradesButton = nullptr;
    m_pEmptyText = nullptr;
    m_vCards.clear();
    m_vScrollDots.clear();
    m_pPendingButton = nullptr;
}

void CRoomSelectScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    CObserver<CGameStateCheckCompleteEvent>::Subscribe(nullptr);
    CObserver<CSKUFieldUpdatedEvent>::Subscribe(nullptr);
    CObserver<CSKUSettingsProcessed>::Subscribe(nullptr);
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    // An alert of this screen's goes with it; one opened by another screen stays.
    if (CBaseScreen* alert = Root()->GetScreenRecursive("AlertScreen");
        alert != nullptr && alert == m_pAlertScreen && alert->GetParent() != nullptr)
        alert->GetParent()->Unload(alert);
    m_pAlertScreen = nullptr;
    if (m_pTransitions != nullptr && m_iTransition >= 0)
        m_pTransitions->DeleteTransition(m_iTransition);
    m_iTransition = -1;
    DeleteObjects();
}

void CRoomSelectScreen::ProcessSlide()
{
    const float t =
        m_pTransitions != nullptr && m_iTransition >= 0 ? m_pTransitions->GetCurrentValue(m_iTransition) : 1.0f;
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float w = static_cast<float>(globals->screenWidth.load());
    const float h = static_cast<float>(globals->screenHeight.load());
    const float deckWidth = std::max(w, h * 16.0f / 9.0f);
    if (m_pLeftGroup != nullptr)
        m_pLeftGroup->SetXY(-w + w * t, 0.0f);
    if (m_pRightGroup != nullptr)
        m_pRightGroup->SetXY(w - w * t, 0.0f);
    if (m_pBottomGroup != nullptr)
        m_pBottomGroup->SetXY(0.0f, h - h * t);
    if (m_pRoomsRoot != nullptr)
        m_pRoomsRoot->SetXY(2.0f * deckWidth + (w / 2.0f - 2.0f * deckWidth) * t, 0.0f);
    const bool ended = m_pTransitions == nullptr || m_iTransition < 0 || m_pTransitions->IsEnded(m_iTransition);
    if (!ended)
        return;
    if (m_eState == SlideOut)
    {
        ProcessTransOutEnd();
        return;
    }
    m_eState = Shown;
    if (!m_bNewCardsChecked)
    {
        m_bNewCardsChecked = true;
        ShowNewCardPopups();
    }
}

void CRoomSelectScreen::Process(const SGameTime& time)
{
    m_Root.Process_r(time);
    if (m_pLoadingPanel != nullptr)
        m_pLoadingPanel->Process_r(time);

    // 1. The state step.
    if (m_eState == SlideIn || m_eState == SlideOut)
        ProcessSlide();
    else if (m_eState == Ready)
        ReShow();
    else if (m_eState == AwaitSettings)
        ProcessSettingsWait(time.fDeltaTime);
    if (m_eState == Away)
        return;

    // 2. A flashing button acts once its flash is over.
    if (m_pPendingButton != nullptr)
    {
        auto* flashing = dynamic_cast<CFlashingButton*>(m_pPendingButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            CBaseButton* button = m_pPendingButton;
            m_pPendingButton = nullptr;
            HandleButton(button);
        }
    }

    // 3. Limited-time rooms come and go at the server's time; the cards follow.
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    if (m_pDeck != nullptr && rooms != nullptr && BRManager::IsServerTimeAvailable())
    {
        rooms->ProcessLimitedTimeRooms(m_pGamePointers);
        RefreshCards(BRManager::GetUnsignedTimeMS());
    }

    for (CRoomScrollerItem* card : m_vCards)
        card->KeepTwinkling();

    // 4. The internet came or went: the rooms on offer may differ.
    CheckReachability();
    // A narrow window leaves no room for the neighbours beside the centred card.
    HideCutCards();

    // 5. The lit dot follows the centre card.
    if (m_pDeck != nullptr)
    {
        const int lit = GetLitScrollDot(m_iCentreCard);
        for (size_t i = 0; i < m_vScrollDots.size(); ++i)
            m_vScrollDots[i]->SetAlphaf(static_cast<int>(i) == lit ? 1.0f : 0.5f, SPRITE_CORNER_ALL);
    }

    // 6. The promoted room's card in the centre shows its promotion.
    SwapCrossPromotion();

    // 8. A close asked for while sliding.
    if (m_bCloseRequested && m_eState == Shown && m_pPendingButton == nullptr)
    {
        m_bCloseRequested = false;
        Close();
    }
}

void CRoomSelectScreen::HideCutCards()
{
    if (m_pDeck == nullptr)
        return;
    const bool moving = m_pDeck->IsDragging() || m_pDeck->IsAutoScrolling();
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    for (size_t i = 0; i < m_vCards.size(); ++i)
    {
        CRoomScrollerItem& card = *m_vCards[i];
        bool whole = card.m_pFace != nullptr;
        if (whole)
        {
            const float x = card.m_pFace->GetXYConcat().x;
            const float half = card.m_pFace->GetHalfSize().x * std::abs(card.m_pFace->GetScaleConcat().x);
            whole = x - half >= 0.0f && x + half <= width;
        }
        // The centred card stands whatever the window: it is the one the player enters.
        card.m_bVisible = moving || whole || static_cast<int>(i) == m_iCentreCard;
    }
}

void CRoomSelectScreen::Input(const SGameTime& time)
{
    if (m_eState != Shown || m_pPendingButton != nullptr)
        return;
    if (m_pDeck != nullptr)
    {
        m_pDeck->Input(time);
        m_iCentreCard = m_pDeck->GetCurrentItem();
    }
    const bool moving = m_pDeck != nullptr && (m_pDeck->IsDragging() || m_pDeck->IsAutoScrolling());
    for (size_t i = 0; i < m_vCards.size(); ++i)
        m_vCards[i]->SetButtonsDisabled(moving || !m_vCards[i]->m_bVisible ||
                                        std::abs(static_cast<int>(i) - m_iCentreCard) > 1);
    if (!moving)
        InputAll(time);
}

bool CRoomSelectScreen::HandleBackButton()
{
    if (m_eState != Shown || m_pPendingButton != nullptr)
        return false;
    if (CMainMenuScreen* menu = FindMainMenu(); menu != nullptr && menu->GetPopupsOpen())
        return false;
    Close();
    m_sPendingAction = "Back";
    return true;
}

void CRoomSelectScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (m_pDeck != nullptr && m_pDeck->IsAutoScrolling())
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

void CRoomSelectScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string name = button->GetName();
    // The video prompt's answers.
    if (name == "ConfirmYesVideoMedallions" || name == "ConfirmYesVideoEnergy")
    {
        if (C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr)
            ads->ShowRewardedAd(name == "ConfirmYesVideoEnergy" ? "energy" : "medallions", "ChampBracketPrompt");
        m_bVideoAccepted = true;
        return;
    }
    // The club explanation's answers: OK enters the room pressed, CANCEL stays.
    if (name == "ConfirmYes_ClubInfo")
    {
        Close();
        return;
    }
    if (name == "ConfirmNo_ClubInfo")
    {
        m_sPendingAction.clear();
        m_iSelectedCard = -1;
        return;
    }
    if (name == "ConfirmNoVideoEnergy" || name == "ConfirmNoVideoMedallions")
    {
        REZodedudadData declined("videoDeclined");
        C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr;
        declined.AddPair("video_provider", ads != nullptr ? ads->GetProviderName() : std::string("none"));
        declined.AddPair("reward_type", name == "ConfirmNoVideoEnergy" ? "energy" : "medallions");
        REZodedudad::Instance()->SendDataEvent(declined, true, AnalyticsEventGroups::Global, 2);
        GoToMatchMakingScreen(true);
        return;
    }
    if (name.rfind("Help", 0) == 0)
    {
        // The info button on a card's front, or the close button on its back.
        if (m_pDeck != nullptr && m_pDeck->IsAutoScrolling())
            return;
        for (size_t i = 0; i < m_vCards.size(); ++i)
        {
            if (m_vCards[i]->m_pHelpButton == button || m_vCards[i]->m_pCloseButton == button)
            {
                m_iSelectedCard = static_cast<int>(i);
                FlipCard(static_cast<int>(i));
            }
        }
    }
    else if (name == "Back" || name == "Leaderboard" || name == "Upgrades" || name == "Deck")
    {
        m_sPendingAction = name;
        Close();
    }
    else if (name.find("Room") != std::string::npos)
        EnterRoom(button);
    else if (name == "AlertOk_SKUUpdate")
    {
        Close();
        m_sPendingAction = "Reload";
    }
    else if (name == "CrossPromo")
    {
        if (!m_Promotion.url.empty())
            OpenPromotion(m_Promotion.url);
    }
    else if (name == "CloudConnect")
    {
        // The sign-in prompt's button: without a network there is nothing to sign in to.
        if (!IsOnline())
            ShowAlert("NOT CONNECTED!", "Unable to detect an internet connection, please connect to a network");
        else
            OpenScreen(Root(), "BRLoginInputBlockingScreen", nullptr, -20.0f);
    }
}

void CRoomSelectScreen::EnterRoom(CBaseButton* button)
{
    // 1. The card that holds the button, and its room.
    m_iSelectedCard = -1;
    for (size_t i = 0; i < m_vCards.size(); ++i)
    {
        if (m_vCards[i]->m_pMainButton == button)
            m_iSelectedCard = static_cast<int>(i);
    }
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const CRoomScrollerItem* card = GetCard(m_iSelectedCard);
    RoomInfo* room = card != nullptr && rooms != nullptr ? rooms->GetInfo(card->GetRoomIndex()) : nullptr;
    if (room == nullptr)
    {
        LOG_ERROR("RoomSelectScreen: the pressed card names no room");
        return;
    }

    // 2.-8. The checks, in order.
    SEntryFacts facts = GatherEntryFacts(*room);
    facts.watchAd = button->GetName().find("_WATCHAD") != std::string::npos;
    switch (CheckEntry(*room, facts))
    {
    case ENTRY_NOT_CONNECTED:
        ShowAlert("NOT CONNECTED!", "Unable to detect an internet connection, please connect to a network");
        return;
    case ENTRY_SIGN_IN:
        ShowSignInPrompt();
        return;
    case ENTRY_CLUB_JOIN:
        m_sPendingAction.clear();
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(
                std::make_unique<COpenMenuPopupEvent>("ClubJoinPopup", -10, nullptr, true, true));
        return;
    case ENTRY_WATCH_AD:
        // No adverts play on this platform: the offer reports them unavailable and the room is
        // entered as it would be after the advert, so nothing is left waiting on one.
        LOG_WARNING("RoomSelectScreen: adverts are unavailable; entering %s directly", room->name.c_str());
        m_bEnteredViaAd = false;
        m_bHasTicket = false;
        m_sPendingAction = button->GetName();
        Close();
        return;
    case ENTRY_OUT_OF_TIME:
        LOG_ERROR("Unexpected limited-time room codepath");
        m_sPendingAction.clear();
        return;
    case ENTRY_ENTER:
        m_bHasTicket = facts.tickets > 0;
        m_bEnteredViaAd = false;
        m_sPendingAction = button->GetName();
        // A non-member's free try of a club room waits for the explanation's answer.
        if (room->IsClubRoom() && !facts.clubMember && ShowClubInfoPopup())
            return;
        Close();
        return;
    case ENTRY_STORE:
    {
        auto* store = new SStoreScreenData();
        store->m_sReturnScreen = GetName();
        store->m_sItem = "BuyMoreMedallions";
        if (!CloseToScreen("StoreScreen", store))
            delete store;
        return;
    }
    }
}

bool CRoomSelectScreen::ShouldPromoteCard(uint64_t nowMs, uint64_t lastTimeMs, const std::string& lastCard,
                                          const std::string& spotlight, bool spotlightUnlocked,
                                          bool nextLockedOrUnknown)
{
    if (spotlight.empty())
        return false;
    // 3. The same card within a day of its last promotion.
    if (nowMs < lastTimeMs + kCardPromotionRepeatMs && spotlight == lastCard)
        return false;
    // 4. Nothing left to get: the spotlight card and the next one are the player's already.
    return !spotlightUnlocked || nextLockedOrUnknown;
}

bool CRoomSelectScreen::ShowCardPromotionPopup()
{
    // 1. The card battles, with the server's time.
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CBattleCardDataList* cards = m_pGamePointers != nullptr ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (s_matchmakingData.eGameMode != GM_CardBattle || !BRManager::IsServerTimeAvailable() || !profile || !cards)
        return false;
    // 2. The spotlight card and the next one, when it is not a mystery.
    const int64_t now = BRManager::GetTimeMS();
    const SBattleCardInfo* spotlight = cards->GetSpotlightCard(now);
    if (spotlight == nullptr)
        return false;
    const SBattleCardInfo* next =
        cards->GetNextSpotlightCardIsMystery(now) ? nullptr : cards->GetNextSpotlightCard(now);
    // 3.-4. Not again today for the same card; not when there is nothing to get.
    if (!ShouldPromoteCard(static_cast<uint64_t>(now), profile->LastPromoPopupTime, profile->LastPromoPopupCard,
                           spotlight->m_sName, profile->IsCardUnlocked(*spotlight),
                           next != nullptr && !profile->IsCardUnlocked(*next)))
        return false;
    // 5.-6. Queued for the menu; remembered and saved.
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(
            std::make_unique<COpenMenuPopupEvent>("CardPromotionPopup", -10, nullptr, true, true));
    profile->LastPromoPopupTime = static_cast<uint64_t>(now);
    profile->LastPromoPopupCard = spotlight->m_sName;
    if (profile->CanSave)
        profile->Save(m_pGamePointers->m_pFileIO, nullptr);
    return true;
}

int CRoomSelectScreen::ShowNewCardPopups()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CBattleCardDataList* cards = m_pGamePointers != nullptr ? m_pGamePointers->m_pBattleCardDataList : nullptr;
    if (s_matchmakingData.eGameMode != GM_CardBattle || !profile || !cards || profile->NewCards.empty())
        return 0;
    int queued = 0;
    for (unsigned int i = 0; i < cards->GetCount(); ++i)
    {
        const SBattleCardInfo* card = cards->GetInfo(i);
        if (card == nullptr || !profile->IsCardNew(card->m_sName) || profile->IsCardUnlockedPopupSeen(card->m_sName))
            continue;
        auto* data = new SNewCardPopupData();
        data->cardName = card->m_sName;
        if (m_pEventManager != nullptr)
            m_pEventManager->SendEvent(std::make_unique<COpenMenuPopupEvent>("NewCardPopup", -10, data, false, true));
        else
            delete data;
        profile->SetCardUnlockedPopupSeen(card->m_sName);
        ++queued;
    }
    if (profile->CanSave)
        profile->Save(m_pGamePointers->m_pFileIO, nullptr);
    return queued;
}

void CRoomSelectScreen::ShowSignInPrompt()
{
    SSignInPopupData data;
    data.delegate = this;
    data.title = "SIGN IN";
    data.message = "If you want to compete in the most prestigious arenas, you'll need to log in or create a Brannock "
                   "account.\n\nIt only takes a moment and backs up your data, unlocks tournaments, clans and "
                   "leaderboards!";
    data.buttonText = "SIGN IN";
    data.showBadgeWins = false;
    data.closeOnPress = true;
    data.origin = "CRoomSelectScreen";
    OpenScreen(Root(), "SignInPopup", &data, -10.0f);
}

CRoomSelectScreen::SVideoPrompt CRoomSelectScreen::ChooseVideoPrompt(bool waitingForPrompt, bool canShowAds,
                                                                     uint64_t energy, uint64_t maxEnergy)
{
    if (!waitingForPrompt || !canShowAds)
        return {};
    if (energy < maxEnergy)
        return {"FREE ENERGY", "Get some free energy before your next battle!\nWatch this short Ad", "VideoEnergy"};
    return {"FREE MEDALLIONS", "Get some free medallions before your next battle!\nWatch this short Ad",
            "VideoMedallions"};
}

bool CRoomSelectScreen::ShowVideoPrompt()
{
    // 1. Once per screen.
    if (m_bVideoPromptShown)
        return false;
    // 2.-3. Offered only when the advert handler waits for it and has adverts to show.
    m_bVideoAccepted = false;
    C_AdHandler* ads = m_pGamePointers != nullptr ? m_pGamePointers->m_pAdHandler : nullptr;
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (ads == nullptr || profile == nullptr || !ads->IsWaitingForVideoPrompt())
        return false;
    ads->GameStarted();
    const SVideoPrompt prompt =
        ChooseVideoPrompt(true, ads->CanShowAds("medallions"), profile->m_uEnergy, profile->m_uEnergyCap);
    if (prompt.title.empty())
        return false;
    SConfirmationScreenData data(this, nullptr, prompt.title, prompt.message);
    data.buttonNameSuffix = prompt.action;
    OpenScreen(Root(), "ConfirmationScreen", &data, -10.0f);
    m_bVideoPromptShown = true;
    return true;
}

bool CRoomSelectScreen::ShowClubInfoPopup()
{
    // 1. A player who has tried a club room knows them.
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || profile->HasEverEnteredFreeClub())
        return false;

    // 2.-3. How often a non-member may try one, in whole hours, beside the club's picture.
    SConfirmationScreenData data =
        CSelectPlayScreen::MakeClubInfo(this, m_pTextureManager, profile->FreeClubEntryPeriodMS);
    OpenScreen(Root(), "ConfirmationScreen", &data, -10.0f);
    // The popup took the picture when it opened.
    for (CSprite* picture : data.sprites)
        delete picture;
    return true;
}

void CRoomSelectScreen::CheckReachability()
{
    const bool offline = !IsOnline();
    if (offline != m_bOffline && m_eState == Shown && !IsAlertOpen())
        ShowRoomsReloadAlert(kReachabilityChangedMessage);
    // Remembered in any case, so a change while sliding in is not told once the slide ends.
    m_bOffline = offline;
}

bool CRoomSelectScreen::AllowGameRuleUpdate()
{
    if (m_eState < Shown || m_pPendingButton != nullptr)
        return false;
    CMainMenuScreen* menu = FindMainMenu();
    return menu == nullptr || (!menu->GetPopupsOpen() && !menu->GetPopupsQueued());
}

void CRoomSelectScreen::HandleEvent(CSKUFieldUpdatedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || !AllowGameRuleUpdate() || m_pDeck == nullptr || IsAlertOpen() || m_eState != Shown)
        return;
    const std::string& field = event->m_sField;
    if (field == "Rooms" || field == "gameRules" || field == "ruleSets")
        ShowRoomsReloadAlert(kRulesUpdatedMessage);
}

bool CRoomSelectScreen::IsAlertOpen()
{
    return Root()->GetScreenRecursive("AlertScreen") != nullptr;
}

void CRoomSelectScreen::ShowRoomsReloadAlert(const std::string& message)
{
    SAlertScreenData data(this, "ROOM UPDATE", message);
    data.backgroundFile = "update_popup.json";
    data.buttonNameSuffix = "_SKUUpdate";
    m_pAlertScreen = OpenScreen(Root(), "AlertScreen", &data, -10.0f);
}

void CRoomSelectScreen::ShowAlert(const std::string& title, const std::string& message)
{
    LOG_WARNING("RoomSelectScreen: %s", title.c_str());
    SAlertScreenData data(nullptr, title, message);
    OpenScreen(Root(), "AlertScreen", &data, -10.0f);
}

CBaseScreen* CRoomSelectScreen::Root()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    return root;
}

CBaseScreen* CRoomSelectScreen::ParentOrSelf()
{
    return GetParent() != nullptr ? GetParent() : this;
}

CMainMenuScreen* CRoomSelectScreen::FindMainMenu()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (auto* menu = dynamic_cast<CMainMenuScreen*>(root))
        return menu;
    return dynamic_cast<CMainMenuScreen*>(root->GetScreenRecursive("MainMenuScreen"));
}

const char* CRoomSelectScreen::GetScreenForButton(const std::string& name)
{
    if (name == "Leaderboard")
        return "LeaderboardScreen";
    if (name == "Deck")
        return "BattleCardDeckScreen";
    if (name == "Upgrades")
        return "TowersShopScreen";
    return nullptr;
}

void CRoomSelectScreen::FlipCard(int index)
{
    CRoomScrollerItem* card = GetCard(index);
    if (card == nullptr || card->IsFlipping())
        return;
    card->Flip();
    // Only one card shows its rules at a time.
    if (!card->IsFrontShown())
        for (CRoomScrollerItem* other : m_vCards)
            if (other != card && !other->IsFrontShown())
                other->Flip();
}

void CRoomSelectScreen::ProcessTransOutEnd()
{
    const std::string action = m_sPendingAction;
    CMainMenuScreen* menu = FindMainMenu();
    if (action == "Back" || action == "MainMenu")
    {
        const std::string target = action == "Back" ? s_matchmakingData.sReturnScreen : std::string();
        if (menu != nullptr)
        {
            const bool toMenu = target.empty() || target == "MainMenuScreen";
            menu->m_sPendingHitButton = toMenu ? std::string() : target;
            menu->ChangeState(toMenu ? CMainMenuScreen::eMM_ReturnToMenu : CMainMenuScreen::eMM_ReturnToPendingSubMenu);
        }
    }
    else if (action.find("Room") != std::string::npos)
    {
        const CRoomScrollerItem* card = GetCard(m_iSelectedCard);
        CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
        const RoomInfo* room = card != nullptr && rooms != nullptr ? rooms->GetInfo(card->GetRoomIndex()) : nullptr;
        if (room == nullptr)
        {
            if (menu != nullptr)
                menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
            m_eState = Away;
            return;
        }
        if (room->name == "Tutorial")
        {
            CMainMenuScreen::StartTutorial(m_pGamePointers);
            m_eState = Away;
            return;
        }
        // A rewarded video may be offered first; its answer then goes on to matchmaking.
        if (ShowVideoPrompt())
        {
            m_eState = Away;
            return;
        }
        GoToMatchMakingScreen(false);
    }
    else if (const char* target = GetScreenForButton(action))
    {
        // The weekly leaderboard, the deck editor and the tower shop open in the rooms' place;
        // one this build does not have yet is logged (by the registry) and the rooms come back.
        // The deck editor hands the menu back to the card-battle rooms when it closes; the tower
        // shop hands back to these rooms, which wait hidden for it.
        SBattleCardDeckScreenData deckData;
        deckData.m_returnPlayMode = "CardBattleMode";
        STowersShopScreenData shopData;
        shopData.m_sReturnScreen = "RoomSelectScreen";
        shopData.m_bFlag = true;
        IScreenData* targetData = action == "Deck"       ? static_cast<IScreenData*>(&deckData)
                                  : action == "Upgrades" ? &shopData
                                                         : nullptr;
        if (OpenScreen(ParentOrSelf(), target, targetData, -1.0f) == nullptr)
        {
            LOG_WARNING("RoomSelectScreen: %s is not available; the rooms stay", target);
            m_sPendingAction.clear();
            ReShow();
            return;
        }
        if (action == "Upgrades")
        {
            m_sPendingAction.clear();
            m_eState = Away;
            return;
        }
    }
    else if (action == "Store" || action == "GenericScreenJump")
    {
        OpenScreen(ParentOrSelf(), m_sPendingScreenName, m_pPendingScreenData.get(), -1.0f);
        m_pPendingScreenData.reset(); // the opened screen keeps its own copy
        m_eState = Away;
        return;
    }
    else if (action == "Reload")
    {
        DeleteObjects();
        ReapplySettings();
        CreateObjects();
        m_sPendingAction.clear();
        ReShow();
        return;
    }
    // Gone at the end of the frame; nothing more is carried out meanwhile.
    m_eState = Away;
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

bool CRoomSelectScreen::GoToMatchMakingScreen(bool unloadSelf)
{
    const CRoomScrollerItem* card = GetCard(m_iSelectedCard);
    if (card == nullptr)
        return false;
    SMatchMakingScreenData data(s_matchmakingData);
    data.uRoomIndex = card->GetRoomIndex();
    data.sReturnScreen = GetName();
    data.bEnteredWithAd = m_bEnteredViaAd;
    data.bEnteredWithTicket = m_bHasTicket;
    // The matchmaking screen copies the record in its Init.
    CBaseScreen* opened = OpenScreen(ParentOrSelf(), "ZelkMatchmakingScreen", &data, -1.0f);
    if (unloadSelf && GetParent() != nullptr)
        GetParent()->Unload(this);
    return opened != nullptr;
}

void CRoomSelectScreen::ClubPurchaseComplete()
{
    Close();
    m_sPendingAction = "Reload";
}

CBaseScreen* CRoomSelectScreen::OpenScreen(CBaseScreen* parent, const std::string& name, IScreenData* data, float depth)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (screen != nullptr && parent != nullptr)
        parent->Load(screen, data, depth, {});
    else
    {
        delete screen;
        screen = nullptr;
    }
    return screen;
}

bool CRoomSelectScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (m_pPendingButton != nullptr || m_eState == SlideOut || m_eState == Away || m_bCloseRequested)
        return false;
    if (name == "StoreScreen" || name == "TowersShopScreen")
    {
        m_sPendingScreenName = name;
        m_pPendingScreenData.reset(data);
        m_sPendingAction = name == "StoreScreen" ? "Store" : "GenericScreenJump";
    }
    else
    {
        delete data;
        m_sPendingAction = name;
    }
    if (m_eState == Shown)
        Close();
    else
        m_bCloseRequested = true;
    return true;
}

void CRoomSelectScreen::CloseToMenu()
{
    Close();
    m_sPendingAction = "MainMenu";
}

void CRoomSelectScreen::Close()
{
    if (m_pTransitions != nullptr && m_iTransition >= 0)
    {
        m_pTransitions->ChangeTransition(m_iTransition, 1.0f, 0.0f, TRANSITION_STEP_TIME, kRoomSlideSeconds,
                                         TRANSITION_QUAD_IN_OUT, 0, true);
        m_pTransitions->Reset(m_iTransition);
        m_pTransitions->Resume(m_iTransition);
    }
    m_eState = SlideOut;
}

void CRoomSelectScreen::ReapplySettings()
{
    if (auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr)
        game->ProcessGameSKUSettings(true);
}

bool CRoomSelectScreen::ReShow()
{
    // Back from another screen: the rooms wait for fresh settings again.
    if (m_eState == Away)
    {
        AwaitSettingsOrBuild();
        return true;
    }
    if (m_pTransitions != nullptr && m_iTransition >= 0)
    {
        m_pTransitions->ChangeTransition(m_iTransition, 0.0f, 1.0f, TRANSITION_STEP_TIME, kRoomSlideSeconds,
                                         TRANSITION_QUAD_IN_OUT, 0, true);
        m_pTransitions->Reset(m_iTransition);
        m_pTransitions->Resume(m_iTransition);
    }
    m_eState = SlideIn;
    return true;
}

void CRoomSelectScreen::HandleEvent(CGameStateCheckCompleteEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->bFailed || m_pDeck == nullptr)
        return;
    // The services' figure replaces the last one; it is never added to.
    s_roomPlayers = event->roomPlayers;
    for (CRoomScrollerItem* card : m_vCards)
    {
        if (card->IsExpired() || !card->IsAvailable() || card->m_pPlayerText == nullptr)
            continue;
        card->m_pPlayerText->SetText("Active Players:\n" + GetActivePlayerString(card->GetRoomIndex()));
    }
}

void CRoomSelectScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    if (m_pBackButton != nullptr)
        m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Back.m_x), static_cast<float>(ScreenAnchors::Back.m_y));
    if (m_pLeaderboardButton != nullptr)
        m_pLeaderboardButton->SetXY(static_cast<float>(ScreenAnchors::Leaderboards.m_x),
                                    static_cast<float>(ScreenAnchors::Leaderboards.m_y));
}

namespace
{
const CScreenRegistration kRoomSelectScreenRegistration("RoomSelectScreen", MakeScreen<CRoomSelectScreen>);
} // namespace
