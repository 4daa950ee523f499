#include "Game/Objects/Matchmaking/LobbyRules.h"

#include <algorithm>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/PowerFactory.h"

namespace
{
std::vector<uint64_t> LobbyRulePowerTypes(CPowerFactory* powers, const std::vector<std::string>& names)
{
    std::vector<uint64_t> types;
    if (!powers)
        return types;
    for (const std::string& name : names)
    {
        const uint64_t type = powers->StringToFlag(CPowerFactory::eCategory_PowerType, name);
        if (type == 0)
            LOG_ERROR("CLobbyRules: no power is named \"%s\"", name.c_str());
        else
            types.push_back(type);
    }
    return types;
}
} // namespace

bool CLobbyRules::IsTrackInSelectableList(std::string track) const
{
    return SelectableTrackList.empty() ||
           std::find(SelectableTrackList.begin(), SelectableTrackList.end(), track) != SelectableTrackList.end();
}

void CLobbyRules::SetTrackSelectable(const std::string& track)
{
    if (std::find(SelectableTrackList.begin(), SelectableTrackList.end(), track) == SelectableTrackList.end())
        SelectableTrackList.push_back(track);
}

bool CLobbyRules::IsFreeEnergyMode() const
{
    if (CanRollLottery && CostToRollLottery > 0)
        return false;
    if (CanRollLottery && CostToRerollLottery > 0)
        return false;
    if (CanSkipMap && CostToSkipMap > 0)
        return false;
    // Spying is refunded by no rule, so any non-zero cost counts, a negative one too.
    if (CanSpy && CostToSpy != 0)
        return false;
    return true;
}

SRandomTowerSlot CLobbyRules::GetRandomTowerSlotInfo(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(RandomTowerSlotInfo.size()))
        return SRandomTowerSlot();
    return RandomTowerSlotInfo[static_cast<size_t>(slot)];
}

std::vector<uint64_t> CLobbyRules::GetForcedPowerTypes(CPowerFactory* powers) const
{
    return LobbyRulePowerTypes(powers, ForcedPowers);
}

std::vector<uint64_t> CLobbyRules::GetBannedPowerTypes(CPowerFactory* powers) const
{
    return LobbyRulePowerTypes(powers, BannedPowers);
}
