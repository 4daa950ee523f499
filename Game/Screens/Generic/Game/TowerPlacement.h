#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"

class CBaseScreen;
class CBaseTower;
class CEventManager;
class CGame;
class CGameRules;
class CGameScreen;
class CGameSystemPointers;
class CInput;
class CMap;
class CMapMaskModifier;
class CPathManager;
class CTowerFactory;
class CTowerManager;
struct STowerInfo;

// How the pointer drives a tower being placed.
enum eControlScheme : int
{
    eControlScheme_Drag = 0,          // follows a held press; the release drops it
    eControlScheme_PointAndClick = 1, // follows the hovering mouse; the end of a click drops it
};

// What the manual target screen opens with: the tower whose aim is set, and whether the screens
// below are hidden too.
struct SManualTargetData : public IScreenData
{
    CBaseTower* tower = nullptr;
    bool coverBelow = false;
};

// The steps of putting a new tower on the map, shared by every placement screen. They keep no
// state: everything they touch is handed in.
namespace tower_placement
{
// Tower types the steps treat specially.
constexpr uint64_t kRazeviFarmer = 1ULL << 33;
constexpr uint64_t kDodaRerozo = 1ULL << 34;
constexpr uint64_t kFirstPowerType = 1ULL << 35;
constexpr uint64_t kFirstEnergyPowerType = 1ULL << 37;
constexpr uint64_t kLastPowerType = 1ULL << 51;
// Target modes that steer a manual aim.
constexpr uint32_t kTargetManualActive = 64;
constexpr uint32_t kTargetManualPassive = 128;
// Fine movement moves the tower this share of the pointer's travel.
constexpr float kFineMovementScale = 0.25f;

inline bool IsPowerType(uint64_t type)
{
    return type >= kFirstPowerType && type <= kLastPowerType;
}
// Whether a placed tower gets the tower menu: not one that fires once and goes, not a power's
// placeholder, not one on its way out.
bool is_ordinary_selectable_tower(const CBaseTower& tower);
// The power types whose placement may be paid in energy.
inline bool IsEnergyPowerType(uint64_t type)
{
    return type >= kFirstEnergyPowerType && type <= kLastPowerType;
}

// The answer of a spot test: allowed, and the mask modifier the spot belongs to.
struct SPlaceTest
{
    bool allowed = false;
    CMapMaskModifier* modifier = nullptr;
};

// How a purchase went.
enum class eBuyResult
{
    Refused, // the side cannot pay: nothing changed
    Free,    // from an inventory or in a sandbox
    Paid,    // bought with money or energy (a price of 0 included)
};

// The answer of the bag form of buy_tower: how it went and the cost actually used.
struct SBuyOutcome
{
    eBuyResult result = eBuyResult::Refused;
    unsigned int cost = 0;

    bool IsBought() const { return result != eBuyResult::Refused; }
    bool IsFree() const { return result == eBuyResult::Free; }
};

// --- Making and moving ---
// The tower of the definition, registered as being placed, selected and force-upgraded, at the
// position; null (and nothing registered) when the factory makes none.
CBaseTower* make_tower(STowerInfo& definition, CTowerFactory& factory, CTowerManager& towers, const CVec2& position,
                       const int* forcedLevels);
// Moves the tower with the pointer (a quarter of its travel with fine set) and re-tests the spot.
SPlaceTest move_tower(CInput& input, CEventManager& events, CMap& map, const std::vector<RectStruct>& deadZones,
                      CBaseTower& tower, eControlScheme scheme, bool fine, CVec2& lastPointer);
// Puts the tower, its aircraft and its default manual aim at the point.
void set_tower_position(CBaseTower& tower, const CVec2& point);
// The position rule of move_tower: the pointer itself, or a quarter of its travel since last.
CVec2 get_input_tower_pos(const CVec2& towerPosition, const CVec2& pointer, const CVec2& lastPointer, bool fine);

// --- Queries ---
// Whether the point lies strictly inside one of the rectangles (an edge is outside).
bool is_in_dead_zone(const CVec2& point, const std::vector<RectStruct>& deadZones);
SPlaceTest can_place(CBaseTower& tower, CMap& map, const std::vector<RectStruct>& deadZones);
// The range colour says whether the tower may stand where it is.
void update_tower_can_place(CBaseTower& tower, bool allowed);
CVec2 get_input_pos(const CInput& input, eControlScheme scheme);
// Whether the pointer still carries the tower; a release ends it under both schemes.
bool is_input_moving_tower(const CInput& input, eControlScheme scheme);
bool is_input_placing_multiple(const CInput& input);
unsigned int calculate_tower_cost(CBaseTower& tower, const CGameRules& rules, int round, unsigned int cost, bool fixed);

// --- Buying ---
// Charges for the tower: a sandbox records the cost and charges nothing; else the match inventory,
// the player's inventory (the profile is saved), then money at the rules' price or energy at the
// given cost. A side that cannot pay is refused and nothing changes.
SBuyOutcome buy_tower(CGameSystemPointers& pointers, CGameScreen& gameScreen, CBaseTower& tower, unsigned int cost,
                      bool withEnergy);
// Hands a paid tower to the side: added (the side's game tells the opponent), its aircraft, sound,
// draw order and the modifier it stands on.
void complete_placement(CGameSystemPointers& pointers, CGame* game, CBaseTower& tower, CMapMaskModifier* modifier,
                        bool free);
// buy_tower, then complete_placement when it was bought.
SBuyOutcome buy_and_complete_placement(CGameSystemPointers& pointers, CGameScreen& gameScreen, CBaseTower& tower,
                                       CMapMaskModifier* modifier, unsigned int cost, bool withEnergy);
// Whether another tower of the type follows the one just placed.
bool can_place_another_tower(CGameSystemPointers& pointers, const CInput& input, CBaseTower& placed, unsigned int cost,
                             bool withEnergy);
// Raises the new tower's path levels to the forced ones; a level out of reach is logged once.
void force_upgrade_tower_during_construction(CBaseTower& tower, CTowerManager& towers, const int* levels);

// --- Ending ---
void clear_manager_placement(CTowerManager& towers, CTowerManager& aircraft);
// Abandons the tower: removal (told to the opponent) and done events, then deletes it and its aircraft.
void cancel_placement(CTowerManager& towers, CTowerManager& aircraft, CEventManager* events, CBaseTower* tower);
// The point of the nearest path; the tower's own position (logged) when there is none.
CVec2 find_nearest_path_pos(CPathManager& paths, CBaseTower& tower);
// Opens the manual target screen for the tower on the parent.
void load_manual_target_screen(CGameSystemPointers& pointers, CBaseScreen& parent, CBaseTower& tower, bool coverBelow);

// --- Analytics ---
// The pairs of "towerPlaced", in the order they are sent.
struct STowerPlacedReport
{
    std::string startTime;
    uint64_t type = 0;
    bool free = false;
    unsigned int cost = 0;
    int round = 0;
    double moneyBefore = 0.0;
    double moneyAfter = 0.0;
    uint32_t playerInventory = 0;
    uint32_t matchInventory = 0;
};
std::vector<std::pair<std::string, std::string>> tower_placed_pairs(const STowerPlacedReport& report);
} // namespace tower_placement
