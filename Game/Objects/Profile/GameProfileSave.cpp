// The per-match save file: one side's match in progress, written as scrambled JSON through the
// file access (which writes beside the file and renames), and read back only when all of it
// checks out.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSONOrderedValue.h"
#include "Framework/NewFramework/IO/FileIOResult.h"
#include "Framework/NewFramework/Utilities/JSON/LocalDataFormat.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/ProfileFileStore.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

namespace
{
constexpr std::array<const char*, 3> kSaveGameTypeNames = {"Standard", "Random", "Special"};
constexpr uint32_t kSaveManualActive = 64;
constexpr uint32_t kSaveManualPassive = 128;
constexpr uint32_t kSaveBankWeaponType = 154;
const char* const kSaveTempleTower = "RerirAruved";
const char* const kSaveBankTower = "ZiriroRive";
const char* const kSaveAcePlane = "AcePlane";
const char* const kSaveHeli = "DazeZirazAircraft";
// The temple's slot whose weapon a sacrifice strengthens.
constexpr size_t kSaveTempleBonusSlot = 7;
// A sacrifice's total level: five categories of at most five levels each.
constexpr uint32_t kSaveMaxTempleBonus = 25;
const CRGBA kSaveRangeColour{0, 0, 0, 64};

// A member that fails the file: named in the log line.
struct SSaveFault
{
    std::string what;
};

// --- Checked reads of the file's JSON ---

const nlohmann::json* SaveMember(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const nlohmann::json& SaveRequired(const nlohmann::json& object, const char* key)
{
    const nlohmann::json* member = SaveMember(object, key);
    if (member == nullptr)
        throw SSaveFault{std::string("\"") + key + "\" is missing"};
    return *member;
}

const nlohmann::json& SaveObject(const nlohmann::json& value, const char* key)
{
    if (!value.is_object())
        throw SSaveFault{std::string("\"") + key + "\" is not an object"};
    return value;
}

int64_t SaveInteger(const nlohmann::json& value, const char* key)
{
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())))
        throw SSaveFault{std::string("\"") + key + "\" is not a whole number"};
    return value.get<int64_t>();
}

uint32_t SaveUnsigned(const nlohmann::json& value, const char* key)
{
    const int64_t number = SaveInteger(value, key);
    if (number < 0 || number > int64_t{std::numeric_limits<uint32_t>::max()})
        throw SSaveFault{std::string("\"") + key + "\" is out of range"};
    return static_cast<uint32_t>(number);
}

double SaveReal(const nlohmann::json& value, const char* key)
{
    if (!value.is_number() || !std::isfinite(value.get<double>()))
        throw SSaveFault{std::string("\"") + key + "\" is not a finite number"};
    return value.get<double>();
}

const std::string& SaveString(const nlohmann::json& value, const char* key)
{
    if (!value.is_string())
        throw SSaveFault{std::string("\"") + key + "\" is not a text"};
    return value.get_ref<const std::string&>();
}

// A real the side keeps as a float: a finite double beyond the float's range would become
// infinity, and the next save could not write it.
float SaveFloat(const nlohmann::json& value, const char* key)
{
    const double real = SaveReal(value, key);
    if (std::fabs(real) > double{std::numeric_limits<float>::max()})
        throw SSaveFault{std::string("\"") + key + "\" is out of range"};
    return static_cast<float>(real);
}

CVec2 SavePoint(const nlohmann::json& value, const char* key)
{
    if (!value.is_array() || value.size() != 2)
        throw SSaveFault{std::string("\"") + key + "\" is not a point"};
    return CVec2(SaveFloat(value[0], key), SaveFloat(value[1], key));
}

// --- What the file holds, checked before anything is restored ---

struct SSavedTower
{
    uint64_t type = 0;
    std::string typeName;
    CVec2 position;
    uint32_t popCount = 0;
    uint32_t target = 0;
    uint32_t levels[2] = {0, 0};
    uint32_t moneySpent = 0;
    std::optional<CVec2> targetPosition;
    std::optional<std::vector<bool>> enabledSlots;
    uint32_t templeBonus = 0;
    uint32_t bankedMoney = 0;
    std::vector<std::pair<int64_t, double>> cooldowns;
    // The aircraft, one set of values for every aircraft of the type.
    int32_t aceFlightPath = 0;
    float aceDistance = 0.0f;
    std::optional<uint32_t> heliFlightMode;
    std::optional<CVec2> heliPosition;
    std::optional<CVec2> heliPatrolA;
    std::optional<CVec2> heliPatrolB;
    std::optional<int32_t> heliPatrolState;
    std::optional<CVec2> heliTarget;
};

struct SSavedMatch
{
    double timePlayed = 0.0;
    std::optional<int32_t> version[3];
    std::string missionId;
    std::string level;
    eGameModes mode = GM_None;
    eGameDifficulty difficulty = GD_None;
    eGameType type = GT_Standard;
    int32_t health = 0;
    double money = 0.0;
    int32_t round = 0;
    std::vector<std::pair<uint64_t, uint32_t>> inventory;
    std::vector<SSavedTower> towers;
};

int32_t SaveInt32(const nlohmann::json& value, const char* key)
{
    const int64_t number = SaveInteger(value, key);
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        throw SSaveFault{std::string("\"") + key + "\" is out of range"};
    return static_cast<int32_t>(number);
}

// The aircraft members of a tower entry; only values an aircraft can hold are taken.
void ReadSavedAircraft(const nlohmann::json& entry, SSavedTower& tower)
{
    if (const nlohmann::json* path = SaveMember(entry, "AceFlightPath"))
    {
        tower.aceFlightPath = SaveInt32(*path, "AceFlightPath");
        if (tower.aceFlightPath < CAircraftManager::eFlightPath_VerticalEight ||
            tower.aceFlightPath > CAircraftManager::eFlightPath_Circle)
            throw SSaveFault{"\"AceFlightPath\" names no flight path"};
    }
    if (const nlohmann::json* distance = SaveMember(entry, "AceFlightPathDistanceTravelled"))
    {
        tower.aceDistance = SaveFloat(*distance, "AceFlightPathDistanceTravelled");
        if (tower.aceDistance < 0.0f)
            throw SSaveFault{"\"AceFlightPathDistanceTravelled\" is out of range"};
    }

    // The heli's other members mean something only with its flight mode.
    const nlohmann::json* mode = SaveMember(entry, "HeliFlightMode");
    if (mode == nullptr)
        return;
    const uint32_t flightMode = SaveUnsigned(*mode, "HeliFlightMode");
    if (flightMode == 0 || flightMode > CAircraft::eFlightMode_Pursuit || (flightMode & (flightMode - 1)) != 0)
        throw SSaveFault{"\"HeliFlightMode\" is not a flight mode"};
    tower.heliFlightMode = flightMode;
    if (const nlohmann::json* position = SaveMember(entry, "HeliPosition"))
        tower.heliPosition = SavePoint(*position, "HeliPosition");
    if (const nlohmann::json* target = SaveMember(entry, "HeliTargetPosition"))
        tower.heliTarget = SavePoint(*target, "HeliTargetPosition");
    const nlohmann::json* pointA = SaveMember(entry, "HeliPatrolPointA");
    const nlohmann::json* pointB = SaveMember(entry, "HeliPatrolPointB");
    const nlohmann::json* state = SaveMember(entry, "HeliTargetPatrolState");
    if (pointA == nullptr || pointB == nullptr || state == nullptr)
        return;
    tower.heliPatrolA = SavePoint(*pointA, "HeliPatrolPointA");
    tower.heliPatrolB = SavePoint(*pointB, "HeliPatrolPointB");
    // A patrol heads for point A (0) or point B (1).
    const uint32_t patrolIndex = SaveUnsigned(*state, "HeliTargetPatrolState");
    if (patrolIndex > 1)
        throw SSaveFault{"\"HeliTargetPatrolState\" is neither patrol point"};
    tower.heliPatrolState = static_cast<int32_t>(patrolIndex);
}

// One tower entry; false (logged) for an entry to skip on its own.
bool ReadSavedTower(const nlohmann::json& entry, CTowerFactory* factory, SSavedTower& tower)
{
    SaveObject(entry, "Towers");
    const nlohmann::json* type = SaveMember(entry, "Type");
    const nlohmann::json* position = SaveMember(entry, "Position");
    const nlohmann::json* pops = SaveMember(entry, "PopCount");
    const nlohmann::json* target = SaveMember(entry, "Target");
    if (type == nullptr || position == nullptr || pops == nullptr || target == nullptr)
    {
        LOG_ERROR("Game.save: a tower entry without its type, position, pop count or target is skipped");
        return false;
    }
    tower.typeName = SaveString(*type, "Type");
    tower.position = SavePoint(*position, "Position");
    tower.popCount = SaveUnsigned(*pops, "PopCount");
    tower.target = SaveUnsigned(*target, "Target");
    if (const nlohmann::json* a = SaveMember(entry, "UpgradePathA"))
        tower.levels[0] = SaveUnsigned(*a, "UpgradePathA");
    if (const nlohmann::json* b = SaveMember(entry, "UpgradePathB"))
        tower.levels[1] = SaveUnsigned(*b, "UpgradePathB");
    if (const nlohmann::json* spent = SaveMember(entry, "MoneySpent"))
        tower.moneySpent = SaveUnsigned(*spent, "MoneySpent");
    if (const nlohmann::json* point = SaveMember(entry, "TargetPosition"))
        tower.targetPosition = SavePoint(*point, "TargetPosition");
    if (const nlohmann::json* slots = SaveMember(entry, "EnabledWeaponSlots"))
    {
        if (!slots->is_array())
            throw SSaveFault{"\"EnabledWeaponSlots\" is not a list"};
        std::vector<bool> enabled;
        for (const nlohmann::json& slot : *slots)
        {
            if (!slot.is_boolean())
                throw SSaveFault{"\"EnabledWeaponSlots\" holds something other than switches"};
            enabled.push_back(slot.get<bool>());
        }
        tower.enabledSlots = std::move(enabled);
    }
    if (const nlohmann::json* bonus = SaveMember(entry, "TempleBonusDamage"))
    {
        tower.templeBonus = SaveUnsigned(*bonus, "TempleBonusDamage");
        if (tower.templeBonus > kSaveMaxTempleBonus)
            throw SSaveFault{"\"TempleBonusDamage\" is above what a sacrifice gives"};
    }
    ReadSavedAircraft(entry, tower);
    if (const nlohmann::json* banked = SaveMember(entry, "BankedMoney"))
        tower.bankedMoney = SaveUnsigned(*banked, "BankedMoney");
    if (const nlohmann::json* cooldowns = SaveMember(entry, "WeaponCooldowns"))
    {
        if (!cooldowns->is_array())
            throw SSaveFault{"\"WeaponCooldowns\" is not a list"};
        for (const nlohmann::json& pair : *cooldowns)
        {
            if (!pair.is_array() || pair.size() != 2)
                throw SSaveFault{"\"WeaponCooldowns\" holds something other than [slot, seconds]"};
            const double seconds = SaveReal(pair[1], "WeaponCooldowns");
            if (seconds < 0.0)
                throw SSaveFault{"\"WeaponCooldowns\" holds a negative time"};
            tower.cooldowns.emplace_back(SaveInteger(pair[0], "WeaponCooldowns"), seconds);
        }
    }

    // The tower must be one this game has, with no more levels than its definition offers.
    tower.type = factory != nullptr ? factory->StringToFlag(CTowerFactory::eCategory_TowerType, tower.typeName) : 0;
    STowerInfo* info = tower.type != 0 ? factory->GetTowerInfo(tower.type) : nullptr;
    if (info == nullptr)
    {
        LOG_ERROR("Game.save: a tower of unknown type \"%s\" is skipped", tower.typeName.c_str());
        return false;
    }
    for (unsigned int path = 0; path < 2; ++path)
    {
        const auto tiers = static_cast<uint32_t>(info->upgradeNames[path].size());
        if (tower.levels[path] > tiers)
        {
            LOG_ERROR("Game.save: %s's level %u on path %u is capped at its %u tiers", tower.typeName.c_str(),
                      tower.levels[path], path, tiers);
            tower.levels[path] = tiers;
        }
    }
    return true;
}

SSavedMatch ReadSavedMatch(const nlohmann::json& document, bool withTowers, CTowerFactory* factory)
{
    SSavedMatch match;
    SaveObject(document, "Game.save");

    const nlohmann::json& misc = SaveObject(SaveRequired(document, "Misc"), "Misc");
    match.timePlayed = SaveReal(SaveRequired(misc, "TimePlayed"), "TimePlayed");
    if (match.timePlayed < 0.0)
        throw SSaveFault{"\"TimePlayed\" is negative"};
    const nlohmann::json& version = SaveObject(SaveRequired(misc, "Version"), "Version");
    const char* const parts[] = {"Major", "Minor", "Revision"};
    for (size_t i = 0; i < 3; ++i)
    {
        if (const nlohmann::json* part = SaveMember(version, parts[i]))
            match.version[i] = SaveInt32(*part, parts[i]);
    }

    const nlohmann::json& level = SaveObject(SaveRequired(document, "Level"), "Level");
    match.missionId = SaveString(SaveRequired(level, "MissionId"), "MissionId");
    match.level = SaveString(SaveRequired(level, "Level"), "Level");
    // Names not in their tables do not fail the file.
    if (!TryParse(SaveString(SaveRequired(level, "Mode"), "Mode"), match.mode))
        match.mode = GM_None;
    if (!TryParse(SaveString(SaveRequired(level, "Difficulty"), "Difficulty"), match.difficulty))
        match.difficulty = GD_None;
    if (!TryParse(SaveString(SaveRequired(level, "GameType"), "GameType"), match.type))
        match.type = GT_Standard;

    const nlohmann::json& player = SaveObject(SaveRequired(document, "Player"), "Player");
    match.health = SaveInt32(SaveRequired(player, "Health"), "Health");
    if (match.health < 0)
        throw SSaveFault{"\"Health\" is negative"};
    match.money = SaveReal(SaveRequired(player, "Money"), "Money");
    if (match.money < 0.0)
        throw SSaveFault{"\"Money\" is negative"};
    match.round = SaveInt32(SaveRequired(player, "CurrentRound"), "CurrentRound");
    if (match.round < 0)
        throw SSaveFault{"\"CurrentRound\" is negative"};
    const nlohmann::json& inventory = SaveRequired(player, "Inventory");
    if (!inventory.is_array())
        throw SSaveFault{"\"Inventory\" is not a list"};
    for (const nlohmann::json& entry : inventory)
    {
        SaveObject(entry, "Inventory");
        const nlohmann::json* type = SaveMember(entry, "Type");
        const nlohmann::json* amount = SaveMember(entry, "Amount");
        if (type == nullptr || amount == nullptr)
            continue;
        const std::string& name = SaveString(*type, "Type");
        const uint32_t count = SaveUnsigned(*amount, "Amount");
        const uint64_t flag = factory != nullptr ? factory->StringToFlag(CTowerFactory::eCategory_TowerType, name) : 0;
        if (flag == 0)
        {
            LOG_ERROR("Game.save: inventory of unknown tower type \"%s\" is skipped", name.c_str());
            continue;
        }
        match.inventory.emplace_back(flag, count);
    }

    if (!withTowers)
        return match;
    const nlohmann::json* towers = SaveMember(player, "Towers");
    if (towers == nullptr)
        return match;
    if (!towers->is_array())
        throw SSaveFault{"\"Towers\" is not a list"};
    for (const nlohmann::json& entry : *towers)
    {
        SSavedTower tower;
        if (ReadSavedTower(entry, factory, tower))
            match.towers.push_back(std::move(tower));
    }
    return match;
}

// The file's document; a file that is missing or damaged fails with what is wrong with it.
nlohmann::json ReadSaveDocument(CProfileFileStore* store)
{
    std::string bytes;
    if (store == nullptr)
        throw SSaveFault{"there is no file access"};
    if (!store->Exists(CGameProfile::kSaveFileName))
        throw SSaveFault{"the file is missing"};
    if (!store->Read(CGameProfile::kSaveFileName, bytes))
        throw SSaveFault{"the file could not be read"};
    std::string text;
    switch (LocalDataFormat::Unwrap(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text))
    {
    case LocalDataFormat::Unwrap_Valid:
        break;
    case LocalDataFormat::Unwrap_BadChecksum:
        throw SSaveFault{"the file does not match its checksum"};
    default:
        // Plain JSON text is read as well.
        text = std::move(bytes);
        break;
    }
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded())
        throw SSaveFault{"the file is not JSON text"};
    if (!document.is_object())
        throw SSaveFault{"the file does not hold an object"};
    return document;
}

CJSONOrderedValue SavePointValue(const CVec2& point)
{
    CJSONOrderedValue value = CJSONOrderedValue::MakeArray();
    value.Append("", CJSONOrderedValue::FromReal(point.x));
    value.Append("", CJSONOrderedValue::FromReal(point.y));
    return value;
}

// The members of one aircraft of the tower, by its type.
void AppendSavedAircraft(CJSONOrderedValue& entry, const CAircraft& aircraft, const std::string& typeName)
{
    if (typeName == kSaveAcePlane)
    {
        entry.Append("AceFlightPath", CJSONOrderedValue::FromInt64(aircraft.m_FlightPathIndex));
        entry.Append("AceFlightPathDistanceTravelled", CJSONOrderedValue::FromReal(aircraft.m_PathDistance));
        return;
    }
    if (typeName != kSaveHeli)
        return;
    entry.Append("HeliPosition", SavePointValue(aircraft.GetXY()));
    entry.Append("HeliFlightMode", CJSONOrderedValue::FromUInt64(aircraft.m_FlightMode));
    if (aircraft.m_FlightMode == CAircraft::eFlightMode_Patrol)
    {
        entry.Append("HeliPatrolPointA", SavePointValue(aircraft.m_PatrolPointA));
        entry.Append("HeliPatrolPointB", SavePointValue(aircraft.m_PatrolPointB));
        entry.Append("HeliTargetPatrolState",
                     CJSONOrderedValue::FromUInt64(static_cast<uint64_t>(std::max(0, aircraft.m_PatrolIndex))));
    }
    else
    {
        entry.Append("HeliTargetPosition", SavePointValue(aircraft.m_MovementTarget));
    }
}

// The saved state of every aircraft of the tower, by its type.
void RestoreSavedAircraft(CBaseTower& tower, const SSavedTower& saved, CTowerFactory& factory)
{
    for (CAircraft* aircraft : tower.m_Aircraft)
    {
        const std::string typeName = factory.FlagToString(CTowerFactory::eCategory_TowerType, aircraft->m_TowerType);
        if (typeName == kSaveAcePlane)
        {
            aircraft->SwitchToPath(saved.aceFlightPath, true);
            aircraft->m_PathDistance = saved.aceDistance;
            aircraft->UpdateMotion(0.0f);
        }
        else if (typeName == kSaveHeli && saved.heliFlightMode)
        {
            aircraft->SetFlightMode(*saved.heliFlightMode, true);
            if (saved.heliPosition)
                aircraft->SetXY(*saved.heliPosition);
            if (saved.heliTarget)
                aircraft->SetMovementTarget(*saved.heliTarget, false);
            if (saved.heliPatrolA && saved.heliPatrolB && saved.heliPatrolState)
            {
                aircraft->m_PatrolPointA = *saved.heliPatrolA;
                aircraft->m_PatrolPointB = *saved.heliPatrolB;
                aircraft->m_PatrolIndex = *saved.heliPatrolState;
            }
        }
    }
}
} // namespace

bool CGameProfile::Save() const
{
    CGameSystemPointers* pointers = m_pGamePointers;
    CTowerFactory* factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;

    CJSONOrderedValue document = CJSONOrderedValue::MakeObject();
    CJSONOrderedValue& misc = document.Append("Misc", CJSONOrderedValue::MakeObject());
    misc.Append("TimePlayed", CJSONOrderedValue::FromReal(m_TimePlayed));
    CJSONOrderedValue& version = misc.Append("Version", CJSONOrderedValue::MakeObject());
    version.Append("Major", CJSONOrderedValue::FromInt64(m_VersionMajor));
    version.Append("Minor", CJSONOrderedValue::FromInt64(m_VersionMinor));
    version.Append("Revision", CJSONOrderedValue::FromInt64(m_VersionRevision));

    // Before a match starts the mode and difficulty are none of the named ones: "None" reads
    // back as none.
    CJSONOrderedValue& level = document.Append("Level", CJSONOrderedValue::MakeObject());
    level.Append("MissionId", CJSONOrderedValue::FromString(m_MissionId));
    level.Append("Level", CJSONOrderedValue::FromString(m_Level));
    level.Append("Mode",
                 CJSONOrderedValue::FromString(m_GameMode >= GM_Assault && m_GameMode < GM_None ? ToString(m_GameMode)
                                                                                                : std::string("None")));
    level.Append("Difficulty", CJSONOrderedValue::FromString(m_Difficulty >= GD_Easy && m_Difficulty < GD_None
                                                                 ? ToString(m_Difficulty)
                                                                 : std::string("None")));
    level.Append("GameType", CJSONOrderedValue::FromString(
                                 kSaveGameTypeNames[static_cast<size_t>(std::clamp<int>(m_GameType, 0, 2))]));

    CJSONOrderedValue& player = document.Append("Player", CJSONOrderedValue::MakeObject());
    player.Append("Health", CJSONOrderedValue::FromInt64(m_Health));
    player.Append("Money", CJSONOrderedValue::FromReal(m_Money));
    player.Append("CurrentRound", CJSONOrderedValue::FromInt64(m_CurrentRound));
    CJSONOrderedValue& inventory = player.Append("Inventory", CJSONOrderedValue::MakeArray());
    for (const auto& [type, count] : m_InventoryTowers)
    {
        if (count == 0 || factory == nullptr)
            continue;
        CJSONOrderedValue& entry = inventory.Append("", CJSONOrderedValue::MakeObject());
        entry.Append("Type",
                     CJSONOrderedValue::FromString(factory->FlagToString(CTowerFactory::eCategory_TowerType, type)));
        entry.Append("Amount", CJSONOrderedValue::FromUInt64(count));
    }

    CJSONOrderedValue& towers = player.Append("Towers", CJSONOrderedValue::MakeArray());
    const CTowerManager* manager = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (manager != nullptr && factory != nullptr)
    {
        for (const CBaseTower* tower : manager->GetTowers())
        {
            if (tower == nullptr || tower->m_bMarkedForRemoval)
                continue;
            const std::string typeName = factory->FlagToString(CTowerFactory::eCategory_TowerType, tower->m_TowerType);
            CJSONOrderedValue& entry = towers.Append("", CJSONOrderedValue::MakeObject());
            entry.Append("Type", CJSONOrderedValue::FromString(typeName));
            entry.Append("Position", SavePointValue(tower->GetXY()));
            entry.Append("PopCount", CJSONOrderedValue::FromUInt64(tower->GetPopCount()));
            entry.Append("Target", CJSONOrderedValue::FromUInt64(tower->m_TargetMode));
            entry.Append("UpgradePathA", CJSONOrderedValue::FromUInt64(tower->m_UpgradeLevels[0]));
            entry.Append("UpgradePathB", CJSONOrderedValue::FromUInt64(tower->m_UpgradeLevels[1]));
            entry.Append("MoneySpent", CJSONOrderedValue::FromUInt64(tower->m_TotalSpend));
            if (tower->m_TargetMode == kSaveManualActive || tower->m_TargetMode == kSaveManualPassive)
                entry.Append("TargetPosition", SavePointValue(tower->m_ManualTargetPosition));
            for (const CAircraft* aircraft : tower->m_Aircraft)
                AppendSavedAircraft(entry, *aircraft,
                                    factory->FlagToString(CTowerFactory::eCategory_TowerType, aircraft->m_TowerType));
            if (typeName == kSaveTempleTower && tower->m_UpgradeLevels[0] == 4)
            {
                CJSONOrderedValue& slots = entry.Append("EnabledWeaponSlots", CJSONOrderedValue::MakeArray());
                for (const auto& slot : tower->m_WeaponSlots)
                    slots.Append("", CJSONOrderedValue::FromBool(slot && slot->m_bEnabled));
                const CWeaponSlot* bonusSlot = tower->m_WeaponSlots.size() > kSaveTempleBonusSlot
                                                   ? tower->m_WeaponSlots[kSaveTempleBonusSlot].get()
                                                   : nullptr;
                if (bonusSlot != nullptr && bonusSlot->m_bEnabled && bonusSlot->GetWeapon() != nullptr)
                    entry.Append("TempleBonusDamage",
                                 CJSONOrderedValue::FromUInt64(bonusSlot->GetWeapon()->m_FireCountBonus));
            }
            if (typeName == kSaveBankTower)
            {
                for (const auto& slot : tower->m_WeaponSlots)
                {
                    const CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
                    if (weapon != nullptr && weapon->m_Type == kSaveBankWeaponType)
                    {
                        entry.Append("BankedMoney", CJSONOrderedValue::FromUInt64(weapon->m_BankedMoney));
                        break;
                    }
                }
            }
            CJSONOrderedValue cooldowns = CJSONOrderedValue::MakeArray();
            for (size_t i = 0; i < tower->m_WeaponSlots.size(); ++i)
            {
                const CWeapon* weapon = tower->m_WeaponSlots[i] ? tower->m_WeaponSlots[i]->GetWeapon() : nullptr;
                if (weapon == nullptr || !weapon->m_bManuallyFired)
                    continue;
                double left = 0.0;
                if (weapon->m_State == CWeapon::eState_Cooldown)
                    left = tower->m_ModifierStack.CalculateAbilityCooldown(weapon->m_CooldownTime) - weapon->m_Timer;
                CJSONOrderedValue& pair = cooldowns.Append("", CJSONOrderedValue::MakeArray());
                pair.Append("", CJSONOrderedValue::FromInt64(static_cast<int64_t>(i)));
                pair.Append("", CJSONOrderedValue::FromReal(std::max(0.0, left)));
            }
            if (cooldowns.Size() != 0)
                entry.Append("WeaponCooldowns", std::move(cooldowns));
        }
    }

    // What the reader would refuse is never written: it would lose the match at the next load.
    const std::string text = document.ToCompactString();
    try
    {
        const nlohmann::json written = nlohmann::json::parse(text);
        ReadSavedMatch(written, true, factory);
    }
    catch (const SSaveFault& fault)
    {
        LOG_ERROR("Game.save not written: %s", fault.what.c_str());
        return false;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Game.save not written: %s", error.what());
        return false;
    }

    std::shared_ptr<CProfileFileStore> store = GetFileStore();
    if (!store)
    {
        LOG_ERROR("Game.save could not be written: no file access");
        return false;
    }
    const SFileIOResult result = store->WriteReplacing(kSaveFileName, LocalDataFormat::Wrap(text), true);
    if (!result.Succeeded())
    {
        LOG_ERROR("Game.save could not be written: %s", result.message.c_str());
        return false;
    }
    return true;
}

std::shared_ptr<CProfileFileStore> CGameProfile::GetFileStore() const
{
    if (m_pFileStore)
        return m_pFileStore;
    CBaseFileIO* fileIO = m_pGamePointers != nullptr ? m_pGamePointers->m_pFileIO : nullptr;
    if (fileIO == nullptr)
        return nullptr;
    return std::make_shared<CProfileFileStore>(fileIO, eFileLocation_Documents);
}

bool CGameProfile::Load(bool withTowers)
{
    CGameSystemPointers* pointers = m_pGamePointers;
    CTowerFactory* factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;

    // The document, checked whole before anything changes.
    SSavedMatch match;
    try
    {
        match = ReadSavedMatch(ReadSaveDocument(GetFileStore().get()), withTowers, factory);
    }
    catch (const SSaveFault& fault)
    {
        LOG_ERROR("GameProfile Loading error: Game.save restores nothing: %s", fault.what.c_str());
        return false;
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("GameProfile Loading error: %s", error.what());
        return false;
    }

    // The match, lives, money, round and inventory.
    m_bGameOver = false;
    m_IncomeChangeUseTimes.clear();
    m_TimePlayed = match.timePlayed;
    if (match.version[0])
        m_VersionMajor = *match.version[0];
    if (match.version[1])
        m_VersionMinor = *match.version[1];
    if (match.version[2])
        m_VersionRevision = *match.version[2];
    m_MissionId = match.missionId;
    m_Level = match.level;
    m_GameMode = match.mode;
    m_Difficulty = match.difficulty;
    m_GameType = match.type;
    m_Health = match.health;
    m_Money = match.money;
    m_CurrentRound = match.round;
    for (const auto& [type, count] : match.inventory)
        m_InventoryTowers.emplace(type, count);

    if (!withTowers)
        return true;
    CTowerManager* manager = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    if (manager == nullptr || factory == nullptr)
    {
        LOG_ERROR("GameProfile Loading error: the side has no towers to restore into");
        return false;
    }

    // Each tower.
    for (const SSavedTower& saved : match.towers)
    {
        CBaseTower* tower = factory->Construct(saved.typeName + ".tower");
        if (tower == nullptr)
        {
            LOG_ERROR("Game.save: the tower \"%s\" could not be built", saved.typeName.c_str());
            continue;
        }
        STowerInfo* info = factory->GetTowerInfo(saved.type);
        tower->SetGameSystemPointers(pointers);
        tower->SetXY(saved.position);
        tower->SetTargetMode(saved.target, true);
        tower->SetPopCount(saved.popCount);
        tower->SetRangeIndicatorColour(kSaveRangeColour);
        tower->m_TotalSpend = saved.moneySpent;

        if ((saved.target == kSaveManualActive || saved.target == kSaveManualPassive) && saved.targetPosition)
            tower->SetManualTargetPosition(*saved.targetPosition, false);

        // The levels, without charging for them again.
        if (saved.typeName == kSaveTempleTower && saved.levels[0] == 4)
            tower->m_bCanSacrifice = false;
        for (unsigned int path = 0; path < 2; ++path)
        {
            for (uint32_t level = 0; level < saved.levels[path]; ++level)
                manager->UpgradeTower(tower, path, false, true, true);
        }

        // A mode the tower does not offer becomes the first it does.
        const std::vector<uint32_t>& modes = !tower->m_AvailableTargetModes.empty() || info == nullptr
                                                 ? tower->m_AvailableTargetModes
                                                 : info->prototype->m_AvailableTargetModes;
        if (!modes.empty() && std::find(modes.begin(), modes.end(), saved.target) == modes.end())
            tower->SetTargetMode(modes.front(), false);

        manager->Add(tower);
        manager->ClearTowersBeingPlaced();
        manager->ClearSelected();
        manager->PlacedTower();

        // The temple's slots, and the fire count its sacrifice gave.
        if (saved.typeName == kSaveTempleTower && saved.levels[0] == 4)
        {
            for (size_t i = 0; saved.enabledSlots && i < saved.enabledSlots->size() && i < tower->m_WeaponSlots.size();
                 ++i)
            {
                if (tower->m_WeaponSlots[i])
                    tower->m_WeaponSlots[i]->m_bEnabled = (*saved.enabledSlots)[i];
            }
            CWeaponSlot* bonusSlot = tower->m_WeaponSlots.size() > kSaveTempleBonusSlot
                                         ? tower->m_WeaponSlots[kSaveTempleBonusSlot].get()
                                         : nullptr;
            if (bonusSlot != nullptr && bonusSlot->m_bEnabled && bonusSlot->GetWeapon() != nullptr)
            {
                CTowerStatModifier bonus;
                bonus.m_FireCount = {1.0f, static_cast<float>(saved.templeBonus)};
                bonusSlot->GetWeapon()->AddFireCountModifier(1, bonus);
                bonusSlot->GetWeapon()->m_FireCountBonus = saved.templeBonus;
            }
        }

        // Aircraft: the side's aircraft manager takes the tower's, then each is put back.
        if (CAircraftManager* aircraft = pointers->m_pAircraftManager)
        {
            if (!tower->m_Aircraft.empty())
                aircraft->AddAllAircraftBeingPlaced();
            aircraft->ClearTowersBeingPlaced();
        }
        tower->SetupAircraft();
        RestoreSavedAircraft(*tower, saved, *factory);

        // The bank.
        if (saved.typeName == kSaveBankTower)
        {
            for (const auto& slot : tower->m_WeaponSlots)
            {
                CWeapon* weapon = slot ? slot->GetWeapon() : nullptr;
                if (weapon != nullptr && weapon->m_Type == kSaveBankWeaponType)
                    weapon->AddFunds(saved.bankedMoney);
            }
        }

        // Cooldowns: the weapon is the saved seconds from ready.
        for (const auto& [slotIndex, seconds] : saved.cooldowns)
        {
            if (slotIndex < 0 || static_cast<uint64_t>(slotIndex) >= tower->m_WeaponSlots.size())
            {
                LOG_ERROR("********** weapon cooldown slot (%lu) does not exists *********",
                          static_cast<unsigned long>(slotIndex));
                continue;
            }
            CWeapon* weapon = tower->m_WeaponSlots[static_cast<size_t>(slotIndex)]
                                  ? tower->m_WeaponSlots[static_cast<size_t>(slotIndex)]->GetWeapon()
                                  : nullptr;
            if (weapon == nullptr)
                continue;
            const float cooldown = weapon->m_bManuallyFired
                                       ? tower->m_ModifierStack.CalculateAbilityCooldown(weapon->m_CooldownTime)
                                       : tower->m_ModifierStack.CalculateCooldown(weapon->m_CooldownTime);
            weapon->EnterCooldown();
            weapon->m_Timer = cooldown - static_cast<float>(std::min<double>(seconds, cooldown));
        }
    }
    return true;
}
