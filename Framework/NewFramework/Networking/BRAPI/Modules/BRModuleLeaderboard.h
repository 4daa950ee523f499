#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The leaderboard service module: scores set on one board or many, ranks, the rows around a
// player, and the current board of a repeating template. Each operation posts its signed request
// and calls back on the main thread, in a later frame, with the error (null on success) and the
// reply record. Main thread only.
class BRModuleLeaderboard : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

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
};
