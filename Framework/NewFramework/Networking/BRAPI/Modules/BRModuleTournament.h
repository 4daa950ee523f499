#pragma once

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageTournament.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

// The open-tournament service module: a seasonal open is joined, left and viewed. Bodies are
// written by the second JSON family. Each operation calls back on the main thread, in a later
// frame. Main thread only.
class BRModuleTournament : public BRModule
{
public:
    template <class Response> using Callback = BRModuleCallback<Response>;

    int Join(const BRMessageTournamentSeasonOpenJoin& message, Callback<BRResponseTournamentSeasonOpenJoin> callback);
    int Leave(const BRMessageTournamentSeasonOpenLeave& message,
              Callback<BRResponseTournamentSeasonOpenLeave> callback);
    int View(const BRMessageTournamentSeasonOpenView& message, Callback<BRResponseTournamentSeasonOpenView> callback);
};
