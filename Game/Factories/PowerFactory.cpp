#include "Game/Factories/PowerFactory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <memory>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Events/PowerPlayedEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Utilities/LehmerRandom.h"

template class CBaseFactory<SPowerInfo, SPowerInstance>;

namespace
{
const std::string kPowerTypeNames[] = {
    "TestPower", "OrbitalStrike", "ChainLightning", "Bounty", "Tax", "Purge", "RazeviChill", "Kidnap", "CleansingBomb",
    "Juggerlanche",
    // Track powers.
    "TrackPower_RedHotSpikes", "TrackPower_BetterBundles", "TrackPower_EvenBetterBundles", "TrackPower_BestBundles",
    "TrackPower_SpikeStorm", "TrackPower_RazeviGlue", "TrackPower_LotsOfGlue", "TrackPower_RazeviAcid",
    "TrackPower_GlueStorm", "TrackPower_ExplodingMegaPineapples", "TrackPower_LightningBolts",
    "TrackPower_Juggerlanche", "TrackPower_Shield",
    // Quib powers.
    "QuibPower_MegaBoost", "QuibPower_Boost", "QuibPower_CrowdedQuibs", "QuibPower_JamPacked", "QuibPower_UpgradeQuibs",
    "QuibPower_CamoRegrowEfficiency", "QuibPower_ImprovedBoost", "QuibPower_QuickShot", "QuibPower_LongBoost",
    "QuibPower_SuperBoost", "QuibPower_DivuBoost", "QuibPower_BeefyMoabs", "QuibPower_TurboMoabs",
    "QuibPower_EmpoweredMoabs",
    // Tower powers.
    "TowerPower_MegaBoost", "TowerPower_Boost", "TowerPower_RangeBoost", "TowerPower_CamoShred", "TowerPower_PopBoost",
    "TowerPower_DamageBoost", "TowerPower_ImprovedBoost", "TowerPower_LongBoost", "TowerPower_IntenseBoost",
    "TowerPower_Empowered", "TowerPower_BigQuibBeatdown", "TowerPower_BigQuibBuster", "TowerPower_BigQuibSlow",
    "TowerPower_Snipe",
    // Sabotage powers.
    "SabotagePower_Slow", "SabotagePower_LongSlow", "SabotagePower_ExtraSlow", "SabotagePower_TowerBlindness",
    "SabotagePower_Cripple", "SabotagePower_SellFreeze", "SabotagePower_EcoNerf", "SabotagePower_EcoChoke",
    "SabotagePower_PriceGouge", "SabotagePower_DeactivatedAbilities", "SabotagePower_KnockOut",
    "SabotagePower_TeamTowerStun", "SabotagePower_PowerLock",
    // Economy powers.
    "EconomyPower_EcoBoost", "EconomyPower_SaltedWounds", "EconomyPower_CashInjection", "EconomyPower_RubberToGold",
    "EconomyPower_BudgetQuibs", "EconomyPower_CopyEco", "EconomyPower_ImprovedEcoBoost", "EconomyPower_EcoAmplifier",
    "EconomyPower_SuperEcoBoost", "EconomyPower_BetterSoil", "EconomyPower_FertileSoil",
    "EconomyPower_GeneticallyEnhancedCrops", "EconomyPower_DualEcoBoost",
    // The empty loadout slot.
    "BLANK"};
static_assert(std::size(kPowerTypeNames) == kPowerTypeCount);

// Display names that are not the type name's words.
struct SDisplayNameException
{
    ePowerType type;
    const char* name;
};
constexpr SDisplayNameException kDisplayNameExceptions[] = {
    {23, "Quib Mega Boost"},  {24, "Quib Boost"},          {29, "Improved Quib Boost"}, {31, "Long Quib Boost"},
    {32, "Super Quib Boost"}, {37, "Tower Mega Boost"},    {38, "Tower Boost"},         {43, "Improved Towers Boost"},
    {44, "Long Tower Boost"}, {45, "Intense Tower Boost"}, {46, "Empowered Towers"},    {50, "Quib Snipe"},
    {67, "Rubber to Gold"},   {kPowerType_Blank, ""}};

const std::string kTargetingSideNames[] = {"Invalid", "Self", "Opponent"};
const std::string kPlacementModeNames[] = {"Card", "InstantUse", "Tower", "TargetTower"};
const std::string kCategoryNames[] = {"Unknown", "Card", "Track", "Tower", "Quib", "Sabotage", "Economy"};
const std::string kCategoryDisplayNames[] = {"Unknown",    "Power Card",     "Track Power", "Tower Power",
                                             "Quib Power", "Sabotage Power", "Eco Power"};
const std::string kCategoryIcons[] = {"",
                                      "",
                                      "powers_red_hot_spikes",
                                      "powers_tower_boost",
                                      "powers_quib_boost",
                                      "sabotage_power_image",
                                      "eco_power_image_%s"};
const std::string kCategoryImages[] = {"",
                                       "",
                                       "track_power_image",
                                       "tower_power_image",
                                       "quibs_power_image",
                                       "sabotage_power_image",
                                       "eco_power_image_%s"};

// The words of the type name after its underscore, split before each capital.
std::string PowerDisplayNameFromTypeName(const std::string& typeName)
{
    const size_t underscore = typeName.find('_');
    const std::string words = underscore == std::string::npos ? typeName : typeName.substr(underscore + 1);
    std::string display;
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (i > 0 && std::isupper(static_cast<unsigned char>(words[i])) != 0)
            display += ' ';
        display += words[i];
    }
    return display;
}

std::array<std::string, kPowerTypeCount> BuildPowerDisplayNames()
{
    std::array<std::string, kPowerTypeCount> names;
    for (size_t type = 0; type < kPowerTypeCount; ++type)
        names[type] = PowerDisplayNameFromTypeName(kPowerTypeNames[type]);
    for (const SDisplayNameException& exception : kDisplayNameExceptions)
        names[exception.type] = exception.name;
    return names;
}

const std::string kPowerFileExtension = ".power";

// The power seed's generator: the minimal standard one.
constexpr uint32_t kPowerSeedModulus = 2147483647;

// Tower types (flags of the tower factory's type table) that carry powers in their own way.
constexpr uint64_t kPowerTowerType = uint64_t{1} << 32;
constexpr uint64_t kTowerPowerTowerType = uint64_t{1} << 35;
constexpr uint64_t kQuibPowerTowerType = uint64_t{1} << 36;

// Target modes of the tower factory's table that power firing tells apart.
constexpr uint32_t kPowerTargetFirst = 1;
constexpr uint32_t kPowerTargetLast = 2;
constexpr uint32_t kPowerTargetClose = 4;
constexpr uint32_t kPowerTargetStrong = 8;
constexpr uint32_t kPowerTargetManualActive = 64;
constexpr uint32_t kPowerTargetManualPassive = 128;
constexpr uint32_t kPowerTargetNone = 512;
} // namespace

SPowerInstance::SPowerInstance() = default;
SPowerInstance::~SPowerInstance() = default;

CPowerFactory::CPowerFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    static const std::array<std::string, kPowerTypeCount> displayNames = BuildPowerDisplayNames();
    m_Path = "Assets/JSON/PowerDefinitions/";
    LoadCategory(eCategory_PowerType, kPowerTypeNames, std::size(kPowerTypeNames), eIndexingMode_Enumeration);
    LoadCategory(eCategory_DisplayName, displayNames.data(), displayNames.size(), eIndexingMode_Enumeration);
    LoadCategory(eCategory_TargetingSide, kTargetingSideNames, std::size(kTargetingSideNames),
                 eIndexingMode_Enumeration);
    LoadCategory(eCategory_PlacementMode, kPlacementModeNames, std::size(kPlacementModeNames),
                 eIndexingMode_Enumeration);
    LoadCategory(eCategory_Category, kCategoryNames, std::size(kCategoryNames), eIndexingMode_Enumeration);
    LoadCategory(eCategory_CategoryDisplayName, kCategoryDisplayNames, std::size(kCategoryDisplayNames),
                 eIndexingMode_Enumeration);
    LoadCategory(eCategory_CategoryIcon, kCategoryIcons, std::size(kCategoryIcons), eIndexingMode_Enumeration);
    LoadCategory(eCategory_CategoryImage, kCategoryImages, std::size(kCategoryImages), eIndexingMode_Enumeration);
}

CPowerFactory::~CPowerFactory() = default;

SPowerInfo* CPowerFactory::Create(const JSONObject& object)
{
    auto* info = new SPowerInfo;
    CTowerFactory* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
    const auto reads = [&]
    {
        unsigned long long value = 0;
        m_Reader.Read(value, "TypeName", *this, eCategory_PowerType);
        info->TypeName = value;

        long long unlockCost = 0;
        if (m_Reader.ReadIfExists(unlockCost, "UnlockCost"))
            info->UnlockCost = unlockCost;

        // A required "TestPower" converts to 0 and is dropped with the unknown names.
        std::vector<std::string> required;
        if (m_Reader.ReadIfExists(required, "RequiresUnlocked"))
        {
            for (const std::string& name : required)
            {
                const ePowerType type = StringToFlag(eCategory_PowerType, name);
                if (type != 0)
                    info->RequiresUnlocked.push_back(type);
            }
        }

        value = 0;
        if (m_Reader.ReadIfExists(value, "Category", *this, eCategory_Category))
            info->Category = value;

        m_Reader.ReadIfExists(info->Description, "Description");
        m_Reader.Read(info->Icon, "Icon");
        m_Reader.ReadIfExists(info->HudIcon, "HudIcon");

        value = 0;
        m_Reader.Read(value, "TargetingSide", *this, eCategory_TargetingSide);
        info->TargetingSide = static_cast<uint32_t>(value);
        if (towers == nullptr)
        {
            LOG_ERROR("Power definition read without a tower factory: its target mode and tower type stay unread");
            throw JSON_PropertyException("TargetingMode", "has no tower factory to read it");
        }
        value = 0;
        m_Reader.Read(value, "TargetingMode", *towers, CTowerFactory::eCategory_TargetMode);
        info->TargetingMode = static_cast<uint32_t>(value);

        value = 0;
        if (m_Reader.ReadIfExists(value, "TowerType", *towers, CTowerFactory::eCategory_TowerType))
            info->TowerType = value;

        value = 0;
        if (m_Reader.ReadIfExists(value, "PlacementMode", *this, eCategory_PlacementMode))
            info->PlacementMode = static_cast<uint32_t>(value);

        std::vector<double> position;
        if (m_Reader.ReadIfExists(position, "PlacementPosition"))
        {
            if (position.size() == 2)
            {
                info->PlacementPosition = CVec2(static_cast<float>(position[0]), static_cast<float>(position[1]));
                info->HasPlacementPosition = true;
            }
            else
                BR_ASSERT(false, "Bad vec size in power data");
        }

        m_Reader.ReadIfExists(info->Weapon, "Weapon");
        int count = 0;
        if (m_Reader.ReadIfExists(count, "Count"))
            info->Count = count;
        m_Reader.ReadIfExists(info->MaxCooldown, "MaxCooldown");
        m_Reader.ReadIfExists(info->MinCooldown, "MinCooldown");
        m_Reader.ReadIfExists(info->HasInitialCooldown, "HasInitialCooldown");
    };
    // The definition keeps what was read before the key that failed.
    ReadDefinition(object, false, reads);
    return info;
}

SPowerInfo* CPowerFactory::GetPowerInfo(ePowerType type)
{
    return GetInfo(FlagToString(eCategory_PowerType, type) + kPowerFileExtension);
}

std::vector<SPowerInfo*> CPowerFactory::GetPowersOfCategory(uint64_t category)
{
    std::vector<std::pair<std::string, SPowerInfo*>> cached;
    GetCacheContents(cached);
    // The cache is a hash map: order by type, then file name, so both clients and every run agree.
    std::sort(cached.begin(), cached.end(),
              [](const auto& a, const auto& b)
              {
                  if (a.second->TypeName != b.second->TypeName)
                      return a.second->TypeName < b.second->TypeName;
                  return a.first < b.first;
              });
    std::vector<SPowerInfo*> powers;
    for (const auto& [name, info] : cached)
    {
        if (info->Category == category)
            powers.push_back(info);
    }
    return powers;
}

std::vector<std::string> CPowerFactory::GetPowerNames()
{
    std::vector<std::pair<std::string, SPowerInfo*>> cached;
    GetCacheContents(cached);
    std::vector<std::string> names;
    for (const auto& [name, info] : cached)
    {
        const bool hasExtension = name.size() >= kPowerFileExtension.size() &&
                                  name.compare(name.size() - kPowerFileExtension.size(), kPowerFileExtension.size(),
                                               kPowerFileExtension) == 0;
        names.push_back(hasExtension ? name.substr(0, name.size() - kPowerFileExtension.size()) : name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

CPowerFactory* CPowerFactory::Clone(CGameSystemPointers* pointers)
{
    auto* clone = new CPowerFactory(m_pFactoryData);
    clone->CopySettingsFrom(*this);
    if (pointers != nullptr)
        clone->SetGameSystemPointers(pointers);
    return clone;
}

SPowerInstance* CPowerFactory::Instantiate(SPowerInfo* info)
{
    // No definition, no instance.
    if (info == nullptr)
        return nullptr;

    // The power's tower type must be one the tower factory knows.
    CTowerFactory* towers = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pTowerFactory : nullptr;
    if (towers == nullptr)
    {
        LOG_ERROR("A power's weapon cannot be built without a tower factory");
        return nullptr;
    }
    const std::string towerTypeName = towers->FlagToString(CTowerFactory::eCategory_TowerType, info->TowerType);
    if (towerTypeName == "INVALID")
    {
        BR_ASSERT(false, ("Invalid tower type: " + std::to_string(info->TowerType)).c_str());
        return nullptr;
    }

    // A power without a weapon is an empty instance.
    auto instance = std::make_unique<SPowerInstance>();
    if (info->Weapon.empty())
        return instance.release();

    // The weapon below the tower type's folder.
    CWeaponFactory* weapons = m_pGameSystemPointers->m_pWeaponFactory;
    CWeapon* weapon = weapons != nullptr ? weapons->Construct(towerTypeName + "/" + info->Weapon) : nullptr;
    if (weapon == nullptr)
    {
        LOG_ERROR("The power weapon %s/%s does not exist", towerTypeName.c_str(), info->Weapon.c_str());
        return instance.release();
    }
    weapon->m_pGameSystemPointers = m_pGameSystemPointers;
    instance->weapon.reset(weapon);
    return instance.release();
}

CBaseTower* CPowerFactory::CreatePowerTowerInstance(const SPowerInfo* info, const CVec2& position,
                                                    CGameSystemPointers* side, uint32_t& seed)
{
    if (info == nullptr)
        return nullptr;

    // A bare tower, whose sequence starts at 1.
    auto* tower = new CBaseTower;

    // No seed given: one step of the tower's own sequence draws it.
    if (seed == 0)
    {
        seed = NextPowerSeed(tower->m_RandomSeed);
        tower->m_RandomSeed = seed;
    }

    // The tower's sequence continues from the seed, so both clients draw alike.
    const uint32_t state = seed % kPowerSeedModulus;
    tower->m_RandomSeed = state == 0 ? 1 : state;

    // Where it stands, what it is and how it aims.
    tower->SetXY(position.x, position.y);
    tower->m_TowerType = info->TowerType;
    tower->SetGameSystemPointers(side);
    tower->m_bCanTargetCamo = true;
    tower->SetTargetMode(info->TargetingMode, true);
    return tower;
}

uint32_t CPowerFactory::NextPowerSeed(uint32_t state)
{
    return LehmerRandom::NextSeed(state);
}

CQuib* CPowerFactory::ChoosePowerTarget(CBaseTower* tower, CWeapon* weapon, const CVec2& position,
                                        CGameSystemPointers* side)
{
    CQuibManager* quibs = side != nullptr ? side->m_pQuibManager : nullptr;
    if (quibs == nullptr)
        return nullptr;
    const float range = tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange);
    switch (tower->m_TargetMode)
    {
    case kPowerTargetFirst:
        return quibs->GetFirstQuib(position, range);
    case kPowerTargetLast:
        return quibs->GetLastQuib(position, range);
    case kPowerTargetClose:
        return quibs->GetClosestQuib(position, range);
    case kPowerTargetStrong:
        return quibs->GetStrongestQuib(position, range);
    default:
        BR_ASSERT(false, ("Unhandled targeting mode " + std::to_string(tower->m_TargetMode)).c_str());
        return nullptr;
    }
}

void CPowerFactory::FirePowerTasks(ePowerType power, CVec2 position, int firingSide, int targetSide, uint32_t seed,
                                   bool sendPlayedEvent)
{
    // The definition, and the target side as the in-game screen holds it.
    SPowerInfo* info = GetPowerInfo(power);
    IMatchSides* match = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pMatchSides : nullptr;
    CGameSystemPointers* target = match != nullptr ? match->GetSidePointers(targetSide) : nullptr;
    if (info == nullptr || target == nullptr || target->m_pTowerManager == nullptr)
    {
        LOG_ERROR("Power %llu not fired: side %d is not a side of a match in play",
                  static_cast<unsigned long long>(power), targetSide);
        return;
    }

    // The instance with its weapon; without one nothing can carry the power.
    std::unique_ptr<SPowerInstance> instance(Instantiate(info));
    if (!instance)
    {
        LOG_ERROR("Power %llu not fired: it has no instance", static_cast<unsigned long long>(power));
        return;
    }

    // A fixed place on the target side's board, measured from its own corner.
    if (info->HasPlacementPosition)
    {
        const CGame* game = match->GetSideGame(targetSide);
        const auto area =
            game != nullptr ? game->GetMapArea() : std::pair<std::pair<float, float>, std::pair<float, float>>{};
        if (targetSide == 0)
            position =
                CVec2(area.first.first + info->PlacementPosition.x, area.second.first + info->PlacementPosition.y);
        else
            position =
                CVec2(area.first.second - info->PlacementPosition.x, area.second.second - info->PlacementPosition.y);
    }

    // The tower that carries the power.
    CBaseTower* tower = nullptr;
    const bool bareTower = info->TowerType == kPowerTowerType;
    const bool definedTower = info->TowerType == kTowerPowerTowerType || info->TowerType == kQuibPowerTowerType ||
                              info->PlacementMode == ePowerPlacementMode_InstantUse ||
                              info->PlacementMode == ePowerPlacementMode_Tower;
    if (bareTower)
        tower = CreatePowerTowerInstance(info, position, target, seed);
    else if (definedTower)
        tower = CreateDefinedPowerTower(info, position, target, seed);
    else if (info->PlacementMode == ePowerPlacementMode_TargetTower)
        tower = CreatePowerTowerInstance(info, position, target, seed);
    else
        BR_ASSERT(false, "Unhandled case while firing power tasks!");
    if (tower == nullptr)
    {
        // Nothing carries the power: nothing fires and nothing is announced.
        LOG_ERROR("Power %llu not fired: no tower can carry it", static_cast<unsigned long long>(power));
        return;
    }

    // A hidden tower on the target side's board. Its spawn is not announced, so neither is its
    // removal: the opponent's client fires its own copy of the power.
    tower->m_bHidden = true;
    tower->m_bSendRemovalToOpponent = false;
    target->m_pTowerManager->Add(tower);

    // The weapon fires once, from the tower.
    if (CWeapon* weapon = instance->weapon.get())
    {
        weapon->m_pGameSystemPointers = target;
        weapon->SetUserTower(tower, false);
        const uint32_t ownMode = weapon->m_SelfTargetMode;
        const bool firesAtOnce =
            ownMode == kPowerTargetManualActive || ownMode == kPowerTargetManualPassive || ownMode == kPowerTargetNone;
        weapon->m_pTarget = firesAtOnce ? nullptr : ChoosePowerTarget(tower, weapon, position, target);
        weapon->Fire();
    }
    // Without one, the tower's own placement sequence.
    else
        tower->FirePlacementSequence(false);

    // The tower leaves at the tower manager's next pass.
    tower->m_bMarkedForRemoval = true;

    // Announced for the opponent.
    if (sendPlayedEvent)
        CEventManager::SendEvent(m_pGameSystemPointers->m_pEventManager,
                                 std::make_unique<CPowerPlayedEvent>(tower, power, seed, targetSide));

    // Shown on the in-game screen, whose bus is the local side's.
    CGameSystemPointers* screen = match->GetSidePointers(match->GetLocalSideIndex());
    CEventManager* screenEvents = screen != nullptr ? screen->m_pEventManager : m_pGameSystemPointers->m_pEventManager;
    CEventManager::SendEvent(screenEvents, std::make_unique<CPowerDisplayEvent>(power, targetSide, firingSide));

    // Kept while its weapon's tasks run.
    m_FiredPowers.push_back(std::move(instance));
    CleanUpFiredPowers();
}

CBaseTower* CPowerFactory::CreateDefinedPowerTower(const SPowerInfo* info, const CVec2& position,
                                                   CGameSystemPointers* side, uint32_t& seed)
{
    CTowerFactory* towers = side->m_pTowerFactory;
    STowerInfo* towerInfo = towers != nullptr ? towers->GetTowerInfo(info->TowerType) : nullptr;
    CBaseTower* tower = towerInfo != nullptr ? towers->Instantiate(towerInfo) : nullptr;
    if (tower == nullptr)
    {
        LOG_ERROR("The power tower of type %llu has no definition", static_cast<unsigned long long>(info->TowerType));
        return nullptr;
    }
    tower->SetGameSystemPointers(side);
    tower->SetXY(position.x, position.y);
    // Keeps the target mode of its own definition; a given seed leaves its sequence alone.
    if (seed == 0)
    {
        seed = NextPowerSeed(tower->m_RandomSeed);
        tower->m_RandomSeed = seed;
    }
    return tower;
}

void CPowerFactory::CleanUpFiredPowers()
{
    // An instance stays while its weapon has tasks running.
    const auto finished = [](const std::unique_ptr<SPowerInstance>& instance)
    { return !instance || !instance->weapon || instance->weapon->GetTasks().empty(); };
    m_FiredPowers.erase(std::remove_if(m_FiredPowers.begin(), m_FiredPowers.end(), finished), m_FiredPowers.end());
}
