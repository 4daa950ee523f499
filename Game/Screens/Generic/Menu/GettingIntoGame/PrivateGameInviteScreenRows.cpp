// The friend challenge screen's rows (friends and clan mates) and the challenges sent from them.
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"
#include "Framework/NewFramework/Social/PrivateGameInterface.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Profile/Friends/BRFriendList.h"
#include "Game/Objects/Profile/PlayerStatsAvatar.h"
#include "Game/Objects/Profile/PlayerStatsFlags.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusText.h"
#include "Game/Objects/UserInterface/StatCycleDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/FriendUIListItem.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Generic/Menu/SocialServiceButtons.h"

namespace
{
constexpr const char* kFriendRowBlackFont = "vudadure_30_black_stroke";
constexpr const char* kFriendRowStrokeFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kFriendRowMainMenuFolder = "Assets/JSON/UILayout/Main Menu/";
constexpr float kFriendRowRowHeight = 35.0f;
constexpr uint32_t kFriendRowLocNoClanMates = 367;
constexpr uint32_t kFriendRowLocClanFailed = 368;

// "facebookFriendLimit" goes out once per run of the program, however often the screen opens.
bool sentFBFriendLimitEvent = false;

void InviteSendAnalytics(const REZodedudadData& data)
{
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}

std::string InviteProviderID(const BRFriendInfo& record, const std::string& provider)
{
    auto found = record.providerIds.find(provider);
    return found != record.providerIds.end() ? found->second : std::string();
}

SPlayerStats InviteStatsOf(const BRFriendInfo& record)
{
    SPlayerStats stats(record.accountId);
    stats.Name = record.name;
    stats.FBID = InviteProviderID(record, "fb");
    stats.GCID = InviteProviderID(record, "gc");
    stats.GPID = InviteProviderID(record, "gp");
    stats.STID = InviteProviderID(record, "steam");
    return stats;
}

// The account search behind a Facebook sign-in answered; the screen hears it at the next queue pass.
void search_for_user_complete(CEventManager* events, const BRError* /*error*/, const BRResponseUserSearch& response)
{
    if (events == nullptr)
        return;
    if (!response.users.empty())
        events->QueueEvent(std::make_unique<CFoundUser>(response.users.begin()->second, true));
    else
        events->QueueEvent(std::make_unique<CFoundUser>(BRResponseUser(), false));
}

// A platform answered a challenge: the first id it invited, with the record copied at the press.
void invite_completed_callback(CEventManager* events, const std::vector<std::string>& ids, const SMatchData& match)
{
    CInviteToPrivateGameEvent event(ids.empty() ? std::string() : ids.front(), match);
    if (events != nullptr)
        events->SendEvent(event);
}

// The service of an id: what comes before its first "_", or all of it.
std::string InviteServiceOfID(const std::string& id)
{
    return id.substr(0, id.find('_'));
}
} // namespace

void CPrivateGameInviteScreen::ResetFacebookFriendLimitSent()
{
    sentFBFriendLimitEvent = false;
}

// --- Building rows ---

void CPrivateGameInviteScreen::DeleteRows()
{
    m_RowContainers.clear();
    m_RowsByAccountID.clear();
    m_RowsByProviderID.clear();
    m_ListMessages.clear();
    if (m_pList != nullptr)
    {
        m_pList->DeleteItems(true);
        m_pList->DeleteChildren();
    }
}

void CPrivateGameInviteScreen::AddListMessage(const std::string& text)
{
    auto* node = new CBasePositionableObject();
    CTextObject* shown = CardPopupParts::Text(m_pGamePointers, kFriendRowBlackFont, text, node, CVec2());
    node->SetY(static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) / 4.0f);
    m_pList->AddBasePositionableItem(node);
    m_ListMessages.push_back(shown);
}

bool CPrivateGameInviteScreen::IsFacebookConnectedLocally() const
{
    return m_pFriendList != nullptr && m_pFriendList->IsServiceConnectedLocally(BRLOGIN_FACEBOOK);
}

void CPrivateGameInviteScreen::CheckForFriends()
{
    if (!m_pFriendList->HasFinishedSearch())
        return;
    // 1. A fresh list.
    DeleteRows();

    // 2. Facebook's friend count against its limit, once per run.
    if (IsFacebookConnectedLocally() && !sentFBFriendLimitEvent)
    {
        REZodedudadData data("facebookFriendLimit");
        data.AddPair("numFacebookFriends", m_pFriendList->m_iFacebookFriendCount);
        data.AddPair("maxFacebookFriends", kMaxFacebookFriends);
        InviteSendAnalytics(data);
        sentFBFriendLimitEvent = true;
    }

    // 3. Friends with an account, never the player's own.
    const std::string ownID = GetSignedInUserID();
    bool alternate = true;
    const auto fileUnderProviders = [this](const SPlayerStats& stats, CFriendUIListItem* row)
    {
        for (const std::string* id : {&stats.FBID, &stats.GCID, &stats.GPID, &stats.STID})
            if (!id->empty())
                m_RowsByProviderID[*id] = row;
    };
    for (const BRFriendInfo& record : m_pFriendList->ZelkFriends())
    {
        if (record.accountId == ownID)
            continue;
        const SPlayerStats stats = InviteStatsOf(record);
        CFriendUIListItem* row = CreateFriendEntry(stats, alternate, record.service);
        m_RowsByAccountID[record.accountId] = row;
        fileUnderProviders(stats, row);
        alternate = !alternate;
    }

    // 4. Friends without one.
    for (const BRFriendInfo& record : m_pFriendList->Friends())
    {
        const SPlayerStats stats = InviteStatsOf(record);
        CFriendUIListItem* row = CreateFriendEntry(stats, alternate, record.service);
        fileUnderProviders(stats, row);
        alternate = !alternate;
    }

    // 5. Nobody.
    if (m_pList->GetItems().empty())
        AddListMessage(kNoFriendsText);

    // 6. Built.
    m_bFriendLookupActive = false;
    m_bFriendsBuilt = true;

    // 7. After a Facebook sign-in here: is that Facebook account this player's?
    if (m_bFacebookCheckPending)
    {
        BRFriendList::FriendServiceInfo* facebook = m_pFriendList->FindService("fb");
        if (facebook != nullptr && facebook->service && facebook->service->IsUserAuthenticated())
        {
            BRMessageUserSearch message;
            message.method = "provider";
            message.keys = {SocialServiceButtons::FacebookID(m_pGamePointers)};
            message.includeOnlineStatus = false;
            CEventManager* events = m_pEventManager;
            SearchUsers(message, [events](const BRError* error, BRResponseUserSearch response)
                        { search_for_user_complete(events, error, response); });
        }
        m_bFacebookCheckPending = false;
    }

    // 8. The rows show what is known now.
    m_pFriendList->m_bFriendsAdded = false;
}

void CPrivateGameInviteScreen::CheckForClanMates()
{
    DeleteRows();
    const std::string ownID = GetSignedInUserID();
    bool alternate = true;
    for (const auto& [memberID, member] : m_Guild.mMembers)
    {
        if (member.sStats.BRID == ownID)
            continue;
        CreateFriendEntry(member.sStats, alternate, "guild");
        alternate = !alternate;
    }
}

void CPrivateGameInviteScreen::RequestGuildInfo(const std::string& guildID)
{
    if (guildID.empty())
        return;
    m_Guild.sGuildID = guildID;
    if (m_pGuildFetchTask != nullptr)
        return;
    m_pGuildFetchTask = CreateGuildInfoTask(guildID);
    if (m_pGuildFetchTask != nullptr)
        m_pGuildFetchTask->Start();
}

void CPrivateGameInviteScreen::ProcessGuildFetch()
{
    // 1. Wait for the fetch.
    if (m_pGuildFetchTask == nullptr || !m_pGuildFetchTask->Update())
        return;
    std::shared_ptr<NGuild::CFetchBasicGuildInfoTask> fetch = std::move(m_pGuildFetchTask);
    const std::string failed = LocText(m_pLoc, kFriendRowLocClanFailed);

    // 2. Errors: the stats step may answer a bad response and the rows still show.
    bool tolerated = true;
    if (fetch->GetHasErrors())
    {
        const std::map<std::string, NGuild::EError::Enum> errors = fetch->m_StepErrors;
        const auto errorOf = [&errors](const char* part)
        {
            auto found = errors.find(part);
            return found != errors.end() ? found->second : NGuild::EError::ERR_GUILD_NO_ERROR;
        };
        const NGuild::EError::Enum stats = errorOf("stats");
        tolerated = errorOf("guild") == NGuild::EError::ERR_GUILD_NO_ERROR &&
                    errorOf("members") == NGuild::EError::ERR_GUILD_NO_ERROR &&
                    (stats == NGuild::EError::ERR_GUILD_NO_ERROR || stats == NGuild::EError::ERR_GUILD_BAD_RESPONSE);
        if (!tolerated)
        {
            for (const auto& [part, error] : errors)
                LOG_ERROR("Error in '%s', enum: %d", part.c_str(), static_cast<int>(error));
            DeleteRows();
            AddListMessage(failed);
        }
    }
    // 3. and 4. The rows, or the message that there are none.
    if (tolerated)
    {
        m_Guild = fetch->m_Guild;
        CheckForClanMates();
        if (m_pList->GetItems().empty())
            AddListMessage(LocText(m_pLoc, kFriendRowLocNoClanMates));
    }
    // 5. In.
    ChangeSubState(eTransInFriendList);
}

CFriendUIListItem* CPrivateGameInviteScreen::CreateFriendEntry(SPlayerStats stats, bool alternate,
                                                               const std::string& serviceKey)
{
    const float w = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float h = kFriendRowRowHeight;
    const float inner = (w - 50.0f) / 2.0f;
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    CFontManager* fonts = m_pGamePointers != nullptr ? m_pGamePointers->m_pFontManager : nullptr;
    CFriendUIListItem::SParts parts;

    // 1. The row and its container, off to the right.
    auto* row = new CFriendUIListItem(m_pList->m_vCellSize, m_pGamePointers);
    parts.container = new CBasePositionableObject();
    row->AddChild(parts.container);
    parts.container->SetX(static_cast<float>(CGlobalVariables::Instance()->fullWidth.load()));
    m_RowContainers.push_back(parts.container);

    // 2. The whole row is "Stats", usable once the person's record has arrived.
    parts.statsButton = new CColouredButton(m_pInput, "Stats", CVec2(), CVec2(w, h - 5.0f), false);
    parts.statsButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    parts.statsButton->SetDisabled(true);
    parts.statsButton->SetColour(CRGBA(45, 9, 99, 128), COLOURED_CORNER_ALL);
    parts.statsButton->m_bVisible = alternate;
    parts.container->AddChild(parts.statsButton);

    // 3. The platform icon, or the clan's symbol.
    float iconX = 10.0f - inner;
    float iconWidth = 0.0f;
    const std::map<std::string, std::string> icons = {{"fb", "friend_fb_icon.json"},
                                                      {"gc", "friend_gc_icon.json"},
                                                      {"gp", "friend_gp_icon.json"},
                                                      {"steam", "friend_steam_icon.json"}};
    if (auto icon = icons.find(serviceKey); icon != icons.end())
    {
        parts.serviceIcon = CardPopupParts::Layout(m_pGamePointers, kFriendRowMainMenuFolder, icon->second,
                                                   parts.container, CVec2(iconX, 0.0f));
        iconWidth = parts.serviceIcon->GetW() * parts.serviceIcon->GetScale().x;
    }
    else if (serviceKey == "guild")
    {
        parts.clanSymbol = m_Guild.sMetadata.Symbol.CreateGuildSymbol(textures, NGuild::SGuildSymbol::EColour::LIGHT);
        if (parts.clanSymbol != nullptr)
        {
            parts.clanSymbol->SetScale(0.32f, 0.32f);
            parts.clanSymbol->SetXY(iconX, 0.0f);
            parts.container->AddChild(parts.clanSymbol);
            iconWidth = parts.clanSymbol->GetW() * 0.32f;
        }
    }
    else if (!serviceKey.empty())
    {
        BR_ASSERT(false, "NO RECOGNISED FRIEND SERVICE!");
    }

    // 4. The avatar.
    const float avatarX = iconX + 13.0f + 3.0f + iconWidth;
    std::unique_ptr<CSprite> avatar = NPlayerStats::GetAvatarSprite(stats, GetAssetBag(), m_pGamePointers, false);
    parts.avatar = avatar.release();
    float avatarWidth = 0.0f;
    if (parts.avatar != nullptr)
    {
        parts.avatar->SetScale(0.5f, 0.5f);
        parts.avatar->SetXY(avatarX, 0.0f);
        parts.container->AddChild(parts.avatar);
        avatarWidth = parts.avatar->GetW() * 0.5f;
    }

    // 5. The name.
    const float nameX = avatarX + avatarWidth + 3.0f;
    parts.name = CardPopupParts::Text(m_pGamePointers, kFriendRowBlackFont,
                                      StringHelper::TrimLeadingAndTrailingWhiteSpace(stats.Name), parts.container,
                                      CVec2(nameX, 0.0f), SPRITE_ALIGNMENT_LEFT);

    // 6. "Challenge", ending at the row's right side.
    SSpriteInfo* normal = textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "rect_button") : nullptr;
    SSpriteInfo* pressed =
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "rect_button_pressed") : nullptr;
    parts.challengeButton =
        new CSpriteChangeButton(m_pInput, "Challenge", CVec2(), normal, pressed, nullptr, "TAP", true);
    parts.challengeButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    const float challengeWidth = parts.challengeButton->GetW() * parts.challengeButton->GetScale().x;
    parts.challengeButton->SetXY(inner - challengeWidth, 0.0f);
    parts.container->AddChild(parts.challengeButton);
    parts.challengeText = CardPopupParts::Text(m_pGamePointers, kFriendRowStrokeFont, "Challenge!",
                                               parts.challengeButton, CVec2(0.0f, -5.0f));

    // 7. The flag at the avatar's far corner, hidden until the record arrives.
    parts.flag = new CSprite(CVec2(), NPlayerStats::GetFlagSpriteInfo("GB", textures), false);
    parts.flag->SetScale(0.45f, 0.45f);
    if (parts.avatar != nullptr)
    {
        const CVec2 avatarSize(parts.avatar->GetW() * 0.5f, parts.avatar->GetH() * 0.5f);
        const CVec2 flagSize(parts.flag->GetW() * 0.45f, parts.flag->GetH() * 0.45f);
        parts.flag->SetXY(parts.avatar->GetXY() + avatarSize - flagSize);
    }
    parts.flag->m_bVisible = false;
    parts.container->AddChild(parts.flag);

    // 8. The online status after the name.
    parts.onlineStatus = new CPlayerOnlineStatusText(fonts != nullptr ? fonts->GetFont(kFriendRowBlackFont) : nullptr,
                                                     stats.BRID, m_pGamePointers);
    parts.onlineStatus->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    parts.onlineStatus->SetXY(nameX + parts.name->GetW() + 3.0f, 2.0f);
    parts.onlineStatus->SetScale(0.75f, 0.75f);
    parts.container->AddChild(parts.onlineStatus);

    // 9. The statistics, left of "Challenge", hidden until the record arrives.
    parts.statDisplay = new CStatCycleDisplay(
        m_pOwnTransitions.get(), fonts != nullptr ? fonts->GetFont(kFriendRowBlackFont) : nullptr, textures);
    parts.statDisplay->SetAlignmentX(SPRITE_ALIGNMENT_RIGHT);
    parts.statDisplay->SetX(parts.challengeButton->GetX() - challengeWidth - 3.0f);
    parts.statDisplay->SetDisplayType(CStatCycleDisplay::kPlayerRowType);
    parts.statDisplay->m_bVisible = false;
    parts.container->AddChild(parts.statDisplay);

    // 10. Into the list.
    row->SetParts(parts, stats, serviceKey);
    m_pList->AddItem(row);
    return row;
}

std::vector<CFriendUIListItem*> CPrivateGameInviteScreen::GetRows() const
{
    std::vector<CFriendUIListItem*> rows;
    if (m_pList == nullptr)
        return rows;
    for (CUIListItem* item : m_pList->GetItems())
        if (auto* row = dynamic_cast<CFriendUIListItem*>(item))
            rows.push_back(row);
    return rows;
}

std::vector<std::string> CPrivateGameInviteScreen::GetListMessages() const
{
    std::vector<std::string> texts;
    for (const CTextObject* text : m_ListMessages)
        texts.push_back(text->GetText());
    return texts;
}

CFriendUIListItem* CPrivateGameInviteScreen::FindRow(CBaseButton* button)
{
    auto* node = dynamic_cast<CBasePositionableObject*>(button);
    while (node != nullptr)
    {
        if (auto* row = dynamic_cast<CFriendUIListItem*>(node))
            return row;
        node = node->GetParent();
    }
    return nullptr;
}

// --- Statistics ---

void CPrivateGameInviteScreen::HandleStats(CFriendUIListItem* row)
{
    if (row == nullptr || !row->IsSelectable())
        return;
    auto* data = new SPlayerStatsScreenData();
    data->sStats = row->GetStats();
    // The statistics popup takes the record and frees it.
    if (!CardPopupParts::OpenScreen(m_pGamePointers, this, "PlayerStatsScreen", data, -10))
        delete data;
}

void CPrivateGameInviteScreen::HandleEvent(CPlayerStatsReceivedEvent* event, bool& /*handled*/)
{
    if (event == nullptr || !event->m_bSuccess)
        return;
    auto found = m_RowsByAccountID.find(event->m_Stats.BRID);
    if (found == m_RowsByAccountID.end())
        return;
    SPlayerStats stats = event->m_Stats;
    const SPlayerStats& known = found->second->GetStats();
    stats.FBID = known.FBID;
    stats.GCID = known.GCID;
    stats.GPID = known.GPID;
    stats.STID = known.STID;
    found->second->SetPlayerStats(stats);
}

void CPrivateGameInviteScreen::HandleEvent(CFoundUser* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    SocialServiceButtons::ReportFoundUser(m_pGamePointers, *event, GetSignedInUserID());
}

// --- Challenges ---

void CPrivateGameInviteScreen::HandleChallenge(CFriendUIListItem* row)
{
    // 1. Only a visible row, and one platform invitation at a time.
    if (row == nullptr || !row->IsSelectable() || m_bPlatformInviteInProgress)
        return;
    // 2. A fresh set of ids.
    m_InvitedProviderIDs.clear();
    const SPlayerStats& stats = row->GetStats();
    if (m_bClanSource)
    {
        // 3. A clan mate has an account: straight to the lobby.
        InviteOpponent(stats, {stats.BRID}, m_MatchData);
        REZodedudadData data("sentPrivateGameInvite");
        data.AddPair("service", "clan");
        InviteSendAnalytics(data);
        if (IsIdle(m_eSubState))
            CloseFromIdle();
    }
    else
    {
        // 4. A friend: through the platform the row came from first.
        std::vector<std::string> platformIDs;
        ePrivateGameInterface kind = PRIVATE_GAME_FACEBOOK;
        const struct
        {
            const std::string& id;
            const char* key;
            ePrivateGameInterface kind;
        } providers[] = {{stats.FBID, "fb", PRIVATE_GAME_FACEBOOK},
                         {stats.GCID, "gc", PRIVATE_GAME_GAME_CENTER},
                         {stats.GPID, "gp", PRIVATE_GAME_GOOGLE_PLAY},
                         {stats.STID, "steam", PRIVATE_GAME_STEAM}};
        for (const auto& provider : providers)
        {
            if (provider.id.empty())
                continue;
            m_InvitedProviderIDs.push_back(provider.id);
            if (row->GetServiceKey() == provider.key)
            {
                platformIDs.push_back(provider.id);
                kind = provider.kind;
            }
        }
        CPrivateGameManager* interfaces = m_pGamePointers != nullptr ? m_pGamePointers->m_pPrivateGameManager : nullptr;
        auto found = interfaces != nullptr ? interfaces->find(kind) : CPrivateGameManager::iterator();
        CPrivateGameInterface* platform = interfaces != nullptr && found != interfaces->end() ? found->second : nullptr;
        if (platform != nullptr && platform->IsLoggedIn())
        {
            m_bPlatformInviteInProgress = true;
            CEventManager* events = m_pEventManager;
            const SMatchData match = m_MatchData;
            platform->SendSocialGameInvite(kChallengeMessage, platformIDs,
                                           [events, match](const std::vector<std::string>& ids)
                                           { invite_completed_callback(events, ids, match); });
        }
    }
    // 5. The press is spent.
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
}

void CPrivateGameInviteScreen::InviteOpponent(const SPlayerStats& stats, const std::vector<std::string>& ids,
                                              const SMatchData& match)
{
    CBaseScreen* root = m_pGamePointers != nullptr ? m_pGamePointers->m_pScreenManager : nullptr;
    auto* lobby = root != nullptr ? dynamic_cast<CLobbyScreen*>(root->GetScreenRecursive("LobbyScreen")) : nullptr;
    if (lobby != nullptr)
        lobby->InviteOpponent(stats, ids, match);
}

void CPrivateGameInviteScreen::HandleEvent(CInviteToPrivateGameEvent* event, bool& /*handled*/)
{
    if (event == nullptr)
        return;
    // 1. The row that was challenged, if it is still there.
    auto found = m_RowsByProviderID.find(event->m_sInvitedID);
    if (found != m_RowsByProviderID.end())
        InviteOpponent(found->second->GetStats(), m_InvitedProviderIDs, event->m_MatchData);
    // 2. Which service carried it.
    std::string service = InviteServiceOfID(event->m_sInvitedID);
    if (service.empty())
        service = "error";
    REZodedudadData data("sentPrivateGameInvite");
    data.AddPair("service", service);
    InviteSendAnalytics(data);
    // 3. and 4. Answered; the screen leaves.
    m_bPlatformInviteInProgress = false;
    if (IsIdle(m_eSubState))
        CloseFromIdle();
}
