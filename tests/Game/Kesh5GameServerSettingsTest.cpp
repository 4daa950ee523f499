// The server settings reach every owner in their order; a broken block is logged while the
// others still apply; the content settings wait for the screens that show them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Events/SKUFieldUpdatedEvent.h"
#include "Game/Events/SKUSettingsProcessed.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/WeeklyAwardsDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/IPv4_Helper/IPv4_Helper.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyConnectSettings.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Managers/GiftingManager.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Powers/PowerSettings.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Settings/AnalyticsSettings.h"
#include "Game/Settings/BankSettings.h"
#include "Game/Settings/GiftingSettings.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Settings/TournamentSettings.h"
#include "tests/Game/StartedGame.h"
#include "tests/Game/TestGame.h"
#include "tests/Support/CaptureLog.h"

namespace
{
using json = nlohmann::json;

// Counts the menu restarts it is asked for.
class CRestartCountingGame : public CStartedGame
{
public:
    bool RestartMenu() override
    {
        ++restarts;
        return true;
    }
    int restarts = 0;
};

class Kesh5GameServerSettingsTest : public StartedGameTest
{
protected:
    // The owners keep their blocks process-wide.
    void TearDown() override
    {
        StartedGameTest::TearDown();
        NGuild::SSettings::ResetToDefaults();
        NLadder::SSettings::ResetToDefaults();
        NLeaderboard::SSettings::ResetToDefaults();
        Replays::Settings::ResetToDefaults();
        Powers::Settings::ResetToDefaults();
        Bank::Settings::ResetToDefaults();
        Gifting::Settings::ResetToDefaults();
        Analytics::Settings::ResetToDefaults();
        Tournament::Settings::ResetToDefaults();
        DailySpinPopup::Settings::Reset();
        LegacyNet::SetConnectSettings(LegacyNet::SLegacyConnectSettings());
    }

    // Starts the game and lets the first frame apply the pack's own settings.
    CRestartCountingGame* StartAndApplyFallback()
    {
        CRestartCountingGame* started = Start<CRestartCountingGame>();
        Frame(0.0f);
        return started;
    }

    // Applies a document as an update, recording the field events and the pass results.
    void ApplyUpdate(const json& document, bool notify = true)
    {
        fields.clear();
        processed.clear();
        CEventRecorder<CSKUFieldUpdatedEvent> fieldRecorder(*game->m_pEventManager);
        CEventRecorder<CSKUSettingsProcessed> processedRecorder(*game->m_pEventManager);
        game->SetServerSettingsDocument(document);
        game->ProcessSKUSettings(notify);
        for (const CSKUFieldUpdatedEvent& event : fieldRecorder.seen)
            fields.push_back(event.m_sField);
        for (const CSKUSettingsProcessed& event : processedRecorder.seen)
            processed.push_back(event.m_bApplied);
    }

    // A rule set the game's rule-set list accepts.
    static json RuleSet(const std::string& name) { return {{"name", name}, {"rules", json::array({"Arena"})}}; }

    std::vector<std::string> fields;
    std::vector<bool> processed;
};
} // namespace

TEST_F(Kesh5GameServerSettingsTest, EveryBlockReachesItsOwner)
{
    StartAndApplyFallback();
    CGameSystemPointers* bag = game->GetGamePointers();
    CPlayerProfileV1::s_uiAnalyticsThrottle = 50;

    const json document = {
        {"settings",
         {{"SKU_polling", {{"refresh_time", 45}, {"should_poll", true}, {"gifting_poll_time", 77}}},
          {"always_online", {{"mark_timer_seconds", 33.0}}},
          {"profile", {{"reset_alien_profile", false}, {"attempt_create_account", false}}},
          {"energy_recharge", 450},
          {"powercell_mult", 4},
          {"shop_settings", {{"starterPackEventBanner", "starter.png"}, {"clubStarterPackEventBanner", "club.png"}}},
          {"leaderboard_settings", {{"start_delay_hours", 2}, {"leaderboard_template", "Weekly:{{EPOCH_WEEK}}"}}},
          {"leaderboard_banding", {{"friends", json::array({{{"banding", 1}}})}}},
          {"roomSettings",
           {{"active_player_precision", 7},
            {"active_player_min", 3},
            {"active_player_mult", 2.5},
            {"freeClubEntryResetHours", 2},
            {"newPlayerRoom", "Starter"}}},
          {"private_matches",
           {{"check_friend_online", false}, {"UpdateGameStateOnChange", true}, {"friend_list_refresh", 90}}},
          {"game_settings", {{"spam_quibs_on_hold", true}}},
          {"ruleSets", json::array({RuleSet("ServerRules")})},
          {"Rooms", json::array({{{"name", "Starter"}}})},
          {"PushNoteRegistration", true}}},
        {"analytics_settings", {{"throttle_percentage", 10}}},
    };
    ApplyUpdate(document);

    EXPECT_EQ(game->m_iServerSettingsPollInterval, 45);
    EXPECT_FLOAT_EQ(game->m_fServerSettingsPollTimer, 45.0f);
    EXPECT_TRUE(game->m_bShouldPollServerSettings);
    EXPECT_EQ(bag->m_pGiftingManager->m_iPollInterval, 77);
    EXPECT_FLOAT_EQ(game->m_fMarkOnlineInterval, 33.0f);
    EXPECT_FALSE(bag->m_pPlayerProfile->ResetAlienProfile);
    EXPECT_FALSE(bag->m_pAdHandler->m_bAttemptCreateAccount);
    EXPECT_DOUBLE_EQ(bag->m_pPlayerProfile->CalcEnergyRechargeRate(), 450.0);
    EXPECT_EQ(bag->m_pPlayerProfile->PowerCellRechargeDivisor, 4u);
    EXPECT_EQ(game->m_sStarterPackEventBanner, "starter.png");
    EXPECT_EQ(game->m_sClubStarterPackEventBanner, "club.png");
    EXPECT_EQ(bag->m_pWeeklyAwards[0]->m_sAwardText, R"([{"banding":1}])");
    // The start delay is given in hours and kept in milliseconds.
    EXPECT_EQ(NLeaderboard::SSettings::uiCompetitionStartDelay, 2u * 3600000u);
    EXPECT_EQ(NLeaderboard::SSettings::sTemplateID, "Weekly:{{EPOCH_WEEK}}");
    EXPECT_EQ(bag->m_pRoomDataList->m_iActivePlayerPrecision, 7);
    EXPECT_EQ(bag->m_pRoomDataList->m_iActivePlayerMin, 3);
    EXPECT_FLOAT_EQ(bag->m_pRoomDataList->m_fActivePlayerMult, 2.5f);
    EXPECT_EQ(bag->m_pRoomDataList->m_sNewPlayerRoom, "Starter");
    EXPECT_EQ(bag->m_pPlayerProfile->FreeClubEntryPeriodMS, 2u * 3600000u);
    EXPECT_FALSE(game->m_bCheckFriendOnline);
    EXPECT_TRUE(game->m_bUpdateGameStateOnChange);
    EXPECT_EQ(game->m_iFriendListRefresh, 90);
    EXPECT_TRUE(Game::Settings::bSpamQuibsOnHold);
    // The device samples 50 and the server takes devices up to 10: its events are dropped.
    EXPECT_FALSE(bag->m_pAnalytics->IsAccepting());
    EXPECT_NE(bag->m_pRuleSetDataList->GetInfo(std::string("ServerRules"), false), nullptr);
    EXPECT_NE(bag->m_pRoomDataList->GetInfo(std::string("Starter"), false), nullptr);
    EXPECT_TRUE(game->m_bPushNoteRegistration);

    // An update names what changed, and the pass reports twice: once from the content half.
    EXPECT_EQ(fields, (std::vector<std::string>{"leaderboard_settings", "ruleSets", "Rooms"}));
    EXPECT_EQ(processed, (std::vector<bool>{true, true}));

    // The same document again changes no list, so no field is named.
    ApplyUpdate(document);
    EXPECT_TRUE(fields.empty()) << fields.front();
}

TEST_F(Kesh5GameServerSettingsTest, ABrokenBlockIsLoggedAndTheBlocksAfterItStillApply)
{
    StartAndApplyFallback();
    CGameSystemPointers* bag = game->GetGamePointers();
    const int interval = game->m_iServerSettingsPollInterval;

    CCaptureLog log;
    ApplyUpdate({{"settings",
                  {{"SKU_polling", 5},
                   {"profile", {{"reset_alien_profile", "no"}}},
                   {"shop_settings", {{"starterPackEventBanner", 12}, {"clubStarterPackEventBanner", "club.png"}}},
                   {"roomSettings", json::array()},
                   {"private_matches", {{"friend_list_refresh", 0}, {"check_friend_online", false}}},
                   {"game_settings", {{"spam_quibs_on_hold", true}}}}}});

    EXPECT_TRUE(log.HasLineContaining("SKU_polling skipped: \"SKU_polling\" is not an object"));
    EXPECT_TRUE(log.HasLineContaining("roomSettings skipped"));
    EXPECT_TRUE(log.HasLineContaining("\"starterPackEventBanner\" is not a text"));
    EXPECT_TRUE(log.HasLineContaining("friend_list_refresh 0 is not a period"));
    EXPECT_EQ(game->m_iServerSettingsPollInterval, interval);
    EXPECT_TRUE(bag->m_pPlayerProfile->ResetAlienProfile);
    // Everything after the broken pieces applied.
    EXPECT_EQ(game->m_sClubStarterPackEventBanner, "club.png");
    EXPECT_FALSE(game->m_bCheckFriendOnline);
    EXPECT_EQ(game->m_iFriendListRefresh, 60);
    EXPECT_TRUE(Game::Settings::bSpamQuibsOnHold);
    EXPECT_EQ(processed, (std::vector<bool>{true, true}));
}

TEST_F(Kesh5GameServerSettingsTest, ThePacksSettingsStartNetworkingOnceAndLaterNetworkValuesAreIgnored)
{
    Start<CRestartCountingGame>();
    // Nothing starts before the first frame.
    EXPECT_EQ(game->GetGamePointers()->m_pMatchmakingManager, nullptr);
    EXPECT_FALSE(LegacyFeatures::bLocked);

    Frame(0.0f);
    EXPECT_TRUE(LegacyFeatures::bLocked);
    EXPECT_FALSE(LegacyFeatures::bUseLegacyNetworking);
    EXPECT_TRUE(LegacyFeatures::bUseTransitionalNetQueue);
    EXPECT_TRUE(LegacyFeatures::bUseRAVoduzProtocol);
    CMatchmakingManager* matchmaking = game->GetGamePointers()->m_pMatchmakingManager;
    ASSERT_NE(matchmaking, nullptr);
    EXPECT_EQ(game->GetGamePointers()->m_pNetworkQueue, game->m_pNetworkQueue);

    CCaptureLog log;
    ApplyUpdate({{"settings", {{"network", {{"use_legacy_networking", true}, {"use_ravoduz_protocol", false}}}}}});
    EXPECT_FALSE(LegacyFeatures::bUseLegacyNetworking);
    EXPECT_TRUE(LegacyFeatures::bUseRAVoduzProtocol);
    EXPECT_EQ(game->GetGamePointers()->m_pMatchmakingManager, matchmaking);
    EXPECT_FALSE(log.HasLineContaining("Have a matchmaking manager already"));
}

TEST_F(Kesh5GameServerSettingsTest, EveryAppliedDocumentSetsTheRelayConnectSettings)
{
    // The pack keeps a relay given as an address an address, so the local relay is reachable.
    StartAndApplyFallback();
    EXPECT_EQ(LegacyNet::GetConnectSettings().ipv4RewritePattern, "{}.{}.{}.{}");
    EXPECT_EQ(IPv4_to_domain_name("127.0.0.1"), "127.0.0.1");

    // Unlike the road, these follow every later document.
    ApplyUpdate({{"settings",
                  {{"network",
                    {{"ipv4_rewrite_pattern", "r{}-{}-{}-{}.example"},
                     {"use_custom_connect", false},
                     {"custom_connect_timeout", 2.5}}}}}});
    LegacyNet::SLegacyConnectSettings applied = LegacyNet::GetConnectSettings();
    EXPECT_EQ(applied.ipv4RewritePattern, "r{}-{}-{}-{}.example");
    EXPECT_FALSE(applied.useCustomConnect);
    EXPECT_FLOAT_EQ(applied.customConnectTimeout, 2.5f);

    // A document without the block falls back to the built-in values.
    ApplyUpdate({{"settings", json::object()}});
    EXPECT_EQ(LegacyNet::GetConnectSettings().ipv4RewritePattern, LegacyNet::kDefaultIPv4RewritePattern);
}

TEST_F(Kesh5GameServerSettingsTest, TheRelayConnectPortFollowsTheDownloadedSettingsThoughThePacksStartedTheRoad)
{
    // The pack's settings start the road with their port...
    StartAndApplyFallback();
    EXPECT_EQ(LegacyNet::GetConnectSettings().connectPort, 1446);
    CMatchmakingManager* matchmaking = game->GetGamePointers()->m_pMatchmakingManager;

    // ...and the downloaded ones name the relay's own, which connects use from then on, while the
    // road stays as it was started.
    ApplyUpdate(
        {{"settings",
          {{"network",
            {{"use_ravoduz_protocol", true}, {"use_legacy_networking", false}, {"ravoduz_connect_port", 40123}}}}}});
    EXPECT_EQ(LegacyNet::GetConnectSettings().connectPort, 40123);
    EXPECT_EQ(game->GetGamePointers()->m_pMatchmakingManager, matchmaking);

    // A port that is not an unsigned number is refused with an error, and none is named.
    CCaptureLog log;
    ApplyUpdate({{"settings", {{"network", {{"ravoduz_connect_port", "40123"}}}}}});
    EXPECT_EQ(LegacyNet::GetConnectSettings().connectPort, 0);
    EXPECT_TRUE(log.HasLineContaining("ravoduz_connect_port"));
}

TEST_F(Kesh5GameServerSettingsTest, RoomPopulationValuesFallBackToTheirDefaultsWhenTheBlockLacksThem)
{
    StartAndApplyFallback();
    CRoomDataList* rooms = game->GetGamePointers()->m_pRoomDataList;
    ApplyUpdate({{"settings", {{"roomSettings", {{"active_player_precision", 9}, {"active_player_mult", 3.0}}}}}});
    ASSERT_EQ(rooms->m_iActivePlayerPrecision, 9);
    ApplyUpdate({{"settings", {{"roomSettings", {{"newCardPlayerRoom", "Cards"}}}}}});
    EXPECT_EQ(rooms->m_iActivePlayerPrecision, 1);
    EXPECT_FLOAT_EQ(rooms->m_fActivePlayerMult, 1.0f);
    EXPECT_EQ(rooms->m_sNewCardPlayerRoom, "Cards");
    // Without the block nothing is rewritten.
    ApplyUpdate({{"settings", {{"roomSettings", {{"active_player_precision", 4}}}}}});
    ApplyUpdate({{"settings", json::object()}});
    EXPECT_EQ(rooms->m_iActivePlayerPrecision, 4);
}

TEST_F(Kesh5GameServerSettingsTest, AMinimumVersionAboveTheGamesRestartsTheMenu)
{
    CRestartCountingGame* started = StartAndApplyFallback();
    EXPECT_EQ(started->restarts, 0);
    struct SCase
    {
        json versions;
        int restarts;
    };
    // The game's version number is 100.
    const SCase cases[] = {
        {{{"minimum", 100}}, 0},
        {{{"minimum", 101}}, 1},
        {json::object(), 0},
        {{{"minimum", "999"}}, 0},
    };
    for (const SCase& c : cases)
    {
        started->restarts = 0;
        ApplyUpdate({{"settings", json::object()}, {"versions", c.versions}});
        EXPECT_EQ(started->restarts, c.restarts) << c.versions.dump();
    }
}

TEST_F(Kesh5GameServerSettingsTest, GameRulesAreAnnouncedOnTheFirstPassAndRuleSetsOnlyOnUpdates)
{
    StartAndApplyFallback();
    const json document = {{"settings",
                            {{"gameRules", json::array({{{"name", "Arena"}, {"rules", {{"StartingCash", 650}}}}})},
                             {"ruleSets", json::array({RuleSet("FirstPassRules")})}}}};
    ApplyUpdate(document, false);
    EXPECT_EQ(fields, (std::vector<std::string>{"gameRules"}));
    EXPECT_NE(game->GetGamePointers()->m_pRuleSetDataList->GetInfo(std::string("FirstPassRules"), false), nullptr);

    json changed = document;
    changed["settings"]["ruleSets"].push_back(RuleSet("MoreRules"));
    ApplyUpdate(changed, true);
    EXPECT_EQ(fields, (std::vector<std::string>{"ruleSets"}));
    EXPECT_NE(game->GetGamePointers()->m_pRuleSetDataList->GetInfo(std::string("MoreRules"), false), nullptr);
}

TEST_F(Kesh5GameServerSettingsTest, ContentSettingsWaitForABlockingScreenAndApplyTheFrameAfterItCloses)
{
    StartAndApplyFallback();
    auto* popup = new CQuibsBaseScreen("DailySpinPopup", game->GetGamePointers());
    game->m_pScreenManager->Load(popup, nullptr, 0.0f, {});
    ASSERT_TRUE(game->IsSKUBlockingScreenOpen());
    EXPECT_FALSE(game->IsGameRelatedScreenOpen());

    ApplyUpdate(
        {{"settings",
          {{"private_matches", {{"friend_list_refresh", 120}}}, {"ruleSets", json::array({RuleSet("Deferred")})}}}});
    // Every other block applied at once; the content waits.
    EXPECT_EQ(game->m_iFriendListRefresh, 120);
    EXPECT_TRUE(game->m_bGameSettingsPending);
    EXPECT_EQ(processed, (std::vector<bool>{false}));
    EXPECT_EQ(game->GetGamePointers()->m_pRuleSetDataList->GetInfo(std::string("Deferred"), false), nullptr);
    Frame(0.016f);
    EXPECT_TRUE(game->m_bGameSettingsPending);

    game->m_pScreenManager->Unload(popup);
    CEventRecorder<CSKUSettingsProcessed> processedRecorder(*game->m_pEventManager);
    Frame(0.016f);
    Frame(0.016f);
    EXPECT_FALSE(game->m_bGameSettingsPending);
    EXPECT_NE(game->GetGamePointers()->m_pRuleSetDataList->GetInfo(std::string("Deferred"), false), nullptr);
    ASSERT_EQ(processedRecorder.seen.size(), 1u);
    EXPECT_TRUE(processedRecorder.seen[0].m_bApplied);
}

TEST_F(Kesh5GameServerSettingsTest, TheMarkPeriodComesFromTheSettingsWithTheLongPeriodAsFallback)
{
    struct SCase
    {
        json document;
        float period;
    };
    const SCase cases[] = {
        {{{"settings", {{"always_online", {{"mark_timer_seconds", 45.5}}}}}}, 45.5f},
        {{{"settings", {{"always_online", {{"mark_timer_seconds", 0}}}}}}, 120.0f},
        {{{"settings", {{"always_online", {{"mark_timer_seconds", -3}}}}}}, 120.0f},
        {{{"settings", {{"always_online", json::object()}}}}, 120.0f},
        {{{"settings", json::object()}}, 120.0f},
    };
    CTestGame bare;
    EXPECT_FLOAT_EQ(bare.GetMarkOnlineTimerFromSettings(), 120.0f);
    for (const SCase& c : cases)
    {
        bare.SetServerSettingsDocument(c.document);
        EXPECT_FLOAT_EQ(bare.GetMarkOnlineTimerFromSettings(), c.period) << c.document.dump();
    }
}

TEST_F(Kesh5GameServerSettingsTest, DownloadedSettingsAreAppliedWhenTheyArriveAndWhenTheyChange)
{
    StartAndApplyFallback();
    CEventRecorder<CSKUSettingsProcessed> processedRecorder(*game->m_pEventManager);
    CEventRecorder<CSKUFieldUpdatedEvent> fieldRecorder(*game->m_pEventManager);
    game->SetServerSettingsDocument({{"settings", {{"Rooms", json::array({{{"name", "Downloaded"}}})}}}});

    // The first settings name no changed field; later ones do.
    game->m_pEventManager->SendEvent(std::make_unique<BRSKUSettingsAvailableEvent>());
    EXPECT_EQ(processedRecorder.seen.size(), 2u);
    EXPECT_TRUE(fieldRecorder.seen.empty());
    game->SetServerSettingsDocument({{"settings", {{"Rooms", json::array({{{"name", "Changed"}}})}}}});
    game->m_pEventManager->SendEvent(std::make_unique<BRSKUSettingsUpdatedEvent>());
    ASSERT_EQ(fieldRecorder.seen.size(), 1u);
    EXPECT_EQ(fieldRecorder.seen[0].m_sField, "Rooms");
}

namespace
{
// One block for each owner that keeps its block whole, with the text the owner should keep.
struct SOwnedBlock
{
    const char* key;
    json block;
    const CSettingsBlock& (*kept)(CGameSystemPointers* bag);
};

const std::vector<SOwnedBlock>& OwnedBlocks()
{
    static const std::vector<SOwnedBlock> kBlocks = {
        {"guildSettings",
         {{"USCentToMultiplier", 500}, {"maxMembers", 30}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return NGuild::SSettings::block; }},
        {"ladderSettings",
         {{"seasons", json::array({"spring"})}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return NLadder::SSettings::block; }},
        {"leaderboard_settings",
         {{"refresh", 60}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return NLeaderboard::SSettings::block; }},
        {"matchmaking",
         {{"find_match", {{"timeout", 12}}}},
         [](CGameSystemPointers* bag) -> const CSettingsBlock&
         { return bag->m_pMatchmakingManager->GetConfiguration(); }},
        {"replay_settings",
         {{"enabled", true}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return Replays::Settings::block; }},
        {"powers_settings",
         {{"xp_ad_inventory_max", 7}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return Powers::Settings::block; }},
        {"bank_settings",
         {{"wallets", json::array({"BR_OPEN"})}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return Bank::Settings::block; }},
        {"gifting_settings",
         {{"max_gifts", 3}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return Gifting::Settings::block; }},
        {"tournament_settings",
         {{"enabled", false}},
         [](CGameSystemPointers*) -> const CSettingsBlock& { return Tournament::Settings::block; }},
        {"shop_settings",
         {{"xp_mult_additional_purchase_mult", 1.5}},
         [](CGameSystemPointers* bag) -> const CSettingsBlock&
         { return bag->m_pPremiumItemsManager->GetStoreSettings(); }},
    };
    return kBlocks;
}

json DocumentOfOwnedBlocks()
{
    json settings = json::object();
    for (const SOwnedBlock& owned : OwnedBlocks())
        settings[owned.key] = owned.block;
    settings["DailySpinner"] = {{"AdHurryMS", 1000},
                                {"MaxAdTokens", 3},
                                {"AdTokenResetDurationMS", 60000},
                                {"SpinResetDurationMS", 86400000},
                                {"Enabled", true}};
    settings["BattleCardModifiers"] = json::array({{{"name", "Freeze"}, {"cost", 2}}});
    return {{"settings", settings}, {"analytics_settings", {{"specificPlayerSend", json::array({"player-7"})}}}};
}
} // namespace

TEST_F(Kesh5GameServerSettingsTest, EachOwnedBlockReachesItsOwnerAndClansAndTheLadderAreAnnouncedOnTheFirstPass)
{
    StartAndApplyFallback();
    CGameSystemPointers* bag = game->GetGamePointers();
    ASSERT_NE(bag->m_pMatchmakingManager, nullptr);

    ApplyUpdate(DocumentOfOwnedBlocks(), false);
    for (const SOwnedBlock& owned : OwnedBlocks())
        EXPECT_EQ(owned.kept(bag).GetText(), owned.block.dump()) << owned.key;
    EXPECT_EQ(NGuild::SSettings::uiUSCentToMultiplier, 500u);
    EXPECT_EQ(Powers::Settings::xp_ad_inventory_max, 7);
    EXPECT_FLOAT_EQ(bag->m_pPremiumItemsManager->m_XpMultAdditionalPurchaseMult, 1.5f);
    EXPECT_EQ(DailySpinPopup::Settings::AdHurryMS, 1000u);
    EXPECT_EQ(DailySpinPopup::Settings::MaxAdTokens, 3u);
    EXPECT_EQ(DailySpinPopup::Settings::SpinAdTokenResetDuration, 60000u);
    EXPECT_EQ(DailySpinPopup::Settings::SpinResetDuration, 86400000u);
    EXPECT_TRUE(DailySpinPopup::Settings::Enabled);
    ASSERT_EQ(bag->m_pBattleCardDataList->GetModifiers().size(), 1u);
    EXPECT_EQ(bag->m_pBattleCardDataList->GetModifiers()[0]["name"], "Freeze");
    // The analytics owner gets the whole analytics block; nobody is signed in, so nobody is named.
    EXPECT_EQ(Analytics::Settings::block.GetText(), DocumentOfOwnedBlocks()["analytics_settings"].dump());
    EXPECT_FALSE(REZodedudad::Instance()->m_bSendAll);
    // Clans and the ladder are announced whatever the pass; the leaderboards only on updates.
    EXPECT_EQ(fields, (std::vector<std::string>{"guildSettings", "ladderSettings"}));

    // The same blocks again change nothing, so nothing is announced.
    ApplyUpdate(DocumentOfOwnedBlocks(), true);
    EXPECT_TRUE(fields.empty()) << fields.front();
}

TEST_F(Kesh5GameServerSettingsTest, AMalformedOwnedBlockIsLoggedWhileEveryOtherOwnerGetsItsBlock)
{
    StartAndApplyFallback();
    CGameSystemPointers* bag = game->GetGamePointers();
    for (const SOwnedBlock& broken : OwnedBlocks())
    {
        // Every owner first holds an earlier block.
        const json earlier = {{"earlier", true}};
        json before = {{"settings", json::object()}};
        for (const SOwnedBlock& owned : OwnedBlocks())
            before["settings"][owned.key] = earlier;
        ApplyUpdate(before);
        json document = DocumentOfOwnedBlocks();
        document["settings"][broken.key] = json::array({1, 2});

        CCaptureLog log;
        ApplyUpdate(document);
        EXPECT_TRUE(log.HasLineContaining(std::string(broken.key) + " skipped")) << broken.key;
        for (const SOwnedBlock& owned : OwnedBlocks())
        {
            if (&owned == &broken)
                EXPECT_EQ(owned.kept(bag).GetText(), earlier.dump()) << owned.key;
            else
                EXPECT_EQ(owned.kept(bag).GetText(), owned.block.dump()) << broken.key << " broke " << owned.key;
        }
        EXPECT_EQ(processed, (std::vector<bool>{true, true})) << broken.key;
    }
}

TEST_F(Kesh5GameServerSettingsTest, AMistypedSpinnerValueKeepsItsOldValueAndTheOthersApply)
{
    StartAndApplyFallback();
    ApplyUpdate({{"settings", {{"DailySpinner", {{"MaxAdTokens", 4}, {"Enabled", false}, {"AdHurryMS", 100}}}}}});
    CCaptureLog log;
    ApplyUpdate({{"settings", {{"DailySpinner", {{"MaxAdTokens", -2}, {"Enabled", "yes"}, {"AdHurryMS", 250}}}}}});
    EXPECT_TRUE(log.HasLineContaining("\"MaxAdTokens\" is not an unsigned integer"));
    EXPECT_TRUE(log.HasLineContaining("\"Enabled\" is not a boolean"));
    EXPECT_EQ(DailySpinPopup::Settings::MaxAdTokens, 4u);
    EXPECT_FALSE(DailySpinPopup::Settings::Enabled);
    EXPECT_EQ(DailySpinPopup::Settings::AdHurryMS, 250u);
}

TEST_F(Kesh5GameServerSettingsTest, ASignedInPlayerNamedByTheAnalyticsSettingsSendsEveryEvent)
{
    StartAndApplyFallback();
    BRSession* session = BRManager::GetManager()->GetSessionModule();
    BRResponseUser user;
    user.brapiID = "player-9";
    session->SetUserDetails(user);
    BRAccessToken token;
    token.sessionID = "session";
    token.expires = 1;
    session->StoreAccessToken(token);

    // Another player is named: nothing changes.
    ApplyUpdate(DocumentOfOwnedBlocks());
    EXPECT_FALSE(REZodedudad::Instance()->m_bSendAll);

    json document = DocumentOfOwnedBlocks();
    document["analytics_settings"]["specificPlayerSend"].push_back("player-9");
    ApplyUpdate(document);
    EXPECT_TRUE(REZodedudad::Instance()->m_bSendAll);
}

TEST_F(Kesh5GameServerSettingsTest, LiveEventsReachTheirListAndOnlyTheTypesThatChangedAreAnnounced)
{
    StartAndApplyFallback();
    ASSERT_NE(CSpecialEvents::Get(), nullptr);
    const auto eventFields = [this]
    {
        std::vector<std::string> named;
        for (const std::string& field : fields)
        {
            if (field != "gameRules")
                named.push_back(field);
        }
        return named;
    };
    const json first = {
        {"settings", json::object()},
        {"events", json::array({{{"type", "keshb_multiplierEnergy"},
                                 {"start", 5},
                                 {"end", 9},
                                 {"id", "energy"},
                                 {"rewards", json::array()},
                                 {"metadata", json::object()}},
                                {{"type", "keshb_sale"},
                                 {"start", 1},
                                 {"end", 9},
                                 {"id", "sale"},
                                 {"rewards", json::array()},
                                 {"metadata", json::object()}},
                                {{"start", 2}}})},
    };
    CCaptureLog log;
    ApplyUpdate(first, false);
    EXPECT_TRUE(log.HasLineContaining("No property or adjustment could be found by this name"));
    // The first settings rebuild the news panels but name no field.
    EXPECT_EQ(eventFields(), (std::vector<std::string>{"eventsPanel"}));
    ASSERT_EQ(CSpecialEvents::Get()->GetEvents().size(), 2u);
    EXPECT_EQ(CSpecialEvents::Get()->GetEvents()[0]->type, "keshb_sale");

    // The same list again changes nothing.
    ApplyUpdate(first, true);
    EXPECT_TRUE(eventFields().empty());

    json changed = first;
    changed["events"][0]["end"] = 10;
    ApplyUpdate(changed, true);
    EXPECT_EQ(eventFields(), (std::vector<std::string>{"eventsPanel", "events", "keshb_multiplierEnergy"}));

    // An empty list after a full one: every type that went is a changed type.
    ApplyUpdate({{"settings", json::object()}, {"events", json::array()}}, true);
    EXPECT_EQ(eventFields(),
              (std::vector<std::string>{"eventsPanel", "events", "keshb_multiplierEnergy", "keshb_sale"}));
    EXPECT_TRUE(CSpecialEvents::Get()->GetEvents().empty());
}

TEST_F(Kesh5GameServerSettingsTest, ThePublishedReplayBlockTunesReplaysAndWatching)
{
    // The pack's own settings, which the services double publishes, turn the browser on.
    StartAndApplyFallback();
    EXPECT_TRUE(Replays::Settings::bSettingsInitialised);
    EXPECT_TRUE(Replays::Settings::bFrontendEnabled);

    ApplyUpdate({{"settings", {{"replay_settings", {{"max_speed", 4.0}, {"replay_limit", 30}}}}}});
    EXPECT_FLOAT_EQ(Replays::Settings::fMaxSpeed, 4.0f);
    EXPECT_EQ(Replays::Settings::uReplayLimit, 30u);
}
