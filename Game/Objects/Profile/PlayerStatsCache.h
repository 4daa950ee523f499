#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Profile/PlayerStats.h"

class CGameSystemPointers;

// Other players' public statistics by account id, for a screen that shows many players: each
// record is asked of the server once and kept for the cache's lifetime. Answers arrive as
// CPlayerStatsReceivedEvent on the main thread; the cache takes those it asked for and leaves
// them for other listeners too. Main thread only.
class PlayerStatsCache : public CObserver<CPlayerStatsReceivedEvent>
{
public:
    enum eStatus : int32_t
    {
        STATUS_REQUESTED = 0, // not cached; this call sent the request
        STATUS_PENDING = 1,   // not cached; a request is already out
        STATUS_CACHED = 2,    // the record is a copy of the cached one
    };

    struct SResult
    {
        int32_t status = STATUS_REQUESTED;
        SPlayerStats stats{""};
    };

    PlayerStatsCache() = default;
    ~PlayerStatsCache() override = default;

    // Whether a record of the id is cached; a pending id is not.
    bool HasStatsForId(const std::string& id) const;
    // The cached record, or the request's state (asking the server when nothing is out yet).
    SResult GetStatsForId(const std::string& id, CGameSystemPointers* pointers);
    // Caches a copy under the id, replacing any; a pending request stays pending.
    void InsertStatsForId(const std::string& id, SPlayerStats stats);
    // Takes an answer to one of this cache's requests, failed ones included.
    void HandleEvent(CPlayerStatsReceivedEvent* event, bool& handled) override;

    const std::vector<std::string>& GetPendingIds() const { return m_pendingIds; }

private:
    std::vector<std::string> m_pendingIds; // asked and not yet answered, in request order
    std::map<std::string, SPlayerStats> m_records;
};
