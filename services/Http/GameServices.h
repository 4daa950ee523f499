#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Http/MatchmakingService.h"

class CApiServer;
class CBankService;
class CBoardScoreService;
class CBoardStandings;
class CChatService;
class CGuildService;
class CLeaderboardService;
class CMatchIndex;
class CMatchmakingService;
class COpenSeasonService;
class CPaymentService;
class CDailySpinService;
class CPresenceService;
class CPubSubService;
class CReportService;
class CTournamentChannels;
class CTournamentIndex;

// The game's own services behind the signed API, each with its store and routes, and the chat
// server beside it (signing key from KESH5_SERVICES_CHAT_KEY, a placeholder by default); made and
// registered once by the API server. Each service guards its own state.
class CGameServices
{
public:
    CGameServices(CApiServer& server, std::function<int64_t()> nowMs);
    ~CGameServices();
    CGameServices(const CGameServices&) = delete;
    CGameServices& operator=(const CGameServices&) = delete;

    // Takes the services' state from the database.
    void Load();
    // Answers the requests the services hold (searches for a match) and holds no more.
    void StopHolding();
    // The longest a search for a match is held, in milliseconds.
    void SetLongestSearchHold(int64_t ms);
    // The application whose public folder the leaderboards' files go to.
    void SetApplicationID(int appID);
    // The country the country look-up answers (two capital letters); false for anything else.
    bool SetCountryCode(const std::string& code);
    // Where match records send their players.
    void SetRelayAddress(const std::string& host, int port);
    // The index of started and recorded matches.
    CMatchIndex& MatchIndex() { return *m_pMatchIndex; }
    // The relay's questions and news: who may take a seat, a room closed, a match decided.
    std::optional<CMatchmakingService::SRelaySeatGrant> AdmitRelaySeat(const std::string& matchID, uint32_t slot,
                                                                       uint32_t checksum);
    void RelayRoomClosed(const std::string& matchID);
    void RelayVerdict(const std::string& matchID, const std::string& defeated, const std::string& winner);
    // The rooms whose fees and pots the bank's match purses use.
    void SetArenaRooms(const nlohmann::json& rooms);
    // The published settings document: the open seasons of its special events ("events") and
    // the award bands of its "settings.leaderboard_banding".
    void SetPublishedDocument(const nlohmann::json& document);
    // The products sold for money and their prices; false, with the reason, when it does not read.
    bool SetStoreCatalogue(const nlohmann::json& catalogue, std::string& error);
    // Lower totals of the shared stores than their own (tests reach them without filling the
    // real ones); 0 keeps a store's own, and none is ever raised.
    struct STotals
    {
        size_t matches = 0;
        size_t channelMessages = 0;
        size_t tournaments = 0;
        size_t paymentOrders = 0;
        size_t boards = 0;
    };
    void LowerTotals(const STotals& totals);

private:
    std::unique_ptr<CPresenceService> m_pPresence;
    std::unique_ptr<CMatchmakingService> m_pMatchmaking;
    std::unique_ptr<CBankService> m_pBank;
    std::unique_ptr<CGuildService> m_pGuild;
    std::unique_ptr<CLeaderboardService> m_pLeaderboard;
    std::unique_ptr<CChatService> m_pChat;
    std::unique_ptr<CPubSubService> m_pPubSub;
    std::unique_ptr<CBoardScoreService> m_pBoardScores;
    std::unique_ptr<CBoardStandings> m_pBoardStandings;
    std::unique_ptr<CMatchIndex> m_pMatchIndex;
    std::unique_ptr<CTournamentIndex> m_pTournamentIndex;
    std::unique_ptr<CTournamentChannels> m_pTournamentChannels;
    std::unique_ptr<COpenSeasonService> m_pOpenSeasons;
    std::unique_ptr<CReportService> m_pReports;
    std::unique_ptr<CPaymentService> m_pPayments;
    std::unique_ptr<CDailySpinService> m_pDailySpin;
};
