#pragma once

#include <array>
#include <cstdint>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Screens/QuibsBaseScreen.h"

struct SPowerInfo;

// The root screen of a match: both sides' bags and games by side index, the local side, and
// the boosts a side fires. So far only what the powers need of it: the sides, the tower and quib
// boosts, and the per-frame clean-up of fired powers.
class CGameScreen : public CQuibsBaseScreen, public IMatchSides
{
public:
    static constexpr int kSideCount = 2;

    explicit CGameScreen(CGameSystemPointers* pointers);
    ~CGameScreen() override;

    // --- Sides ---
    // Takes the side's bag and game (neither owned) and links the bag to this screen. An index
    // other than 0 or 1 is refused.
    void SetSide(int side, CGameSystemPointers* pointers, CGame* game);
    void SetLocalSideIndex(int side) { m_LocalSide = side; }
    CGame* GetSideGame(int side) const override;
    CGameSystemPointers* GetSidePointers(int side) const override;
    int GetLocalSideIndex() const override { return m_LocalSide; }

    // --- Boosts ---
    // The side's loadout tower boost; a side without one is asserted and nothing fires.
    void ActivateTowerBoost(uint32_t side, uint32_t seed, bool confirmed);
    // The given tower boost for the side (the sandbox passes its own).
    void ActivateTowerBoost(const SPowerInfo* power, uint32_t side, uint32_t seed, bool confirmed);
    // The free upgrades of the tower mega boost; not built yet, so it changes no tower.
    void ActivateTowerMegaBoost(uint32_t side, uint32_t seed, bool confirmed);
    // The side's loadout quib boost; a side without one is asserted and nothing fires.
    void ActivateQuibBoost(uint32_t side);
    void ActivateQuibBoost(const SPowerInfo* power, uint32_t side);

    // Where a boost fired by a side acts on screen: that side's edge, half-way down.
    static CVec2 GetBoostPosition(uint32_t side);

    // --- Per frame ---
    // Forgets the local side's fired powers that have finished.
    void Process(const SGameTime& time) override;

protected:
    // Fires the power's tasks through the firing side's power factory, with seed 0 and no played
    // event (the boosts are announced by their own network events).
    virtual void FirePowerTasks(uint64_t power, const CVec2& position, int firingSide, int targetSide);

private:
    std::array<CGameSystemPointers*, kSideCount> m_SidePointers{}; // not owned
    std::array<CGame*, kSideCount> m_SideGames{};                  // not owned
    int m_LocalSide = kNoLocalSide;
};
