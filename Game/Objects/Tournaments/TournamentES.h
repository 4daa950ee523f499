#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <json/value.h>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUtility.h"
#include "Game/Objects/Tournaments/TournamentData.h"

struct BRError;

namespace Tournament
{
using tUtilityEsCreateResponseCallback = std::function<void(const BRError*, BRResponseUtilityEsCreate)>;
using tUtilityEsUpdateResponseCallback = std::function<void(const BRError*, BRResponseUtilityEsUpdate)>;

// A tournament's public summary in the search index "tournaments": written once when the
// tournament is created, then changed key by key. Failed writes are repeated at once while
// attempts remain. Keeps no state; main thread only.
class Tournament_ES
{
public:
    static inline const std::string kIndex = "tournaments";

    // Stores the summary as a new document; the callback hears the last error (or null) and the
    // stored document once.
    static void CreateTournamentESEntry(STournamentPublicData summary, tUtilityEsCreateResponseCallback callback,
                                        uint32_t attempts);
    // Changes keys of the tournament's document with "set:" and "inc:" operations; any reply that
    // does not report success is sent again while attempts remain, and the last reply reaches the
    // callback whatever it says.
    static void ModifyTournamentESEntry(const std::string& id, Json::Value modify,
                                        tUtilityEsUpdateResponseCallback callback, uint32_t attempts);
};
} // namespace Tournament
