#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBaseTower;
class CMatchContext;
struct SPowerInfo;

// The tower and quib boosts both sides fire in a match: the mega boost's free upgrades drawn from
// the boost's seed so that both clients choose alike, the sacrifice question a local one asks
// first, and the quib mega boost's spawn modifier. It fires through the screen it belongs to.
class CMatchBoosts
{
public:
    explicit CMatchBoosts(CMatchContext& match) : m_Match(match) {}

    void ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed);
    void ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed);
    void ActivateTowerMegaBoost(uint32_t side, uint32_t seed, bool confirmed);
    void UpgradeTowersFromBoostActivation(uint32_t side, const std::vector<CBaseTower*>& towers, bool confirmed,
                                          uint32_t seed, uint32_t state, bool notify);
    void AnswerTowerBoostConfirmation(bool accept);
    std::vector<CBaseTower*> GetPendingBoostTowers() const
    {
        return m_PendingTowerBoost ? m_PendingTowerBoost->towers : std::vector<CBaseTower*>();
    }
    void ActivateQuibBoost(uint32_t side);
    void ActivateQuibBoost(const SPowerInfo* power, uint32_t side);

    static uint32_t StartMegaBoostDraws(uint32_t seed);
    static uint32_t NextMegaBoostDraw(uint32_t& state);
    static int GetTowerUpgradePathForTowerBoostActivation(uint32_t p0, uint32_t p1, int hint, int fallback);
    static std::vector<size_t> PickMegaBoostTowers(uint32_t& state, const std::vector<bool>& upgradable, int limit);

private:
    // A local tower mega boost waiting for the player's answer.
    struct SPendingTowerBoost
    {
        uint32_t side = 0;
        uint32_t seed = 0;
        uint32_t state = 0; // the draw sequence after the choice
        std::vector<CBaseTower*> towers;
    };

    CMatchContext& m_Match;
    std::optional<SPendingTowerBoost> m_PendingTowerBoost;
};
