#include "Framework/NewFramework/Networking/BRAPI/BRMassUserLookup.h"

#include <algorithm>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"

namespace
{
// The search method of platform account ids.
const char kProviderSearch[] = "provider";

void MergeLookupUser(BRMassUserLookup::UserInfo& info, const BRResponseUser& user, const std::string& platformID)
{
    static_cast<BRResponseUser&>(info) = user;
    if (std::find(info.platformIDs.begin(), info.platformIDs.end(), platformID) == info.platformIDs.end())
        info.platformIDs.push_back(platformID);
}
} // namespace

BRMassUserLookup::BRMassUserLookup() : m_pAlive(std::make_shared<BRMassUserLookup*>(this)) {}

BRMassUserLookup::~BRMassUserLookup() = default;

void BRMassUserLookup::Search(const std::vector<std::string>& ids)
{
    // Every id not answered yet waits, repeats included.
    for (const std::string& id : ids)
        if (m_answeredIDs.count(id) == 0)
            m_waitingIDs.push_back(id);
    // Two batches at once.
    if (m_waitingIDs.empty())
        return;
    FetchNextBatch();
    FetchNextBatch();
}

void BRMassUserLookup::FetchNextBatch()
{
    if (m_waitingIDs.empty())
        return;
    BRMessageUserSearch message;
    message.method = kProviderSearch;
    message.includeOnlineStatus = false;
    while (!m_waitingIDs.empty() && message.keys.size() < kBatchSize)
    {
        message.keys.push_back(std::move(m_waitingIDs.back()));
        m_waitingIDs.pop_back();
    }
    ++m_iBatchesInFlight;
    std::weak_ptr<BRMassUserLookup*> alive = m_pAlive;
    BRManager::GetManager()->GetModules()->User()->Search(
        message,
        [alive](const BRError* error, BRResponseUserSearch response)
        {
            if (std::shared_ptr<BRMassUserLookup*> lookup = alive.lock())
                (*lookup)->SearchForIdsFromProivderIDsResponse(error, std::move(response));
        });
}

void BRMassUserLookup::SearchForIdsFromProivderIDsResponse(const BRError* /*error*/, BRResponseUserSearch response)
{
    --m_iBatchesInFlight;
    for (const auto& [platformID, user] : response.users)
    {
        m_answeredIDs.insert(platformID);
        MergeLookupUser(m_users[user.brapiID], user, platformID);
        MergeLookupUser(m_newUsers[user.brapiID], user, platformID);
    }
    FetchNextBatch();
}
