#include "Game/Objects/Tournaments/TournamentOpenManager.h"

#include <cstdint>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Data/BankData.h"
#include "Game/Factories/PrizeDataList.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"

namespace TournamentSeason
{
namespace
{
// Tags are unique across managers, so one manager never takes another's answer.
int32_t s_iNextJoinTag = 1;
} // namespace

CTournamentOpenManager::CTournamentOpenManager(CGameSystemPointers* pointers) : m_pointers(pointers) {}

bool CTournamentOpenManager::SetActiveOpen(const std::string& openId)
{
    if (openId == m_activeOpen.id)
        return true;
    const CTournamentSeasonData* schedule = m_pointers ? m_pointers->m_pTournamentSeasonData : nullptr;
    const COpenData open = schedule ? schedule->GetOpenData(openId) : COpenData();
    const CSeasonData season = schedule ? schedule->GetSeasonData(open.seasonId) : CSeasonData();
    if (!season.IsValid())
    {
        m_activeOpen = COpenData();
        m_activeSeason = CSeasonData();
        return false;
    }
    m_activeOpen = open;
    m_activeSeason = season;
    return true;
}

CStagedEntry CTournamentOpenManager::GetCurrentEntry(uint64_t time) const
{
    CStagedEntry current;
    for (const CStagedEntry& band : m_activeOpen.stagedEntries)
    {
        if (band.startTime >= current.startTime && band.startTime < time && time < band.endTime)
            current = band;
    }
    return current;
}

CStagedEntry CTournamentOpenManager::GetNextEntry(uint64_t time) const
{
    CStagedEntry next;
    for (const CStagedEntry& band : m_activeOpen.stagedEntries)
    {
        if (next.startTime != 0 && band.startTime >= next.startTime)
            continue;
        if (band.startTime > time)
            next = band;
    }
    return next;
}

int32_t CTournamentOpenManager::GetPrizeTier(int32_t bandTournament, int32_t bandRound) const
{
    // Widened, so extreme positions from a reply cannot overflow the band value.
    const int64_t query = static_cast<int64_t>(bandTournament) * 10 + bandRound;
    const std::vector<COpenPrizeTier>& tiers = m_activeOpen.prizeTiers;
    for (size_t index = 0; index < tiers.size(); ++index)
    {
        if (static_cast<int64_t>(tiers[index].bandTournament) * 10 + tiers[index].bandRound >= query)
            return static_cast<int32_t>(index);
    }
    return static_cast<int32_t>(tiers.size());
}

std::string CTournamentOpenManager::GetPrizeTierName(uint32_t tierIndex) const
{
    return tierIndex < m_activeOpen.prizeTiers.size() ? m_activeOpen.prizeTiers[tierIndex].name : std::string();
}

std::vector<const SPrizeInfo*> CTournamentOpenManager::GetPrizes(CPrizeDataList& prizes, int32_t bandTournament,
                                                                 int32_t bandRound) const
{
    std::vector<const SPrizeInfo*> found;
    const int32_t tier = GetPrizeTier(bandTournament, bandRound);
    // Past the last tier there is nothing to index.
    if (tier < 0 || static_cast<size_t>(tier) >= m_activeOpen.prizeTiers.size())
        return found;
    const COpenPrizeTier& prizeTier = m_activeOpen.prizeTiers[static_cast<size_t>(tier)];
    if (prizeTier.bandTournament == -1 || prizeTier.bandRound == -1)
        return found;
    for (const std::string& name : prizeTier.prizeNames)
        found.push_back(prizes.GetInfo(name, true));
    return found;
}

int32_t CTournamentOpenManager::TagJoinRequest()
{
    const int32_t tag = s_iNextJoinTag++;
    m_pendingJoins.insert(tag);
    return tag;
}

bool CTournamentOpenManager::HandleJoinResult(const SJoinOpenResult& result, uint64_t now)
{
    // Only this manager's own requests, each answered once.
    if (m_pendingJoins.erase(result.requestTag) == 0)
        return false;
    if (result.success)
        return true;
    const CStagedEntry band = GetCurrentEntry(now);
    if (band.percent == 0)
    {
        BR_ASSERT(false, "Currenty entry is zero");
        return true;
    }
    // A band that named no cost was never paid for.
    if (band.cost == UINT64_MAX || band.cost == 0)
        return true;
    CBankData* bank = m_pointers ? m_pointers->m_pBankData : nullptr;
    if (!bank)
    {
        LOG_ERROR("Open refund: no bank to give %llu tokens to", static_cast<unsigned long long>(band.cost));
        return true;
    }
    const int64_t amount = band.cost > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(band.cost);
    const std::string error = result.errorText.empty() ? "Unknown" : result.errorText;
    LOG_WARNING("Refund. Failed to join Season %s Open %s. Error: %s", m_activeOpen.seasonId.c_str(),
                m_activeOpen.id.c_str(), error.c_str());
    bank->AddValue(Bank::Wallets::Open, Tournament::Helpers::kOpenTokensCurrency, amount);
    return true;
}
} // namespace TournamentSeason
