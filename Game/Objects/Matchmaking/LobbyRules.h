#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Factories/LobbyRulesInfo.h"

class CPowerFactory;

// The rules of one lobby and the match after it: which steps run, what they cost, which towers,
// powers and tracks may be chosen. Read-only once built, apart from the selectable tracks.
class CLobbyRules : public SLobbyRulesInfo
{
public:
    explicit CLobbyRules(const SLobbyRulesInfo& info) : SLobbyRulesInfo(info) {}

    bool HasSelectableTracks() const { return !SelectableTrackList.empty(); }
    int SelectableTracksCount() const { return static_cast<int>(SelectableTrackList.size()); }
    // True for every name while no track is listed.
    bool IsTrackInSelectableList(std::string track) const;
    // Adds the track once.
    void SetTrackSelectable(const std::string& track);
    // Whether no lobby action these rules allow costs energy; the quit cost does not count.
    bool IsFreeEnergyMode() const;
    // A copy of the slot's constraints; slots outside 0 to 2 give the unbounded slot.
    SRandomTowerSlot GetRandomTowerSlotInfo(int slot) const;
    // The forced and the banned powers as power types; a name the factory does not know is logged
    // and left out.
    std::vector<uint64_t> GetForcedPowerTypes(CPowerFactory* powers) const;
    std::vector<uint64_t> GetBannedPowerTypes(CPowerFactory* powers) const;
    // Whether a slot index is one of a loadout's tower slots (0 to 2) or the lottery slot (3).
    static bool IsTowerSlot(int slot) { return slot >= 0 && slot <= 3; }
};
