#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Game/Factories/BaseFactory.h"

// A tower placed before the match begins.
struct STowerSetup
{
    std::string Type;
    std::vector<double> Position;  // x, y in the side's map coordinates
    std::vector<int32_t> Upgrades; // upgrades on the first and on the second path

    bool operator==(const STowerSetup&) const = default;
};

// A side's starting state from the "Setup" objects of its chain of game modes, completed by the
// side with the player's loadout.
struct SGameSetup
{
    using tTowerAmounts = std::vector<std::pair<uint64_t, uint64_t>>; // tower flag, amount

    int32_t Health = 150;
    float Money = 650.0f;
    float MoneyModifier = 1.0f;
    int32_t StartRound = 10;
    std::vector<std::string> RoundFiles;
    tTowerAmounts Inventory;
    tTowerAmounts TowerAmountLimits;
    std::vector<std::pair<uint64_t, uint32_t>> TowerRanks;
    std::vector<std::string> LoadoutTowers;
    std::vector<std::string> LoadoutPowers;
    std::vector<STowerSetup> Towers;

    bool operator==(const SGameSetup&) const = default;
};

// The set-ups of game modes, found, layered and cached exactly as the rules of CGameRuleFactory.
class CGameSetupFactory : public CBaseFactory<SGameSetup, SGameSetup>
{
public:
    explicit CGameSetupFactory(std::shared_ptr<tFactoryData> data = nullptr);

    // The record of a mode path, from the server's object for its bare name when there is one.
    SGameSetup* GetInfo(std::string path) override;
    using CBaseFactory::GetInfo;
    // A record from a mode object, layered on m_pBaseInfo; a mode without "Setup" gives the
    // chosen record unchanged, an error is logged and the record read so far returned.
    SGameSetup* Create(const JSONObject& object) override;
    // A new copy of the record, owned by the caller; null (logged) for none.
    SGameSetup* Instantiate(SGameSetup* info) override;

    SGameSetup* m_pBaseInfo = nullptr; // points into the cache
    bool m_bCopyBaseInfo = true;

private:
    void ReadSetup(const JSONObject& setup, SGameSetup& info);
};
