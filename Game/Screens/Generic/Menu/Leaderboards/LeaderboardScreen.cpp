#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardScreen.h"

#include <memory>
#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/LoginCompleted.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Events/FoundUser.h"
#include "Game/Events/HideTitleEvent.h"
#include "Game/Events/ScreenResizedEvent.h"
#include "Game/Events/ShowPlayerStatsOverlay.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Leaderboards/CurrentLeaderboardIDEvent.h"
#include "Game/Objects/Leaderboards/LeaderboardFetchTasks.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Account/SignInPopup.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/BadgeInfoScreen.h"
#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardUIListItem.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/SocialServiceButtons.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Screens.h"

namespace
{
using NLeaderboard::EType::Enum;
namespace EType = NLeaderboard::EType;

constexpr const char* kBoardBlackFont = "vudadure_30_black_stroke";
constexpr const char* kBoardYellowFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBoardLayoutFolder = "Assets/JSON/UILayout/Leaderboards/";
constexpr float kBoardSlideSeconds = 0.25f;
// How far the tab art is stretched.
const CVec2 kTabScale(2.1f, 1.3f);

float LeaderboardW()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
}
float LeaderboardH()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight.load());
}
CBasePositionableObject* Node(CBaseButton* button)
{
    return dynamic_cast<CBasePositionableObject*>(button);
}
} // namespace

CLeaderboardScreen::CLeaderboardScreen(CGameSystemPointers* pointers) : CRootedScreen("LeaderboardScreen", pointers) {}

CLeaderboardScreen::~CLeaderboardScreen()
{
    if (m_pTransitions != nullptr && m_iTransition >= 0)
        m_pTransitions->DeleteTransition(m_iTransition);
    m_PerLoad.clear();
    m_Root.DeleteChildren();
}

// --- Set-up ---

void CLeaderboardScreen::Init(IScreenData* data)
{
    // 1. Base; answers still out belong to the screen left behind; no weekly reward popup stays
    // under the board.
    CQuibsBaseScreen::Init(data);
    NLeaderboard::ClearActiveRequests();
    if (CBaseScreen* parent = GetParent())
    {
        if (CBaseScreen* reward = parent->GetScreenRecursive("LeaderboardRewardScreen"))
            reward->GetParent()->Unload(reward);
    }

    // 2. The award lists: this week's profile copy, else the game's own list of the type.
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    for (const Enum type : {EType::WORLD, EType::REGION, EType::FRIENDS, EType::LADDER_RATING})
    {
        auto list = std::make_unique<CWeeklyAwardsDataList>();
        const std::string own = profile != nullptr ? profile->GetCurrentWeeklyRewards(type) : std::string();
        if (own.empty() || !list->LoadFromAwardString(own))
        {
            const CWeeklyAwardsDataList* shared =
                m_pGamePointers != nullptr ? m_pGamePointers->m_pWeeklyAwards[type] : nullptr;
            if (shared != nullptr && !shared->m_sAwardText.empty())
                list->LoadFromAwardString(shared->m_sAwardText);
            else if (shared != nullptr)
                list->RebuildCache(shared->GetBands(), true);
        }
        m_Awards[type] = std::move(list);
    }

    // 3. The screen data.
    if (auto* opened = ReceivedData(data))
    {
        m_sReturnTarget = opened->returnTarget;
        m_pTargetData = opened->targetData;
        m_iGameMode = opened->gameMode;
    }
    // The platform friend services: the friends board's friends and the social buttons.
    m_pFriendList = std::make_unique<BRFriendList>();
    m_pFriendList->Initialise(m_pGamePointers);
    UpdateConnectedToPGI();

    // 4. Assets.
    for (const char* sheet : {"lobby_screen", "reward_badges", "championship_flags", "shared_sheet", "large_badges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    for (const char* font : {kBoardBlackFont, "vudadure_44", kBoardYellowFont, "vudadure_24", NBadges::LABEL_FONT})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);

    // 5. The screen's transition, kept after it ends.
    if (m_pTransitions != nullptr)
        m_iTransition = m_pTransitions->CreateTransition(0, true);

    // 6. The scene.
    BuildScene();

    // 7. The chrome slides in.
    ChangeSubState(eSS_IntroIn);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CHideTitleEvent>());
    Subscribe(false);
}

void CLeaderboardScreen::BuildScene()
{
    const float W = LeaderboardW();
    const float H = LeaderboardH();
    m_Root.SetXY(W / 2.0f, H / 2.0f);
    std::shared_ptr<CFont> black = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardBlackFont) : nullptr;
    std::shared_ptr<CFont> yellow = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardYellowFont) : nullptr;
    auto addNode = [](CBasePositionableObject* parent)
    {
        auto* node = parent->AddChild(std::make_unique<CBasePositionableObject>());
        return node;
    };

    // The content: messages and lists slide vertically.
    m_pMessages = addNode(&m_Root);
    m_pLists = addNode(&m_Root);
    m_pMainList = m_pLists->AddChild(
        std::make_unique<CUIList>(m_pGamePointers, CVec2(0.0f, -H / 2.0f + 93.0f), CVec2(350.0f, H - 213.0f)));
    m_pMainList->m_vCellSize = CVec2(350.0f, 20.0f);
    m_pMainList->m_bVertical = true;
    m_pMainList->m_iMaxColumns = 1;
    m_pMainList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    auto scroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, false, true);
    scroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(0.0f, 0.0f),
                                    CVec2(0.0f, 40.0f));
    m_pMainList->AddController(scroller);
    m_pBandList = m_pLists->AddChild(std::make_unique<CUIList>(
        m_pGamePointers, CVec2(-W / 2.0f + 60.0f, -H / 2.0f + 100.0f), CVec2(90.0f, H - 170.0f)));
    m_pBandList->m_vCellSize = CVec2(90.0f, (H - 170.0f) / 8.0f);
    m_pBandList->m_bVertical = true;
    m_pBandList->m_iMaxColumns = 1;
    m_pBandList->m_bDrawAllItems = true;
    m_pBandList->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);

    // The header with its tabs, sliding with the chrome.
    m_pHeaderContainer = addNode(&m_Root);
    m_pHeader =
        PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, kBoardLayoutFolder, "leaderboard_header.json");
    m_pHeaderContainer->AddChild(m_pHeader);
    m_pHeader->SetY(std::round(-H / 2.0f + std::max(m_pHeader->GetH(), 60.0f) * m_pHeader->GetScale().y - 10.0f));
    for (const float x : {-200.0f, 200.0f})
    {
        CCompoundSprite* side = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, kBoardLayoutFolder,
                                                           "prestige_header_image.json");
        side->SetXY(x, -3.0f);
        if (x > 0.0f)
            side->SetScale(-1.0f, 1.0f);
        m_pHeader->AddChild(side);
    }
    m_TabButtons[EType::LADDER_RATING] = CreateTabButton("Type_Prestige", "PRESTIGE", EType::LADDER_RATING);
    m_TabButtons[EType::WORLD] = CreateTabButton("Type_Global", "WORLD", EType::WORLD);
    m_TabButtons[EType::REGION] = CreateTabButton("Type_Local", "REGION", EType::REGION);
    m_TabButtons[EType::FRIENDS] = CreateTabButton("Type_Friends", "FRIENDS", EType::FRIENDS);
    const Enum order[] = {EType::WORLD, EType::REGION, EType::FRIENDS, EType::LADDER_RATING};
    for (int i = 0; i < 4; ++i)
    {
        CSpriteChangeButton* tab = m_TabButtons[order[i]];
        if (tab != nullptr)
        {
            // Its width already holds its stretch; its own scale leaves its place alone.
            tab->SetXY((static_cast<float>(i) - 1.5f) * (tab->GetW() + 10.0f), -13.0f);
        }
    }
    m_TabButtons[EType::WORLD]->SetDisabled(true);
    m_pTitle = PopupLayouts::MakeText(yellow, "WEEKLY COMPETITION", CVec2(0.0f, 10.0f), SPRITE_ALIGNMENT_CENTRE,
                                      SPRITE_ALIGNMENT_CENTRE, m_pHeader);
    // Between the title and the header's lower edge: our header art is 60 points high, and on its
    // edge the countdown ran into the column headings below it.
    m_pCountdown = PopupLayouts::MakeText(black, "", CVec2(0.0f, 23.0f), SPRITE_ALIGNMENT_CENTRE,
                                          SPRITE_ALIGNMENT_CENTRE, m_pHeader);
    m_pCountdown->SetScale(0.65f, 0.65f);
    CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(false, 0, 0));

    // The loading indicator.
    m_pLoading = addNode(&m_Root);
    m_pLoading->m_bVisible = false;
    CTextObject* loading = PopupLayouts::MakeText(black, "Loading leaderboard...", CVec2(), SPRITE_ALIGNMENT_CENTRE,
                                                  SPRITE_ALIGNMENT_CENTRE, m_pLoading);
    loading->SetWrap(0.7f * W, true);
    auto* spinner = m_pLoading->AddChild(std::make_unique<CSpinner>(
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    spinner->SetY(50.0f);

    // The back button, off screen to the left.
    m_pBackContainer = addNode(&m_Root);
    m_pBackContainer->SetX(-W);
    PopupLayouts::SBackButton look;
    look.textures = m_pTextureManager;
    look.input = m_pInput;
    look.delegate = this;
    look.font = yellow;
    look.areaMargin = {0.0f, 0.0f, 10.0f, 15.0f};
    CFlashingButton* back = PopupLayouts::MakeBackButton(look);
    m_pBackContainer->AddChild(back);
    m_pBackButton = back;

    // The prestige information button beside the title.
    auto* holder = addNode(m_pHeader);
    holder->SetXY(108.0f, 20.0f);
    auto* info = holder->AddChild(std::make_unique<CSpriteButton>(
        m_pInput, "PrestigeLBInfo", CVec2(),
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "white_info_icon") : nullptr,
        true));
    info->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pPrestigeInfo = info;

    // The rewards button, off screen to the right.
    m_pRewardsContainer = addNode(&m_Root);
    m_pRewardsContainer->SetX(W);
    SCompoundSprite* infoLayout =
        m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound(PopupLayouts::kLayoutFolder, "prize_info_icon.json", true)
            : nullptr;
    auto* rewards = m_pRewardsContainer->AddChild(
        std::make_unique<CFlashingButton>(m_pInput, "Info", CVec2(), infoLayout, true, "TAP"));
    rewards->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    rewards->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
    m_pInfoButton = rewards;
    m_pRewardsLabel = PopupLayouts::MakeText(yellow, RewardsLabel(EType::WORLD), CVec2(-28.0f, 0.0f),
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, rewards);
    m_pRewardsLabel->SetScale(0.8f, 0.8f);
    PlaceAnchoredButtons();

    BuildSocialButtons();

    // The sign-in container slides with the content.
    m_pSignInContainer = addNode(&m_Root);
}

void CLeaderboardScreen::BuildSocialButtons()
{
    // The social network's button on the left, Steam's on the right; both wait off screen until
    // the friends board asks the player to connect.
    const float W = LeaderboardW();
    const auto& services = m_pFriendList->GetServices();
    const float n = static_cast<float>(services.size());
    const eBRLoginService providers[2] = {BRLOGIN_FACEBOOK, BRLOGIN_STEAM};
    for (int side = 0; side < 2; ++side)
    {
        auto* container = m_Root.AddChild(std::make_unique<CBasePositionableObject>());
        container->SetX(side == 0 ? -W : W);
        m_SocialContainers[side] = container;
        const auto found = services.find(providers[side]);
        if (found == services.end() || !found->second.service)
            continue;
        const BRFriendList::FriendServiceInfo& info = found->second;
        const bool hasFriends = info.service->IsFriendDataReady();
        if (hasFriends && !info.service->CanInviteFriends())
            continue;
        const CVec2 at(side == 0 ? -25.0f : 25.0f, -(n - 1.0f) * 25.0f + (side == 0 ? 50.0f : 100.0f));
        CFlashingButton* button =
            CardPopupParts::FlashingButton(m_pGamePointers, this, info.idPrefix, CardPopupParts::kMainMenuFolder,
                                           SocialServiceButtons::LargeLayout(providers[side]), container, at);
        button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
        CTextObject* label = CardPopupParts::Text(
            m_pGamePointers, kBoardYellowFont, hasFriends ? "INVITE" : StringHelper::ToUpper(info.displayName), button,
            CVec2(0.0f, -5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        UIHelpers::FitLabelInButton(label);
        m_SocialButtons[side] = button;
    }
}

CSpriteChangeButton* CLeaderboardScreen::CreateTabButton(const char* name, const char* label, Enum tab)
{
    auto frame = [this](const char* sprite)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", sprite) : nullptr; };
    auto* button = m_pHeader->AddChild(std::make_unique<CSpriteChangeButton>(
        m_pInput, name, CVec2(), frame("leaderboard_button"), frame("leaderboard_button_pressed"),
        frame("leaderboard_button_selected"), "TAP", true));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    // The shared button art is a small tab: stretched to hold its icon and label, which keep
    // their own proportions.
    button->SetScale(kTabScale.x, kTabScale.y);
    const CVec2 unstretch(1.0f / kTabScale.x, 1.0f / kTabScale.y);

    // The icon: the player's own flag on the region tab when the country has one.
    SSpriteInfo* icon = nullptr;
    if (m_pTextureManager != nullptr)
    {
        const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        if (tab == EType::REGION && profile != nullptr)
            icon = NPlayerStats::GetFlagSpriteInfo(profile->LeaderboardCountryCode, m_pTextureManager);
        if (icon == nullptr)
        {
            const char* sprite = tab == EType::LADDER_RATING ? "prestige_icon"
                                 : tab == EType::WORLD       ? "leaderboard_global_icon"
                                 : tab == EType::REGION      ? "leaderboard_local_icon"
                                                             : "leaderboard_friends_icon";
            icon = m_pTextureManager->GetSpriteInfoPtr("shared_sheet", sprite);
        }
    }
    if (icon != nullptr)
    {
        auto* sprite = button->AddChild(std::make_unique<CSprite>(CVec2(-32.0f * unstretch.x, 0.0f), icon, false));
        sprite->SetScale(0.9f * unstretch.x, 0.9f * unstretch.y);
    }
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardYellowFont) : nullptr;
    CTextObject* text = PopupLayouts::MakeText(font, label, CVec2(11.0f * unstretch.x, -1.0f * unstretch.y),
                                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    // The label fits the room right of the icon (the button's width already holds its stretch).
    text->RefreshVertices();
    const float room = button->GetW() - 50.0f;
    const float fit = text->GetW() > room && text->GetW() > 0.0f ? room / text->GetW() : 1.0f;
    text->SetScale(fit * unstretch.x, fit * unstretch.y);

    // New tabs wear the notification until their feature has been seen.
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && !profile->HasSeenFeature(std::string(label) + "_LB"))
    {
        CCompoundSprite* notice = PopupLayouts::MakeCompound(
            m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder, "notification_animation.json");
        notice->SetXY(-32.0f * unstretch.x, 0.0f);
        notice->SetScale(0.85f * unstretch.x, 0.85f * unstretch.y);
        button->AddChild(notice);
    }
    return button;
}

void CLeaderboardScreen::PlaceAnchoredButtons()
{
    const float W = LeaderboardW();
    const float H = LeaderboardH();
    if (CBasePositionableObject* back = Node(m_pBackButton))
        back->SetXY(std::round(-W / 2.0f + back->GetW() * back->GetScale().x / 2.0f + 5.0f),
                    std::round(H / 2.0f - back->GetH() * back->GetScale().y / 2.0f - 2.0f));
    if (CBasePositionableObject* info = Node(m_pInfoButton))
        info->SetXY(std::round(W / 2.0f - info->GetW() * info->GetScale().x / 2.0f - 5.0f),
                    std::round(H / 2.0f - info->GetH() * info->GetScale().y / 2.0f - 2.0f));
}

void CLeaderboardScreen::Subscribe(bool ranks)
{
    if (m_pEventManager == nullptr)
        return;
    if (ranks)
    {
        CObserver<NLeaderboard::CRanksReceivedEvent>::Subscribe(m_pEventManager);
        m_bRanksSubscribed = true;
        return;
    }
    CObserver<CPlayerStatsReceivedEvent>::Subscribe(m_pEventManager);
    CObserver<LoginCompleted>::Subscribe(m_pEventManager);
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    CObserver<CFoundUser>::Subscribe(m_pEventManager);
}

// --- Queries ---

bool CLeaderboardScreen::IsOnline() const
{
    CApp* app = m_pGamePointers != nullptr ? m_pGamePointers->m_pApp : nullptr;
    return app != nullptr && app->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

bool CLeaderboardScreen::IsSignedIn() const
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager != nullptr ? manager->GetSessionModule() : nullptr;
    return session != nullptr && session->GetState() == BRSessionStateOpen;
}

std::string CLeaderboardScreen::SignedInUser() const
{
    return SignedInUserID();
}

CBaseScreen* CLeaderboardScreen::ParentOrSelf()
{
    return GetParent() != nullptr ? GetParent() : this;
}

CSpriteChangeButton* CLeaderboardScreen::GetTabButton(Enum tab) const
{
    return tab >= 0 && tab < 4 ? m_TabButtons[tab] : nullptr;
}

CWeeklyAwardsDataList* CLeaderboardScreen::GetAwardList(Enum tab) const
{
    const auto found = m_Awards.find(tab);
    return found != m_Awards.end() ? found->second.get() : nullptr;
}

int64_t CLeaderboardScreen::MinimumScore(Enum tab)
{
    if (tab == EType::LADDER_RATING)
        return NLadder::SSettings::iScoreMinimum * NLadder::SSettings::iScoreMultiplier;
    return static_cast<int64_t>(std::min<uint64_t>(NLeaderboard::GetMinimumScoreForLeaderboard(), INT64_MAX));
}

int64_t CLeaderboardScreen::ShownScore(Enum tab, int64_t score)
{
    if (tab != EType::LADDER_RATING)
        return score;
    // The settings refuse a multiplier of 0; a score is never divided by one all the same.
    if (NLadder::SSettings::iScoreMultiplier <= 0)
    {
        BR_ASSERT(false, "NLadder:: iScoreMultiplier is zero");
        return score;
    }
    return score / NLadder::SSettings::iScoreMultiplier;
}

const char* CLeaderboardScreen::RewardsLabel(Enum tab)
{
    switch (tab)
    {
    case EType::FRIENDS:
        return "FRIEND\nREWARDS";
    case EType::REGION:
        return "REGION\nREWARDS";
    case EType::LADDER_RATING:
        return "PRESTIGE\nREWARDS";
    default:
        return "WORLD\nREWARDS";
    }
}

float CLeaderboardScreen::GetLeaderboardX() const
{
    if (m_eSelectedTab == EType::FRIENDS)
        return 0.0f;
    const float B = m_pBandList != nullptr ? m_pBandList->GetW() : 90.0f;
    return LeaderboardW() / 2.0f - (B + 30.0f) < 155.0f ? B / 2.0f + 15.0f : 0.0f;
}

bool CLeaderboardScreen::UpdateConnectedToPGI()
{
    if (m_pFriendList == nullptr)
        return false;
    bool connected = false;
    const auto& services = m_pFriendList->GetServices();
    if (services.size() == 1 && services.begin()->first == BRLOGIN_STEAM)
    {
        // Steam alone: its client is asked to sign the player in once, then read.
        const BRFriendList::FriendServiceInfo& steam = services.begin()->second;
        if (steam.service && !steam.service->IsUserAuthenticated() && !m_bSteamAsked)
        {
            m_bSteamAsked = true;
            steam.service->AuthenticateUser();
        }
        connected = m_pFriendList->IsServiceConnectedLocally(BRLOGIN_STEAM);
    }
    else
        connected = std::any_of(services.begin(), services.end(),
                                [this](const auto& entry)
                                { return !m_pFriendList->ShouldShowServiceLogInButton(entry.first); });
    const bool changed = connected != m_bConnectedToPGI;
    m_bConnectedToPGI = connected;
    return changed;
}

int32_t CLeaderboardScreen::RaiseError(int32_t stored, int32_t error)
{
    if (error == NLeaderboard::EError::NOT_SIGNED_IN && stored == NLeaderboard::EError::NO_SCORE)
        return error;
    return std::max(stored, error);
}

void CLeaderboardScreen::SetErrorType(int32_t error)
{
    m_iError = RaiseError(m_iError, error);
}

std::string CLeaderboardScreen::MessageForError(int32_t error, Enum tab, int64_t ownScore)
{
    switch (error)
    {
    case NLeaderboard::EError::NO_CONNECTION:
        return "Could not connect to leaderboard.";
    case NLeaderboard::EError::NOT_SIGNED_IN:
        return ownScore < 1 ? "Win Arena games for leaderboard rewards!\nHowever you must sign in to post scores and "
                              "win prizes!"
                            : "You could be earning badges and prizes!\nLog in to submit your score!";
    case NLeaderboard::EError::NO_SCORE:
    {
        const int64_t minimum = MinimumScore(tab);
        if (ownScore == -1 || ownScore >= minimum)
            return "Win Arena games for leaderboard rewards";
        // The ladder shows its own minimum, and the score in the same units.
        const int64_t shownMinimum = tab == EType::LADDER_RATING ? NLadder::SSettings::iScoreMinimum : minimum;
        const int64_t shownScore = ShownScore(tab, ownScore);
        if (shownMinimum == 1)
            return "\n\nYou need a positive score to place in the leaderboards.";
        return "\n" + StringHelper::Format("You currently have a score of %lli.\nReach %lli to enter the leaderboards",
                                           static_cast<long long>(shownScore), static_cast<long long>(shownMinimum));
    }
    case NLeaderboard::EError::NO_BOARD_DATA:
        return "No leaderboard data available.";
    case NLeaderboard::EError::NO_FRIENDS:
        return "Connect to a social network to challenge your friends!";
    default:
        return std::string();
    }
}

// --- Per frame ---

void CLeaderboardScreen::Process(const SGameTime& time)
{
    // 1. The slides, or the loading and idle work.
    switch (m_eSubState)
    {
    case eSS_IntroIn:
    case eSS_ContentIn:
    case eSS_ContentOut:
    case eSS_Exit:
    case eSS_ReShowIn:
    case eSS_ChildOut:
    {
        const float value =
            m_pTransitions != nullptr && m_iTransition >= 0 ? m_pTransitions->GetCurrentValue(m_iTransition) : 1.0f;
        const eSubState state = m_eSubState;
        ProcessTransition(state, value);
        if (m_pTransitions == nullptr || m_iTransition < 0 || m_pTransitions->IsEnded(m_iTransition))
            TransitionFinished(state);
        break;
    }
    case eSS_Loading:
    case eSS_Idle:
        ProcessSubState(m_eSubState, time);
        break;
    default:
        break;
    }

    // 2. The week's countdown.
    const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetLeaderboardInfo(m_pGamePointers);
    const int seconds = static_cast<int>(std::min<uint64_t>(info.m_uCountdownMS / 1000, INT32_MAX));
    if (m_pCountdown != nullptr)
    {
        if (!info.m_bSuccess || info.m_bExpired)
            m_pCountdown->SetText(" ");
        else
            m_pCountdown->SetText(StringHelper::Format(
                info.m_sDisplayFormat,
                m_pLoc != nullptr ? m_pLoc->GetDurationDisplayFull(seconds, false, 2).c_str() : ""));
    }
    if (m_pTitle != nullptr)
        m_pTitle->SetText("WEEKLY COMPETITION");

    // 3. The prestige board counts down to its season's end.
    const bool prestige = m_eSelectedTab == EType::LADDER_RATING;
    if (prestige && m_pCountdown != nullptr)
    {
        const auto now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
        if (m_bSeasonFound && now < m_Season.uEndTime)
        {
            const int left = static_cast<int>(std::min<uint64_t>((m_Season.uEndTime - now) / 1000, INT32_MAX));
            m_pCountdown->SetText(
                StringHelper::Format(info.m_sDisplayFormat.empty() ? std::string("%s") : info.m_sDisplayFormat,
                                     m_pLoc != nullptr ? m_pLoc->GetDurationDisplayFull(left, false, 2).c_str() : ""));
            if (m_pTitle != nullptr)
                m_pTitle->SetText(StringHelper::ToUpper(m_Season.sName));
        }
        else
            m_pCountdown->SetText(" ");
    }
    if (CBasePositionableObject* info = Node(m_pPrestigeInfo))
    {
        info->m_bVisible = prestige;
        m_pPrestigeInfo->SetDisabled(!prestige);
    }

    // 4. The tree.
    m_Root.Process_r(time);
}

void CLeaderboardScreen::ProcessSubState(eSubState state, const SGameTime& time)
{
    // 1. A flashing button acts once its click has played.
    if (m_pPendingButton != nullptr)
    {
        auto* flashing = dynamic_cast<CFlashingButton*>(m_pPendingButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            CBaseButton* button = m_pPendingButton;
            m_pPendingButton = nullptr;
            HandleButton(button);
            if (m_eSubState != state)
                return;
        }
    }
    if (state == eSS_Idle)
    {
        // The delayed start's countdown, until the board opens by itself.
        if (m_iError == NLeaderboard::EError::LEADERBOARD_UNAVAILABLE && m_pMessage != nullptr)
        {
            const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetLeaderboardInfo(m_pGamePointers);
            if (info.m_bSuccess && (info.m_bDelayed || info.m_bOutageActive))
            {
                const int seconds = static_cast<int>(std::min<uint64_t>(info.m_uCountdownMS / 1000, INT32_MAX));
                m_pMessage->SetText(StringHelper::Format(
                    info.m_sDisplayFormatScreen,
                    m_pLoc != nullptr ? m_pLoc->GetDurationDisplayFull(seconds, false, 2).c_str() : ""));
            }
            else if (info.m_bSuccess)
            {
                ChangeSubState(eSS_Loading);
                return;
            }
        }
        // A friend service connected or lost here: the friends board is fetched again.
        if (UpdateConnectedToPGI() && m_eSelectedTab == EType::FRIENDS && m_eSubState == eSS_Idle)
        {
            m_bReload = true;
            Close();
        }
        return;
    }

    // 2. Loading: no connection, or a competition that has not started, ends the waiting.
    if (!IsOnline() && m_iError == 0)
        m_iError = NLeaderboard::EError::NO_CONNECTION;
    else if (m_iError >= NLeaderboard::EError::LEADERBOARD_UNAVAILABLE)
        m_bOwnRankReceived = m_bTopScoresDone = m_bBandingDone = true;

    // 3. The tasks; an own rank that has not come by the tasks' deadline is given up.
    if (!m_bOwnRankReceived && GetClock().GetMonotonicSeconds() >= m_dOwnRankDeadline)
    {
        LOG_ERROR("LeaderboardScreen: no rank of the player came in time");
        SetErrorType(NLeaderboard::EError::NO_CONNECTION);
        m_bOwnRankReceived = true;
        if (m_bRanksSubscribed)
            CObserver<NLeaderboard::CRanksReceivedEvent>::Unsubscribe(m_pEventManager);
        m_bRanksSubscribed = false;
    }
    if (!m_bTopScoresDone && m_pTopScoresTask)
        m_bTopScoresDone = m_pTopScoresTask->Update();
    if (!m_bBandingDone && m_pBandingTask)
        m_bBandingDone = m_pBandingTask->Update();
    if (m_bTopScoresDone)
        SetErrorType(m_eTopScoresError);
    if (m_bBandingDone)
        SetErrorType(m_eBandingError);
    // A connection lost while waiting ends the own-rank wait too.
    if (m_iError == NLeaderboard::EError::NO_CONNECTION)
        m_bOwnRankReceived = m_bTopScoresDone = m_bBandingDone = true;
    if (!m_bOwnRankReceived || !m_bTopScoresDone || !m_bBandingDone)
        return;
    (void)time;

    // 4. The minimum, and who may post.
    const int64_t minimum = MinimumScore(m_eSelectedTab);
    // A board that could not be reached says so rather than that the score is missing.
    if (m_OwnEntry.score < minimum && m_iError <= NLeaderboard::EError::SERVICE_ERROR &&
        m_iError != NLeaderboard::EError::NO_CONNECTION)
        m_iError = NLeaderboard::EError::NO_SCORE;
    if (!IsSignedIn() && (m_iError < NLeaderboard::EError::NOT_SIGNED_IN || m_iError == NLeaderboard::EError::NO_SCORE))
        m_iError = NLeaderboard::EError::NOT_SIGNED_IN;

    // 5.-6. The list's height, and the message.
    const float H = LeaderboardH();
    float listHeight = H - 210.0f;
    if (m_iError != 0)
    {
        BuildMessage();
        if (m_iError != NLeaderboard::EError::NOT_SIGNED_IN && m_iError != NLeaderboard::EError::NO_SCORE)
        {
            ChangeSubState(eSS_ContentIn);
            return;
        }
        listHeight -= 40.0f;
    }

    // 7. The board.
    CWeeklyAwardsDataList* awards = GetAwardList(m_eSelectedTab);
    if (awards == nullptr)
    {
        BR_ASSERT(false, "Bad awards data");
        return;
    }
    NLeaderboard::CalculateBanding(m_TopScores, awards);
    NLeaderboard::CalculateBanding(m_OwnEntry, awards);
    if (m_pMainList != nullptr)
        m_pMainList->SetH(listHeight);
    SetupLeaderboards();
    ChangeSubState(eSS_ContentIn);
}

void CLeaderboardScreen::BuildMessage()
{
    const float W = LeaderboardW();
    const float H = LeaderboardH();
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kBoardBlackFont) : nullptr;
    const std::string text = m_iError == NLeaderboard::EError::LEADERBOARD_UNAVAILABLE
                                 ? std::string()
                                 : MessageForError(m_iError, m_eSelectedTab, m_OwnEntry.score);
    const bool inLists = m_iError == NLeaderboard::EError::NOT_SIGNED_IN || m_iError == NLeaderboard::EError::NO_SCORE;
    m_pMessage = PopupLayouts::MakeText(font, text, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                        inLists ? m_pLists : m_pMessages);
    m_pMessage->SetWrap(W / 2.0f, true);
    m_PerLoad.push_back(m_pMessage);
    if (m_iError == NLeaderboard::EError::NO_FRIENDS)
        m_pMessage->SetY(-40.0f);
    if (!inLists)
        return;

    // The not-signed-in and score messages sit under the list, beside the band column.
    m_pMessage->SetAlignmentY(SPRITE_ALIGNMENT_BOTTOM);
    m_pMessage->SetScale(0.6f, 0.6f);
    m_pMessage->SetWrap((m_iError == NLeaderboard::EError::NO_SCORE ? W : W / 2.0f) / 0.6f, true);
    m_pMessage->SetXY(GetLeaderboardX(), H / 2.0f - 100.0f);
    if (m_iError != NLeaderboard::EError::NOT_SIGNED_IN)
        return;

    // The sign-in button at the lower edge.
    SSpriteInfo* frame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "link_button") : nullptr;
    auto* button =
        m_pSignInContainer->AddChild(std::make_unique<CSpriteButton>(m_pInput, "CloudConnect", CVec2(), frame, true));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetY(H / 2.0f - 7.0f - button->GetH() * button->GetScale().y / 2.0f);
    m_PerLoad.push_back(button);
    m_pSignInButton = button;
    SSpriteInfo* iconFrame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "link_icon") : nullptr;
    auto* icon = button->AddChild(std::make_unique<CSprite>(CVec2(), iconFrame, false));
    icon->SetX(-button->GetW() / 2.0f + icon->GetW() / 2.0f + 5.0f);
    const bool below =
        m_OwnEntry.score <
        static_cast<int64_t>(std::min<uint64_t>(NLeaderboard::GetMinimumScoreForLeaderboard(), INT64_MAX));
    std::shared_ptr<CFont> grey = m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_30_grey_stroke") : font;
    CTextObject* label =
        PopupLayouts::MakeText(grey ? grey : font, below ? "SIGN IN" : "SUBMIT SCORE", CVec2(icon->GetW() / 2.0f, 0.0f),
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    label->SetScale(0.8f, 0.8f);
    label->SetWrap((button->GetW() - icon->GetW() - 15.0f) / 0.8f, true);
    ShowSignInPrompt();
}

void CLeaderboardScreen::Input(const SGameTime& time)
{
    if ((m_eSubState != eSS_Loading && m_eSubState != eSS_Idle) || m_pPendingButton != nullptr)
        return;
    if (m_pMainList != nullptr)
        m_pMainList->Input(time, true);
    InputAll(time);
}

// --- Sub-states ---

void CLeaderboardScreen::StartTransition(float from, float to)
{
    if (m_pTransitions == nullptr || m_iTransition < 0)
        return;
    m_pTransitions->ChangeTransition(m_iTransition, from, to, kBoardSlideSeconds, TRANSITION_QUAD_IN, 0, true);
}

void CLeaderboardScreen::ClearLoad()
{
    if (m_pMainList != nullptr)
        m_pMainList->DeleteItems(true);
    if (m_pBandList != nullptr)
        m_pBandList->DeleteItems(true);
    for (CBasePositionableObject* node : m_PerLoad)
    {
        if (node->GetParent() != nullptr)
            node->GetParent()->RemoveChild(node);
        node->DeleteChildren();
        delete node;
    }
    m_PerLoad.clear();
    m_pMessage = nullptr;
    m_pSignInButton = nullptr;
    m_pOwnRow = nullptr;
    m_pPopGroup = nullptr;
}

void CLeaderboardScreen::ChangeSubState(eSubState state)
{
    m_eSubState = state;
    CPlayerStatsOverlayScreen* overlay =
        GetParent() != nullptr
            ? dynamic_cast<CPlayerStatsOverlayScreen*>(ParentOrSelf()->GetScreenRecursive("PlayerStatsOverlayScreen"))
            : nullptr;
    switch (state)
    {
    case eSS_IntroIn:
        if (overlay != nullptr)
            overlay->HideBattleScore();
        StartTransition(1.0f, 0.0f);
        break;
    case eSS_Loading:
    {
        m_eNextSubState = eSS_Loading;
        m_bOwnRankReceived = m_bTopScoresDone = m_bBandingDone = false;
        m_iError = 0;
        m_eTopScoresError = m_eBandingError = NLeaderboard::EError::NONE;
        m_TopScores.entries.clear();
        m_Banding.entries.clear();
        ClearLoad();
        const NLeaderboard::CCurrentLeaderboardIDEvent info = NLeaderboard::GetLeaderboardInfo(m_pGamePointers);
        if ((info.m_bDelayed || info.m_bOutageActive) && m_iError <= NLeaderboard::EError::NO_FRIENDS)
            m_iError = NLeaderboard::EError::LEADERBOARD_UNAVAILABLE;
        if (!IsOnline() && m_iError <= 0)
            m_iError = NLeaderboard::EError::NO_CONNECTION;
        if (m_iError < NLeaderboard::EError::LEADERBOARD_UNAVAILABLE)
            FetchLeaderboardData();
        if (m_pLoading != nullptr)
            m_pLoading->m_bVisible = true;
        break;
    }
    case eSS_ContentIn:
        if (m_pLoading != nullptr)
            m_pLoading->m_bVisible = false;
        StartTransition(1.0f, 0.0f);
        if (m_pPopGroup != nullptr)
            m_pPopGroup->PopIn(0.0f);
        break;
    case eSS_Idle:
        m_eNextSubState = eSS_Idle;
        m_eShownTab = m_eSelectedTab;
        break;
    case eSS_ContentOut:
        StartTransition(0.0f, 1.0f);
        if (m_pPopGroup != nullptr)
            m_pPopGroup->PopOut(0.0f);
        break;
    case eSS_Exit:
        if (overlay != nullptr)
            overlay->ShowBattleScore();
        StartTransition(0.0f, 1.0f);
        if (m_pPopGroup != nullptr)
            m_pPopGroup->PopOut(0.0f);
        break;
    case eSS_ReShowIn:
        if (overlay != nullptr)
            overlay->HideBattleScore();
        StartTransition(1.0f, 0.0f);
        if (m_pPopGroup != nullptr)
            m_pPopGroup->PopIn(0.0f);
        break;
    case eSS_ChildOut:
        if (m_pLoading != nullptr)
            m_pLoading->m_bVisible = false;
        StartTransition(0.0f, 1.0f);
        if (m_pPopGroup != nullptr)
            m_pPopGroup->PopOut(0.0f);
        break;
    default:
        break;
    }
}

void CLeaderboardScreen::ProcessTransition(eSubState state, float x)
{
    const float W = LeaderboardW();
    const float H = LeaderboardH();
    const bool chrome = state == eSS_IntroIn || state == eSS_Exit || state == eSS_ReShowIn || state == eSS_ChildOut;
    const bool content =
        state == eSS_ContentIn || state == eSS_ContentOut || state == eSS_ReShowIn || state == eSS_ChildOut;
    if (chrome)
    {
        m_pBackContainer->SetX(-W * x);
        m_pRewardsContainer->SetX(W * x);
        m_pHeaderContainer->SetY(-H * x);
    }
    if (content)
    {
        m_pMessages->SetY(-H * x);
        m_pLists->SetY(-H * x);
        m_pSignInContainer->SetY(H * x);
    }
    // The social buttons come in one after the other with the friends board's connect message.
    const bool social = (state == eSS_ContentIn && m_eSelectedTab == EType::FRIENDS) ||
                        (state == eSS_ContentOut && m_eShownTab == EType::FRIENDS);
    if (social && m_iError == NLeaderboard::EError::NO_FRIENDS)
    {
        const float step = 0.25f / static_cast<float>(m_SocialContainers.size() - 1);
        for (size_t i = 0; i < m_SocialContainers.size(); ++i)
        {
            const float t = std::clamp((x - static_cast<float>(i) * step) / 0.75f, 0.0f, 1.0f);
            m_SocialContainers[i]->SetX(i == 0 ? -t * W : t * W);
        }
    }
}

void CLeaderboardScreen::TransitionFinished(eSubState state)
{
    switch (state)
    {
    case eSS_IntroIn:
        ChangeSubState(eSS_Loading);
        break;
    case eSS_ContentIn:
        m_eShownTab = m_eSelectedTab;
        m_eSubState = m_eNextSubState = eSS_Idle;
        break;
    case eSS_ContentOut:
        if (m_bReload)
        {
            m_bReload = false;
            ChangeSubState(eSS_Loading);
        }
        else
            ChangeSubState(eSS_Exit);
        break;
    case eSS_Exit:
        m_eSubState = eSS_None;
        Leave();
        break;
    case eSS_ReShowIn:
        ChangeSubState(m_eNextSubState);
        if (m_pInput != nullptr)
            m_pInput->ResetInput();
        break;
    case eSS_ChildOut:
    {
        const std::string target = m_sTargetChild;
        m_eSubState = eSS_None;
        m_sTargetChild.clear();
        if (target == "StoreScreen")
        {
            if (CQuibsBaseScreen* store =
                    GetScreenForParadigm(target, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                ParentOrSelf()->Load(store, m_pTargetData, -1.0f, 0);
        }
        else if (target == "BadgeInfoScreen")
        {
            SBadgeInfoScreenData data;
            data.type = m_eSelectedTab;
            if (CQuibsBaseScreen* info =
                    GetScreenForParadigm(target, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                LoadWithData(info, data, -10.0f, 0);
        }
        break;
    }
    default:
        break;
    }
}

void CLeaderboardScreen::Leave()
{
    // The menu under the parent is told where to go, then this screen goes.
    auto* menu = dynamic_cast<CMainMenuScreen*>(GetParent());
    if (menu == nullptr && GetParent() != nullptr)
        menu = dynamic_cast<CMainMenuScreen*>(GetParent()->GetScreenRecursive("MainMenuScreen"));
    if (m_sReturnTarget.empty())
    {
        if (menu != nullptr)
            menu->ChangeState(CMainMenuScreen::eMM_ReturnToMenu);
    }
    else if (m_sReturnTarget == "RoomSelectScreen")
    {
        if (menu != nullptr)
        {
            menu->m_sPendingHitButton = ToString(static_cast<eGameModes>(m_iGameMode)) + "Mode";
            menu->ChangeState(CMainMenuScreen::eMM_OpenPendingScreen);
        }
    }
    else if (m_sReturnTarget == "ReplaySelectScreen")
    {
        if (menu != nullptr)
        {
            menu->m_sPendingHitButton = "Lumo";
            menu->ChangeState(CMainMenuScreen::eMM_OpenPendingScreen);
        }
    }
    else if (CQuibsBaseScreen* screen =
                 GetScreenForParadigm(m_sReturnTarget, CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        ParentOrSelf()->Load(screen, m_pTargetData, -1.0f, 0);
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

// --- Fetching ---

void CLeaderboardScreen::FetchLeaderboardData()
{
    // 1. Whether a friend service is connected, as the friends board will find it.
    if (IsSignedIn())
        UpdateConnectedToPGI();
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    // 2. The board of the tab: the prestige board is the active season's.
    NLeaderboard::SLeaderboardInfo board(m_eSelectedTab, NLeaderboard::CURRENT, std::string(),
                                         profile != nullptr ? profile->LeaderboardCountryCode : std::string(), false);
    if (m_eSelectedTab == EType::LADDER_RATING)
    {
        const NLadder::SSeasonData* season = NLadder::GetActiveSeason();
        m_bSeasonFound = season != nullptr;
        if (season != nullptr)
        {
            m_Season = *season;
            board.boardID = season->sID;
            board.session = NLeaderboard::SPECIFIED;
        }
    }
    // 3. The own rank.
    m_OwnRankRequest = board;
    m_OwnRankRequest.AddEntryLookup(SignedInUser());
    // 4. The own entry until the service says otherwise.
    m_OwnEntry = NLeaderboard::SEntry(SignedInUser());
    m_OwnEntry.score = m_eSelectedTab == EType::LADDER_RATING || profile == nullptr
                           ? 0
                           : static_cast<int64_t>(std::min<uint64_t>(profile->MedallionWinsWeekly, INT64_MAX));
    if (profile != nullptr)
        m_OwnEntry.displayName = profile->GetPlayerStats(true).Name;
    m_OwnEntry.rank = -1;
    m_OwnEntry.hasScore = false;
    // 5. The friends board has no rank of its own to ask for.
    m_dOwnRankDeadline = GetClock().GetMonotonicSeconds() + NLeaderboard::kFetchTaskDeadlineSeconds;
    if (m_eSelectedTab != EType::FRIENDS)
    {
        Subscribe(true);
        NLeaderboard::GetRanks(m_pGamePointers, NLeaderboard::SLeaderboardInfo(m_OwnRankRequest));
    }
    else
        m_bOwnRankReceived = true;
    // 6. The two tasks, each writing its own error that the loading step raises the screen's to.
    m_TopScores = board;
    m_Banding = board;
    m_pTopScoresTask = std::make_shared<NLeaderboard::CFetchTopScoresTask>(m_pGamePointers, m_TopScores,
                                                                           m_eTopScoresError, m_pFriendList.get());
    m_pTopScoresTask->Start();
    m_pBandingTask = std::make_shared<NLeaderboard::CFetchBandingTask>(m_pGamePointers, m_Banding, m_eBandingError,
                                                                       m_pFriendList.get());
    m_pBandingTask->Start();
}

// --- Events ---

void CLeaderboardScreen::HandleEvent(NLeaderboard::CRanksReceivedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || m_bOwnRankReceived)
        return;
    const auto found = event->boards.find(NLeaderboard::GetLookupID(m_pGamePointers, m_OwnRankRequest));
    if (found == event->boards.end())
        return;
    const std::string user = SignedInUser();
    const NLeaderboard::SEntry* entry = nullptr;
    for (const NLeaderboard::SEntry& row : found->second.entries)
    {
        if (row.userID == user)
        {
            entry = &row;
            break;
        }
    }
    if (entry == nullptr)
        return;
    if (event->m_bSuccess && entry->score != -1)
    {
        const std::string name = m_OwnEntry.displayName;
        m_OwnEntry = *entry;
        m_OwnEntry.displayName = name;
        m_OwnEntry.hasScore = true;
    }
    else if (!event->m_bSuccess && event->m_iError == NLeaderboard::EError::NO_CONNECTION)
        SetErrorType(NLeaderboard::EError::NO_CONNECTION); // unreachable, not unranked
    else if (m_iError <= NLeaderboard::EError::SERVICE_ERROR)
        SetErrorType(NLeaderboard::EError::NO_SCORE);
    m_bOwnRankReceived = true;
    m_bRanksSubscribed = false;
    CObserver<NLeaderboard::CRanksReceivedEvent>::Unsubscribe(m_pEventManager);
}

void CLeaderboardScreen::HandleEvent(CPlayerStatsReceivedEvent* event, bool& /*handled*/)
{
    // A download that failed brings no record: the row keeps what the board said.
    if (event == nullptr || !event->m_bSuccess || m_pMainList == nullptr)
        return;
    for (CUIListItem* item : m_pMainList->GetItems())
    {
        auto* row = dynamic_cast<CLeaderboardUIListItem*>(item);
        if (row != nullptr && row->GetStats().BRID == event->m_Stats.BRID)
        {
            row->SetPlayerStats(event->m_Stats, m_pGamePointers, GetAssetBag(), m_eSelectedTab == EType::WORLD,
                                m_eSelectedTab == EType::FRIENDS);
            break;
        }
    }
}

void CLeaderboardScreen::HandleEvent(LoginCompleted* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    if (event->m_eState == BRSessionStateOpen || event->m_eState == BRSessionStateOpenNewUser)
    {
        m_bReload = true;
        Close();
    }
    else if (event->m_eState == BRSessionStateNoChange || event->m_eState == BRSessionStateSwitched)
    {
        if (auto* game = dynamic_cast<CKesh5Game*>(m_pGamePointers != nullptr ? m_pGamePointers->m_pApp : nullptr))
            game->RestartMenu();
    }
}

void CLeaderboardScreen::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceAnchoredButtons();
}

void CLeaderboardScreen::HandleEvent(CFoundUser* event, bool& /*handled*/)
{
    if (event != nullptr)
        SocialServiceButtons::ReportFoundUser(m_pGamePointers, *event, SignedInUser());
}

// --- Leaving ---

void CLeaderboardScreen::Close()
{
    ChangeSubState(m_eSubState == eSS_Idle ? eSS_ContentOut : eSS_Exit);
}

void CLeaderboardScreen::CloseToMenu()
{
    Close();
    m_sReturnTarget.clear();
}

bool CLeaderboardScreen::CloseToScreen(const std::string& name, IScreenData* data)
{
    if (name == "StoreScreen")
    {
        m_pTargetData = data;
        m_sTargetChild = name;
        if (m_eSubState != eSS_None)
        {
            ChangeSubState(eSS_ChildOut);
            return true;
        }
        CBaseScreen* info = ParentOrSelf()->GetScreenRecursive("BadgeInfoScreen");
        auto* sub = dynamic_cast<CMainMenuSubScreen*>(info);
        return sub != nullptr && sub->CloseToScreen("StoreScreen", nullptr);
    }
    if (name == "ReplaySelectScreen")
    {
        m_sTargetChild.clear();
        m_sReturnTarget = name;
        m_pTargetData = data;
        m_bReload = false;
        ChangeSubState(eSS_ContentOut);
        return false;
    }
    LOG_ERROR("Unhandled target screen: '%s'.", name.c_str());
    return false;
}

bool CLeaderboardScreen::ReShow()
{
    ChangeSubState(eSS_ReShowIn);
    return true;
}

bool CLeaderboardScreen::HandleBackButton()
{
    CBaseScreen* parent = ParentOrSelf();
    for (const char* name :
         {"BadgeInfoScreen", "SignInPopup", "PlayerStatsScreen", "StoreScreen", "BRLoginInputBlockingScreen"})
    {
        CBaseScreen* open = parent->GetScreenRecursive(name);
        if (open != nullptr && open->GetState() != SCREEN_UNLOAD_REQUESTED)
            return false;
    }
    Close();
    return true;
}

void CLeaderboardScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    if (CBaseScreen* blank = ParentOrSelf()->GetScreenRecursive("BlankScreen"))
    {
        if (blank->GetParent() != nullptr)
            blank->GetParent()->Unload(blank);
    }
    if (m_sReturnTarget != "ReplaySelectScreen")
        CEventManager::SendEvent(m_pEventManager, std::make_unique<CShowPlayerStatsOverlay>(true, 0, 0));
    m_pPendingButton = nullptr;
    NLeaderboard::ClearActiveRequests();
}

// --- Buttons ---

void CLeaderboardScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pPendingButton = button;
        return;
    }
    HandleButton(button);
}

void CLeaderboardScreen::ShowAlert(const std::string& title, const std::string& message)
{
    SAlertScreenData alert(nullptr, title, message);
    if (CQuibsBaseScreen* screen =
            GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        ParentOrSelf()->LoadWithData(screen, alert, -10.0f, 0);
}

void CLeaderboardScreen::ShowPrestigeAlert()
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        m_pGamePointers->m_pPlayerProfile->SeenNewFeature("PRESTIGE_LB");
    ShowAlert("PRESTIGE LEADERBOARD", LocText(m_pLoc, 111u));
}

void CLeaderboardScreen::SelectTab(Enum tab)
{
    if (tab == m_eSelectedTab)
        return;
    if (CSpriteChangeButton* old = GetTabButton(m_eSelectedTab))
        old->SetDisabled(false);
    if (CSpriteChangeButton* now = GetTabButton(tab))
        now->SetDisabled(true);
    m_eShownTab = m_eSelectedTab;
    m_eSelectedTab = tab;
    m_bReload = true;
    Close();
    if (m_pRewardsLabel != nullptr)
        m_pRewardsLabel->SetText(RewardsLabel(tab));
}

void CLeaderboardScreen::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (name == "Back")
        Close();
    else if (name == "Info")
    {
        m_sTargetChild = "BadgeInfoScreen";
        ChangeSubState(eSS_ChildOut);
    }
    else if (name == "Stats")
    {
        C_GameSFXManager::PlayFromEnum(SFX_TAP);
        for (CBasePositionableObject* node = Node(button); node != nullptr; node = node->GetParent())
        {
            if (auto* row = dynamic_cast<CLeaderboardUIListItem*>(node))
            {
                ShowStatsForPlayer(row->GetStats().BRID);
                break;
            }
        }
    }
    else if (name == "PrestigeLBInfo")
        ShowPrestigeAlert();
    else if (name == "CloudConnect")
    {
        if (CBasePositionableObject* node = Node(button))
        {
            const CVec2 at = node->GetXYConcat();
            if (BRManager* manager = BRManager::GetManager(); manager != nullptr && manager->GetSessionModule())
                manager->GetSessionModule()->SetScreenFocalPoint(static_cast<uint16_t>(std::max(0.0f, at.x)),
                                                                 static_cast<uint16_t>(std::max(0.0f, at.y)));
        }
        if (IsOnline())
        {
            if (CQuibsBaseScreen* block = GetScreenForParadigm(
                    "BRLoginInputBlockingScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
                ParentOrSelf()->Load(block, nullptr, -20.0f, 0);
            if (BRManager* manager = BRManager::GetManager(); manager != nullptr && manager->GetSessionModule())
                manager->GetSessionModule()->Open(true, true, false);
            CMainMenuScreen::s_bShowBackupNotification = true;
            CMainMenuScreen::SetLoginPromptAnalyticsInfo("Leaderboard");
        }
        else
            ShowAlert("NOT CONNECTED!",
                      "Unable to detect an internet connection, please connect to a network and try again.");
    }
    else if (name == "Type_Global" || name == "Type_Local" || name == "Type_Friends" || name == "Type_Prestige")
    {
        if (m_eSubState != eSS_Idle)
            return;
        const Enum tab = name == "Type_Global"    ? EType::WORLD
                         : name == "Type_Local"   ? EType::REGION
                         : name == "Type_Friends" ? EType::FRIENDS
                                                  : EType::LADDER_RATING;
        if (tab == EType::LADDER_RATING)
        {
            if (profile == nullptr || profile->CurrentSeason.sID.empty())
            {
                ShowAlert("NO ACTIVE PRESTIGE LEADERBOARD!",
                          "Unable to find an active Prestige Leaderboard. Please try again later.");
                return;
            }
            // A feature the profile never heard of counts as seen; this one is explained until marked.
            if (!profile->KnowsAboutAndHasSeenFeature("PRESTIGE_LB"))
                ShowPrestigeAlert();
        }
        SelectTab(tab);
    }
    else
        HandleSocialButton(name);
}

void CLeaderboardScreen::HandleSocialButton(const std::string& name)
{
    BRFriendList::FriendServiceInfo* info = m_pFriendList != nullptr ? m_pFriendList->FindService(name) : nullptr;
    if (info == nullptr || !info->service)
        return;
    if (!info->service->IsFriendDataReady())
        info->service->AuthenticateUser();
    else if (info->service->CanInviteFriends())
        info->service->InviteFriends(SocialServiceButtons::kInviteText);
}

void CLeaderboardScreen::ShowStatsForPlayer(const std::string& playerID)
{
    const NLeaderboard::SEntry* found = nullptr;
    if (playerID == m_OwnEntry.userID)
        found = &m_OwnEntry;
    else
    {
        for (const NLeaderboard::SEntry& entry : m_TopScores.entries)
        {
            if (entry.userID == playerID)
                found = &entry;
        }
    }
    if (found == nullptr)
        return;
    // The stats screen owns the record it is opened with.
    auto data = std::make_unique<SPlayerStatsScreenData>();
    if (found == &m_OwnEntry && m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        data->sStats = m_pGamePointers->m_pPlayerProfile->GetPlayerStats(true);
    else
    {
        data->sStats = SPlayerStats(found->userID);
        data->sStats.Name = found->displayName;
    }
    data->bShowReplays = true;
    if (CQuibsBaseScreen* stats =
            GetScreenForParadigm("PlayerStatsScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        Load(stats, data.release(), -10.0f, 0);
}

void CLeaderboardScreen::ShowSignInPrompt()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || profile->SignInPromptShown)
        return;
    if ((m_eSubState != eSS_Loading && m_eSubState != eSS_Idle) || m_pPendingButton != nullptr)
        return;
    SSignInPopupData data;
    data.title = "SIGN IN";
    data.buttonText = "SIGN IN";
    data.delegate = this;
    data.origin = "LeaderboardPopup";
    const int64_t score = m_OwnEntry.score;
    if (score > 0 && m_OwnEntry.banding != -1)
        data.message = StringHelper::Format("Your current score is %d, which places you in a prize bracket. However "
                                            "you must sign in to post scores and win prizes!",
                                            static_cast<int>(score));
    else if (score <= 0)
        data.message = "Your current score is 0.\nWin Arena games for leaderboard rewards! However you must sign in to "
                       "post scores and win prizes!";
    else
        data.message =
            StringHelper::Format("Your current score is %d.\nHowever you must sign in to post scores and win prizes!",
                                 static_cast<int>(score));
    if (CQuibsBaseScreen* popup =
            GetScreenForParadigm("SignInPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
        ParentOrSelf()->LoadWithData(popup, data, -10.0f, 0);
    profile->SignInPromptShown = true;
}

namespace
{
const CScreenRegistration kLeaderboardScreenRegistration("LeaderboardScreen", MakeScreen<CLeaderboardScreen>);
} // namespace
