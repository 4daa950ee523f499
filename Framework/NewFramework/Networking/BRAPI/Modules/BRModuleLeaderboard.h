#pragma once

#include <map>
#include <string>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The kind of published leaderboard file, which decides the suffix of the board's name.
enum eLeaderboardFiles : int32_t
{
    eLF_TOP = 0,
    eLF_BANDINGS = 1, // "_bandings"
    eLF_RANKS = 2,    // "_ranks"
};

// Where one published file stands.
enum eLeaderboardFileStatus : int32_t
{
    eLFS_NONE = 0,       // never asked for
    eLFS_FETCHING = 1,   // the download runs
    eLFS_ERROR = 2,      // refused, failed, or not a JSON object
    eLFS_ERROR_HTTP = 3, // no error, but the file was not there
    eLFS_FETCHED = 4,    // read; its data (and bandings) are filled
};

// The leaderboard service module: scores set on one board or many, ranks, the rows around a
// player, and the current board of a repeating template, each a signed request that calls back
// on the main thread, in a later frame, with the error (null on success) and the reply record.
// It also fetches the boards the server publishes as public files, through the cloud file
// client, and keeps what they hold by file name; the game polls GetFetchStatus. Main thread only.
class BRModuleLeaderboard : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    // --- Published files ---
    void FetchLeaderboardFile(eLeaderboardFiles kind, const std::string& name);
    // Starts the download of the name followed by ".json"; one at a time per file.
    void FetchLeaderboardFile(const std::string& name);
    eLeaderboardFileStatus GetFetchStatus(eLeaderboardFiles kind, const std::string& name) const;
    eLeaderboardFileStatus GetFetchStatus(const std::string& name) const;
    // The lists of a fetched file; an empty record for a file never fetched.
    const BRResponseLeaderboardTop* GetFetchedData(eLeaderboardFiles kind, const std::string& name) const;
    const BRResponseLeaderboardTop* GetFetchedData(const std::string& name) const;
    // The bandings of the board's banding file; the name with or without "_bandings".
    const BRResponseLeaderboardBandingMap* GetLeaderboardBanding(const std::string& name) const;
    // The completion the file client calls.
    void FileDownloadCallback(bool success, const std::string& folder, const std::string& fileName,
                              const BRError* error);

    // --- Requests ---
    int GetTop(BRMessageLeaderboardTop& message, Callback<BRResponseLeaderboardTop> callback);
    int GetAnonTop(BRMessageLeaderboardTop& message, Callback<BRResponseLeaderboardTop> callback);
    int Set(BRMessageLeaderboardSet& message, Callback<BRResponseLeaderboardSet> callback);
    int SetEpoch(BRMessageLeaderboardSetEpoch& message, Callback<BRResponseLeaderboardSetEpoch> callback);
    int SetMulti(BRMessageLeaderboardSetMulti& message, Callback<BRResponseLeaderboardSetMulti> callback);
    int Rank(BRMessageLeaderboardRank& message, Callback<BRResponseLeaderboardRank> callback);
    int RankAnon(BRMessageLeaderboardRankAnon& message, Callback<BRResponseLeaderboardRank> callback);
    int RankEpoch(BRMessageLeaderboardEpoch& message, Callback<BRResponseLeaderboardRank> callback);
    int RankEpochAnon(BRMessageLeaderboardRankEpochAnon& message, Callback<BRResponseLeaderboardRank> callback);
    int Ranks(BRMessageLeaderboardRanks& message, Callback<BRResponseLeaderboardRanks> callback);
    int RanksAnon(BRMessageLeaderboardRanks& message, Callback<BRResponseLeaderboardRanks> callback);
    int RanksEpoch(BRMessageLeaderboardRanksEpoch& message, Callback<BRResponseLeaderboardRanks> callback);
    int RanksMulti(BRMessageLeaderboardRanksMulti& message, Callback<BRResponseLeaderboardRanksMulti> callback);
    int GetNeighbours(BRMessageLeaderboardAnonNeighbours& message, Callback<BRResponseLeaderboardTop> callback);
    int GetNeighboursEpoch(BRMessageLeaderboardNeighboursEpoch& message, Callback<BRResponseLeaderboardTop> callback);
    int GetLeaderboardID(BRMessageLeaderboardEpoch& message, Callback<BRResponseLeaderboardEpoch> callback);

private:
    static std::string FileKey(eLeaderboardFiles kind, const std::string& name);

    std::map<std::string, eLeaderboardFileStatus> m_statuses;
    std::map<std::string, BRResponseLeaderboardTop> m_fetched;
    std::map<std::string, BRResponseLeaderboardBandingMap> m_bandings;
};
