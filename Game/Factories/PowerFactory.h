#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Factories/BaseFactory.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CBaseTower;
class CGameSystemPointers;
class CQuib;
class CWeapon;

// A power's type id: the index of its name in the power type table.
using ePowerType = uint64_t;

// The power categories; Track to Economy have trees and experience.
enum ePowerCategory : uint64_t
{
    ePowerCategory_Unknown = 0,
    ePowerCategory_Card = 1,
    ePowerCategory_Track = 2,
    ePowerCategory_Tower = 3,
    ePowerCategory_Quib = 4,
    ePowerCategory_Sabotage = 5,
    ePowerCategory_Economy = 6,
};

// Power types other code names by id.
constexpr ePowerType kPowerType_TestPower = 0;
constexpr ePowerType kPowerType_TowerMegaBoost = 37;
constexpr ePowerType kPowerType_Blank = 77; // the empty loadout slot
constexpr size_t kPowerTypeCount = 78;

// Where a power acts: on its own side or the opponent's.
enum ePowerTargetingSide : uint32_t
{
    ePowerTargetingSide_Invalid = 0,
    ePowerTargetingSide_Self = 1,
    ePowerTargetingSide_Opponent = 2,
};

// How the player aims a power.
enum ePowerPlacementMode : uint32_t
{
    ePowerPlacementMode_Card = 0,
    ePowerPlacementMode_InstantUse = 1,
    ePowerPlacementMode_Tower = 2,
    ePowerPlacementMode_TargetTower = 3,
};

// One power's definition, read from its ".power" file.
struct SPowerInfo
{
    std::string Icon;    // in "shared_sheet"
    std::string HudIcon; // in "powers_icons"
    std::string Weapon;  // below the power's tower type
    std::string Description;
    uint32_t TargetingSide = ePowerTargetingSide_Invalid;
    uint32_t TargetingMode = 0; // a target-mode flag of the tower factory
    ePowerType TypeName = 0;
    uint64_t Category = ePowerCategory_Unknown;
    int64_t UnlockCost = 0;
    std::vector<ePowerType> RequiresUnlocked;
    uint64_t TowerType = uint64_t{1} << 32; // "Power"
    uint32_t PlacementMode = ePowerPlacementMode_Card;
    bool HasPlacementPosition = false;
    CVec2 PlacementPosition; // from the target side's map corner
    int32_t Count = -1;      // uses per match
    float MaxCooldown = 0.0f;
    float MinCooldown = 0.0f;
    bool HasInitialCooldown = true;
};

// One fired power: it owns the weapon built from the power's weapon definition (null without one).
struct SPowerInstance
{
    SPowerInstance();
    ~SPowerInstance();
    SPowerInstance(const SPowerInstance&) = delete;
    SPowerInstance& operator=(const SPowerInstance&) = delete;

    std::unique_ptr<CWeapon> weapon;
};

// The power definitions of "Assets/JSON/PowerDefinitions/" (a type name followed by ".power"),
// the name tables of the powers, and the firing of powers through short-lived power towers.
// Clones share the definition cache. Main thread.
class CPowerFactory : public CBaseFactory<SPowerInfo, SPowerInstance>, public CFlagStringConvertor
{
public:
    enum eCategory : unsigned int
    {
        eCategory_PowerType = 0,
        eCategory_DisplayName = 1,
        eCategory_TargetingSide = 2,
        eCategory_PlacementMode = 3,
        eCategory_Category = 4,
        eCategory_CategoryDisplayName = 5,
        eCategory_CategoryIcon = 6,
        eCategory_CategoryImage = 7,
    };

    explicit CPowerFactory(std::shared_ptr<tFactoryData> data = nullptr);
    ~CPowerFactory() override;

    // --- Definitions ---
    // Reads one definition; never null. A missing or mistyped required key ends the reading there.
    SPowerInfo* Create(const JSONObject& object) override;
    // The definition of a type (its name followed by ".power"); a type without a file reads as
    // all defaults.
    SPowerInfo* GetPowerInfo(ePowerType type);
    // Every cached definition of the category, by type id (then file name), so every client
    // lists them alike.
    std::vector<SPowerInfo*> GetPowersOfCategory(uint64_t category);
    // The cached file names without their ".power", sorted.
    std::vector<std::string> GetPowerNames();
    // A new factory over the same definitions for a side's pointer bag (when given); its fired
    // list starts empty.
    CPowerFactory* Clone(CGameSystemPointers* pointers);
    using CFlagStringConvertor::ValidateState;

    // --- Firing ---
    // A fired power with the weapon of its definition (none without "Weapon"); owned by the caller.
    SPowerInstance* Instantiate(SPowerInfo* info) override;
    // A power tower at the position for the side's pointers; a seed of 0 takes one step of the
    // tower's generator first. Sets seed to the one used. Owned by the caller.
    CBaseTower* CreatePowerTowerInstance(const SPowerInfo* info, const CVec2& position, CGameSystemPointers* side,
                                         uint32_t& seed);
    // Fires the power for firingSide at targetSide's board.
    void FirePowerTasks(ePowerType power, CVec2 position, int firingSide, int targetSide, uint32_t seed,
                        bool sendPlayedEvent);
    // Forgets fired powers whose weapons have no running task.
    void CleanUpFiredPowers();

    const std::vector<std::unique_ptr<SPowerInstance>>& GetFiredPowers() const { return m_FiredPowers; }
    // One step of the power seed's generator: state × 48271 mod 2^31 − 1, never 0.
    static uint32_t NextPowerSeed(uint32_t state);

private:
    // A tower of the definition's own tower type from the side's tower factory, or null.
    CBaseTower* CreateDefinedPowerTower(const SPowerInfo* info, const CVec2& position, CGameSystemPointers* side,
                                        uint32_t& seed);
    // The quib the power tower's target mode picks within the weapon's range of position.
    CQuib* ChoosePowerTarget(CBaseTower* tower, CWeapon* weapon, const CVec2& position, CGameSystemPointers* side);

    std::vector<std::unique_ptr<SPowerInstance>> m_FiredPowers;
};
