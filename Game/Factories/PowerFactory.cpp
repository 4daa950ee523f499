#include "Game/Factories/PowerFactory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyException.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Weapons/Weapon.h"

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
    m_Reader.Unload();
    m_Reader.m_pObject = &object;
    try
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
    }
    catch (const JSON_PropertyException&)
    {
        // The definition keeps what was read before the key that failed.
    }
    m_Reader.Unload();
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

SPowerInstance* CPowerFactory::Instantiate(SPowerInfo* /*info*/)
{
    // Weapons are not built for powers yet.
    return new SPowerInstance;
}

CBaseTower* CPowerFactory::CreatePowerTowerInstance(const SPowerInfo* /*info*/, const CVec2& /*position*/,
                                                    CGameSystemPointers* /*side*/, uint32_t& /*seed*/)
{
    return nullptr;
}

void CPowerFactory::FirePowerTasks(ePowerType /*power*/, CVec2 /*position*/, int /*firingSide*/, int /*targetSide*/,
                                   uint32_t /*seed*/, bool /*sendPlayedEvent*/)
{
}

void CPowerFactory::CleanUpFiredPowers()
{
    m_FiredPowers.clear();
}
