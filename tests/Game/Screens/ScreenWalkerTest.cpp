// Every screen the registry builds, walked as a player meets it: opened over the main menu the way
// its opener opens it, read for texts past their boxes, texts under another button's picture,
// overlapping buttons, pictures that fell back and errors logged, then each button (and the back key) pressed from a
// fresh screen, with a way back to the main menu looked for after each press.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "BuildInfo.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSignature.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/Guild.h"
#include "Game/Objects/Guilds/GuildEvents.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardInformationPopupScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardLockedPopupScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildChatScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildWarChestRewardScreen.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Events/RequestSaveEvent.h"
#include "Game/Objects/Profile/UploadConflictCallback.h"
#include "Framework/NewFramework/Networking/BRAPI/BRUtilities.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreen.h"
#include "Game/Screens/Generic/Menu/Store/MedallionBuyPopup.h"
#include "Game/Screens/Generic/Menu/Store/StarterPackPopup.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/DailySpinPopup.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"
#include "Game/Screens/Generic/Menu/GettingIntoGame/PrivateGameInviteReceivedScreen.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/Lobby/PowerInfoPopup.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Powers/PowerUnlockPopup.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSetupRules.h"
#include "Game/Objects/Tournaments/TournamentPubSub.h"
#include "Game/Objects/Tournaments/TournamentRequests.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Settings/TournamentSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Screens/Generic/Menu/Powers/BonusXpAdPopupScreen.h"
#include "Game/Screens/Generic/Menu/SharePopup.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/Screens/ScreenWalker.h"
#include "tests/Game/StartedGame.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/Services/ServicesSettings.h"
#include "Framework/NewFramework/Platform/Steam/SteamInterface.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/TestDeadline.h"
#include "tests/services/ServicesDouble.h"
#include "tests/services/SignedPost.h"

namespace ScreenWalk
{
namespace
{
// The long values the half-size walk's player has.
constexpr const char* kLongPlayerName = "Maximilian Longbow";
constexpr const char* kLongClanName = "Walkers of the Long Road ";
constexpr uint64_t kFiveDigitBalance = 21129;
// Half the default window, as the game opens on a display too small for its own.
constexpr SWalkWindow kHalfWindow{636, 477};

IScreenData* SelectPlayFromMenu(CMainMenuScreen&)
{
    return new SSelectPlayScreenData();
}

IScreenData* Alert(CMainMenuScreen&)
{
    return new SAlertScreenData(nullptr, "NOTICE", "Something happened that you should know about.");
}

// The lobby's share offer for the match just played.
IScreenData* ShareReplay(CMainMenuScreen&)
{
    auto* data = new CSharePopupData();
    data->title = "Share Replay";
    data->replay.m_matchId = "WALKER01";
    data->replay.m_state = "finished";
    data->replay.m_gameMode = "Assault";
    data->replay.m_nameP1 = "Walker";
    data->replay.m_nameP2 = "Opponent";
    return data;
}

// The lobby's offer to multiply the power experience a match earned.
IScreenData* BonusXpOffer(CMainMenuScreen&)
{
    auto* data = new BonusXpAdPopupScreenData();
    data->universalXp = 120;
    data->multiplier = 2.0f;
    return data;
}

// The lobby's description of a power of the loadout.
IScreenData* PowerInfo(CMainMenuScreen& menu)
{
    CPowerFactory* powers = menu.GetGamePointers()->m_pPowerFactory;
    return new SPowerInfoPopupData(powers != nullptr ? powers->GetPowerInfo(10) : nullptr);
}

// The powers screen's unlock card for the power clicked.
IScreenData* PowerUnlock(CMainMenuScreen&)
{
    return new PowerUnlockPopupScreenData(10);
}

// The lobby's rules of the room about to be played.
IScreenData* RuleSet(CMainMenuScreen&)
{
    auto* data = new SRuleSetPopupInfo();
    data->roomName = "Assault_Free";
    data->allowDontShow = false;
    return data;
}

// The custom club's two advanced options as it opens them.
IScreenData* AdvancedRules(CMainMenuScreen&)
{
    return new CustomClubAdvancedRulesScreenData(true, false);
}

// The lobby's offer of the farmer for one match.
IScreenData* OneUseTower(CMainMenuScreen&)
{
    auto* data = new SBuyOneUseTowerPopupData();
    data->towerType = uint64_t{1} << 33;
    return data;
}

// The advert handler's welcome message.
IScreenData* WelcomeInfo(CMainMenuScreen&)
{
    auto* data = new SInfoBoxPopUpData();
    data->text = "Welcome back! New rooms are open this week.";
    return data;
}

// The match's first tip.
IScreenData* FirstTip(CMainMenuScreen&)
{
    auto* data = new STipsInfo();
    data->TipBits = 1;
    data->InGame = true;
    return data;
}

// The invite handler's card for an invitation received from another player.
IScreenData* InviteReceived(CMainMenuScreen&)
{
    auto* data = new SPrivateGameInviteReceivedData();
    data->invite.matchID = "WALKERMATCH";
    data->invite.inviterIDs.BRID = "walker-inviter";
    data->invite.inviterStats.BRID = "walker-inviter";
    data->invite.inviterStats.Name = "Ann";
    data->matchID = data->invite.matchID;
    return data;
}

// The card of a live event, as the advert handler fills it: the shipped news event.
IScreenData* LiveEventCard(CMainMenuScreen&)
{
    auto* data = new SEventInfoPopupData();
    data->m_sEventType = "keshb_genericEventPanel";
    data->m_sEventId = "news_welcome";
    data->m_sBackgroundFile = "event_info_popup.json";
    data->m_sTitle = "NEWS";
    data->m_sMessage = "New rooms are open<BR>this week.";
    return data;
}

// The bar a match's HUD drops in when the tournament service announces the next matchup.
IScreenData* PendingMatchup(CMainMenuScreen&)
{
    auto* data = new TournamentGamePendingScreenData();
    data->opponentId = "walker-rival";
    data->position.round = 0;
    data->position.match = 0;
    data->position.map = 0;
    data->position.side = 0;
    return data;
}

// The tournament screen's award of the badge of an open's winners, as it grants it: the shipped
// season's champion badge at the rank of the band reached (group 1, round 1), described by the
// season's theme and the tier.
IScreenData* OpenBadgeWon(CMainMenuScreen& menu)
{
    auto* data = new TournamentOpen_BadgeRewardScreenData();
    data->badge.id = "open_champion";
    data->badge.type = "br_open";
    data->badge.rank = 1 * 10 + 1;
    data->badge.count = 1;
    if (const CLoc* loc = menu.GetGamePointers()->m_pLoc)
        data->description = loc->GetText("LOC_BADGE_AWARD_DESC_1_0");
    return data;
}

// A player who has been through the clan introduction, as its ENTER leaves one.
void PassedClanIntroduction(CMainMenuScreen& menu)
{
    if (CPlayerProfileV1* profile = menu.GetGamePointers()->m_pPlayerProfile)
    {
        profile->GuildTOC = true;
        profile->ChatEnabled = true;
    }
}

// The deck editor's description of a card tapped in the collection.
IScreenData* CardInformation(CMainMenuScreen& menu)
{
    auto* data = new CardInformationPopupScreenData();
    if (CBattleCardDataList* cards = menu.GetGamePointers()->m_pBattleCardDataList)
        data->m_card = cards->GetInfo("5", false);
    return data;
}

// The deck editor's popup for a card the player cannot use yet.
IScreenData* CardLocked(CMainMenuScreen& menu)
{
    auto* data = new CardLockedPopupScreenData();
    if (CBattleCardDataList* cards = menu.GetGamePointers()->m_pBattleCardDataList)
        data->card = cards->GetInfo("5", false);
    return data;
}

// The lobby's notice of a card won in the match just played.
IScreenData* NewCard(CMainMenuScreen&)
{
    auto* data = new SNewCardPopupData();
    data->cardName = "5";
    return data;
}

// The walk's double: its relay, which the matches it lists name, and its signed routes.
int s_relayTcpPort = 0;
int s_httpPort = 0;

// The player asks the replay browser to watch a match its list shows as still running, whose
// record names the double's relay: the browser's own opening of a replay.
void WatchARunningMatch(CMainMenuScreen& menu)
{
    auto* browser = dynamic_cast<Replays::CReplaySelectScreen*>(menu.GetScreenRecursive("ReplaySelectScreen"));
    if (browser == nullptr)
        return;
    auto replay = std::make_shared<Replays::CReplay>();
    replay->matchID = "WALKERLIVE";
    replay->state = "running";
    replay->matchMetadata.map = "Meadow";
    replay->matchMetadata.gameModeName = "Assault";
    replay->matchMetadata.roomName = "Assault_Free";
    replay->matchMetadata.relayServerIP = "127.0.0.1";
    replay->matchMetadata.relayServerPort = static_cast<uint16_t>(s_relayTcpPort);
    replay->matchMetadata.players[0].name = "Ann";
    replay->matchMetadata.players[1].name = "Ben";
    replay->players = {"Ann", "Ben"};
    browser->OpenReplay(replay);
}

// The lobby's own opening of the loadout popup for its first power slot, on the category of the
// slot's power, as a press of that slot opens it: its button is an invisible hit area, and the
// walk's practice lobby did not come past its map page to show it.
void ChooseTheFirstPower(CMainMenuScreen& menu)
{
    auto* lobby = dynamic_cast<CLobbyScreen*>(menu.GetScreenRecursive("LobbyScreen"));
    const SLobbyData* data = lobby != nullptr ? lobby->GetLobbyData() : nullptr;
    CPowerFactory* powers = menu.GetGamePointers()->m_pPowerFactory;
    if (data == nullptr || powers == nullptr)
        return;
    const SPowerInfo* info = powers->GetPowerInfo(data->GetPlayerPower(data->LocalPlayerIndex(), 0));
    lobby->ShowPowerSelectPopup(info != nullptr ? info->Category : ePowerCategory_Unknown);
}

// The invitation card's offer of medallions for a player short of the entry.
IScreenData* HandfulOfMedallions(CMainMenuScreen&)
{
    return new SMedallionBuyPopupData("HandfulMedallions");
}

// The advert handler's starter pack offer.
// The services' clock, which the offers are timed by, known to the game.
void ServerTimeKnown()
{
    if (!BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000});
}

// A player with battles behind them, whom the scheduler makes offers to.
CPlayerProfileV1& SeasonedPlayer(CMainMenuScreen& menu)
{
    CPlayerProfileV1& profile = *menu.GetGamePointers()->m_pPlayerProfile;
    profile.BattleScore = std::max(profile.BattleScore, C_AdHandler::kOfferBattleScore);
    return profile;
}

// ... whose starter pack offer starts now.
void StarterPackOfferStarts(CMainMenuScreen& menu)
{
    ServerTimeKnown();
    CPlayerProfileV1& profile = SeasonedPlayer(menu);
    profile.SetOfferSeen_Initial(C_AdHandler::kStarterPackProductId, false);
    profile.SetOfferSeen_24HRemain(C_AdHandler::kStarterPackProductId, false);
    profile.SetTimeLimitItemFirstSeen(C_AdHandler::kStarterPackProductId, 0);
}

// ... who saw the starter pack offer today and was never shown the cross promotion: the one the
// services publish is due.
void CrossPromotionDue(CMainMenuScreen& menu)
{
    ServerTimeKnown();
    CPlayerProfileV1& profile = SeasonedPlayer(menu);
    profile.SetOfferSeen_Initial(C_AdHandler::kStarterPackProductId, true);
    profile.SetTimeLimitItemFirstSeen(C_AdHandler::kStarterPackProductId, BRManager::GetTimeMS() / 1000);
    profile.TNCrossPromo = 0;
}

// What the idle menu asks the scheduler for on each frame.
void TheIdleMenusPrompt(CMainMenuScreen& menu)
{
    menu.GetGamePointers()->m_pAdHandler->ShowMenuPrompt();
}

// The weekly roundup's chest of the clan's first tier.
IScreenData* WarChestReward(CMainMenuScreen&)
{
    NGuild::SWarChestInfo chest;
    if (!NGuild::SSettings::WarChestTiers.empty())
        chest.sTier = NGuild::SSettings::WarChestTiers.front();
    chest.iMedallions = 250;
    chest.iClanKeys = 40;
    return new SGuildWarChestRewardScreenData(chest);
}

// A player who has earned experience in every power category, as the converter needs to open,
// and so has been shown the powers screen's notices.
void EarnedPowerExperience(CMainMenuScreen& menu)
{
    if (CPlayerProfileV1* profile = menu.GetGamePointers()->m_pPlayerProfile)
    {
        for (uint64_t category = 2; category <= 6; ++category)
            if (profile->PowerTrees.GetPowerXPForCategory(category) == 0)
                profile->PowerTrees.AddPowerXPForCategory(category, 1500);
        for (const char* notice : {"POWERS_TUTORIAL_FEATURE", "POWERS_ECONOMY_FEATURE", "POWERS_SABOTAGE_FEATURE"})
            profile->AddFeature(notice, true);
    }
}

// A player who has already been asked, on the boards, to sign in.
void AskedToSignInOnTheBoards(CMainMenuScreen& menu)
{
    if (CPlayerProfileV1* profile = menu.GetGamePointers()->m_pPlayerProfile)
        profile->SignInPromptShown = true;
}

// A player in a clan, as the founder of one comes to the clan button: the clan and the sign-in are
// made before the walk (FoundTheWalkersClan), the menu's start-up repair records the clan in the
// profile; the introduction is behind them and the chat on.
void InTheWalkersClan(CMainMenuScreen& menu)
{
    PassedClanIntroduction(menu);
}

// The same player, while another clan has scored on this week's clan boards (made before the walk
// too, FoundARivalClanOnTheBoards).
void InTheWalkersClanBesideARival(CMainMenuScreen& menu)
{
    InTheWalkersClan(menu);
}

// A signed request to the double from another game: another player's, or another device of an account.
std::pair<int, nlohmann::json> PostFromAnotherGame(int port, const std::string& path, const nlohmann::json& data,
                                                   const std::string& session = "")
{
    static int s_nonce = 0;
    return PostSignedToDouble(port, path, data, KESH5_SIGNING_KEY, "walker-member-" + std::to_string(++s_nonce),
                              session, KESH5_APP_ID, KESH5_SKU_ID);
}

// Another player of the double, made and signed in through its Steam account route as a second
// game would be, who publishes her statistics as a game does at its start: her session, or empty
// with what went wrong.
std::string SignInAnotherPlayer(int port, const std::string& identifier, const std::string& name, std::string& failed,
                                std::string* brapiID = nullptr)
{
    const nlohmann::json identity = {{"identifier", identifier},
                                     {"confirmation", BRSignature::Generate("", "", identifier, "")}};
    nlohmann::json create = identity;
    create["username"] = name;
    if (const auto [status, reply] = PostFromAnotherGame(port, "/user/create/steam", create); status != 200)
    {
        failed = "the double made no account for " + name;
        return std::string();
    }
    const auto [status, login] = PostFromAnotherGame(port, "/user/login/steam", identity);
    if (status != 200 || !login.is_object() || !login.contains("session"))
    {
        failed = "the double signed " + name + " in to no session";
        return std::string();
    }
    const std::string session = login["session"].value("sessionID", "");
    SPlayerStats stats(login.value("user", nlohmann::json::object()).value("brapiID", ""));
    if (brapiID != nullptr)
        *brapiID = stats.BRID;
    stats.Name = name;
    stats.Wins = 12;
    stats.Losses = 7;
    const nlohmann::json publicFile = {{"filename", NPlayerStats::c_sPublicProfileFile},
                                       {"data", NPlayerStats::WritePlayerStats(stats)},
                                       {"options", {{"isPublic", true}}},
                                       {"maximumBufferDuration", 0}};
    if (const auto [saved, reply] = PostFromAnotherGame(port, "/storage/save/buffer", publicFile, session);
        saved != 200)
    {
        failed = name + "'s statistics were not published: " + reply.dump();
        return std::string();
    }
    return session;
}

// Another player who joins the clan; empty on success, else what went wrong.
std::string JoinAsAnotherPlayer(int port, const std::string& clanID, const std::string& name)
{
    std::string failed;
    const std::string session = SignInAnotherPlayer(port, "walker-" + clanID + "-" + name, name, failed);
    if (session.empty())
        return failed;
    if (const auto [joined, reply] = PostFromAnotherGame(port, "/guild/members/join", {{"guildID", clanID}}, session);
        joined != 200)
        return name + " could not join the clan: " + reply.dump();
    return std::string();
}

// Another player who founds a clan of her own and plays a match for it this week, as her game
// submits a match's score to her clan's board: the double's clan boards then list that clan;
// empty on success, else what went wrong.
std::string FoundARivalClanOnTheBoards(int port)
{
    static int s_rivals = 0;
    const std::string number = std::to_string(++s_rivals);
    std::string failed;
    const std::string session = SignInAnotherPlayer(port, "walker-rival-" + number, "Cleo", failed);
    if (session.empty())
        return failed;
    const nlohmann::json clan = {
        {"name", "Rivals " + number}, {"status", "OPEN"}, {"tagline", "We play every week"}, {"maximumMembers", 30}};
    const auto [created, founded] = PostFromAnotherGame(port, "/guild/create", clan, session);
    const std::string clanID =
        founded.is_object() && founded.contains("guild") ? founded["guild"].value("guildID", "") : "";
    if (created != 200 || clanID.empty())
        return "the double refused the rival clan: " + founded.dump();
    const nlohmann::json score = {
        {"scores",
         {{{"leaderboardID", NLeaderboard::GetLookupID(NLeaderboard::SSettings::sTemplateID,
                                                       NLeaderboard::EType::GUILD_OVERALL, clanID, false)},
           {"setModifier", "INCREMENT"},
           {"score", 480},
           {"metadata", "Cleo"}}}}};
    if (const auto [submitted, reply] = PostFromAnotherGame(port, "/leaderboard/set/multi", score, session);
        submitted != 200)
        return "the rival clan's score was refused: " + reply.dump();
    return std::string();
}

// A player of the double who founds an open clan of her own: the clan's id, or empty with what went
// wrong in `failed`. Her session and id go to the given places.
std::string FoundAnotherPlayersClan(int port, const std::string& name, std::string& session, std::string& brapiID,
                                    std::string& failed)
{
    static int s_founders = 0;
    session = SignInAnotherPlayer(port, "walker-founder-" + std::to_string(++s_founders), name, failed, &brapiID);
    if (session.empty())
        return std::string();
    const nlohmann::json clan = {{"name", "Talkers " + std::to_string(s_founders)},
                                 {"status", "OPEN"},
                                 {"tagline", "We talk"},
                                 {"maximumMembers", 30}};
    const auto [created, founded] = PostFromAnotherGame(port, "/guild/create", clan, session);
    const std::string clanID =
        founded.is_object() && founded.contains("guild") ? founded["guild"].value("guildID", "") : "";
    if (created != 200 || clanID.empty())
    {
        failed = "the double refused " + name + "'s clan: " + founded.dump();
        return std::string();
    }
    // She plays matches for it this week, so that the clan boards list it first among the top clans,
    // above the clans of the shard's earlier founders.
    const nlohmann::json score = {
        {"scores",
         {{{"leaderboardID", NLeaderboard::GetLookupID(NLeaderboard::SSettings::sTemplateID,
                                                       NLeaderboard::EType::GUILD_OVERALL, clanID, false)},
           {"setModifier", "INCREMENT"},
           {"score", 1000 + 10 * s_founders},
           {"metadata", name}}}}};
    if (const auto [submitted, reply] = PostFromAnotherGame(port, "/leaderboard/set/multi", score, session);
        submitted != 200)
    {
        failed = name + "'s clan score was refused: " + reply.dump();
        return std::string();
    }
    return clanID;
}

// The walk's player joins the clan through the game's own join request; empty on success.
std::string JoinThroughTheGame(CStartedGame& game, const std::string& clanID)
{
    const auto frame = [&game] { StartedGameTest::RunFrame(game, 1.0f / 30.0f); };
    struct SJoined : CObserver<NGuild::CJoinGuildResultEvent>
    {
        void HandleEvent(NGuild::CJoinGuildResultEvent* event) override { answer = *event; }
        std::optional<NGuild::CJoinGuildResultEvent> answer;
    } joined;
    CEventManager* events = game.GetGamePointers()->m_pEventManager;
    joined.Subscribe(events);
    NGuild::JoinGuild(events, REACH_REACHABLE, clanID);
    const bool answered = StepUntil(frame, [&joined] { return joined.answer.has_value(); });
    joined.Unsubscribe(events);
    if (!answered)
        return "the join was never answered";
    if (!joined.answer->bSuccess)
        return "the double refused the join: " + joined.answer->sMessage;
    StartedGameTest::SettleServiceRequests(game);
    return std::string();
}

// The lines of a clan's chat room as a member reads them through the double's chat.
std::vector<std::string> ChatLinesHeardBy(int port, const std::string& clanID, const std::string& brapiID,
                                          const std::string& session)
{
    httplib::Client client("127.0.0.1", port);
    const std::string path = "/chat/kesh5/history/" + clanID + "/" + clanID + ":main/" + brapiID + "/1";
    const auto reply = client.Get(path, httplib::Headers{{"session", session}});
    std::vector<std::string> lines;
    if (!reply || reply->status != 200)
        return lines;
    const nlohmann::json parsed = nlohmann::json::parse(reply->body, nullptr, false);
    if (!parsed.is_array())
        return lines;
    for (const nlohmann::json& line : parsed)
        if (line.is_object() && line.contains("body") && line["body"].is_string())
            lines.push_back(line["body"].get<std::string>());
    return lines;
}

// Posts a member's typed line to the clan's chat as her game sends it, signed with the chat's key
// the double publishes; whether the double took it.
bool SayInClanChat(int port, const std::string& clanID, const std::string& brapiID, const std::string& session,
                   const std::string& name, const std::string& text)
{
    const nlohmann::json settings = BRSKUSettings::GetInstance()->GetData("settings", false);
    const nlohmann::json chat =
        settings.is_object() ? settings.value("chat", nlohmann::json::object()) : nlohmann::json();
    const std::string key = chat.is_object() ? chat.value("secret_key", std::string()) : std::string();
    const CChatMessage message(CChatMessage::eCHAT_Regular, name, text, NGuild::EPermissions::LEADER);
    const nlohmann::json buffer = {{"buffer",
                                    {{{"addr", clanID + ":main"},
                                      {"body", message.toJSON()},
                                      {"eventID", "rooms:message"},
                                      {"from", brapiID},
                                      {"id", "founder-1"}}}}};
    const std::string body = buffer.dump();
    httplib::Client client("127.0.0.1", port);
    const std::string path = "/chat/kesh5/send/" + clanID + "/" + clanID + ":main/" + brapiID;
    const auto reply = client.Post(
        path, httplib::Headers{{"session", session}, {"sig", BRChat::CChatClient::BuildSignature(key, body)}}, body,
        "text/plain");
    return reply && reply->status == 200;
}

// The walk's player signed in on the double as the cloud button's login page signs one in (the
// local account answering, a new account made); empty on success, else what went wrong.
std::string SignInTheWalker(CStartedGame& game)
{
    // Nothing on screen yet: the splash would start the menu's own chain beside the login.
    game.m_pScreenManager->UnloadAllExcept(std::vector<CBaseScreen*>{});
    const auto frame = [&game] { StartedGameTest::RunFrame(game, 1.0f / 30.0f); };
    BRSession* session = BRSession::GetActiveSession();
    if (session == nullptr)
        return "the game has no services session";
    session->Open(true, true, false);
    if (!StepUntil(frame, [session] { return session->GetState() == BRSessionStateOpen && !SignedInUserID().empty(); }))
        return "the login page never signed the local account in";
    StartedGameTest::SettleServiceRequests(game);
    return std::string();
}

// A signed-in player, as the open is shown to one and as the README asks of one who plays another
// player: the game asks for an open's state only when signed in. The sign-in is made before the
// walk (SignInTheWalker).
void SignedInOnTheDouble(CMainMenuScreen&) {}

// The walk's player signed in, then the founder of a clan on the double through the game's own
// request, which one other player has joined; empty on success, else what went wrong.
std::string FoundTheWalkersClan(CStartedGame& game, int port, bool longName)
{
    if (std::string failed = SignInTheWalker(game); !failed.empty())
        return failed;
    const auto frame = [&game] { StartedGameTest::RunFrame(game, 1.0f / 30.0f); };

    // Names are the double's to keep unique, and the double serves a whole shard.
    static int s_founded = 0;
    NGuild::SGuildInfo guild;
    guild.sGuildName = (longName ? kLongClanName : "Walkers ") + std::to_string(++s_founded);
    guild.eStatus = NGuild::EStatus::OPEN;
    guild.sMetadata.Tagline = "We walk every screen";
    guild.sMetadata.Symbol.Layers = {"colour_gold", "shape_shield", "mark_bar", "crest_gem"};
    struct SCreated : CObserver<NGuild::CCreateGuildResultEvent>
    {
        void HandleEvent(NGuild::CCreateGuildResultEvent* event) override { answer = *event; }
        std::optional<NGuild::CCreateGuildResultEvent> answer;
    } created;
    created.Subscribe(game.GetGamePointers()->m_pEventManager);
    NGuild::CreateGuild(game.GetGamePointers()->m_pEventManager, REACH_REACHABLE, guild);
    const bool answered = StepUntil(frame, [&created] { return created.answer.has_value(); });
    created.Unsubscribe(game.GetGamePointers()->m_pEventManager);
    if (!answered)
        return "the clan's creation was never answered";
    if (!created.answer->bSuccess)
        return "the double refused the clan: " + created.answer->sMessage;
    StartedGameTest::SettleServiceRequests(game);
    return JoinAsAnotherPlayer(port, created.answer->sGuildInfo.sGuildID, "Ann");
}

// A player in a tournament of her own, as the hub's MY TOURNAMENT opens it. The tournament is made
// before the walk (CreateTheWalkersTournament).
void InTheWalkersTournament(CMainMenuScreen&) {}

// The walk's player signed in, then the creator of a private tournament on the double through the
// game's own create request, with the wizard's defaults for four players on shipped maps; empty on
// success, else what went wrong. The tournament's id goes to `id` when one is asked for.
std::string CreateTheWalkersTournament(CStartedGame& game, std::string* id = nullptr)
{
    if (std::string failed = SignInTheWalker(game); !failed.empty())
        return failed;
    const auto frame = [&game] { StartedGameTest::RunFrame(game, 1.0f / 30.0f); };

    Tournament::SSetupDefaults setup = Tournament::DefaultSetup();
    setup.rules.maxPlayers = 4;
    setup.rules.minPlayers = 2;
    setup.rules.maps = {"Meadow", "Harbour"};
    std::string creatorName;
    if (CPlayerProfileV1* profile = game.GetGamePointers()->m_pPlayerProfile)
        creatorName = profile->GetName();
    const Tournament::STournamentPublicData summary = Tournament::BuildCreateSummary(
        setup.rules, setup.state, SignedInUserID(), creatorName, static_cast<uint64_t>(BRManager::GetTimeMS()));
    struct SCreated : CObserver<Tournament::CreateTournamentResultEvent>
    {
        void HandleEvent(Tournament::CreateTournamentResultEvent* event) override { answer = *event; }
        std::optional<Tournament::CreateTournamentResultEvent> answer;
    } created;
    CEventManager* events = game.GetGamePointers()->m_pEventManager;
    created.Subscribe(events);
    const bool sent = Tournament::CreateTournament(events, REACH_REACHABLE, setup.rules, setup.state, summary);
    const bool answered = sent && StepUntil(frame, [&created] { return created.answer.has_value(); });
    created.Unsubscribe(events);
    if (!sent)
        return "the create request was not sent";
    if (!answered)
        return "the tournament's creation was never answered";
    if (!created.answer->success)
        return "the double refused the tournament: " + created.answer->errorText;
    StartedGameTest::SettleServiceRequests(game);
    if (id != nullptr)
        *id = created.answer->tournament.id;
    return std::string();
}

// A player in a started tournament of her own, with a rival in its bracket and their first match
// still to come, as the hub's MY TOURNAMENT opens it on its live page. Made before the walk
// (StartTheWalkersTournament).
void InTheWalkersStartedTournament(CMainMenuScreen&) {}

// One request of the game's own, sent on its bus and answered by the double: its result event, or
// none when it was not sent or never answered.
template <class TResult, class TSend> std::optional<TResult> AnsweredRequest(CStartedGame& game, const TSend& send)
{
    struct SAnswer : CObserver<TResult>
    {
        void HandleEvent(TResult* event) override { answer = *event; }
        std::optional<TResult> answer;
    } heard;
    CEventManager* events = game.GetGamePointers()->m_pEventManager;
    heard.Subscribe(events);
    const auto frame = [&game] { StartedGameTest::RunFrame(game, 1.0f / 30.0f); };
    const bool answered = send(events) && StepUntil(frame, [&heard] { return heard.answer.has_value(); });
    heard.Unsubscribe(events);
    StartedGameTest::SettleServiceRequests(game);
    return answered ? heard.answer : std::nullopt;
}

// The walk's tournament (CreateTheWalkersTournament), joined by Cleo in her own session on the
// tournament's channel as her game's join posts it, then started by the walk's player through the
// game's own requests; empty on success, else what went wrong.
std::string StartTheWalkersTournament(CStartedGame& game, int port)
{
    std::string id;
    if (std::string failed = CreateTheWalkersTournament(game, &id); !failed.empty())
        return failed;
    std::string failed;
    std::string cleo;
    const std::string session = SignInAnotherPlayer(port, "walker-tournament-" + id, "Cleo", failed, &cleo);
    if (session.empty())
        return failed;
    const nlohmann::json join = {{"channels", {"tournament_" + id}},
                                 {"messageData", {{"payload", cleo}}},
                                 {"expiresIn", 604800000},
                                 {"type", Tournament::Tournament_PubSub::kJoin},
                                 {"isPublic", true}};
    if (const auto [status, reply] = PostFromAnotherGame(port, "/pubsub/global/send", join, session); status != 200)
        return "Cleo could not join the tournament: " + reply.dump();

    const auto read = AnsweredRequest<Tournament::UpdateTournamentResultEvent>(
        game, [&id](CEventManager* events)
        { return Tournament::GetTournamentData(events, REACH_REACHABLE, Tournament::STournamentData(id)); });
    if (!read || !read->success)
        return "the walk's player could not read her tournament";
    if (read->tournament.players.size() != 2)
        return "the tournament does not hold Cleo: " + std::to_string(read->tournament.players.size()) + " players";
    // Started at once, as a room may be shortened: the bracket is drawn when its start is reached.
    const uint64_t delay = Tournament::Settings::uiTimeToStartPrivate;
    Tournament::Settings::uiTimeToStartPrivate = 0;
    const auto started = AnsweredRequest<Tournament::StartTournamentResultEvent>(
        game, [&read](CEventManager* events)
        { return Tournament::StartTournament(events, REACH_REACHABLE, read->tournament, false); });
    Tournament::Settings::uiTimeToStartPrivate = delay;
    if (!started || !started->success)
        return "the double refused the tournament's start";
    return std::string();
}

// A signed-in player whose profile went up to the cloud once (made before the walk too,
// SaveToTheCloud).
void SignedInWithASaveInTheCloud(CMainMenuScreen&) {}

// The profile saved and sent up as the menu saves it; empty on success, else what went wrong.
std::string SaveToTheCloud(CStartedGame& game)
{
    CGameSystemPointers* pointers = game.GetGamePointers();
    CPlayerProfileV1* profile = pointers->m_pPlayerProfile;
    if (profile == nullptr)
        return "the game has no profile";
    profile->SetUploadMethod(eUpload_Immediate);
    if (!profile->Save(pointers->m_pFileIO, UploadConflictCallback(pointers)))
        return "the profile was not saved";
    const auto frame = [&game] { StartedGameTest::RunFrame(game, 1.0f / 30.0f); };
    const auto sent = []
    {
        const BRFileClientImpl* files = BRFileClient::s_Instance.GetImpl();
        return files == nullptr || files->GetRunningTransferCount() == 0;
    };
    if (!StepUntil(frame, sent))
        return "the profile's upload never ended";
    StartedGameTest::SettleServiceRequests(game);
    return std::string();
}

// Another device of the account saves more progress through the double's save route, then the
// menu is asked to save: its upload meets the newer copy, and the menu's upload-conflict handler
// opens the popup over what the file client downloaded of it.
void AnotherDeviceSavedSince(CMainMenuScreen& menu)
{
    CGameSystemPointers* pointers = menu.GetGamePointers();
    BRSession* session = BRSession::GetActiveSession();
    if (pointers->m_pPlayerProfile == nullptr || session == nullptr)
        return;
    CPlayerProfileV1 other(*pointers->m_pPlayerProfile);
    other.CanSave = false;
    other.Medallions += 4000;
    other.BattleScore += 900;
    // With battles behind them, that device's player met the scheduler's offers there today.
    const int64_t now = std::max<int64_t>(BRManager::GetTimeMS(), 0);
    other.SetOfferSeen_Initial(C_AdHandler::kStarterPackProductId, true);
    other.SetTimeLimitItemFirstSeen(C_AdHandler::kStarterPackProductId, now / 1000);
    other.TNCrossPromo = static_cast<uint64_t>(now);
    nlohmann::ordered_json root;
    if (!other.BuildJSON(root))
        return;
    const std::string text = root.dump();
    std::string deflated;
    std::string encoded;
    if (!compress(std::vector<char>(text.begin(), text.end()), deflated) || !string_to_base64(deflated, encoded))
        return;
    const nlohmann::json save = {{"filename", "Profile.save"}, {"data", encoded}, {"options", {{"isPublic", false}}}};
    PostFromAnotherGame(s_httpPort, "/storage/save", save, session->GetAccessToken().sessionID);
    CEventManager::SendEvent(pointers->m_pEventManager, std::make_unique<CRequestSaveEvent>());
}

// A player who has played the tutorial match, as its end leaves one: the menu's play buttons then
// open their sub-menus instead of the tutorial.
void PlayedTheTutorial(CMainMenuScreen& menu)
{
    if (CPlayerProfileV1* profile = menu.GetGamePointers()->m_pPlayerProfile)
        profile->TipsSeen |= 0x08000000;
}

// A player whose daily spin is due, on a wheel the settings turn on: the menu shows its button.
void DailySpinDue(CMainMenuScreen& /*menu*/)
{
    DailySpinPopup::Settings::Enabled = true;
    DailySpinPopup::Settings::SpinResetDuration = 86400000;
    if (!BRManager::IsServerTimeAvailable())
        BRManager::GetManager()->StoreServerTime(int64_t{1'800'000'000'000});
}

// Gives the player her long values: set before every opening, as a sign-in or a fresh menu may
// read her record anew.
void GiveTheLongValues(CStartedGame& game)
{
    CPlayerProfileV1* profile = game.GetGamePointers()->m_pPlayerProfile;
    if (profile == nullptr)
        return;
    profile->Name = kLongPlayerName;
    profile->Medallions = kFiveDigitBalance;
    if (!profile->HasCurrentClubRoomMembership())
        profile->SetClubRoomMembership(true);
}

IScreenData* Confirmation(CMainMenuScreen& menu)
{
    return new SConfirmationScreenData(&menu, nullptr, "ARE YOU SURE?", "Do you want to do this?");
}

// Every name of the registry in the tablet layout, the desktop's, with the road its opener takes.
const SScreenRow kRows[] = {
    {"MainMenuScreen", EOpen::MainMenu},
    // The menu's areas.
    {"SettingsScreen", EOpen::MenuArea, -1.0f, nullptr, "Settings"},
    {"StoreScreen", EOpen::MenuArea, -1.0f, nullptr, "Store"},
    {"TowersShopScreen", EOpen::MenuArea, -1.0f, nullptr, "Towers"},
    {"DecalShopScreen", EOpen::MenuArea, -1.0f, nullptr, "Quibs"},
    {"PowersManagementScreen", EOpen::MenuArea},
    {"PowersTowersQuibsMenuScreen", EOpen::MenuArea, -1.0f, nullptr, "PowersTowersQuibsMenu"},
    {"BattleCardDeckScreen", EOpen::MenuArea, -1.0f, nullptr, "Deck"},
    {"TrainingScreen", EOpen::MenuArea},
    {"SelectPlayScreen", EOpen::MenuArea, -1.0f, SelectPlayFromMenu},
    // The play modes' CUSTOM CLUB is the menu's own action, which opens it on the club's room.
    {"CustomClubScreen", EOpen::MenuArea, -1.0f, nullptr, "CustomClub"},
    {"CustomClubAdvancedRulesScreen", EOpen::MenuQueue, -10.0f, AdvancedRules},
    {"RoomSelectScreen", EOpen::MenuArea},
    {"ZelkMatchmakingScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "RoomSelectScreen", "RoomAssault_Free",
     SignedInOnTheDouble},
    {"PlayWithFriendsScreen", EOpen::MenuArea, -1.0f, nullptr, "PlayWithFriends", nullptr, nullptr, PlayedTheTutorial},
    {"LobbyScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TrainingScreen", "Practice"},
    {"LeaderboardScreen", EOpen::MenuArea, -1.0f, nullptr, "Leaderboards"},
    {"ReplaySelectScreen", EOpen::MenuArea, -1.0f, nullptr, "Lumo"},
    // The replay browser loads the wait as its own child for a match still running.
    {"SpectateWaitScreen", EOpen::MenuArea, -1.0f, nullptr, "Lumo", "ReplaySelectScreen", nullptr, nullptr,
     WatchARunningMatch},
    {"TournamentsMenuScreen", EOpen::MenuArea},
    // The tournament hub's roads: its create button opens the tournament screen on its wizard, whose
    // first page is the base set-up and whose buttons open the advanced options and the rule notes.
    {"TournamentScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen", "CreateTournament"},
    // The hub's MY TOURNAMENT opens the screen on the page of the player's tournament: the staging
    // page of one she made and nobody else has joined.
    {"TournamentScreen_StagingArea", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen",
     "CurrentTournament", InTheWalkersTournament},
    // The same road for a tournament under way: the live page of a started one, her rival seated and
    // their first match pending.
    {"TournamentScreen_LiveArea", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen",
     "CurrentTournament", InTheWalkersStartedTournament},
    {"TournamentScreen_BaseSetup", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen",
     "CreateTournament"},
    {"TournamentSelectScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen", "JoinTournament"},
    // The hub's open button opens the season's open on the page of its stage, once the services
    // have told a signed-in player its state.
    {"TournamentOpenScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen", "BROpen",
     SignedInOnTheDouble},
    {"TournamentOpenSubScreen_StagingArea", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen", "BROpen",
     SignedInOnTheDouble},
    {"TournamentOpenSubScreen_LiveArea", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen", "BROpen"},
    {"TournamentOpenHallOfFameScreen", EOpen::MenuArea},
    // The menu's clan button opens the clan introduction for a new player, the clan list for one who
    // has passed it; the list's create button opens the form.
    {"GuildTOCScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds"},
    // The clan button of a player in a clan opens the clan hub, whose side buttons, options and
    // symbol open the rest.
    {"GuildInfoScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", nullptr, nullptr, InTheWalkersClan},
    {"GuildListScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", nullptr, nullptr, PassedClanIntroduction},
    {"GuildCreateScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildListScreen", "Create",
     PassedClanIntroduction},
    {"GuildMembersScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen", "GuildMembersScreen",
     InTheWalkersClan},
    // A clan of the boards, viewed from the hub's boards page.
    {"GuildRemoteMembersScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen",
     "GuildLeaderboardsScreen>View_*", InTheWalkersClanBesideARival},
    // The chat is the hub's first page, whose side button is disabled while it shows: the player
    // comes back to it from another page.
    {"GuildChatScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen",
     "GuildMembersScreen>GuildChatScreen", InTheWalkersClan},
    {"GuildManagementScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen", "GuildManagementScreen",
     InTheWalkersClan},
    {"GuildOptionsScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen", "Options", InTheWalkersClan},
    {"GuildLeaderboardsScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen", "GuildLeaderboardsScreen",
     InTheWalkersClan},
    {"GuildSymbolCreatorScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen", "Symbol",
     InTheWalkersClan},
    {"GuildWarChestScreen", EOpen::MenuArea, -1.0f, nullptr, "Guilds", "GuildInfoScreen", "GuildWarChestScreen",
     InTheWalkersClan},
    {"LoginScreen", EOpen::MenuArea},
    // The menu's upload-conflict handler opens the conflict over the menu; the warning's ACCEPT
    // settles it and the menu starts again.
    {"SaveDataScreen", EOpen::OverMenu, -20.0f, nullptr, nullptr, nullptr, nullptr, SignedInWithASaveInTheCloud,
     AnotherDeviceSavedSince, "ConfirmYes"},
    {"Editor", EOpen::MenuArea},
    // The popups over the menu: asked of its popup queue, as the game asks for a popup over the idle
    // menu; loaded straight over it where another helper's walk still does so.
    {"AlertScreen", EOpen::OverMenu, -10.0f, Alert},
    {"ConfirmationScreen", EOpen::OverMenu, -10.0f, Confirmation},
    {"AgeGatePromptPopup", EOpen::MenuQueue, -10.0f},
    {"AlreadyOnlineScreen", EOpen::MenuQueue, -10.0f},
    {"LinkPromptPopup", EOpen::MenuQueue, -10.0f},
    {"LinkAccountPopup", EOpen::MenuQueue, -10.0f},
    {"ExistingAccountPopup", EOpen::MenuQueue, -10.0f},
    {"ReportPlayerScreen", EOpen::MenuQueue, -10.0f},
    {"InfoBoxPopUp", EOpen::MenuQueue, -10.0f, WelcomeInfo},
    {"RuleSetInfoScreen", EOpen::MenuQueue, -10.0f, RuleSet},
    {"TipsPopup", EOpen::MenuQueue, -10.0f, FirstTip},
    {"PowerInfoPopup", EOpen::MenuQueue, -10.0f, PowerInfo},
    // The lobby's loadout opens the powers of the slot pressed.
    {"PowerSelectPopup", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TrainingScreen", "Practice", nullptr,
     ChooseTheFirstPower},
    {"BuyOneUseTowerPopup", EOpen::MenuQueue, -10.0f, OneUseTower},
    {"PowerUnlockPopupScreen", EOpen::MenuQueue, -10.0f, PowerUnlock},
    // The powers screen's converter, for a player with experience to convert.
    {"ConvertXpPopupScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "PowersManagementScreen", "convert_xp",
     EarnedPowerExperience},
    {"ClubJoinPopup", EOpen::MenuQueue, -10.0f},
    {"MedallionBuyPopup", EOpen::MenuQueue, -10.0f, HandfulOfMedallions},
    // The scheduler's offers, which the idle menu asks for by itself.
    {"StarterPackPopup", EOpen::MenuQueue, -10.0f, nullptr, nullptr, nullptr, nullptr, StarterPackOfferStarts,
     TheIdleMenusPrompt},
    {"BonusXpAdPopupScreen", EOpen::MenuQueue, -10.0f, BonusXpOffer},
    {"SharePopup", EOpen::MenuQueue, -10.0f, ShareReplay},
    {"CrossPromoPopup", EOpen::MenuQueue, -10.0f, nullptr, nullptr, nullptr, nullptr, CrossPromotionDue,
     TheIdleMenusPrompt},
    // The menu's daily-spin button opens the wheel as a child of the menu.
    {"DailySpinPopup", EOpen::OverMenu, -4.0f, nullptr, "DailySpin", nullptr, nullptr, DailySpinDue},
    {"EventsPanelPopup", EOpen::MenuQueue, -20.0f},
    {"EventInfoPopup", EOpen::MenuQueue, -10.0f, LiveEventCard},
    {"ChallengePopUp", EOpen::MenuQueue, -10.0f},
    {"JoinPrivateMatchPopup", EOpen::MenuQueue, -10.0f},
    {"PrivateGameInviteReceivedScreen", EOpen::MenuQueue, -10.0f, InviteReceived},
    {"PrivateGameInviteScreen", EOpen::MenuQueue, -10.0f},
    {"SignInPopup", EOpen::MenuQueue, -10.0f},
    {"GiftScreen", EOpen::MenuQueue, -10.0f},
    {"PlayerStatsScreen", EOpen::MenuQueue, -10.0f},
    {"AchievementScreen", EOpen::MenuQueue, -10.0f},
    {"CardInformationPopupScreen", EOpen::OverMenu, -10.0f, CardInformation},
    {"CardLockedPopupScreen", EOpen::OverMenu, -10.0f, CardLocked},
    {"CardPromotionPopup", EOpen::OverMenu, -10.0f},
    {"NewCardPopup", EOpen::OverMenu, -10.0f, NewCard},
    {"LeaderboardRewardScreen", EOpen::OverMenu, -10.0f},
    // The boards screen's rewards button shows the week's badges of the board on display.
    {"BadgeInfoScreen", EOpen::MenuArea, -1.0f, nullptr, "Leaderboards", "LeaderboardScreen", "Info",
     AskedToSignInOnTheBoards},
    {"TournamentOpen_BadgeRewardScreen", EOpen::OverMenu, -20.0f, OpenBadgeWon},
    {"TournamentRuleInfoPopup", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen",
     "CreateTournament>BestOfInfo"},
    {"TournamentAdvancedSettingsScreen", EOpen::MenuArea, -1.0f, nullptr, nullptr, "TournamentsMenuScreen",
     "CreateTournament>advanced_settings"},
    {"GuildWarChestRewardScreen", EOpen::MenuQueue, -10.0f, WarChestReward},
    // Screens their openers close: blocking screens, the passing ones and the menu's own layers.
    {"TQSplashScreen", EOpen::SelfClosing, -1.0f},
    {"TransitionScreen", EOpen::SelfClosing, -20.0f},
    {"BlankScreen", EOpen::SelfClosing, -10.0f},
    {"InputBlockScreen", EOpen::SelfClosing, -20.0f},
    {"BRLoginInputBlockingScreen", EOpen::SelfClosing, -20.0f},
    {"TitleOverlayScreen", EOpen::SelfClosing, -3.0f},
    {"PlayerStatsOverlayScreen", EOpen::SelfClosing, -5.0f},
    {"TournamentGamePendingScreen", EOpen::SelfClosing, -20.0f, PendingMatchup},
    // Opened only by a running match's screens, with the match they show.
    {"GameScreen", EOpen::InMatch},
    {"EndGameScreen", EOpen::InMatch},
    {"GameHudScreen", EOpen::InMatch},
    {"SpectatorHudScreen", EOpen::InMatch},
    {"IncomeBoostScreen", EOpen::InMatch},
    {"TowerSelectionScreen", EOpen::InMatch},
    {"QuibSpawningScreen", EOpen::InMatch},
    {"TowerUpgradeMenu", EOpen::InMatch},
    {"AbilitiesSelectionScreen", EOpen::InMatch},
    {"TowerPlacementScreen", EOpen::InMatch},
    {"SandboxHud", EOpen::InMatch},
    {"TowerTargetScreen", EOpen::InMatch},
    {"InGameTowerSelectionScreen", EOpen::InMatch},
    {"ManualTargetScreen", EOpen::InMatch},
    {"AircraftPathScreen", EOpen::InMatch},
    {"BattleCardPlacementScreen", EOpen::InMatch},
    {"TutorialOverlayScreen", EOpen::InMatch},
    {"TutorialQuitConfirmationScreen", EOpen::InMatch},
    {"CardBattleTutorialOverlay", EOpen::InMatch},
    {"SpectatorTowerLoadoutScreen", EOpen::InMatch},
    {"SpectatorCardLoadoutScreen", EOpen::InMatch},
    {"DisconnectScreen", EOpen::InMatch},
    {"CannedChatScreen", EOpen::InMatch},
};

// The loadout popup opened on the Tower tree (the walk's slot holds the Tower boost), for a new player.
const char* const kLockedTreePower =
    "the Tower tree of a new player: its root (the Tower boost) is already in the slot, and every other power of the "
    "tree is locked; only a click on an unlocked power selects one (the popup's tree rule), so these presses change "
    "nothing";

// Findings not mended, each with why and whose files hold it, so a reader can check it against the
// screen: the walker's findings file (KESH5_WALKER_FINDINGS) lists every element behind a "*".
// Presses that go unanswered or lead nowhere are named one by one, so that a new one fails.
// The staging page's rules summary shows the towers the tournament allows, each registered with the
// page like a button; the page's rule is that pressing one does nothing there. Seen only in some
// walks: each press opens a fresh page, which asks the double for the roster's statistics, and on a
// loaded machine the answer can come while a press is watched; the name it writes into the roster
// is then taken for the press's answer.
constexpr const char* kStagingTowerIcon =
    "a tower of the rules summary: it shows whether the tournament allows the tower, and the page's rule is that "
    "pressing it does nothing there";

const SKnownFinding kKnown[] = {
    {"DecalShopScreen", "Buy", "button-outside-window",
     "the decal row steps 200 points from the centred card at x 256, so the Buy button of the card left of it, at "
     "x 56, reaches past the window's left edge, as a scroller's neighbour shows its edge"},
    {"Editor", "Editor", "not-opened",
     "where the editor registers itself at the program's start, a test process that never ran that start has none"},
    {"Editor", "*", "log-error",
     "the registry says it has no Editor in a test process that never ran the program's start (see not-opened)"},
    {"SelectPlayScreen", "CardBattleMode", "dead-end",
     "a first card battle starts its tutorial match, which the walker does not play; the match's quit road is "
     "the match screen's own tests'"},
    {"AgeGatePromptPopup", "Escape", "no-answer",
     "its back key does nothing and it has no closing button: the way on is an age typed and ACCEPT (the popup's own "
     "rule); no code of the game opens it"},
    {"AgeGatePromptPopup", "Accept", "dead-end",
     "ACCEPT with no age typed shows an alert and leaves the popup up; its back key does nothing and it has no closing "
     "button: the way on is an age typed and ACCEPT (the popup's own rule); no code of the game opens it"},
    {"AgeGatePromptPopup", "Text_Edit", "dead-end",
     "the age field opens the keyboard's input over the popup; the popup's back key does nothing and it has no "
     "closing button: the way on is an age typed and ACCEPT (the popup's own rule); no code of the game opens it"},
    {"AgeGatePromptPopup", "Escape", "dead-end",
     "its back key does nothing and it has no closing button: the way on is an age typed and ACCEPT (the popup's own "
     "rule); no code of the game opens it"},
    {"BadgeInfoScreen", "*", "text-outside-window",
     "the badge name and the position line of the card beside the centred one: the deck steps 210 points from the "
     "centre at x 256 and its cards are scaled 1.1, so the next card's lines, wrapped at 150, reach past the "
     "512-point window's right edge, as a scroller's neighbour shows its edge"},
    {"BadgeInfoScreen", "NextCard", "no-answer",
     "the deck's arrow answers at once: the cards glide one card on and settle within the 30 frames, but the "
     "glide only moves them (no picture, text or screen changes), and the walker compares places only where "
     "nothing moves by itself, while the menu's clouds, sun and button glows behind the deck drift each frame"},
    {"BattleCardDeckScreen", "\"GREEN x6\" under Back", "text-covered",
     "the collection scrolls under the editor's back button, which stands over the list's lower left corner as the "
     "editor places it: the second row's first card shows its last line under the button until the list is "
     "scrolled (layout)"},
    {"BattleCardDeckScreen", "\"MARKET TOWER\" under Towers", "text-covered",
     "the collection scrolls under the editor's towers button, which stands over the list's lower right corner as "
     "the editor places it: the second row's last card shows its name under the button until the list is scrolled "
     "(layout)"},
    {"BattleCardDeckScreen", "ChangeDeck 0", "no-answer",
     "deck 1 is the deck shown when a new player opens the editor: a deck button switches only to a deck other than "
     "the one shown, and otherwise plays its tap and changes nothing (the editor's switching rule)"},
    {"ConfirmationScreen", "*", "log-error",
     "each answer logs \"Confirmation Screen text: %s\" at error level before the press goes to the delegate, as the "
     "popup's press rule says"},
    {"ConvertXpPopupScreen", "decrement / slider", "buttons-overlap",
     "the arrows stand 16 points beyond the track's ends, as the popup places them; our slider's knob, at the ends of "
     "its track, reaches over them (art)"},
    {"ConvertXpPopupScreen", "decrement", "no-answer",
     "the slider starts at its first step, below which there is none"},
    {"ConvertXpPopupScreen", "*", "log-error",
     "a conversion is bought with real money: the walk's local player has no account on the services, so the store "
     "has no prices and the purchase is refused as not ready and logged (signed in, the test purchase's question "
     "answers it); the popup stays closable"},
    {"ExistingAccountPopup", "*", "log-error",
     "CHANGE signs in again; with no account on the services for the walk's local player the session logs its "
     "ERR_USER_CANNOT_FIND_ZELK answer"},
    {"GuildCreateScreen", "Status_Open", "no-answer",
     "OPEN is the form's status from the start (the form's default); ticking the box already ticked changes nothing"},
    {"GuildListScreen", "*", "log-error",
     "BACK from the clan list, with no account on the services for the walk's local player, logs the session's "
     "ERR_USER_CANNOT_FIND_ZELK answer"},
    {"GuildInfoScreen", "*", "text-outside-window",
     "the leader's name is a ticker scrolling in a window 25 points narrower than its header inset and clipped to "
     "that window by a scissor, as the hub's header places it; the walker reads both scrolling copies whole. Not "
     "in every walk: in full runs beside other builds (load about 12) it was missed once in each of three runs, and "
     "seen in every run alone; the ticker moves on the machine's clock, as the walk's frames do",
     true},
    {"GuildLeaderboardsScreen", "Top_Overall", "no-answer",
     "OVERALL is the board shown on opening: pressing the shown board's button only asks for the same board again "
     "(the boards' press rule), which shows the same rows"},
    {"GuildSymbolCreatorScreen", "ArrowButton_1_1", "no-answer",
     "the walk's clan has the last of the two shapes (Shield): the arrows stop at the ends of a layer's picker; "
     "seen answered once in a full run under load and never alone; what changed there was not found",
     true},
    {"GuildSymbolCreatorScreen", "ArrowButton_2_0", "no-answer",
     "the walk's clan has the first of the two marks (Bar): the arrows stop at the ends of a layer's picker; "
     "seen answered once in a clean clone's full run, as its neighbour above was; what changed there was not found",
     true},
    {"GuildSymbolCreatorScreen", "ArrowButton_3_0", "no-answer",
     "the crest picker lists only Gem: Spark is locked (\"Won with a war chest\") for the walk's player, and the "
     "arrows stop at the ends of a layer's picker; seen answered by what is shown three presses in a row in one run "
     "beside another, never alone: an arrow aims the picker's glide at its item again, the likely mover",
     true},
    {"GuildSymbolCreatorScreen", "ArrowButton_3_1", "no-answer",
     "the crest picker lists only Gem: Spark is locked (\"Won with a war chest\") for the walk's player, and the "
     "arrows stop at the ends of a layer's picker; seen answered by what is shown three presses in a row in one run "
     "beside another, never alone: an arrow aims the picker's glide at its item again, the likely mover",
     true},
    {"GuildWarChestRewardScreen", "Open", "no-answer",
     "OPEN plays the chest's opening at once, a squash of the same picture, and pops the chest out after its group's "
     "1.0 s delay and the prizes in after 1.2 s (the popup's rule): no picture it shows changes within the walker's "
     "30 frames, unless a slow frame carries the walk past the delay (seen once in a clean-clone run)",
     true},
    {"CustomClubScreen", "*", "log-error",
     "CHALLENGE by a player not in the Club asks to join a match of the club's room, which the double refuses "
     "(ERR_MATCHMAKING_CLUB_MEMBERSHIP_REQUIRED: club rooms take members only, a rule the services keep) and the "
     "matchmaking logs; seen only when the join reaches the double within the walk",
     true},
    {"GiftScreen", "*", "log-error",
     "the menu asks for it only while a gift waits; asked for with none (as here) it says so in the log, shows "
     "that no gift waits and closes on its button or the back key"},
    {"LeaderboardScreen", "*", "load-failure",
     "the public profile of the walk's player was never uploaded to the services' file host: its download fails and is "
     "logged as \"PublicProfile: Error returning public profile\", as the profile read's rule says"},
    {"LeaderboardScreen", "*", "log-error",
     "the boards' checks for a player not signed in log \"ZELK SESSION = FALSE\" and \"VALID LEADERBOARD INFO = "
     "FALSE\" as their table says; the sign-in offer's answers log their \"Confirmation Screen\" lines; CloudConnect, "
     "with no account on the services for the walk's local player, logs the session's ERR_USER_CANNOT_FIND_ZELK"},
    {"LinkPromptPopup", "*", "log-error",
     "asked for over the idle menu with no handler (as the walk asks): its CloudConnect then logs \"No action on the "
     "cloud button as no handler specified\", as its rule says"},
    {"LobbyScreen", "*", "text-outside-panel",
     "the map's name hangs from its thumbnail and stands on the banner of the room's frame over the thumbnail's "
     "top, as the lobby's map step places it; the banner is wider than our thumbnails (54 points here), which are "
     "narrower than a map name in vudadure_30_yellow_grey_stroke at 0.8 (art; the map is drawn at random, so any "
     "name)"},
    {"LoginScreen", "Back", "dead-end",
     "BACK closes the popup; a popup that no screen of the game opens, walked here as an area of the menu: the menu "
     "waits in its in-screen state, which only an area's own leaving ends"},
    {"LoginScreen", "Escape", "dead-end",
     "its back key does nothing (below), then BACK closes the popup; a popup that no screen of the game opens, walked "
     "here as an area of the menu: the menu waits in its in-screen state, which only an area's own leaving ends"},
    {"LoginScreen", "SignIn", "dead-end",
     "the local account's sign-in opens the session, which closes the popup; a popup that no screen of the game opens, "
     "walked here as an area of the menu: the menu waits in its in-screen state, which only an area's own leaving "
     "ends"},
    {"LoginScreen", "*", "log-error",
     "CREATE with no account on the services for the walk's local player: the session logs its "
     "ERR_USER_CANNOT_FIND_ZELK answer"},
    {"LoginScreen", "Escape", "no-answer",
     "the popup's own rule: it leaves the back key to no one and closes on BACK or an open login"},
    {"MainMenuScreen", "*", "assertion",
     "at the start the session may open only a cached session, and the walk's new player has no token file: the "
     "login fails with no error set and is reported as BRSessionStateClosedLoginFailed with an empty error (the "
     "login tree's rule), which the menu's login handler meets with its non-fatal \"State is "
     "BRSessionStateClosedLoginFailed but no error reported\""},
    {"MainMenuScreen", "*", "log-error",
     "CloudConnect's login page signs the walk's local player in with the Steam identity, which has no account on the "
     "services yet: the session logs the first login's ERR_USER_CANNOT_FIND_ZELK, then creates the account"},
    {"MedallionBuyPopup", "\"200 medallions for 1.99.\" on Buy", "text-outside-button",
     "the description is a caption the popup hangs from its Buy button at (0, height x scale - 17), below the button "
     "as the popup places it, so its first line crosses the button's lower edge (the walk's store has no price, so "
     "the catalogue's cost is written in)"},
    {"PowerSelectPopup", "LobbyPowerTree_power_38", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_39", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_40", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_41", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_42", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_43", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_44", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_45", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_46", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_47", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_48", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_49", "no-answer", kLockedTreePower},
    {"PowerSelectPopup", "LobbyPowerTree_power_50", "no-answer", kLockedTreePower},
    {"PowersManagementScreen", "Back", "no-answer",
     "pressed under the feature notice each opening shows until the player has seen it (tutorial, economy, sabotage, "
     "one an opening): the notice's alert takes the presses until its OK"},
    {"PowersManagementScreen", "Store", "no-answer",
     "pressed under the feature notice each opening shows until the player has seen it (tutorial, economy, sabotage, "
     "one an opening): the notice's alert takes the presses until its OK; seen answered once in a full run under "
     "load and never alone",
     true},
    {"PrivateGameInviteReceivedScreen", "*", "log-error",
     "the walker's invitation is not in the invite handler's store, which alone opens the card for one it holds: "
     "closing the card logs that there was none to remove"},
    {"PrivateGameInviteScreen", "*", "log-error",
     "its sign-in press, with no account on the services for the walk's local player: the session logs its "
     "ERR_USER_CANNOT_FIND_ZELK answer"},
    {"ReplaySelectScreen", "category_live", "no-answer",
     "LIVE is the category the browser opens on: choosing the category already shown changes nothing (the "
     "browser's category rule), as the other categories' presses answer"},
    {"RoomSelectScreen", "*", "log-error",
     "its Leaderboard button for a player not signed in: the board's check logs \"ZELK SESSION = FALSE\" as its table "
     "says"},
    {"SaveDataScreen", "Escape", "dead-end",
     "the popup's own rule: the back key does nothing and it has no closing button; the conflict is settled by USE "
     "and ACCEPT of one save (which its UseCloud and UseLocal presses walk, each ACCEPT restarting the menu), and "
     "until then the menu waits under it; the fresh menu the walk opens next removes it unanswered, which ends the "
     "held upload as unresolved"},
    {"SaveDataScreen", "Escape", "no-answer",
     "the popup's own rule: the back key does nothing, the conflict must be settled; seen answered once in a full "
     "run under load and never alone",
     true},
    {"SignInPopup", "*", "log-error",
     "SIGN IN asks the menu for the login; with no account on the services for the walk's local player the session "
     "logs its ERR_USER_CANNOT_FIND_ZELK answer"},
    {"SpectateWaitScreen", "Back", "no-answer",
     "the match the walk asks to watch is listed as running but plays on no relay, so the double's relay refuses the "
     "spectator and the wait shows its refusal alert, which takes every press until its OK (which, like the back key, "
     "leaves the wait and the browser shows again): BACK under the alert does nothing"},
    {"TQSplashScreen", "*", "log-error",
     "the walk loads the splash a second time in a game that has passed it: its first stage preloads the global sound "
     "table again, whose sounds are loaded, so the player refuses each name (a name loads once) and the effects keep "
     "empty variants; the splash's SCHWING then logs \"Playing SFX that should exist\" (the sound manager's play "
     "rule); the game opens the splash once, at its start. Not in every walk (about one in three misses it, before "
     "and after the simulation's changes alike): the sound plays only from the splash frame past its moment while "
     "the animation still runs, and the walk's frames follow the machine's clock",
     true},
    {"TournamentGamePendingScreen", "*", "load-failure",
     "the bar asks the services for the other player's public statistics; the walk's tournament rival has no "
     "account on the double, so the download fails and is logged, and the bar keeps \"Player\""},
    {"TournamentScreen_StagingArea", "CopyCodeToClipboard", "no-answer",
     "the copy icon puts the tournament's code on the platform's clipboard and draws nothing (the page's rule; "
     "its own test reads the code back from the clipboard); the walk's headless platform keeps no clipboard, so "
     "nothing changes; seen only in some walks, as the towers' presses (see kStagingTowerIcon)",
     true},
    {"TournamentScreen_StagingArea", "Tower_BombTower", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_BoomerangThrower", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_CobraRazevi", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_DazeZiraz", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_GlueGunner", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_IceTower", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_MortarTower", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_Quibchipper", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_RazeviAce", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_RazeviApprentice", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_RazeviBuccaneer", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_RazeviEngineer", "no-answer", kStagingTowerIcon, true},
    {"TournamentScreen_StagingArea", "Tower_RazeviSub", "no-answer", kStagingTowerIcon, true},
    {"TournamentSelectScreen", "*", "log-error",
     "SEARCH with no code typed: the browser's search answer without a tournament is logged as \"Invalid result "
     "returned.\" and nothing is shown, as its search-result rule says"},
    {"TowersShopScreen", "TowerCard", "no-answer",
     "the second TowerCard pressed is the card beside the centred one, at x 456: the upgrade view opens only for the "
     "centred card's item (the shop's rule), and a press of its neighbour does nothing"},
    {"TowersShopScreen", "TowerCard", "button-outside-window",
     "the tower row steps 200 points from the centred card at x 256, so the card beside it stands at x 456 and its "
     "170-point face runs past the 512-point window's right edge, as a scroller's neighbour shows its edge"},
    {"TowersShopScreen", "\"Next tier unlocks at:\"", "text-outside-window",
     "the line of the card beside the centred one, at x 456 of the tower row's 200-point steps: it runs past the "
     "window's right edge with its card (see button-outside-window)"},
    {"TrainingScreen", "CardBattleTutorial", "dead-end",
     "the card battles' tutorial leaves the menu for its tutorial match, which the walker does not play; the match's "
     "quit road is the match screen's own tests'"},
    {"TrainingScreen", "Tutorial", "dead-end",
     "TUTORIAL leaves the menu for the tutorial match, which the walker does not play; leaving it early through its "
     "quit question is the match window's test (a tutorial left through the quit confirmation ends on the menu)"},
    {"TransitionScreen", "*", "not-opened",
     "the registry builds it under \"TransitionScreen\" but it names itself \"LoadingScreen\" (the loading screen's "
     "rule), and the walker finds a screen by its registry name; opened with no next screen, as here, it plays its "
     "opening, counts its quarter second and unloads itself: a passing screen its users load with the next one"},
    {"TournamentOpenSubScreen_LiveArea", "*", "not-opened",
     "a page of the open screen, which chooses it only once entry has closed with nobody pending or the first "
     "qualifier is Active; the shipped season's entry band runs until 2036 and the double runs no stage tournaments "
     "(only the services list a tournament under an open), so the hub's open shows its staging page; the live page is "
     "drawn by the open's window test with a running qualifier reported"},
    {"TournamentOpenScreen", "scroll_left", "no-answer",
     "the staging page's player list opens at its first column, where the left arrow is dimmed to half strength (an "
     "arrow at half strength means the list is at that end); its press asks for 300 points before the start, which "
     "the list holds, so nothing moves"},
    {"TournamentOpenSubScreen_StagingArea", "scroll_left", "no-answer",
     "the player list opens at its first column, where the left arrow is dimmed to half strength (an arrow at half "
     "strength means the list is at that end); its press asks for 300 points before the start, which the list holds, "
     "so nothing moves"},
};

// Findings of the half-size walk with long values that the default walk does not see, kept as above.
constexpr const char* kClubBadgeAtTheCorner =
    "a club member's STORE button carries the club's medallion badge, right-aligned 5 points past the button's right "
    "edge (the store button's badge position); the screen anchors the button 2 points inside the window's "
    "bottom-right corner, so the badge's last 3 points lie past the window's right edge";

const SKnownFinding kKnownInTheHalfWindow[] = {
    {"ClubJoinPopup", "ClubJoinPopup", "not-opened",
     "the club's offer closes itself once open for a player who holds the membership (the popup's rule: a member "
     "needs no offer), and the half-size walk's player is a member; the default walk opens it for a new player"},
    {"PlayWithFriendsScreen", "Store", "button-outside-window", kClubBadgeAtTheCorner},
    {"PowersTowersQuibsMenuScreen", "Store", "button-outside-window", kClubBadgeAtTheCorner},
};

// Presses a row's walk must make and see answered, where a walk cut short or a button not drawn
// would pass unseen: the save conflict's two choices, each settled by ACCEPT, and the buttons of
// the popups the game opens by itself.
struct SWalkedPress
{
    const char* screen;
    const char* press;
};

const SWalkedPress kMustBeWalked[] = {
    {"SaveDataScreen", "UseCloud"},
    {"SaveDataScreen", "UseLocal"},
    // The scheduler's offers, which the idle menu opens by itself.
    {"StarterPackPopup", "Later"},
    {"CrossPromoPopup", "Back"},
    {"CrossPromoPopup", "Open"},
};

bool Matches(const SKnownFinding& known, const SFinding& finding)
{
    if (finding.screen != known.screen || finding.kind != known.kind)
        return false;
    const std::string element = known.element;
    return element == "*" || finding.element == element;
}

// The findings kept for a walk: the default walk's, or the half-size walk's over them.
struct SKeptFindings
{
    std::span<const SKnownFinding> all;   // what the walk may see
    std::span<const SKnownFinding> owned; // what it must still see: the rows of its own list
};

bool IsKnown(const SFinding& finding, std::span<const SKnownFinding> kept)
{
    return std::any_of(kept.begin(), kept.end(), [&](const SKnownFinding& known) { return Matches(known, finding); });
}

bool IsKnown(const SFinding& finding, const SKeptFindings& kept)
{
    return IsKnown(finding, kept.all) || IsKnown(finding, kept.owned);
}

// The kept findings of a screen that its walk did not see: mended, so their rows must go.
std::vector<const SKnownFinding*> UnseenKeptFindings(const std::string& screen, const std::vector<SFinding>& findings,
                                                     std::span<const SKnownFinding> kept)
{
    std::vector<const SKnownFinding*> unseen;
    for (const SKnownFinding& known : kept)
    {
        if (screen != known.screen || known.sometimes)
            continue;
        if (std::none_of(findings.begin(), findings.end(),
                         [&](const SFinding& finding) { return Matches(known, finding); }))
            unseen.push_back(&known);
    }
    return unseen;
}

// The presses of a screen kept as answering nothing.
std::set<std::string> KeptQuietPresses(const std::string& screen, const SKeptFindings& kept = SKeptFindings{{}, kKnown})
{
    std::set<std::string> presses;
    for (std::span<const SKnownFinding> list : {kept.all, kept.owned})
        for (const SKnownFinding& known : list)
            if (screen == known.screen && std::string(known.kind) == Kind::kNoAnswer &&
                std::string(known.element) != "*")
                presses.insert(known.element);
    return presses;
}

std::string Describe(const SFinding& finding)
{
    std::string line = finding.kind + "\t" + finding.screen + "\t" + finding.element;
    if (!finding.road.empty())
        line += "\troad: " + finding.road;
    if (!finding.detail.empty())
        line += "\t(" + finding.detail + ")";
    return line;
}

// Every finding goes to a file when one is named, for the list of what is left.
void Record(const std::vector<SFinding>& findings, const std::string& screen, const SKeptFindings& kept)
{
    const char* path = std::getenv("KESH5_WALKER_FINDINGS");
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::app);
    out << "# " << screen << " " << findings.size() << "\n";
    for (const SFinding& finding : findings)
        out << Describe(finding) << (IsKnown(finding, kept) ? "\t[known]" : "") << "\n";
}

// The game a player starts on a machine with a network.
class CWalkedGame : public CStartedGame
{
public:
    void SetReachable() { m_eReachability = REACH_REACHABLE; }
};

// A fresh game and player folders for each screen, so that no walk depends on the ones before it
// in its shard; the local services double, as ./run starts it, serves all the screens of a shard.
class ScreenWalkerTest : public ::testing::TestWithParam<SScreenRow>
{
protected:
    static void SetUpTestSuite() { StartServices(false); }
    // The local services double, with its fault switches when a test throws faults at the game.
    static void StartServices(bool faultSwitches)
    {
        s_pServices = new CServicesDouble(faultSwitches);
        CScopedEnv key("KESH5_SERVICES_SIGNING_KEY", KESH5_SIGNING_KEY);
        const std::string settingsFile =
            std::string(KESH5_RESOURCE_DIR) + "/Assets/JSON/ServerSettings/DefaultSettings.json";
        if (!s_pServices->Start(std::string(),
                                {"--server-settings", settingsFile, "--store-catalogue", TestPrograms::StoreCatalogue(),
                                 "--app-id", std::to_string(KESH5_APP_ID), "--sku-id", std::to_string(KESH5_SKU_ID)}))
        {
            delete s_pServices;
            s_pServices = nullptr;
            return;
        }
        s_relayTcpPort = s_pServices->RelayTcpPort();
        s_httpPort = s_pServices->HttpPort();
    }
    static void TearDownTestSuite()
    {
        delete s_pServices;
        s_pServices = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_pServices, nullptr);
        SServicesSettings settings;
        settings.url = s_pServices->BaseUrl();
        settings.localDouble = true;
        settings.Apply();
        StartedGameTest::PrepareProcess(platform);
        // The clans the boards listed for an earlier row's game are no clans of this one.
        NGuild::SStorage::ResetToDefaults();
        game = StartedGameTest::StartGame<CWalkedGame>();
        ASSERT_NE(game, nullptr);
        game->SetReachable();
        const auto prepare = GetParam().prepare;
        if (prepare == InTheWalkersClan || prepare == InTheWalkersClanBesideARival)
        {
            const std::string failed = FoundTheWalkersClan(*game, s_pServices->HttpPort(), longValues);
            ASSERT_TRUE(failed.empty()) << failed;
        }
        if (prepare == InTheWalkersTournament)
        {
            const std::string failed = CreateTheWalkersTournament(*game);
            ASSERT_TRUE(failed.empty()) << failed;
        }
        if (prepare == InTheWalkersStartedTournament)
        {
            const std::string failed = StartTheWalkersTournament(*game, s_pServices->HttpPort());
            ASSERT_TRUE(failed.empty()) << failed;
        }
        // The scheduler's offers are made to the profile of the account the game signs in to.
        if (prepare == SignedInOnTheDouble || prepare == SignedInWithASaveInTheCloud ||
            prepare == StarterPackOfferStarts || prepare == CrossPromotionDue)
        {
            const std::string failed = SignInTheWalker(*game);
            ASSERT_TRUE(failed.empty()) << failed;
        }
        if (prepare == SignedInWithASaveInTheCloud)
        {
            const std::string failed = SaveToTheCloud(*game);
            ASSERT_TRUE(failed.empty()) << failed;
        }
        if (prepare == InTheWalkersClanBesideARival)
        {
            const std::string failed = FoundARivalClanOnTheBoards(s_pServices->HttpPort());
            ASSERT_TRUE(failed.empty()) << failed;
        }
    }
    void TearDown() override
    {
        if (game)
            StartedGameTest::SettleServiceRequests(*game);
        std::unique_ptr<CStartedGame> ended = std::move(game);
        StartedGameTest::EndGame(ended);
        StartedGameTest::RestoreProcess();
        BREndpoints::SetSettings(SBREndpointSettings());
        CSteamInterface::SetLocalAccountEnabled(false);
    }

    CHeadlessPlatformSystem platform;
    CTempDir home;
    CScopedEnv dataHome{"XDG_DATA_HOME", (home.Path() / "data").c_str()};
    CScopedEnv cacheHome{"XDG_CACHE_HOME", (home.Path() / "cache").c_str()};
    std::unique_ptr<CWalkedGame> game;
    // Whether the walk's player has the long values (GiveTheLongValues), her clan a long name.
    bool longValues = false;

    static inline CServicesDouble* s_pServices = nullptr;
};

// The walk in a window half the default one's size, as a player on a small display opens it, by a
// player whose values are long: a long name, a long clan name, a five-digit balance and the club's
// membership, whose store card shows the perks.
class ScreenWalkerHalfWindowTest : public ScreenWalkerTest
{
protected:
    ScreenWalkerHalfWindowTest() { longValues = true; }
};

// The sign-in roads with the fresh menu's first requests refused, as a loaded double's may fail:
// its device sign-in tries its online check again after a pause in which nothing is out.
class ScreenWalkerRefusedStartTest : public ScreenWalkerTest
{
protected:
    static void SetUpTestSuite() { StartServices(true); }
};

// The clan rows with the double's replies held back while the hub fetches its clan on its first
// opening, as a loaded machine's double answers late: the hub draws its side column only once the
// clan has come, and takes no press while its first page comes in after it.
class ScreenWalkerSlowClanTest : public ScreenWalkerTest
{
protected:
    static void SetUpTestSuite() { StartServices(true); }
};

const SScreenRow& RowNamed(const std::string& name)
{
    const auto found =
        std::find_if(std::begin(kRows), std::end(kRows), [&](const SScreenRow& row) { return row.name == name; });
    return found != std::end(kRows) ? *found : kRows[0];
}

std::string RowName(const ::testing::TestParamInfo<SScreenRow>& info)
{
    return info.param.name;
}

// A walk passes on what it found only where each finding is kept, and each kept one was seen.
void ExpectOnlyKeptFindings(const SScreenRow& row, const std::vector<SFinding>& findings,
                            const std::map<std::string, std::string>& answers,
                            const SKeptFindings& kept = SKeptFindings{{}, kKnown})
{
    for (const SFinding& finding : findings)
    {
        if (!IsKnown(finding, kept))
            ADD_FAILURE() << Describe(finding);
    }
    for (const SKnownFinding* known : UnseenKeptFindings(row.name, findings, kept.owned))
    {
        const auto answer = answers.find(known->element);
        const std::string answeredBy = answer != answers.end() ? answer->second : std::string();
        ADD_FAILURE() << "kept but no longer seen (remove its row): " << known->kind << "\t" << known->screen << "\t"
                      << known->element << (answeredBy.empty() ? "" : "\tanswered by ") << answeredBy;
    }
}
} // namespace

// A failing row is named by its screen, not by its bytes.
void PrintTo(const SScreenRow& row, std::ostream* out)
{
    *out << row.name;
}

TEST_P(ScreenWalkerTest, OpensReadsCleanAndEveryPressAnswersWithAWayBack)
{
    const SScreenRow& row = GetParam();
    if (row.open == EOpen::InMatch)
        GTEST_SKIP() << row.name << " opens only inside a running match";
    // A row presses every button from a fresh screen and walks back from each: a screen reached
    // through its opener's buttons walks that road for every press.
    TestDeadline::StretchForTheRunningTest(2);
    std::vector<SFinding> findings;
    std::map<std::string, std::string> answers;
    {
        CCaptureLog log;
        CWalker walker(*game, log);
        walker.ExpectNoAnswer(KeptQuietPresses(row.name));
        findings = walker.Walk(row);
        for (const std::string& press : KeptQuietPresses(row.name))
            answers[press] = walker.AnsweredBy(press);
        for (const SWalkedPress& walked : kMustBeWalked)
        {
            if (walked.screen != std::string(row.name))
                continue;
            EXPECT_FALSE(walker.AnsweredBy(walked.press).empty()) << walked.press << " was not walked to its answer";
        }
    }
    Record(findings, row.name, SKeptFindings{{}, kKnown});
    ExpectOnlyKeptFindings(row, findings, answers);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenWalkerTest, ::testing::ValuesIn(kRows), RowName);

TEST_P(ScreenWalkerHalfWindowTest, ReadsCleanInAHalfSizeWindowWithLongValues)
{
    const SScreenRow& row = GetParam();
    if (row.open == EOpen::InMatch)
        GTEST_SKIP() << row.name << " opens only inside a running match";
    TestDeadline::StretchForTheRunningTest(2);
    const SKeptFindings kept{kKnown, kKnownInTheHalfWindow};
    std::vector<SFinding> findings;
    std::map<std::string, std::string> answers;
    {
        CCaptureLog log;
        CWalker walker(*game, log, kHalfWindow);
        walker.ExpectNoAnswer(KeptQuietPresses(row.name, kept));
        walker.OnEachOpening([this] { GiveTheLongValues(*game); });
        findings = walker.Walk(row);
        for (const std::string& press : KeptQuietPresses(row.name, kept))
            answers[press] = walker.AnsweredBy(press);
    }
    Record(findings, row.name, kept);
    ExpectOnlyKeptFindings(row, findings, answers, kept);
}

INSTANTIATE_TEST_SUITE_P(HalfWindow, ScreenWalkerHalfWindowTest, ::testing::ValuesIn(kRows), RowName);

// Two members of one clan against the double: a clan another player founded, joined by the game's
// player through the game's own request; her line reaches the game's chat page, and the line the
// game's player types there reaches her and stays on his page.
class ScreenWalkerClanChatTest : public ScreenWalkerTest
{
};

// The chat page as a member reaches it: the hub from the menu's clans, its members, then its chat.
const SScreenRow kMembersChatPage{"GuildChatScreen",
                                  EOpen::MenuArea,
                                  -1.0f,
                                  nullptr,
                                  "Guilds",
                                  "GuildInfoScreen",
                                  "GuildMembersScreen>GuildChatScreen",
                                  PassedClanIntroduction};

// The same page for a player who joins there and then: the clan list's top clans, the clan's hub,
// its JOIN, the question's YES and the welcome's OK, then the members and the chat.
const SScreenRow kJoinersChatPage{"GuildChatScreen",
                                  EOpen::MenuArea,
                                  -1.0f,
                                  nullptr,
                                  "Guilds",
                                  "GuildListScreen",
                                  "View_*>Join>ConfirmYes_Join>AlertOk*>GuildMembersScreen>GuildChatScreen",
                                  PassedClanIntroduction};

TEST_P(ScreenWalkerClanChatTest, ALineSentToClanChatIsSeenByTheOtherMember)
{
    TestDeadline::StretchForTheRunningTest(2);
    const int port = s_pServices->HttpPort();
    ASSERT_EQ(SignInTheWalker(*game), "");
    std::string founderSession;
    std::string founderID;
    std::string failed;
    const std::string clanID = FoundAnotherPlayersClan(port, "Cleo", founderSession, founderID, failed);
    ASSERT_FALSE(clanID.empty()) << failed;
    if (std::string(GetParam().via) == "GuildInfoScreen")
    {
        ASSERT_EQ(JoinThroughTheGame(*game, clanID), "");
    }
    ASSERT_TRUE(SayInClanChat(port, clanID, founderID, founderSession, "Cleo", "welcome aboard"));

    CCaptureLog log;
    CWalker walker(*game, log);
    auto* chat = dynamic_cast<CGuildChatScreen*>(walker.OpenAsAPlayer(GetParam()));
    ASSERT_NE(chat, nullptr) << "the clan's chat page did not open: " << walker.WhyNotOpened();
    EXPECT_TRUE(walker.RunUntil([&] { return walker.Shows("welcome aboard"); }, std::chrono::seconds(20)))
        << "the founder's line never showed on the joiner's chat page";

    chat->TextInput("glad to be here");
    chat->TextInputAccept();
    const auto heard = [&]
    {
        const std::vector<std::string> lines = ChatLinesHeardBy(port, clanID, founderID, founderSession);
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& body) { return body.find("glad to be here") != std::string::npos; });
    };
    EXPECT_TRUE(walker.RunUntil(heard, std::chrono::seconds(20))) << "the founder never heard the joiner's line";
    // His line comes back from the room: the bar is free again and the line stands in the panel.
    const auto ownLineBack = [&]
    { return chat->IsEditEnabled() && chat->GetEditText().empty() && walker.Shows("glad to be here"); };
    EXPECT_TRUE(walker.RunUntil(ownLineBack, std::chrono::seconds(20)))
        << "the joiner's own line never showed on his chat page";
    // Still there a while later, past the hub's next poll of its clan.
    walker.RunForGameSeconds(static_cast<double>(NGuild::SSettings::uiInfoPollMS) / 1000.0 + 5.0);
    EXPECT_TRUE(walker.Shows("glad to be here")) << "the joiner's own line went from his chat page";
    EXPECT_TRUE(walker.Shows("welcome aboard")) << "the founder's line went from the joiner's chat page";
}

INSTANTIATE_TEST_SUITE_P(Joiner, ScreenWalkerClanChatTest, ::testing::Values(kMembersChatPage, kJoinersChatPage),
                         [](const ::testing::TestParamInfo<SScreenRow>& info)
                         { return info.index == 0 ? "JoinedByRequest" : "JoinedOnTheClansHub"; });

TEST_P(ScreenWalkerSlowClanTest, TheHubsButtonsArePressedOnceItsClanHasCome)
{
    const SScreenRow& row = GetParam();
    TestDeadline::StretchForTheRunningTest(2);
    // Each signed reply waits this long while the first hub's first fetch is out, so that its chain
    // of replies outlasts the frames a settle runs by count.
    constexpr int kHeldBackMs = 1500;
    int slowedFetches = 0;
    std::vector<SFinding> findings;
    std::map<std::string, std::string> answers;
    {
        CCaptureLog log;
        CWalker walker(*game, log);
        walker.ExpectNoAnswer(KeptQuietPresses(row.name));
        bool slow = false;
        walker.OnEachFrame(
            [&]
            {
                const auto* hub = dynamic_cast<const CGuildInfoScreen*>(
                    game->m_pScreenManager->GetScreenRecursive("GuildInfoScreen"));
                const bool fetching = hub != nullptr && hub->HasFetchTask();
                if (!slow && fetching && slowedFetches == 0)
                {
                    slow = s_pServices->SetFaults({{"delayMs", kHeldBackMs}});
                    slowedFetches += slow ? 1 : 0;
                }
                else if (slow && !fetching)
                    slow = !s_pServices->SetFaults({{"delayMs", 0}});
            });
        findings = walker.Walk(row);
        for (const std::string& press : KeptQuietPresses(row.name))
            answers[press] = walker.AnsweredBy(press);
    }
    s_pServices->SetFaults({{"delayMs", 0}});
    EXPECT_EQ(slowedFetches, 1) << "the hub's fetch was never held back";
    ExpectOnlyKeptFindings(row, findings, answers);
}

INSTANTIATE_TEST_SUITE_P(ClanRoads, ScreenWalkerSlowClanTest,
                         ::testing::Values(RowNamed("GuildLeaderboardsScreen"), RowNamed("GuildOptionsScreen")),
                         RowName);

TEST_P(ScreenWalkerRefusedStartTest, TheSignInRoadWaitsForTheFreshMenusRetry)
{
    TestDeadline::StretchForTheRunningTest(2);
    bool refused = false;
    std::vector<SFinding> findings;
    {
        CCaptureLog log;
        CWalker walker(*game, log);
        walker.OnFreshMenu(
            [&refused] {
                refused = s_pServices->SetFaults({{"httpStatus", 500}, {"httpStatusCount", 5}});
            });
        findings = walker.Walk(GetParam());
    }
    EXPECT_TRUE(refused) << "no press of the row signed in and restarted the menu";
    for (const SFinding& finding : findings)
    {
        if (finding.kind == Kind::kDeadEnd)
            ADD_FAILURE() << Describe(finding);
    }
}

INSTANTIATE_TEST_SUITE_P(SignInRoads, ScreenWalkerRefusedStartTest,
                         ::testing::Values(RowNamed("MainMenuScreen"), RowNamed("PrivateGameInviteScreen")), RowName);

// A line the game logs by itself while a quiet press waits for its answer (a services reply, a
// timer) reads as that press's answer; a press kept as quiet is judged by the tries that follow.
struct SStrayLines
{
    const char* name;
    bool untilTheFirstAnswer; // else on every frame, as a press that now answers would
    bool quiet;               // whether the walk keeps the press as answering nothing
};

class ScreenWalkerStrayLineTest : public ScreenWalkerTest
{
};

const SStrayLines kStrayLines[] = {
    {"OnceThenQuiet", true, true},
    {"EveryTime", false, false},
};

TEST_P(ScreenWalkerStrayLineTest, AKeptQuietPressAnsweredByAStrayLineIsTriedAgain)
{
    TestDeadline::StretchForTheRunningTest(3);
    const SScreenRow& row = GetParam();
    const std::string press = "decrement";
    ASSERT_EQ(KeptQuietPresses(row.name).count(press), 1u) << "the case needs a press kept as quiet";
    for (const SStrayLines& strays : kStrayLines)
    {
        SCOPED_TRACE(strays.name);
        std::vector<SFinding> findings;
        std::string answeredBy;
        {
            CCaptureLog log;
            CWalker walker(*game, log);
            walker.ExpectNoAnswer({press});
            walker.OnEachFrame(
                [&]
                {
                    if (!strays.untilTheFirstAnswer || walker.AnsweredBy(press).empty())
                        log.lines.push_back("a stray line");
                });
            findings = walker.Walk(row);
            answeredBy = walker.AnsweredBy(press);
        }
        const bool quiet = std::any_of(findings.begin(), findings.end(),
                                       [&](const SFinding& finding)
                                       { return finding.kind == Kind::kNoAnswer && finding.element == press; });
        EXPECT_EQ(quiet, strays.quiet);
        EXPECT_EQ(answeredBy, "the log: a stray line");
        for (const SFinding& finding : findings)
        {
            if (finding.kind == Kind::kDeadEnd || finding.kind == Kind::kNotOpened)
                ADD_FAILURE() << Describe(finding);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeptQuietPress, ScreenWalkerStrayLineTest, ::testing::Values(RowNamed("ConvertXpPopupScreen")),
                         RowName);

// The rows are the registry's names: every name it builds for the desktop's layout has a row, so
// that a screen added there and not here fails.
TEST(ScreenWalkerRowsTest, EveryRegisteredNameHasARow)
{
    std::set<std::string> rows;
    for (const SScreenRow& row : kRows)
        EXPECT_TRUE(rows.insert(row.name).second) << row.name << " has two rows";

    const std::vector<std::string> registered = GetRegisteredScreenNames(UIParadigm_Tablet);
    const std::set<std::string> names(registered.begin(), registered.end());
    EXPECT_GE(names.size(), 100u) << "the registry answered too few names";
    for (const std::string& name : names)
        EXPECT_EQ(rows.count(name), 1u) << name << " is registered but has no row";
    // The map editor registers itself from its own library, at the program's start.
    for (const std::string& name : rows)
        EXPECT_TRUE(names.count(name) == 1 || name == "Editor") << name << " has a row but is not registered";
}
} // namespace ScreenWalk
