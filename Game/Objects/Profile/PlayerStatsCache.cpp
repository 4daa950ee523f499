#include "Game/Objects/Profile/PlayerStatsCache.h"

#include <algorithm>

#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PublicStatsFile.h"

bool PlayerStatsCache::HasStatsForId(const std::string& id) const
{
    return m_records.count(id) != 0;
}

PlayerStatsCache::SResult PlayerStatsCache::GetStatsForId(const std::string& id, CGameSystemPointers* pointers)
{
    const auto cached = m_records.find(id);
    if (cached != m_records.end())
        return SResult{STATUS_CACHED, cached->second};
    if (std::find(m_pendingIds.begin(), m_pendingIds.end(), id) != m_pendingIds.end())
        return SResult{STATUS_PENDING, SPlayerStats("")};
    // The answer may come during the request itself (an empty id is answered at once), so the
    // id is pending and the cache listening before it is asked.
    m_pendingIds.push_back(id);
    Subscribe(pointers ? pointers->m_pEventManager : nullptr);
    NPlayerStats::SendPlayerStatsRequest(pointers, id, std::string());
    return SResult{STATUS_REQUESTED, SPlayerStats("")};
}

void PlayerStatsCache::InsertStatsForId(const std::string& id, SPlayerStats stats)
{
    m_records.insert_or_assign(id, std::move(stats));
}

void PlayerStatsCache::HandleEvent(CPlayerStatsReceivedEvent* event, bool& /*handled*/)
{
    // Only answers to this cache's own requests.
    if (!event)
        return;
    const auto pending = std::find(m_pendingIds.begin(), m_pendingIds.end(), event->m_Stats.BRID);
    if (pending == m_pendingIds.end())
        return;
    // A failed download is cached too, as the default record of the id, so it is not
    // asked for again while the cache lives.
    m_records.insert_or_assign(*pending, event->m_Stats);
    m_pendingIds.erase(pending);
}
