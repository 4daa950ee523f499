#include "Game/Objects/Maps/Paths/PatternedPathModifier.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Managers/PathManager.h"

const std::vector<int32_t>& CPatternedPathModifier::EntryFor(int32_t round) const
{
    const int64_t count = static_cast<int64_t>(m_Pattern.size());
    int64_t index = static_cast<int64_t>(round) % count;
    if (index < 0)
        index += count;
    return m_Pattern[static_cast<size_t>(index)];
}

void CPatternedPathModifier::OnQuibSpawned(CPathManager& manager, const int32_t& round)
{
    // Nothing to choose from.
    if (m_Pattern.empty())
        return;

    // The entry of the current round; 3. move on to its next position.
    const std::vector<int32_t>& entry = EntryFor(round);
    if (entry.size() < 2)
        return;
    m_Cursor = static_cast<int32_t>((static_cast<size_t>(m_Cursor) + 1) % entry.size());
    manager.SetSpawnNode(entry[static_cast<size_t>(m_Cursor)]);
}

void CPatternedPathModifier::OnRoundEnd(CPathManager& manager, const int32_t& round)
{
    // A modifier without a pattern has nothing to say.
    if (m_Pattern.empty())
    {
        LOG_ERROR("Path modifier has no spawn pattern");
        return;
    }

    // The entry of the next round; 3. its first position.
    const std::vector<int32_t>& entry = EntryFor(static_cast<int32_t>(static_cast<int64_t>(round) + 1));
    if (entry.empty())
        return;
    m_Cursor = 0;
    manager.SetSpawnNode(entry.front());
}

std::vector<int32_t> CPatternedPathModifier::GetIncludedNodes() const
{
    std::vector<int32_t> nodes;
    for (const std::vector<int32_t>& entry : m_Pattern)
        nodes.insert(nodes.end(), entry.begin(), entry.end());
    return nodes;
}
