#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageUser.h"

struct BRError;

// Turns many platform account ids (a player's friends) into service users: the ids go out as
// provider searches of at most 25 keys, two batches in flight, and the users found are gathered
// by user id with the platform ids that led to them. Main thread only.
class BRMassUserLookup
{
public:
    // A found user and the platform ids that resolved to it, without repeats, first seen first.
    struct UserInfo : BRResponseUser
    {
        std::vector<std::string> platformIDs;
    };

    static constexpr size_t kBatchSize = 25;

    BRMassUserLookup();
    virtual ~BRMassUserLookup();
    BRMassUserLookup(const BRMassUserLookup&) = delete;
    BRMassUserLookup& operator=(const BRMassUserLookup&) = delete;

    // Queues the ids not answered yet and starts up to two batches.
    void Search(const std::vector<std::string>& ids);
    // Sends one batch, taken from the end of the waiting ids, if any id waits.
    void FetchNextBatch();
    // The reply of one batch; the error is not looked at, since a failed batch names nobody.
    void SearchForIdsFromProivderIDsResponse(const BRError* error, BRResponseUserSearch response);

    // True while a batch is in flight or an id waits.
    bool IsSearching() const { return m_iBatchesInFlight > 0 || !m_waitingIDs.empty(); }
    const std::map<std::string, UserInfo>& GetUsers() const { return m_users; }
    // The second map, which its reader empties once it has taken what it needs.
    std::map<std::string, UserInfo>& GetNewUsers() { return m_newUsers; }
    const std::set<std::string>& GetAnsweredIDs() const { return m_answeredIDs; }

private:
    std::vector<std::string> m_waitingIDs;
    std::set<std::string> m_answeredIDs;
    int32_t m_iBatchesInFlight = 0;
    std::map<std::string, UserInfo> m_users;
    std::map<std::string, UserInfo> m_newUsers;
    // Replies hold this weakly: one that arrives after the lookup is gone reaches nothing.
    std::shared_ptr<BRMassUserLookup*> m_pAlive;
};
