#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CGameSystemPointers;
struct SPowerInfo;

// What a power button asks of the match it plays in: the boosts, and the screens that place a
// power's tower or pick its target. Each open answers false when it cannot open its screen.
class IPowerStage
{
public:
    virtual ~IPowerStage() = default;

    // The side's loadout boost, or the given one (free use passes its own).
    virtual void ActivateQuibBoost(uint32_t side) = 0;
    virtual void ActivateQuibBoost(const SPowerInfo* power, uint32_t side) = 0;
    virtual void ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed) = 0;
    virtual void ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed) = 0;

    // The screens are made with the button's own side's pointers. The tower follows the pointer
    // from where it is; followMouse for point and click.
    virtual bool OpenTowerPlacement(CGameSystemPointers* own, const std::string& towerName, const CVec2& pointer,
                                    int side, bool followMouse) = 0;
    // The pick answers on pickSide's event manager.
    virtual bool OpenTowerTarget(CGameSystemPointers* own, const std::string& prompt,
                                 CGameSystemPointers* pickSide) = 0;

    // Where a boost fired by a side acts on screen: that side's edge, half-way down.
    static CVec2 GetBoostPosition(uint32_t side);
};
