#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

class CBankData;
class CQuibFactory;
class CTowerFactory;

// What the local side did in a match: the quibs it popped by type, the towers it built by type,
// the boosts it fired, the lives its opponent leaked and the waves it sent early. The bank's
// play counters and the end's analytics read them.
class CMatchStatistics
{
public:
    // --- Counting ---
    void CountPop(uint32_t quibType) { ++m_PopsByQuibType[quibType]; }
    // Only the tower types the statistics know are counted.
    void CountTower(uint64_t towerType);
    void CountLeak(int64_t rbe) { m_LeakedRBE += rbe; }
    void CountTowerBoost() { ++m_TowerBoostsFired; }
    void CountQuibBoost() { ++m_QuibBoostsFired; }
    // True the first time a kind of wave is marked; a kind is reported early only once.
    bool MarkSentWave(const std::string& kind) { return m_SentWaves.insert(kind).second; }
    const std::set<std::string>& GetReportedEarlyWaves() const { return m_SentWaves; }

    // --- Queries ---
    const std::map<uint32_t, uint32_t>& GetPopsByQuibType() const { return m_PopsByQuibType; }
    const std::map<uint64_t, uint32_t>& GetTowersByType() const { return m_TowersByType; }
    uint32_t GetTowerBoostsFired() const { return m_TowerBoostsFired; }
    uint32_t GetQuibBoostsFired() const { return m_QuibBoostsFired; }
    int64_t GetLeakedRBE() const { return m_LeakedRBE; }

    // --- The bank ---
    // The popped, built and boosted counters, under the factories' type names (the number
    // where a factory is missing).
    void AddToBank(CBankData& bank, const CQuibFactory* quibs, const CTowerFactory* towers) const;

private:
    std::map<uint32_t, uint32_t> m_PopsByQuibType;
    std::map<uint64_t, uint32_t> m_TowersByType;
    uint32_t m_TowerBoostsFired = 0;
    uint32_t m_QuibBoostsFired = 0;
    int64_t m_LeakedRBE = 0;
    std::set<std::string> m_SentWaves;
};
