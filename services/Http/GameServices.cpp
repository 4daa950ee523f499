#include "Http/GameServices.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Http/ApiServer.h"
#include "Http/BankService.h"
#include "Http/DailySpinService.h"
#include "Http/BoardScoreService.h"
#include "Http/BoardStandings.h"
#include "Http/ChatService.h"
#include "Http/GuildService.h"
#include "Http/LeaderboardService.h"
#include "Http/MatchIndex.h"
#include "Http/MatchmakingService.h"
#include "Http/OpenSeasonService.h"
#include "Http/PaymentService.h"
#include "Http/PresenceService.h"
#include "Http/PubSubService.h"
#include "Http/ReportService.h"
#include "Http/TournamentChannels.h"
#include "Http/TournamentIndex.h"

// The services' own tournaments are listed and posted on under one name.
static_assert(std::string_view(CTournamentIndex::kServicesCreator) == CPubSubService::kServiceSender);

namespace
{
// The longest free-entry period taken: a year.
constexpr int64_t kMaxFreeClubEntryHours = 24 * 366;
} // namespace

CGameServices::CGameServices(CApiServer& server, std::function<int64_t()> nowMs)
    : m_pPresence(std::make_unique<CPresenceService>(server.Users(), nowMs)),
      m_pMatchmaking(std::make_unique<CMatchmakingService>(server.Users(), nowMs)),
      m_pBank(std::make_unique<CBankService>(server.Users(), server.Database(), nowMs)),
      m_pGuild(std::make_unique<CGuildService>(server.Users(), server.Database())),
      m_pLeaderboard(std::make_unique<CLeaderboardService>(server.Users(), server.Database(), nowMs))
{
    m_pPresence->Register(server);
    m_pMatchmaking->Register(server);
    m_pBank->Register(server);
    m_pGuild->Register(server);
    m_pGuild->SetClock(nowMs);
    m_pGuild->SetFilePublisher(
        [&files = server.Files()](const std::string& path, const std::string& body)
        {
            if (body.empty())
                files.RemovePublicFile(path);
            else
                files.SetPublicFile(path, body);
        });
    m_pLeaderboard->Register(server);
    m_pPubSub = std::make_unique<CPubSubService>(server.Users(), server.Database(), nowMs);
    m_pPubSub->Register(server);
    m_pBoardScores = std::make_unique<CBoardScoreService>(server.Users(), server.Database(), nowMs);
    m_pBoardScores->Register(server);
    m_pBoardScores->SetClanMembership([guilds = m_pGuild.get()](const std::string& clan, const std::string& player)
                                      { return guilds->IsMember(clan, player); });
    m_pBoardStandings = std::make_unique<CBoardStandings>(*m_pBoardScores, server.Files());
    m_pBoardStandings->Register(server);
    m_pBoardStandings->SetStandingClans([guilds = m_pGuild.get()] { return guilds->GuildIDs(); });
    m_pBoardScores->SetChangeListener([standings = m_pBoardStandings.get()](const std::vector<std::string>& boards)
                                      { standings->PublishBoards(boards); });
    // A board nobody has scored on yet is still there to read, empty.
    server.Files().SetPublicFallback([standings = m_pBoardStandings.get()](const std::string& path)
                                     { return standings->UnpublishedFile(path); });
    // The ladder seasons' and the weekly boards are written through the board scores and rewarded here.
    m_pLeaderboard->SetSubmittedBoards([boards = m_pBoardScores.get()](const std::string& boardID)
                                       { return boards->ScoresOf(boardID); });
    m_pLeaderboard->SetScoreLimit([boards = m_pBoardScores.get()] { return boards->GetScoreLimit(); });
    // A collected reward's open tokens are the bank's, granted with the collection's record.
    m_pLeaderboard->SetTokenGranter(
        [bank = m_pBank.get()](const std::string& holder, int64_t tokens, const std::string& reason,
                               CServiceWrite alongside)
        {
            std::string refusal;
            return bank->Grant(holder, CBankService::kPurseWallet, CBankService::kOpenTokensCurrency, tokens, reason,
                               refusal, std::move(alongside));
        });
    // The standings of several boards at once count the weekly scores held there too.
    m_pBoardStandings->SetHeldScores([leaderboard = m_pLeaderboard.get()](const std::string& boardID)
                                     { return leaderboard->ScoresSetHere(boardID); });
    // Started matches enter the index; their metadata follows the match-maker's.
    m_pMatchIndex = std::make_unique<CMatchIndex>(server.Database(), nowMs);
    m_pMatchIndex->Register(server);
    m_pMatchmaking->SetMatchListener(
        [index = m_pMatchIndex.get()](const std::string& matchID, const nlohmann::json& metadata,
                                      const std::vector<std::string>& players, bool started)
        {
            if (started)
                index->MatchStarted(matchID, metadata, players);
            else
                index->MetadataChanged(matchID, metadata);
        });
    m_pTournamentIndex = std::make_unique<CTournamentIndex>(server.Users(), server.Database());
    m_pTournamentIndex->Register(server);
    // A tournament's channel takes only what its rules admit, and the services answer on it.
    m_pTournamentChannels =
        std::make_unique<CTournamentChannels>(*m_pTournamentIndex, server.Users(), CPubSubService::kServiceSender);
    m_pPubSub->SetTournamentChannels(m_pTournamentChannels.get());
    if (server.HasTestControls())
        // A scenario's two players meet in the first round of the next tournament both play.
        server.Server().Post(
            "/_double/tournaments/seat-together",
            [channels = m_pTournamentChannels.get()](const httplib::Request& request, httplib::Response& response)
            {
                const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
                const nlohmann::json players =
                    body.is_object() ? body.value("players", nlohmann::json()) : nlohmann::json();
                if (!players.is_array() || players.size() != 2 || !players[0].is_string() || !players[1].is_string() ||
                    players[0] == players[1])
                {
                    response.status = 400;
                    return;
                }
                channels->SeatTogether(players[0].get<std::string>(), players[1].get<std::string>());
                response.set_content("{}", "application/json");
            });
    m_pOpenSeasons = std::make_unique<COpenSeasonService>(server.Users(), server.Database(), *m_pBank, nowMs);
    m_pOpenSeasons->Register(server);
    // The open's stage tournaments are listed in the index and run on their channels.
    m_pOpenSeasons->SetTournamentIndex(
        m_pTournamentIndex.get(),
        [pubsub = m_pPubSub.get()](const std::string& channel, uint64_t type, const std::string& payload) {
            return pubsub->PostAsService({channel, std::string(), type, payload});
        });
    // The opens' hall of fame, as the game reads it from the public host on each cluster, with
    // and without the static prefix of its channel. No open finishes its stage play here, so the
    // list starts empty (tests may put their own with the file host's controls).
    for (const char* id : {"5a0d9d4e65dde725074a744e", "58774b70c23d1ccf488e28cd"})
    {
        for (const char* prefix : {"", "storage/static/"})
            server.Files().SetPublicFile(std::string(prefix) + "2/" + id + "/halloffame", R"({"entries":[]})");
    }
    // Tournaments are found by the same search as matches, the running opens' stage tournaments
    // among them.
    m_pMatchIndex->AddIndex(CTournamentIndex::kIndex,
                            [opens = m_pOpenSeasons.get()] { return opens->ListedDocuments(); });
    // Players' reports of one another.
    m_pReports = std::make_unique<CReportService>(server.Users(), server.Database(), nowMs);
    m_pReports->Register(server);
    // Steam microtransactions: orders started and ended for the catalogue's products.
    m_pPayments = std::make_unique<CPaymentService>(server.Users(), server.Database(), nowMs);
    m_pPayments->Register(server);
    // The daily prize wheel: the service draws each spin's prize.
    m_pDailySpin = std::make_unique<CDailySpinService>(server.Users(), server.Database(), nowMs);
    m_pDailySpin->Register(server);
    // Only a match's players stake on it.
    m_pBank->SetMatchPlayers([matchmaking = m_pMatchmaking.get()](const std::string& matchID)
                             { return matchmaking->AccountsOfMatch(matchID); });
    // Club matches are for those who bought the membership (either of its store products).
    m_pMatchmaking->SetClubChecks(
        server.Database(),
        [payments = m_pPayments.get()](const std::string& account) {
            return payments->HasPaidFor(account, {"keshvornix_clubroom", "keshvornix_clubroom_sale"});
        });
    m_pChat = std::make_unique<CChatService>(server.Database(), CChatService::SigningKeyFromEnvironment());
    m_pChat->Register(server.Server(), server.HasTestControls());
    m_pChat->SetClock(nowMs);
    // Clan rooms: only a signed-in member reads or speaks, as itself.
    m_pChat->SetIdentity([&users = server.Users()](const std::string& session) { return users.SessionUserID(session); },
                         [guilds = m_pGuild.get()](const std::string& clan, const std::string& player)
                         { return guilds->IsMember(clan, player); });
}

void CGameServices::Load()
{
    m_pBank->Load();
    m_pGuild->Load();
    m_pLeaderboard->Load();
    m_pPubSub->Load();
    m_pChat->Load();
    m_pBoardScores->Load();
    m_pMatchIndex->Load();
    m_pTournamentIndex->Load();
    m_pOpenSeasons->Load();
    m_pPayments->Load();
}

CGameServices::~CGameServices() = default;

void CGameServices::StopHolding()
{
    m_pMatchmaking->StopHolding();
}

void CGameServices::SetLongestSearchHold(int64_t ms)
{
    m_pMatchmaking->SetLongestSearchHold(ms);
}

void CGameServices::SetArenaRooms(const nlohmann::json& rooms)
{
    m_pBank->SetArenaRooms(rooms);
    m_pMatchmaking->SetClubRooms(rooms);
}

void CGameServices::SetPublishedDocument(const nlohmann::json& document)
{
    const bool isObject = document.is_object();
    m_pOpenSeasons->SetSeasons(isObject && document.contains("events") ? document["events"] : nlohmann::json());
    m_pLeaderboard->SetSeasons(isObject && document.contains("events") ? document["events"] : nlohmann::json());
    m_pBank->SetSpecialEvents(isObject && document.contains("events") ? document["events"] : nlohmann::json());
    const nlohmann::json settings = isObject && document.contains("settings") ? document["settings"] : nlohmann::json();
    m_pLeaderboard->SetAwardBands(settings.is_object() && settings.contains("leaderboard_banding")
                                      ? settings["leaderboard_banding"]
                                      : nlohmann::json());
    m_pBoardStandings->SetAwardBands(settings.is_object() && settings.contains("leaderboard_banding")
                                         ? settings["leaderboard_banding"]
                                         : nlohmann::json(),
                                     isObject && document.contains("events") ? document["events"] : nlohmann::json());
    // The clans' timings and limits, as the game's own settings name them.
    const nlohmann::json guilds =
        settings.is_object() && settings.contains("guildSettings") ? settings["guildSettings"] : nlohmann::json();
    m_pGuild->SetTimings(guilds);
    // The limits the game reads from the same block; its defaults when absent.
    const auto limit = [&](const char* key)
    {
        return guilds.is_object() && guilds.contains(key) && guilds[key].is_number_integer()
                   ? guilds[key].get<int64_t>()
                   : 0;
    };
    // Non-members' free club entries come once per period of whole hours, as the game reads it.
    const nlohmann::json roomSettings =
        settings.is_object() && settings.contains("roomSettings") ? settings["roomSettings"] : nlohmann::json();
    const nlohmann::json hours = roomSettings.is_object() && roomSettings.contains("freeClubEntryResetHours")
                                     ? roomSettings["freeClubEntryResetHours"]
                                     : nlohmann::json();
    const bool hasPeriod =
        hours.is_number_integer() && hours.get<int64_t>() > 0 && hours.get<int64_t>() <= kMaxFreeClubEntryHours;
    m_pMatchmaking->SetFreeClubEntryPeriod(hasPeriod ? hours.get<int64_t>() * 3600000 : 0);
    m_pDailySpin->SetSettings(settings.is_object() && settings.contains("DailySpinner") ? settings["DailySpinner"]
                                                                                        : nlohmann::json());
    m_pGuild->SetMemberLimit(limit("MaxMembers"));
    m_pGuild->SetApplicantLimit(limit("MaxApplicants"));
    // The game's boards by name: the weekly template it submits to and the ladder seasons.
    std::vector<std::string> weeklyTemplates{"WeeklyMedallions:{{EPOCH_WEEK}}"};
    const nlohmann::json boards = settings.is_object() && settings.contains("leaderboard_settings")
                                      ? settings["leaderboard_settings"]
                                      : nlohmann::json();
    if (boards.is_object() && boards.contains("leaderboard_template") && boards["leaderboard_template"].is_string() &&
        !boards["leaderboard_template"].get<std::string>().empty())
        weeklyTemplates.push_back(boards["leaderboard_template"].get<std::string>());
    std::set<std::string> seasonBoards;
    const nlohmann::json events = isObject && document.contains("events") ? document["events"] : nlohmann::json();
    for (const nlohmann::json& event : events.is_array() ? events : nlohmann::json::array())
    {
        const nlohmann::json metadata =
            event.is_object() && event.value("type", nlohmann::json()) == "keshb_ladderSeason"
                ? event.value("metadata", nlohmann::json())
                : nlohmann::json();
        if (metadata.is_object() && metadata.contains("SeasonId") && metadata["SeasonId"].is_string())
            seasonBoards.insert("ladder:" + metadata["SeasonId"].get<std::string>() + ":Rating");
    }
    m_pBoardScores->SetKnownBoards(std::move(weeklyTemplates), std::move(seasonBoards));
}

void CGameServices::LowerTotals(const STotals& totals)
{
    m_pMatchmaking->SetMaxMatches(totals.matches);
    m_pPubSub->SetMaxMessages(totals.channelMessages);
    m_pTournamentIndex->SetMaxDocuments(totals.tournaments);
    m_pPayments->SetMaxOrders(totals.paymentOrders);
    m_pBoardScores->SetMaxOtherBoards(totals.boards);
}

bool CGameServices::SetCountryCode(const std::string& code)
{
    return m_pLeaderboard->SetCountryCode(code);
}

void CGameServices::SetApplicationID(int appID)
{
    m_pBoardStandings->SetApplicationID(appID);
    m_pGuild->SetApplicationID(appID);
}

void CGameServices::SetRelayAddress(const std::string& host, int port)
{
    m_pMatchmaking->SetRelayAddress(host, port);
}

std::optional<CMatchmakingService::SRelaySeatGrant> CGameServices::AdmitRelaySeat(const std::string& matchID,
                                                                                  uint32_t slot, uint32_t checksum)
{
    return m_pMatchmaking->AdmitRelaySeat(matchID, slot, checksum);
}

void CGameServices::RelayRoomClosed(const std::string& matchID)
{
    m_pMatchmaking->RelayRoomClosed(matchID);
}

void CGameServices::RelayVerdict(const std::string& matchID, const std::string& defeated, const std::string& winner)
{
    m_pBank->SettleByRelay(matchID, defeated, winner);
    for (const CTournamentChannels::SServicePost& post : m_pTournamentChannels->MatchDecided(matchID, defeated, winner))
        m_pPubSub->PostAsService(post);
}

bool CGameServices::SetStoreCatalogue(const nlohmann::json& catalogue, std::string& error)
{
    return m_pPayments->SetCatalogue(catalogue, error);
}
