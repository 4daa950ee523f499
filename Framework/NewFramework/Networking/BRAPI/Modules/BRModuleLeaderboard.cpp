#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSON.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string LeaderboardRequestText(const T& record)
{
    return BRJSON::WriteText([&record](JSONObject& object) { BRJSON::Serialise(record, object); });
}

template <class T> bool ReadLeaderboardReply(T& record, const std::string& text)
{
    return BRJSON::ReadText(text, [&record](const JSONObject& object) { return BRJSON::TryParse(record, object); });
}

template <class Response, class Message>
int PostLeaderboard(BRModule& module, const std::string& path, const Message& message,
                    BRModuleCallback<Response> callback, long timeout = -1, long lowSpeedTime = -1)
{
    return BRModuleCall::Post<Response>(module, path, LeaderboardRequestText(message), std::move(callback),
                                        &ReadLeaderboardReply<Response>, timeout, lowSpeedTime);
}
} // namespace

int BRModuleLeaderboard::GetTop(BRMessageLeaderboardTop& message, Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardTop(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::GetAnonTop(BRMessageLeaderboardTop& message, Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardTopAnon(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::Set(BRMessageLeaderboardSet& message, Callback<BRResponseLeaderboardSet> callback)
{
    return PostLeaderboard<BRResponseLeaderboardSet>(*this, BREndpoints::GetLeaderboardSet(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::SetEpoch(BRMessageLeaderboardSetEpoch& message,
                                  Callback<BRResponseLeaderboardSetEpoch> callback)
{
    return PostLeaderboard<BRResponseLeaderboardSetEpoch>(*this, BREndpoints::GetLeaderboardSetEpoch(), message,
                                                          std::move(callback));
}

int BRModuleLeaderboard::SetMulti(BRMessageLeaderboardSetMulti& message,
                                  Callback<BRResponseLeaderboardSetMulti> callback)
{
    return PostLeaderboard<BRResponseLeaderboardSetMulti>(*this, BREndpoints::GetLeaderboardSetMulti(), message,
                                                          std::move(callback));
}

int BRModuleLeaderboard::Rank(BRMessageLeaderboardRank& message, Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRank(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::RankAnon(BRMessageLeaderboardRankAnon& message, Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRankAnon(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::RankEpoch(BRMessageLeaderboardEpoch& message, Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRankEpoch(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::RankEpochAnon(BRMessageLeaderboardRankEpochAnon& message,
                                       Callback<BRResponseLeaderboardRank> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRank>(*this, BREndpoints::GetLeaderboardRankEpochAnon(), message,
                                                      std::move(callback));
}

int BRModuleLeaderboard::Ranks(BRMessageLeaderboardRanks& message, Callback<BRResponseLeaderboardRanks> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanks>(*this, BREndpoints::GetLeaderboardRanks(), message,
                                                       std::move(callback));
}

int BRModuleLeaderboard::RanksAnon(BRMessageLeaderboardRanks& message, Callback<BRResponseLeaderboardRanks> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanks>(*this, BREndpoints::GetLeaderboardRanksAnon(), message,
                                                       std::move(callback));
}

int BRModuleLeaderboard::RanksEpoch(BRMessageLeaderboardRanksEpoch& message,
                                    Callback<BRResponseLeaderboardRanks> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanks>(*this, BREndpoints::GetLeaderboardRanksEpoch(), message,
                                                       std::move(callback));
}

int BRModuleLeaderboard::RanksMulti(BRMessageLeaderboardRanksMulti& message,
                                    Callback<BRResponseLeaderboardRanksMulti> callback)
{
    return PostLeaderboard<BRResponseLeaderboardRanksMulti>(*this, BREndpoints::GetLeaderboardRanksMulti(), message,
                                                            std::move(callback));
}

int BRModuleLeaderboard::GetNeighbours(BRMessageLeaderboardAnonNeighbours& message,
                                       Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardNeighbours(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::GetNeighboursEpoch(BRMessageLeaderboardNeighboursEpoch& message,
                                            Callback<BRResponseLeaderboardTop> callback)
{
    return PostLeaderboard<BRResponseLeaderboardTop>(*this, BREndpoints::GetLeaderboardNeighboursEpoch(), message,
                                                     std::move(callback));
}

int BRModuleLeaderboard::GetLeaderboardID(BRMessageLeaderboardEpoch& message,
                                          Callback<BRResponseLeaderboardEpoch> callback)
{
    return PostLeaderboard<BRResponseLeaderboardEpoch>(*this, BREndpoints::GetLeaderboardEpoch(), message,
                                                       std::move(callback));
}
