#include "Game/Application/Startup/GameServerSettings.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/BRCrossPromo.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Events/SKUSettingsProcessed.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/LiveEvents/NewsPanels.h"
#include "Game/Application/Online/OnlinePresence.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Kesh5Game.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatus.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Settings/AnalyticsSettings.h"
#include "Game/Settings/BankSettings.h"
#include "Game/Settings/GameSettings.h"
#include "Game/Settings/GiftingSettings.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSettings.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace
{
using SkuJson = nlohmann::json;

constexpr char kFallbackServerSettingsFile[] = "Assets/JSON/ServerSettings/DefaultSettings.json";
constexpr char kBattleCardFolder[] = "Assets/JSON/BattleCardDefinitions/";
constexpr float kDefaultMarkOnlineTimer = 120.0f; // seconds

// The weekly-award list names by leaderboard type; the war-chest list (4) is not banded here.
constexpr const char* kSkuBandingNames[] = {"friends",       "local",          "global",     "ladder_rating", nullptr,
                                            "guild_overall", "guild_standard", "guild_card", "guild_club",    ""};

// A block of the settings that is there but is not an object.
class CSkuBlockError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The object under `key`, null when absent; throws when it is there but not an object.
const SkuJson* SkuBlock(const SkuJson& parent, const char* key)
{
    const auto found = parent.find(key);
    if (found == parent.end() || found->is_null())
        return nullptr;
    if (!found->is_object())
        throw CSkuBlockError(StringHelper::Format("\"%s\" is not an object", key));
    return &*found;
}

// The typed readers: a missing key leaves the target alone; a mistyped one too, and is logged.
const SkuJson* SkuValue(const SkuJson& block, const char* key)
{
    const auto found = block.find(key);
    return found == block.end() ? nullptr : &*found;
}

void SkuLogMistyped(const char* key, const char* kind)
{
    LOG_ERROR("Server settings: \"%s\" is not %s; the value is left as it was", key, kind);
}

bool SkuReadBool(const SkuJson& block, const char* key, bool& out)
{
    const SkuJson* value = SkuValue(block, key);
    if (!value)
        return false;
    if (!value->is_boolean())
    {
        SkuLogMistyped(key, "a boolean");
        return false;
    }
    out = value->get<bool>();
    return true;
}

bool SkuReadInt(const SkuJson& block, const char* key, int& out)
{
    const SkuJson* value = SkuValue(block, key);
    if (!value)
        return false;
    const bool fits = value->is_number_unsigned() ? value->get<uint64_t>() <= INT32_MAX
                                                  : value->is_number_integer() && value->get<int64_t>() >= INT32_MIN &&
                                                        value->get<int64_t>() <= INT32_MAX;
    if (!fits)
    {
        SkuLogMistyped(key, "a 32-bit integer");
        return false;
    }
    out = value->get<int>();
    return true;
}

bool SkuReadUInt64(const SkuJson& block, const char* key, uint64_t& out)
{
    const SkuJson* value = SkuValue(block, key);
    if (!value)
        return false;
    // A non-negative integer given as a signed one is still unsigned.
    if (!value->is_number_integer() || (!value->is_number_unsigned() && value->get<int64_t>() < 0))
    {
        SkuLogMistyped(key, "an unsigned integer");
        return false;
    }
    out = value->get<uint64_t>();
    return true;
}

bool SkuReadFloat(const SkuJson& block, const char* key, float& out)
{
    const SkuJson* value = SkuValue(block, key);
    if (!value)
        return false;
    if (!value->is_number())
    {
        SkuLogMistyped(key, "a number");
        return false;
    }
    out = value->get<float>();
    return true;
}

bool SkuReadString(const SkuJson& block, const char* key, std::string& out)
{
    const SkuJson* value = SkuValue(block, key);
    if (!value)
        return false;
    if (!value->is_string())
    {
        SkuLogMistyped(key, "a text");
        return false;
    }
    out = value->get<std::string>();
    return true;
}

// The array under `key` of an object, or null.
const SkuJson* SkuArray(const SkuJson& parent, const char* key)
{
    const auto found = parent.find(key);
    return found != parent.end() && found->is_array() ? &*found : nullptr;
}

JSONArray SkuToArray(const SkuJson& array)
{
    return array.get<JSONArray>();
}

JSONObject SkuToObject(const SkuJson& object)
{
    return object.get<JSONObject>();
}

// Runs one step of a pass; whatever it throws is reported and the pass goes on with the next.
template <class TStep> void RunSkuStep(const char* name, TStep&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& error)
    {
        const std::string message = StringHelper::Format("Server settings: %s skipped: %s", name, error.what());
        BR_ASSERT(false, message.c_str());
    }
}
} // namespace

CGameServerSettings::CGameServerSettings(const CGameContext& context) : m_context(context) {}

CGameServerSettings::~CGameServerSettings() = default;

const nlohmann::json& CGameServerSettings::GetServerSettingsDocument() const
{
    // Downloaded settings win over the pack's.
    const BRSKUSettings* downloaded = BRSKUSettings::GetInstance();
    if (downloaded->HasCompleted() && downloaded->GetData().is_object() && !downloaded->GetData().empty())
        return downloaded->GetData();
    static const nlohmann::json kEmpty = nlohmann::json::object();
    return m_pDocument ? *m_pDocument : kEmpty;
}

void CGameServerSettings::SetServerSettingsDocument(const nlohmann::json& document)
{
    m_pDocument = std::make_unique<nlohmann::json>(document);
}

bool CGameServerSettings::LoadFallbackServerSettings()
{
    if (!m_context.Engine().m_pFileIO)
        return false;
    std::unique_ptr<IFile> file = m_context.Engine().m_pFileIO->OpenFile(
        kFallbackServerSettingsFile, m_context.Engine().m_pFileIO->m_assetPolicy, eFileOpenMode_Read);
    std::string text;
    if (!file || !file->ReadString(text))
    {
        LOG_ERROR("Could not read the fallback server settings %s", kFallbackServerSettingsFile);
        return false;
    }
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object())
    {
        LOG_ERROR("The fallback server settings %s are not a JSON object", kFallbackServerSettingsFile);
        return false;
    }
    SetServerSettingsDocument(document);
    return true;
}

float CGameServerSettings::GetMarkOnlineTimerFromSettings() const
{
    // Without settings (the fallback pack's count as downloaded) the period is the long one.
    if (!m_pDocument)
        return kDefaultMarkOnlineTimer;
    try
    {
        const SkuJson* settings = SkuBlock(*m_pDocument, "settings");
        const SkuJson* alwaysOnline = settings ? SkuBlock(*settings, "always_online") : nullptr;
        if (!alwaysOnline)
            throw std::runtime_error("the settings have no \"always_online\"");
        float seconds = 0.0f;
        SkuReadFloat(*alwaysOnline, "mark_timer_seconds", seconds);
        return seconds > 0.0f ? seconds : kDefaultMarkOnlineTimer;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%s", error.what());
        return kDefaultMarkOnlineTimer;
    }
}

void CGameServerSettings::ProcessSKUSettings(bool notify)
{
    CGameSystemPointers* bag = m_context.Bag();
    CEventManager* events = m_context.Engine().m_pEventManager;
    const auto send = [events](std::unique_ptr<IEvent> event) { CEventManager::SendEvent(events, std::move(event)); };

    // The "settings" object; without one the blocks are skipped.
    const SkuJson& document = GetServerSettingsDocument();
    const auto settingsFound = document.find("settings");
    const SkuJson* settings = settingsFound != document.end() && settingsFound->is_object() ? &*settingsFound : nullptr;
    if (settings)
    {
        // How often the settings are polled.
        RunSkuStep("SKU_polling",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "SKU_polling");
                       if (!block)
                           return;
                       int refresh = m_Applied.pollInterval;
                       // A period of zero or less would poll every frame.
                       if (SkuReadInt(*block, "refresh_time", refresh) && refresh <= 0)
                           LOG_ERROR("Server settings: refresh_time %d is not a period; %d s is kept", refresh,
                                     m_Applied.pollInterval);
                       else
                           m_Applied.pollInterval = refresh;
                       m_Applied.pollTimer = static_cast<float>(m_Applied.pollInterval);
                       SkuReadBool(*block, "should_poll", m_Applied.shouldPoll);
                       int giftingPoll = 0;
                       if (m_context.GiftingManager() && SkuReadInt(*block, "gifting_poll_time", giftingPoll))
                           m_context.GiftingManager()->m_iPollInterval = giftingPoll;
                   });

        // The profile's switches.
        RunSkuStep("profile",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "profile");
                       if (!block || !NProfile::SSettings::ReadFromSKU(*block, bag))
                           return;
                       if (bag && bag->m_pPlayerProfile)
                           bag->m_pPlayerProfile->ResetAlienProfile = NProfile::SSettings::bResetAlienProfile;
                       if (m_context.AdHandler())
                           m_context.AdHandler()->m_bAttemptCreateAccount = NProfile::SSettings::bAttemptCreateAccount;
                   });

        // Energy recharge.
        RunSkuStep("energy_recharge",
                   [&]
                   {
                       CPlayerProfileV1* profile = bag ? bag->m_pPlayerProfile : nullptr;
                       if (!profile)
                           return;
                       uint64_t value = 0;
                       if (SkuReadUInt64(*settings, "energy_recharge", value) && value > 0)
                           profile->m_dEnergyRechargeRate = static_cast<double>(value);
                       if (SkuReadUInt64(*settings, "powercell_mult", value) && value > 0)
                           profile->PowerCellRechargeDivisor = value;
                   });

        // The shop: banners and tower-upgrade rank requirements.
        RunSkuStep("shop_settings",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "shop_settings");
                       if (!block)
                           return;
                       SkuReadString(*block, "starterPackEventBanner", m_Applied.starterPackEventBanner);
                       SkuReadString(*block, "clubStarterPackEventBanner", m_Applied.clubStarterPackEventBanner);
                       if (bag && bag->m_pPremiumItemsManager)
                           bag->m_pPremiumItemsManager->UpdateFromSKUData(*block);
                       const SkuJson* overrides = SkuBlock(*block, "towerUnlockOverrides");
                       if (!overrides || !bag || !bag->m_pTowerFactory)
                           return;
                       for (const auto& [name, ranks] : overrides->items())
                       {
                           const unsigned long long type = bag->m_pTowerFactory->StringToFlag(0, name);
                           STowerInfo* info =
                               type >= 2 && type <= 0x7FFFFF ? bag->m_pTowerFactory->GetTowerInfo(type) : nullptr;
                           if (!info || !ranks.is_array())
                           {
                               LOG_ERROR("Server settings: no tower override for \"%s\"", name.c_str());
                               continue;
                           }
                           auto& gateways = info->upgradeGateways[0];
                           // Past the last gateway, and anything but a rank, is skipped.
                           for (size_t i = 0; i < ranks.size() && i < gateways.size(); ++i)
                           {
                               if (ranks[i].is_number_integer() && ranks[i].get<int64_t>() >= 0 &&
                                   ranks[i].get<uint64_t>() <= std::numeric_limits<uint32_t>::max())
                                   gateways[i].first = ranks[i].get<uint32_t>();
                           }
                       }
                   });

        // Leaderboard settings and award bands, two blocks of their own.
        RunSkuStep("leaderboard_settings",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "leaderboard_settings");
                       bool changed = block && NLeaderboard::SSettings::ReadFromSKU(*block);
                       const SkuJson* banding = SkuBlock(*settings, "leaderboard_banding");
                       for (size_t type = 0; banding && bag && type < bag->m_pWeeklyAwards.size(); ++type)
                       {
                           CWeeklyAwardsDataList* list = bag->m_pWeeklyAwards[type];
                           const char* name = type < std::size(kSkuBandingNames) ? kSkuBandingNames[type] : nullptr;
                           const SkuJson* bands = name ? SkuArray(*banding, name) : nullptr;
                           if (!list || !bands)
                               continue;
                           list->m_sAwardText = bands->dump(-1, ' ', false, SkuJson::error_handler_t::replace);
                           changed = list->RebuildCache(SkuToArray(*bands), false) || changed;
                       }
                       if (changed && notify)
                           send(std::make_unique<CSKUFieldUpdatedEvent>("leaderboard_settings"));
                   });

        // Clans and the ladder: their observers hear of a change even on the first pass.
        RunSkuStep("guildSettings",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "guildSettings");
                       if (block && NGuild::SSettings::ReadFromSKU(*block, bag))
                           send(std::make_unique<CSKUFieldUpdatedEvent>("guildSettings"));
                   });
        RunSkuStep("ladderSettings",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "ladderSettings");
                       if (block && NLadder::SSettings::ReadFromSKU(*block, bag))
                           send(std::make_unique<CSKUFieldUpdatedEvent>("ladderSettings"));
                   });

        // Rooms: the population values are written whenever the block is there.
        RunSkuStep("roomSettings",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "roomSettings");
                       if (!block)
                           return;
                       if (CRoomDataList* rooms = bag ? bag->m_pRoomDataList : nullptr)
                       {
                           rooms->m_iActivePlayerPrecision = 1;
                           rooms->m_iActivePlayerMin = 0;
                           rooms->m_iActivePlayerMinLowerRange = 0;
                           rooms->m_iActivePlayerMinUpperRange = 0;
                           rooms->m_fActivePlayerMult = 1.0f;
                           SkuReadInt(*block, "active_player_precision", rooms->m_iActivePlayerPrecision);
                           SkuReadInt(*block, "active_player_min", rooms->m_iActivePlayerMin);
                           SkuReadInt(*block, "active_player_min_lower_range", rooms->m_iActivePlayerMinLowerRange);
                           SkuReadInt(*block, "active_player_min_upper_range", rooms->m_iActivePlayerMinUpperRange);
                           SkuReadFloat(*block, "active_player_mult", rooms->m_fActivePlayerMult);
                           SkuReadString(*block, "newPlayerRoom", rooms->m_sNewPlayerRoom);
                           SkuReadString(*block, "newCardPlayerRoom", rooms->m_sNewCardPlayerRoom);
                       }
                       uint64_t hours = 0;
                       SkuReadUInt64(*block, "freeClubEntryResetHours", hours);
                       if (bag && bag->m_pPlayerProfile)
                           bag->m_pPlayerProfile->FreeClubEntryPeriodMS = hours * 3600000ull;
                   });

        // Real-time networking, with defaults for whatever the block lacks.
        RunSkuStep("network",
                   [&]
                   {
                       // Connects copy these when they start, so every applied document counts.
                       LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings::FromSettings(*settings));
                       bool useMultiProtocol = false;
                       bool useLegacyNetworking = true;
                       uint64_t port = 1446;
                       CApp::SRealtimeNetworkSettings network;
                       if (const SkuJson* block = SkuBlock(*settings, "network"))
                       {
                           SkuReadBool(*block, "use_ravoduz_protocol", useMultiProtocol);
                           SkuReadBool(*block, "use_legacy_networking", useLegacyNetworking);
                           SkuReadUInt64(*block, "ravoduz_connect_port", port);
                           SkuReadFloat(*block, "message_receive_timeout", network.m_fMessageReceiveTimeout);
                           SkuReadFloat(*block, "latency_test_interval", network.m_fLatencyTestInterval);
                           SkuReadBool(*block, "reachability_can_trigger_disconnect",
                                       network.m_bReachabilityCanTriggerDisconnect);
                       }
                       network.m_uConnectPort = static_cast<uint16_t>(port & 0xFFFF);
                       m_context.Hooks().InitRealtimeMultiplayer(useMultiProtocol, useLegacyNetworking, network);
                   });

        // Matchmaking, once it exists; an empty block changes nothing.
        RunSkuStep("matchmaking",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "matchmaking");
                       CMatchmakingManager* matchmaking = bag ? bag->m_pMatchmakingManager : nullptr;
                       if (block && matchmaking && !block->empty())
                           matchmaking->ApplyConfiguration(*block);
                   });

        // Private matches.
        RunSkuStep("private_matches",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "private_matches");
                       if (!block)
                           return;
                       SkuReadBool(*block, "check_friend_online", m_Applied.checkFriendOnline);
                       SkuReadBool(*block, "UpdateGameStateOnChange", m_context.Presence().MarkOnStateChange());
                       int refresh = m_Applied.friendListRefresh;
                       if (SkuReadInt(*block, "friend_list_refresh", refresh) && refresh <= 0)
                           LOG_ERROR("Server settings: friend_list_refresh %d is not a period; %d s is kept", refresh,
                                     m_Applied.friendListRefresh);
                       else
                           m_Applied.friendListRefresh = refresh;
                       CPlayerOnlineStatus::SetCheckSettings(m_Applied.checkFriendOnline,
                                                             static_cast<float>(m_Applied.friendListRefresh));
                   });

        // The daily prize wheel.
        RunSkuStep("DailySpinner",
                   [&]
                   {
                       const SkuJson* block = SkuBlock(*settings, "DailySpinner");
                       if (!block)
                           return;
                       using Spin = DailySpinPopup::Settings;
                       SkuReadUInt64(*block, "AdHurryMS", Spin::AdHurryMS);
                       SkuReadUInt64(*block, "MaxAdTokens", Spin::MaxAdTokens);
                       SkuReadUInt64(*block, "AdTokenResetDurationMS", Spin::SpinAdTokenResetDuration);
                       SkuReadUInt64(*block, "SpinResetDurationMS", Spin::SpinResetDuration);
                       SkuReadBool(*block, "Enabled", Spin::Enabled);
                   });

        // Replays.
        RunSkuStep("replay_settings",
                   [&]
                   {
                       if (const SkuJson* block = SkuBlock(*settings, "replay_settings"))
                           Replays::Settings::ReadFromSKU(*block, bag);
                   });

        // Game behaviour.
        RunSkuStep("game_settings",
                   [&]
                   {
                       if (const SkuJson* block = SkuBlock(*settings, "game_settings"))
                           Game::Settings::ReadFromSKU(SkuToObject(*block), bag);
                   });

        // Powers, the bank, gifts and tournaments.
        RunSkuStep("powers_settings",
                   [&]
                   {
                       if (const SkuJson* block = SkuBlock(*settings, "powers_settings"))
                           Powers::Settings::ReadFromSKU(*block, bag);
                   });
        RunSkuStep("bank_settings",
                   [&]
                   {
                       if (const SkuJson* block = SkuBlock(*settings, "bank_settings"))
                           Bank::Settings::ReadFromSKU(*block, bag);
                   });
        RunSkuStep("gifting_settings",
                   [&]
                   {
                       if (const SkuJson* block = SkuBlock(*settings, "gifting_settings"))
                           Gifting::Settings::ReadFromSKU(*block, bag);
                   });
        RunSkuStep("tournament_settings",
                   [&]
                   {
                       if (const SkuJson* block = SkuBlock(*settings, "tournament_settings"))
                           Tournament::Settings::ReadFromSKU(*block, bag);
                   });
    }

    // Analytics: sampling, collector address and event groups.
    RunSkuStep("analytics_settings",
               [&]
               {
                   REZodedudad_Redshift* analytics = bag ? bag->m_pAnalytics : nullptr;
                   const SkuJson* block = SkuBlock(document, "analytics_settings");
                   if (!analytics || !block)
                       return;
                   int throttle = 100;
                   SkuReadInt(*block, "throttle_percentage", throttle);
                   std::string url = KESH5_ANALYTICS_URL;
                   SkuReadString(*block, "url", url);
                   analytics->SetBaseUrl(url);
                   analytics->SetAccepting(static_cast<int64_t>(CPlayerProfileV1::s_uiAnalyticsThrottle) <= throttle);
                   if (const SkuJson* groups = SkuBlock(*block, "event_groups"))
                       REZodedudad::Instance()->ApplyEventGroupSettings(
                           static_cast<int>(CPlayerProfileV1::s_uiAnalyticsThrottle), SkuToObject(*groups));
                   // Players the server names send every event; nobody is named while signed out.
                   const SkuJson* named = SkuArray(*block, "specificPlayerSend");
                   const std::string user =
                       m_context.Hooks().IsSignedIn() ? m_context.Hooks().GetSignedInUserId() : std::string();
                   if (named && !user.empty())
                   {
                       for (const SkuJson& entry : *named)
                       {
                           if (entry.is_string() && entry.get<std::string>() == user)
                               REZodedudad::Instance()->m_bSendAll = true;
                       }
                   }
                   Analytics::Settings::ReadFromSKU(*block, bag);
               });

    // Advertising.
    if (m_context.AdHandler())
        m_context.AdHandler()->SetupAdProviders();

    // The content settings, unless a screen that shows them is open.
    if (IsGameRelatedScreenOpen() || IsSKUBlockingScreenOpen())
        m_Applied.gameSettingsPending = true;
    else
        ProcessGameSKUSettings(notify);

    // The profile's upload period.
    if (bag && bag->m_pPlayerProfile)
        bag->m_pPlayerProfile->UploadInterval = get_profile_upload_interval();

    // The cross promotions, fetched once from the cluster's priority static files; with no
    // services address there is nowhere to fetch them from.
    BRManager* online = BRManager::GetManager();
    BRCrossPromo* promotions = online != nullptr ? online->GetCrossPromo() : nullptr;
    BRSession* session = online != nullptr ? online->GetSessionModule() : nullptr;
    const std::string staticBase =
        session != nullptr ? BREndpoints::GetStaticEndpointBase(session->GetServerCluster(), BRCHANNEL_PRIORITY)
                           : std::string();
    if (promotions != nullptr && !staticBase.empty() && !promotions->HasDownloadStarted() &&
        !promotions->HasDownloadFinished())
        promotions->Download(staticBase + "/utility/xpromo");

    // The online mark's period.
    m_context.Presence().MarkInterval() = GetMarkOnlineTimerFromSettings();

    // Done.
    send(std::make_unique<CSKUSettingsProcessed>(!m_Applied.gameSettingsPending));
}

void CGameServerSettings::ProcessGameSKUSettings(bool notify)
{
    CGameSystemPointers* bag = m_context.Bag();
    CEventManager* events = m_context.Engine().m_pEventManager;
    const auto send = [events](std::unique_ptr<IEvent> event) { CEventManager::SendEvent(events, std::move(event)); };

    // The "settings" object, kept where the rule-set list reads it between passes.
    const SkuJson& document = GetServerSettingsDocument();
    const auto settingsFound = document.find("settings");
    if (settingsFound != document.end() && settingsFound->is_object())
    {
        RunSkuStep(
            "content",
            [&]
            {
                if (!m_pSettingsObject)
                    m_pSettingsObject = std::make_unique<JSONObject>();
                *m_pSettingsObject = SkuToObject(*settingsFound);
                const SkuJson& settings = *settingsFound;

                // The live events; the news panels and observers hear what changed.
                std::set<std::string> changedEvents;
                const auto events = document.find("events");
                if (events != document.end() && events->is_array() && CSpecialEvents::Get())
                    changedEvents = CSpecialEvents::Get()->LoadSpecialEventList(*events);
                if (!changedEvents.empty())
                {
                    m_context.NewsPanels().Update();
                    if (notify)
                    {
                        send(std::make_unique<CSKUFieldUpdatedEvent>("events"));
                        for (const std::string& type : changedEvents)
                            send(std::make_unique<CSKUFieldUpdatedEvent>(type));
                    }
                }
                if (auto* vornixEvents = dynamic_cast<CVornixSpecialEvents*>(CSpecialEvents::Get()))
                    vornixEvents->UpdateCachedSpotlightEvents();

                // Rule sets: the game modes first, then the sets and the folder.
                if (CRuleSetDataList* ruleSets = bag ? bag->m_pRuleSetDataList : nullptr)
                {
                    const CRuleSetDataList::SUpdateResult result =
                        ruleSets->ApplyServerSettings(*m_pSettingsObject, bag);
                    if (result.gameRulesChanged)
                        send(std::make_unique<CSKUFieldUpdatedEvent>("gameRules"));
                    if (result.ruleSetsChanged && notify && SkuArray(settings, "ruleSets"))
                        send(std::make_unique<CSKUFieldUpdatedEvent>("ruleSets"));
                }

                // Rooms.
                CRoomDataList* rooms = bag ? bag->m_pRoomDataList : nullptr;
                if (const SkuJson* array = SkuArray(settings, "Rooms"); array && rooms)
                {
                    const bool limitedTimeChanged = changedEvents.count(CVornixSpecialEvents::LIMITED_TIME_ROOM) != 0;
                    if (rooms->RebuildCache(SkuToArray(*array), limitedTimeChanged))
                    {
                        rooms->AddFromEvents();
                        rooms->ProcessLimitedTimeRooms(bag);
                        if (notify)
                            send(std::make_unique<CSKUFieldUpdatedEvent>("Rooms"));
                    }
                }

                // Battle cards, from the settings and the folder, or the folder alone.
                if (CBattleCardDataList* cards = bag ? bag->m_pBattleCardDataList : nullptr)
                {
                    if (const SkuJson* array = SkuArray(settings, "BattleCards"))
                    {
                        if (cards->RebuildCacheIncludingFolderData(SkuToArray(*array), kBattleCardFolder, bag, false) &&
                            notify)
                            send(std::make_unique<CSKUFieldUpdatedEvent>("BattleCards"));
                    }
                    // A pack without card definitions has no folder to build from.
                    else if (cards->GetCount() == 0 && m_context.Engine().m_pFileIO &&
                             m_context.Engine().m_pFileIO->FileExists(std::string(kBattleCardFolder) + "CacheList.json",
                                                                      m_context.Engine().m_pFileIO->m_assetPolicy))
                    {
                        cards->BuildFromFolderData(kBattleCardFolder, bag);
                    }
                }

                // Card modifiers.
                if (const SkuJson* array = SkuArray(settings, "BattleCardModifiers");
                    array && bag && bag->m_pBattleCardDataList)
                    bag->m_pBattleCardDataList->MergeCache(SkuToArray(*array));

                // The profile's decks and cards follow the new card list.
                if (CPlayerProfileV1* profile = bag ? bag->m_pPlayerProfile : nullptr)
                {
                    profile->SetupDefaultDecks();
                    if (BRManager::IsServerTimeAvailable() && bag->m_pBattleCardDataList)
                        bag->m_pBattleCardDataList->UpdateCardVisibilityFromEvents(
                            static_cast<uint64_t>(BRManager::GetTimeMS()));
                    profile->UpdateCardUnlockProgress();
                    // A profile not yet confirmed by the online mark is saved once it is; these
                    // steps are repeated on every pass.
                    if (profile->IsValid())
                        profile->Save(m_context.Engine().m_pFileIO, {});
                }

                // The version gate; a document without "versions" has no minimum.
                int minimum = 0;
                if (const SkuJson* versions = SkuBlock(document, "versions"))
                    SkuReadInt(*versions, "minimum", minimum);
                if (m_context.App().m_iVersion < minimum)
                    m_context.Hooks().RestartMenu();

                // Push-note registration.
                SkuReadBool(settings, "PushNoteRegistration", m_Applied.pushNoteRegistration);

                // The open tournaments' seasons.
                if (bag && bag->m_pTournamentSeasonData)
                    bag->m_pTournamentSeasonData->UpdateFromSKU();
            });
    }

    // Applied; the ladder's events are announced even on the first pass.
    m_Applied.gameSettingsPending = false;
    if (NLadder::SSettings::ProcessEvents(bag))
        send(std::make_unique<CSKUFieldUpdatedEvent>("ladderEvents"));
    send(std::make_unique<CSKUSettingsProcessed>(true));
}

bool CGameServerSettings::IsGameRelatedScreenOpen() const
{
    if (!m_context.Engine().m_pScreenManager)
        return false;
    // Searched every frame: the names stay the strings the search takes.
    static const std::string kScreens[] = {"ZelkMatchmakingScreen", "LobbyScreen",        "GameScreen",
                                           "LoadingScreen",         "CardPromotionPopup", "BattleCardDeckScreen",
                                           "CustomClubScreen"};
    for (const std::string& name : kScreens)
    {
        if (m_context.Engine().m_pScreenManager->GetScreenRecursive(name))
            return true;
    }
    return false;
}

bool CGameServerSettings::IsSKUBlockingScreenOpen() const
{
    if (!m_context.Engine().m_pScreenManager)
        return false;
    static const std::string kScreens[] = {"DailySpinPopup", "GuildInfoScreen", "GuildListScreen"};
    for (const std::string& name : kScreens)
    {
        if (m_context.Engine().m_pScreenManager->GetScreenRecursive(name))
            return true;
    }
    return false;
}

void CGameServerSettings::PollServerSettings(float frameTime)
{
    // Settings that arrived since the last frame are applied first, as the first settings.
    if (m_bArrived)
    {
        m_bArrived = false;
        ProcessSKUSettings(false);
    }
    BRSKUSettings* settings = BRSKUSettings::GetInstance();
    // Wanted until settings arrived, or while the settings ask for polling.
    const bool want = !settings->HasCompleted() || m_Applied.shouldPoll;
    // The countdown runs every frame.
    m_Applied.pollTimer -= frameTime;
    // Due: a retry or download waits, or the countdown ran out.
    const bool due = (!settings->IsDownloading() && ((settings->IsPendingRetry() && settings->GetRetryTimer() > 5) ||
                                                     settings->IsPendingDownload())) ||
                     m_Applied.pollTimer <= 0.0f;
    // Not while screens that show the settings are open, nor without the network.
    const bool blocked = IsGameRelatedScreenOpen() || IsSKUBlockingScreenOpen();
    // Settings that were never set up (no build ids to ask for) have nothing to poll.
    if (want && due && !blocked && m_context.App().GetGoogleReachable() != 0 && !settings->GetBuildIDs().empty())
    {
        settings->Poll(settings->GetRetryCount() + 1);
        m_Applied.pollTimer = static_cast<float>(m_Applied.pollInterval);
    }
    // Content settings that waited for the screens.
    if (m_Applied.gameSettingsPending && !blocked)
        ProcessGameSKUSettings(true);
}
