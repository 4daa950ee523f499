#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleTournament.h"

#include <json/value.h>

#include "Framework/NewFramework/Networking/BRAPI/BREndpoints.h"
#include "Framework/NewFramework/Networking/BRAPI/BRJSONCPP.h"

namespace
{
// Text forms of this module's records, looked up here where their overloads are declared.
template <class T> std::string TournamentRequestText(const T& record)
{
    return BRJSONCPP::WriteText([&record](Json::Value& value) { BRJSONCPP::Serialise(record, value); });
}

template <class T> bool ReadTournamentReply(T& record, const std::string& text)
{
    return BRJSONCPP::ReadText(text,
                               [&record](const Json::Value& value) { return BRJSONCPP::TryParse(record, value); });
}
} // namespace

int BRModuleTournament::Join(const BRMessageTournamentSeasonOpenJoin& message,
                             Callback<BRResponseTournamentSeasonOpenJoin> callback)
{
    return BRModuleCall::Post<BRResponseTournamentSeasonOpenJoin>(
        *this, BREndpoints::GetTournamentSeasonOpenJoin(), TournamentRequestText(message), std::move(callback),
        &ReadTournamentReply<BRResponseTournamentSeasonOpenJoin>);
}

int BRModuleTournament::Leave(const BRMessageTournamentSeasonOpenLeave& message,
                              Callback<BRResponseTournamentSeasonOpenLeave> callback)
{
    return BRModuleCall::Post<BRResponseTournamentSeasonOpenLeave>(
        *this, BREndpoints::GetTournamentSeasonOpenLeave(), TournamentRequestText(message), std::move(callback),
        &ReadTournamentReply<BRResponseTournamentSeasonOpenLeave>);
}

int BRModuleTournament::View(const BRMessageTournamentSeasonOpenView& message,
                             Callback<BRResponseTournamentSeasonOpenView> callback)
{
    return BRModuleCall::Post<BRResponseTournamentSeasonOpenView>(
        *this, BREndpoints::GetTournamentSeasonOpenView(), TournamentRequestText(message), std::move(callback),
        &ReadTournamentReply<BRResponseTournamentSeasonOpenView>);
}
