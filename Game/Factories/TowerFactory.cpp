#include "Game/Factories/TowerFactory.h"

#include <algorithm>
#include <bit>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Utilities/JSON/JSONNumbers.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/UpgradeFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Towers/Aircraft.h"
#include "Game/Objects/Weapons/TowerStatModifier.h"
#include "Game/Objects/Weapons/TowerTargetingFilter.h"
#include "Game/Utilities/DefinitionNumbers.h"

template class CBaseFactory<STowerInfo, CBaseTower>;

namespace
{
const char* const kTowerSpriteFolder = "Assets/JSON/TowerSprites/";
const char* const kSpriteUpgradeFolder = "Assets/JSON/TowerSpriteUpgradeDefinitions/";
constexpr unsigned int kSpriteNameCount = 30;
// Weapon slot numbers a "Weapons" patch may name.
constexpr unsigned int kPatchWeaponSlots = 35;
constexpr uint32_t kTargetModeNone = 512;
constexpr uint32_t kTargetModeSubmerged = 1024;
constexpr uint32_t kFlightModeFollowPath = 1;
constexpr uint32_t kFlightModePatrol = 2;
constexpr uint32_t kFlightModeFollowPlayer = 4;
constexpr uint32_t kFlightModeLockInPlace = 8;
constexpr uint32_t kFlightModePursuit = 32;
// The ordinary target modes a tower offers together: First, Last, Close and Strong.
constexpr uint32_t kOrdinaryTargetModes[] = {1, 2, 4, 8};

const std::string kTowerTypeNames[] = {"TestTower",
                                       "RodoDiridi",
                                       "TackTower",
                                       "SniperRazevi",
                                       "BoomerangThrower",
                                       "ZizivRazevi",
                                       "BombTower",
                                       "IceTower",
                                       "GlueGunner",
                                       "RazeviBuccaneer",
                                       "RazeviAce",
                                       "RerirAruved",
                                       "RazeviApprentice",
                                       "RazeviVillage",
                                       "ZiriroRive",
                                       "MortarTower",
                                       "RozoroduDor",
                                       "SpikeFactory",
                                       "DazeZiraz",
                                       "RazeviEngineer",
                                       "Quibchipper",
                                       "RazeviSub",
                                       "CobraRazevi",
                                       "ZizaVurori",
                                       "ExplodingPineapple",
                                       "AcePlane",
                                       "AircraftCarrier",
                                       "PhoenixPlane",
                                       "SupplyDropPlane",
                                       "DazeZirazAircraft",
                                       "RazeviEngineerSentry",
                                       "RazeviEngineerSentryTier4",
                                       "Power",
                                       "RazeviFarmer",
                                       "DodaRerozo",
                                       "TowerPower",
                                       "QuibPower",
                                       "TrackPower_RedHotSpikes",
                                       "TrackPower_BetterBundles",
                                       "TrackPower_EvenBetterBundles",
                                       "TrackPower_BestBundles",
                                       "TrackPower_SpikeStorm",
                                       "TrackPower_RazeviGlue",
                                       "TrackPower_LotsOfGlue",
                                       "TrackPower_RazeviAcid",
                                       "TrackPower_GlueStorm",
                                       "TrackPower_ExplodingMegaPineapples",
                                       "TrackPower_LightningBolts",
                                       "TrackPower_Juggerlanche",
                                       "TrackPower_Shield",
                                       "SabotagePower",
                                       "EconomyPower",
                                       "MarketTower",
                                       "FarmTower",
                                       "SaboteurTower"};
const std::string kTowerDisplayNames[] = {"Test Tower",
                                          "Dart Razevi",
                                          "Tack Shooter",
                                          "Sniper Razevi",
                                          "Boomerang Thrower",
                                          "Ziziv Razevi",
                                          "Bomb Tower",
                                          "Ice Tower",
                                          "Glue Gunner",
                                          "Razevi Buccaneer",
                                          "Razevi Ace",
                                          "Super Razevi",
                                          "Razevi Apprentice",
                                          "Razevi Village",
                                          "Dozeze Zeve",
                                          "Mortar Tower",
                                          "Dartling Gun",
                                          "Spike Factory",
                                          "Heli Pilot",
                                          "Razevi Engineer",
                                          "Quibchipper",
                                          "Razevi Sub",
                                          "COBRA",
                                          "Road Spikes",
                                          "Exploding Pineapple",
                                          "Ace Plane",
                                          "Aircraft Carrier",
                                          "Phoenix Plane",
                                          "Supply Drop Plane",
                                          "Heli Pilot Aircraft",
                                          "Sentry",
                                          "Sentry",
                                          "Power",
                                          "Razevi Farmer",
                                          "Robo Farmer",
                                          "Tower Power",
                                          "Quib Power",
                                          "Track Power Red Hot Spikes",
                                          "Track Power Better Bundles",
                                          "Track Power Even Better  Bundles",
                                          "Track Power Best Bundles",
                                          "Track Power Spike Storm",
                                          "Track Power Razevi Glue",
                                          "Track Power Lots Of Glue",
                                          "Track Power Razevi Acid",
                                          "Track Power Glue Storm",
                                          "Track Power Exploding Mega Pineapples",
                                          "Track Power Lightning Bolts",
                                          "Track Power Juggerlanche",
                                          "Track Power Shield",
                                          "Sabotage Power",
                                          "Economy Power",
                                          "Market Tower",
                                          "Farm",
                                          "Saboteur"};
static_assert(std::size(kTowerTypeNames) == 55 && std::size(kTowerDisplayNames) == 55);
const std::string kTargetModeNames[] = {"First",        "Last",          "Close", "Strong", "AnyInRange", "Any",
                                        "ManualActive", "ManualPassive", "Arc",   "None",   "Submerged"};
const std::string kTypeCategoryNames[] = {"Type"};
const std::string kFlightModeNames[] = {"FollowPath",  "Patrol",        "FollowPlayer",
                                        "LockInPlace", "RedeployTower", "Pursuit"};

bool IsOrdinaryTargetMode(uint32_t mode)
{
    return std::find(std::begin(kOrdinaryTargetModes), std::end(kOrdinaryTargetModes), mode) !=
           std::end(kOrdinaryTargetModes);
}

// A list of whole numbers, or the reader's type error.
std::vector<int> WholeNumbers(const JSONValue& value, const std::string& key)
{
    if (!value.is_array())
        throw JSON_IncompatibleTypeException(key, "array");
    std::vector<int> numbers;
    for (const JSONValue& element : value)
    {
        if (!element.is_number_integer())
            throw JSON_IncompatibleTypeException(key, "int");
        numbers.push_back(static_cast<int>(element.get<long long>()));
    }
    return numbers;
}

// Element conversion for the two-path lists.
void ConvertElement(const JSONValue& element, std::string& out, const std::string& key)
{
    if (!element.is_string())
        throw JSON_IncompatibleTypeException(key, "string");
    out = element.get<std::string>();
}
void ConvertElement(const JSONValue& element, int& out, const std::string& key)
{
    if (!element.is_number_integer())
        throw JSON_IncompatibleTypeException(key, "int");
    out = static_cast<int>(element.get<long long>());
}

// Copies what every instance takes from the prototype, as plain values and lists.
void CopyPrototypeSettings(const CBaseTower& from, CBaseTower& to)
{
    to.m_bFireWeaponAndDestroy = from.m_bFireWeaponAndDestroy;
    to.m_bIsAircraft = from.m_bIsAircraft;
    to.m_TowerType = from.m_TowerType;
    to.m_bCanTargetCamo = from.m_bCanTargetCamo;
    to.m_bRotatesToTarget = from.m_bRotatesToTarget;
    to.m_Duration = from.m_Duration;
    to.m_DestroyAfterPops = from.m_DestroyAfterPops;
    to.m_bCanBePlacedInWater = from.m_bCanBePlacedInWater;
    to.m_bCanBePlacedOnLand = from.m_bCanBePlacedOnLand;
    to.m_bCanBePlacedOnPath = from.m_bCanBePlacedOnPath;
    to.m_bCanBePlacedAnywhere = from.m_bCanBePlacedAnywhere;
    to.m_bCanBeOverlapped = from.m_bCanBeOverlapped;
    to.m_bCanBePlacedMultipleTimes = from.m_bCanBePlacedMultipleTimes;
    to.m_bUseRadiusPlacement = from.m_bUseRadiusPlacement;
    to.m_PlacementRadius = from.m_PlacementRadius;
    to.m_PlacementW = from.m_PlacementW;
    to.m_PlacementH = from.m_PlacementH;
    to.m_bTargetIsWeaponOrigin = from.m_bTargetIsWeaponOrigin;
    to.m_bFiresWeaponsInSequence = from.m_bFiresWeaponsInSequence;
    to.m_FiringSequences = from.m_FiringSequences;
    to.m_FiringSequenceCounters = from.m_FiringSequenceCounters;
    to.m_PlacementFiringSequence = from.m_PlacementFiringSequence;
    to.m_SlotsToFireOnDestroyAfterPops = from.m_SlotsToFireOnDestroyAfterPops;
    to.m_bUseDefaultRangeCircle = from.m_bUseDefaultRangeCircle;
    to.m_DefaultRangeSize = from.m_DefaultRangeSize;
    to.m_bSkipFirstFrameWhenFiring = from.m_bSkipFirstFrameWhenFiring;
    to.m_bDontResetAnimation = from.m_bDontResetAnimation;
    to.m_AnimationWeaponSlotIndex = from.m_AnimationWeaponSlotIndex;
    to.m_bDrawWeaponsOnTop = from.m_bDrawWeaponsOnTop;
    to.m_bConfirmLevel4FirstUpgrade = from.m_bConfirmLevel4FirstUpgrade;
    to.m_SlotsToFireOnQuibEscape = from.m_SlotsToFireOnQuibEscape;
    to.m_SlotsToFireEveryNShots = from.m_SlotsToFireEveryNShots;
    to.m_NumberOfShotsToFire = from.m_NumberOfShotsToFire;
    to.m_bPlayAllAnimationsOnFire = from.m_bPlayAllAnimationsOnFire;
    to.m_ModifierStack = from.m_ModifierStack;
    to.m_bIsAgent = from.m_bIsAgent;
    to.m_TargetMode = from.m_TargetMode;
    to.m_bCanSpotForTowers = from.m_bCanSpotForTowers;
    to.m_bCanUpgradeInMenu = from.m_bCanUpgradeInMenu;
    to.m_bCanSwitchHand = from.m_bCanSwitchHand;
}

// A plain reader over one object, for reads nested inside another read.
JSON_PropertyReader ReaderOver(const JSONObject* object, const JSONObject* adjustment)
{
    JSON_PropertyReader reader;
    reader.m_pObject = object;
    reader.m_pAdjustmentObject = adjustment;
    return reader;
}

const JSONObject* ObjectUnder(const JSONObject& parent, const char* key)
{
    const auto found = parent.find(key);
    if (found == parent.end() || !found->second.is_object())
        return nullptr;
    return &found->second.get_ref<const JSONObject&>();
}
} // namespace

// --- STowerInfo ---

STowerInfo::STowerInfo() = default;

STowerInfo::~STowerInfo() = default;

size_t STowerInfo::GetTierCount() const
{
    return std::max(upgradeNames[0].size(), upgradeNames[1].size());
}

// --- The background build's private world ---

// What the cache build works with instead of the game's own: a copy of the pointer bag with a
// profile that may not be saved, an event manager nobody may subscribe to, an aircraft manager
// whose aircraft the build deletes itself, and factories of its own over the shared definitions.
struct CTowerFactory::SCacheBuild
{
    std::unique_ptr<CGameSystemPointers> pointers;
    std::unique_ptr<CPlayerProfileV1> profile;
    std::unique_ptr<CEventManager> events;
    std::unique_ptr<CAircraftManager> aircraft;
    std::unique_ptr<CUpgradeFactory> upgrades;
    std::unique_ptr<CWeaponFactory> weapons;
    std::unique_ptr<CTowerFactory> towers;

    // The bag only lends what it holds here: it must not delete the build's objects or the game's.
    ~SCacheBuild()
    {
        if (pointers)
            pointers->Nullify();
    }
};

// --- Set-up ---

CTowerFactory::CTowerFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/TowerDefinitions/";
    LoadCategory(eCategory_TowerType, kTowerTypeNames, std::size(kTowerTypeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_DisplayName, kTowerDisplayNames, std::size(kTowerDisplayNames), eIndexingMode_Flag);
    LoadCategory(eCategory_TargetMode, kTargetModeNames, std::size(kTargetModeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_Type, kTypeCategoryNames, std::size(kTypeCategoryNames), eIndexingMode_Flag);
    LoadCategory(eCategory_FlightMode, kFlightModeNames, std::size(kFlightModeNames), eIndexingMode_Flag);
}

CTowerFactory::~CTowerFactory()
{
    StopCacheThread();
}

CTowerFactory* CTowerFactory::Clone(CGameSystemPointers* pointers)
{
    // A side of a match is about to be built: the background build must be over by then.
    WaitForCacheBuild();

    // Over the same definitions.
    auto* clone = new CTowerFactory(m_pFactoryData);

    // The profile of the source's bag must be one that may be saved.
    const CPlayerProfileV1* profile =
        m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr && !profile->CanSave)
        BR_ASSERT(false, "Trying to clone with bad profile");

    // The source's settings, then the given bag.
    clone->CopySettingsFrom(*this);
    if (pointers != nullptr)
        clone->SetGameSystemPointers(pointers);
    return clone;
}

STowerInfo* CTowerFactory::GetTowerInfo(unsigned long long type)
{
    const std::string name = FlagToString(eCategory_TowerType, type) + ".tower";
    // Walks over every type bit ask for types the game has no file for: those are unknown, not
    // a failed read. Remembered as absent, so the file is looked for once.
    CBaseFileIO* files = m_JSON.m_pFileIO;
    if (!IsCached(name) && (files == nullptr || !files->FileExists(m_Path + name, files->m_assetPolicy)))
    {
        AddToCache(name, Create(JSONObject()));
        return nullptr;
    }
    STowerInfo* info = GetInfo(name);
    if (info == nullptr || info->absent)
        return nullptr;
    return info;
}

// --- Reading a definition ---

template <typename E>
bool CTowerFactory::ReadPathLists(const std::string& key, std::vector<E> (&lists)[2], bool required)
{
    JSONArray paths;
    if (required)
        m_Reader.Read(paths, key);
    else if (!m_Reader.ReadIfExists(paths, key))
        return false;

    std::vector<E> converted[2];
    try
    {
        if (paths.size() < 2)
            throw JSON_PropertyException(key, "Specified array index out of bounds");
        for (unsigned int path = 0; path < 2; ++path)
        {
            if (!paths[path].is_array())
                throw JSON_IncompatibleTypeException(key, "array");
            for (const JSONValue& element : paths[path])
            {
                E value{};
                ConvertElement(element, value, key);
                converted[path].push_back(std::move(value));
            }
        }
    }
    catch (const JSON_PropertyException&)
    {
        if (required)
            throw;
        return false;
    }
    lists[0] = std::move(converted[0]);
    lists[1] = std::move(converted[1]);
    return true;
}

void CTowerFactory::ReadSpriteLists(const std::string& key, const char* sheet, std::vector<SSpriteInfo*> (&lists)[2])
{
    std::vector<std::string> names[2];
    if (!ReadPathLists(key, names, false))
        return;
    for (unsigned int path = 0; path < 2; ++path)
    {
        lists[path].clear();
        for (const std::string& name : names[path])
        {
            SSpriteInfo* sprite = nullptr;
            if (m_pTextureManager != nullptr && m_pTextureManager->GetSpriteInfoExists(sheet, name))
                sprite = m_pTextureManager->GetSpriteInfoPtr(sheet, name);
            lists[path].push_back(sprite);
        }
    }
}

void CTowerFactory::ReadUpgradeGateways(const JSONObject& object, STowerInfo& info)
{
    const auto found = object.find("UpgradeGateway");
    if (found == object.end() || !found->second.is_array() || found->second.size() < 2)
        return;
    const JSONValue& paths = found->second;
    for (unsigned int path = 0; path < 2; ++path)
    {
        if (!paths[path].is_array())
            continue;
        for (const JSONValue& gateway : paths[path])
        {
            if (!gateway.is_object())
                throw JSON_IncompatibleTypeException("UpgradeGateway", "object");
            JSON_PropertyReader reader = ReaderOver(&gateway.get_ref<const JSONObject&>(), nullptr);
            uint32_t rank = 0;
            uint32_t xp = 0;
            DefinitionNumbers::ReadUnsigned(reader, rank, "Rank");
            // The second path's experience is written as any number and truncated.
            if (path == 0)
                DefinitionNumbers::ReadUnsigned(reader, xp, "XP");
            else
                DefinitionNumbers::ReadTruncatedUnsigned(reader, xp, "XP");
            info.upgradeGateways[path].emplace_back(rank, xp);
        }
    }
}

void CTowerFactory::ReadDefinitionKeys(const JSONObject& object, STowerInfo& info)
{
    JSON_PropertyReader& reader = m_Reader;

    // The prototype: an aircraft or a tower.
    bool isAircraft = false;
    reader.ReadIfExists(isAircraft, "IsAircraft");
    if (isAircraft)
    {
        auto aircraft = std::make_unique<CAircraft>();
        unsigned long long flightMode = kFlightModeFollowPath;
        if (reader.ReadIfExists(flightMode, "InitialFlightMode", *this, eCategory_FlightMode))
            aircraft->m_FlightMode = static_cast<uint32_t>(flightMode);
        reader.ReadIfExists(aircraft->m_bTerminateAtEndOfPath, "TerminateAtEndOfPath");
        reader.ReadIfExists(aircraft->m_AircraftRadius, "AircraftRadius");
        reader.ReadIfExists(aircraft->m_AircraftSpeed, "AircraftSpeed");
        reader.ReadIfExists(aircraft->m_DefaultFlightPath, "DefaultFlightPath");
        std::vector<std::string> modes;
        if (reader.ReadIfExists(modes, "AvailableFlightModes"))
        {
            for (const std::string& mode : modes)
                aircraft->m_AvailableFlightModes.push_back(
                    static_cast<uint32_t>(StringToFlag(eCategory_FlightMode, mode)));
        }
        info.prototype = std::move(aircraft);
    }
    else
    {
        info.prototype = std::make_unique<CBaseTower>();
    }
    CBaseTower& prototype = *info.prototype;
    prototype.m_bIsAircraft = isAircraft;

    // What the tower is and how it aims.
    reader.ReadIfExists(prototype.m_bIsAgent, "IsAgent");
    std::string typeName;
    reader.Read(typeName, "TypeName");
    reader.ReadIfExists(info.newTower, "NewTower");
    unsigned long long flags = 0;
    reader.Read(flags, "TypeName", *this, eCategory_TowerType);
    prototype.m_TowerType = flags;
    flags = 0;
    reader.Read(flags, "TargetingMode", *this, eCategory_TargetMode);
    prototype.m_TargetMode = static_cast<uint32_t>(flags);
    reader.Read(prototype.m_bTargetIsWeaponOrigin, "TargetIsWeaponOrigin");

    // Weapons and firing.
    reader.ReadIfExists(prototype.m_Duration, "Duration");
    reader.ReadIfExists(prototype.m_DestroyAfterPops, "DestroyAfterPops");
    reader.Read(info.defaultWeapons, "DefaultWeapons");
    reader.ReadIfExists(prototype.m_SlotsToFireOnQuibEscape, "SlotsToFireOnQuibEscape");
    reader.ReadIfExists(prototype.m_SlotsToFireEveryNShots, "SlotsToFireEveryNShots");
    reader.ReadIfExists(prototype.m_SlotsToFireOnDestroyAfterPops, "SlotsToFireOnDestroyAfterPops");
    DefinitionNumbers::ReadUnsignedIfExists(reader, prototype.m_NumberOfShotsToFire, "NumberOfShotsToFire");
    reader.ReadIfExists(prototype.m_bPlayAllAnimationsOnFire, "PlayAllAnimationsOnFire");
    reader.ReadIfExists(prototype.m_bCanSpotForTowers, "CanSpotForTowers");
    reader.ReadIfExists(prototype.m_bCanSwitchHand, "CanSwitchHand");
    std::vector<bool> activeSlots;
    if (reader.ReadIfExists(activeSlots, "ActiveWeaponSlots"))
        info.activeWeaponSlots = activeSlots;
    DefinitionNumbers::ReadUnsignedIfExists(reader, info.limitedAmount, "LimitedAmount");

    // Weapon offsets; an entry short of two numbers is padded with zeros.
    JSONArray offsets;
    if (reader.ReadIfExists(offsets, "WeaponOffsets"))
    {
        for (size_t slot = 0; slot < offsets.size(); ++slot)
        {
            const JSONValue& entry = offsets[slot];
            float xy[2] = {0.0f, 0.0f};
            const bool complete = entry.is_array() && entry.size() >= 2 && entry[0].is_number() && entry[1].is_number();
            if (!complete)
                LOG_ERROR("WeaponOffsets entry %zu is not a pair of numbers; its missing part is 0", slot);
            for (size_t axis = 0; axis < 2; ++axis)
            {
                if (entry.is_array() && axis < entry.size() && entry[axis].is_number())
                    xy[axis] = entry[axis].get<float>();
            }
            info.weaponOffsets.emplace_back(xy[0], xy[1]);
        }
    }

    // What the menus show and where the tower may stand; aircraft have none of it.
    if (!isAircraft)
    {
        reader.Read(info.icon, "Icon");
        reader.Read(info.description, "Description");
        if (!prototype.m_bIsAgent)
        {
            DefinitionNumbers::ReadUnsigned(reader, info.baseCost, "BaseCost");
            DefinitionNumbers::ReadUnsigned(reader, info.rankToUnlock, "RankToUnlock");
            ReadPathLists("Upgrades", info.upgradeNames, true);
            ReadPathLists("UpgradePrices", info.upgradePrices, true);
            ReadSpriteLists("UpgradeIcons", "upgrade_icons", info.upgradeIcons);
            ReadSpriteLists("UpgradeAvatars", "in_game_hud", info.upgradeAvatars);
            ReadPathLists("ShortUpgradeDescriptions", info.shortUpgradeDescriptions, false);
            ReadPathLists("UpgradeDescriptions", info.upgradeDescriptions, false);
        }
        ReadUpgradeGateways(object, info);
        reader.ReadIfExists(info.aircraftList, "AircraftList");
        reader.Read(prototype.m_bCanBePlacedInWater, "CanBePlacedInWater");
        reader.Read(prototype.m_bCanBePlacedOnLand, "CanBePlacedOnLand");
        reader.Read(prototype.m_bCanBePlacedOnPath, "CanBePlacedOnPath");
        reader.ReadIfExists(prototype.m_bCanBePlacedAnywhere, "CanBePlacedAnywhere");
        reader.ReadIfExists(prototype.m_bCanBeOverlapped, "CanBeOverlapped");
        reader.ReadIfExists(prototype.m_bCanBePlacedMultipleTimes, "CanBePlacedMultipleTimes");
        reader.ReadIfExists(prototype.m_bUseRadiusPlacement, "UseRadiusPlacement");
        if (prototype.m_bUseRadiusPlacement)
        {
            reader.Read(prototype.m_PlacementRadius, "PlacementRadius");
        }
        else
        {
            reader.Read(prototype.m_PlacementW, "PlacementW");
            reader.Read(prototype.m_PlacementH, "PlacementH");
        }
    }

    // Targeting and firing behaviour.
    reader.Read(prototype.m_bCanTargetCamo, "CanTargetCamo");
    reader.Read(prototype.m_bRotatesToTarget, "RotatesToTarget");
    reader.ReadIfExists(prototype.m_bFireWeaponAndDestroy, "FireWeaponAndDestroy");
    reader.ReadIfExists(prototype.m_bFiresWeaponsInSequence, "FiresWeaponsInSequence");
    JSONArray sequences;
    if (reader.ReadIfExists(sequences, "FiringSequence"))
    {
        for (const JSONValue& sequence : sequences)
        {
            prototype.m_FiringSequences.push_back(WholeNumbers(sequence, "FiringSequence"));
            prototype.m_FiringSequenceCounters.push_back(0.0f);
        }
    }
    reader.ReadIfExists(prototype.m_PlacementFiringSequence, "PlacementFiringSequence");
    reader.ReadIfExists(prototype.m_bSkipFirstFrameWhenFiring, "SkipFirstFrameWhenFiring");
    reader.ReadIfExists(prototype.m_bUseDefaultRangeCircle, "UseDefaultRangeCircle");
    reader.ReadIfExists(prototype.m_DefaultRangeSize, "DefaultRangeSize");
    reader.ReadIfExists(prototype.m_bDontResetAnimation, "DontResetAnimation");
    reader.ReadIfExists(prototype.m_AnimationWeaponSlotIndex, "AnimationWeaponSlotIndex");
    reader.ReadIfExists(prototype.m_bDrawWeaponsOnTop, "DrawWeaponsOnTop");
    reader.ReadIfExists(prototype.m_bConfirmLevel4FirstUpgrade, "ConfirmLevel4FirstUpgrade");
    reader.ReadIfExists(info.confirmLevel4FirstUpgrade, "ConfirmLevel4FirstUpgrade");
    reader.ReadIfExists(prototype.m_bCanUpgradeInMenu, "CanUpgradeInMenu");

    // The angle it is built at.
    float angle = 0.0f;
    reader.ReadIfExists(angle, "InitialAngle");
    prototype.m_Angle = angle;

    // Its graphics: a table by levels, or one sprite.
    std::string spriteDefinition;
    if (reader.ReadIfExists(spriteDefinition, "SpriteUpgradeDefinition"))
    {
        CJSONWrapper json(m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pFileIO : m_JSON.m_pFileIO);
        const JSONObject sprites = json.ReadObject(kSpriteUpgradeFolder + spriteDefinition, false);
        LoadSpriteGraphicsArray(sprites, &info);
    }
    else
    {
        std::string defaultSprite;
        reader.ReadIfExists(defaultSprite, "DefaultSprite");
        for (std::string& name : info.defaultSpriteNames)
            name = defaultSprite;
    }
}

void CTowerFactory::CompleteTargetModes(STowerInfo& info)
{
    CBaseTower& prototype = *info.prototype;
    const uint32_t mode = prototype.m_TargetMode;
    const uint32_t effective = prototype.m_ModifierStack.CalculateTargetMode(mode);
    if (effective != mode)
    {
        info.targetModes.push_back(mode);
        prototype.SetTargetMode(effective, false);
    }
    const uint32_t current = prototype.m_TargetMode;
    if (IsOrdinaryTargetMode(current))
        info.targetModes.insert(info.targetModes.end(), std::begin(kOrdinaryTargetModes),
                                std::end(kOrdinaryTargetModes));
    else
        info.targetModes.push_back(current);
}

STowerInfo* CTowerFactory::Create(const JSONObject& object)
{
    auto* info = new STowerInfo;
    info->absent = object.empty();
    info->prototype = std::make_unique<CBaseTower>();
    const auto reads = [&] { ReadDefinitionKeys(object, *info); };
    // The definition keeps what was read before the key that failed.
    ReadDefinition(object, false, reads);

    // Also after a failure.
    CompleteTargetModes(*info);
    return info;
}

// --- Building towers ---

CBaseTower* CTowerFactory::Instantiate(STowerInfo* info)
{
    if (info == nullptr || info->prototype == nullptr)
        return nullptr;
    const CBaseTower& prototype = *info->prototype;

    // An aircraft or a tower.
    std::unique_ptr<CBaseTower> tower;
    if (const auto* aircraftPrototype = dynamic_cast<const CAircraft*>(&prototype))
    {
        auto aircraft = std::make_unique<CAircraft>();
        aircraft->m_FlightMode = aircraftPrototype->m_FlightMode;
        aircraft->m_bTerminateAtEndOfPath = aircraftPrototype->m_bTerminateAtEndOfPath;
        aircraft->m_AircraftRadius = aircraftPrototype->m_AircraftRadius;
        aircraft->m_AircraftSpeed = aircraftPrototype->m_AircraftSpeed;
        aircraft->m_DefaultFlightPath = aircraftPrototype->m_DefaultFlightPath;
        aircraft->m_FlightPathIndex = aircraftPrototype->m_DefaultFlightPath;
        aircraft->m_AvailableFlightModes = aircraftPrototype->m_AvailableFlightModes;
        tower = std::move(aircraft);
    }
    else
    {
        tower = std::make_unique<CBaseTower>();
    }

    // The bag and the prototype's settings.
    tower->SetGameSystemPointers(m_pGameSystemPointers);
    CopyPrototypeSettings(prototype, *tower);

    // The default weapons in their slots.
    const std::string typeName = FlagToString(eCategory_TowerType, prototype.m_TowerType);
    for (size_t slot = 0; slot < info->defaultWeapons.size(); ++slot)
    {
        const std::string& weapon = info->defaultWeapons[slot];
        if (weapon.empty())
            continue;
        const bool enabled = slot >= info->activeWeaponSlots.size() || info->activeWeaponSlots[slot];
        AddWeapon(info, tower.get(), typeName, weapon, static_cast<unsigned int>(slot), enabled);
    }

    // One aircraft of each listed kind.
    for (const std::string& name : info->aircraftList)
        AddAircraft(tower.get(), "", name);

    // The graphic and the angle.
    UpdateSpriteGraphic(tower.get(), info);
    tower->m_Angle = prototype.m_Angle;
    return tower.release();
}

CWeapon* CTowerFactory::AddWeapon(const STowerInfo* info, CBaseTower* tower, std::string typeName,
                                  std::string weaponName, unsigned int slot, bool enabled)
{
    // Nothing to build with.
    if (tower == nullptr || m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pWeaponFactory == nullptr)
        return nullptr;

    // The weapon of the type's folder.
    CWeapon* weapon = m_pGameSystemPointers->m_pWeaponFactory->Construct(typeName + "/" + weaponName);
    if (weapon == nullptr)
        return nullptr;

    // Its tower; a weapon built by the cache build listens to nothing.
    weapon->m_pGameSystemPointers = tower->GetGameSystemPointers();
    weapon->SetUserTower(tower, !m_bThreadRunning.load());

    // Its slot, adding empty slots up to it.
    auto& slots = tower->m_WeaponSlots;
    if (slot < slots.size())
    {
        slots[slot]->m_bEnabled = enabled;
        slots[slot]->SetWeapon(weapon);
    }
    else
    {
        while (slots.size() < slot)
            slots.push_back(std::make_unique<CWeaponSlot>(nullptr));
        auto added = std::make_unique<CWeaponSlot>(weapon);
        added->m_bEnabled = enabled;
        slots.push_back(std::move(added));
    }

    // Its offset.
    if (info != nullptr && slot < info->weaponOffsets.size())
        weapon->m_Offset = info->weaponOffsets[slot];
    return weapon;
}

CAircraft* CTowerFactory::AddAircraft(CBaseTower* tower, std::string prefix, std::string name)
{
    if (tower == nullptr || m_pGameSystemPointers == nullptr)
        return nullptr;
    // Only an aircraft definition flies for a tower. Building anything else would also build its
    // own aircraft list, which may name the tower itself and never end.
    STowerInfo* info = GetInfo(prefix + name);
    if (info == nullptr || info->absent || dynamic_cast<const CAircraft*>(info->prototype.get()) == nullptr)
        return nullptr;
    auto* aircraft = static_cast<CAircraft*>(Instantiate(info));
    aircraft->SetGameSystemPointers(tower->GetGameSystemPointers());
    aircraft->SetUserTower(tower);
    tower->m_Aircraft.push_back(aircraft);
    if (m_pGameSystemPointers->m_pAircraftManager != nullptr)
        m_pGameSystemPointers->m_pAircraftManager->AddTowerBeingPlaced(aircraft);
    return aircraft;
}

void CTowerFactory::RemoveWeaponFromSlot(CBaseTower* tower, unsigned int slot)
{
    if (tower == nullptr || slot >= tower->m_WeaponSlots.size())
        return;
    tower->m_WeaponSlots[slot]->RemoveWeapon();
}

// --- Queries by type ---

bool CTowerFactory::CheckUpgradeIsValid(const STowerInfo* info, const SUpgradeLocation& location) const
{
    return info != nullptr && location.path < 2 && location.tier < info->GetTierCount();
}

std::string CTowerFactory::GetUpgradeName(const CBaseTower* tower, const SUpgradeLocation& location)
{
    if (tower == nullptr)
        return "";
    return GetUpgradeName(tower->m_TowerType, location);
}

std::string CTowerFactory::GetUpgradeName(unsigned long long type, const SUpgradeLocation& location)
{
    const STowerInfo* info = GetTowerInfo(type);
    if (!CheckUpgradeIsValid(info, location))
        return "";
    const auto& names = info->upgradeNames[location.path];
    return location.tier < names.size() ? names[location.tier] : "";
}

std::string CTowerFactory::GetUpgradeDescription(unsigned long long type, const SUpgradeLocation& location)
{
    const STowerInfo* info = GetTowerInfo(type);
    if (!CheckUpgradeIsValid(info, location))
        return "";
    const auto& texts = info->upgradeDescriptions[location.path];
    return location.tier < texts.size() ? texts[location.tier] : "";
}

std::string CTowerFactory::GetShortUpgradeDescription(unsigned long long type, const SUpgradeLocation& location)
{
    const STowerInfo* info = GetTowerInfo(type);
    if (!CheckUpgradeIsValid(info, location))
        return "";
    const auto& shortTexts = info->shortUpgradeDescriptions[location.path];
    if (location.tier >= shortTexts.size())
        return "";
    if (!shortTexts[location.tier].empty())
        return shortTexts[location.tier];
    const auto& longTexts = info->upgradeDescriptions[location.path];
    return location.tier < longTexts.size() ? longTexts[location.tier] : "";
}

SSpriteInfo* CTowerFactory::GetUpgradeIcon(unsigned long long type, const SUpgradeLocation& location)
{
    const STowerInfo* info = GetTowerInfo(type);
    if (!CheckUpgradeIsValid(info, location))
        return nullptr;
    const auto& icons = info->upgradeIcons[location.path];
    return location.tier < icons.size() ? icons[location.tier] : nullptr;
}

SSpriteInfo* CTowerFactory::GetUpgradeAvatar(unsigned long long type, const SUpgradeLocation& location)
{
    const STowerInfo* info = GetTowerInfo(type);
    if (!CheckUpgradeIsValid(info, location))
        return nullptr;
    const auto& avatars = info->upgradeAvatars[location.path];
    return location.tier < avatars.size() ? avatars[location.tier] : nullptr;
}

float CTowerFactory::GetUpgradeProgress(const CBaseTower* /*tower*/, STowerInfo* /*info*/, unsigned int /*path*/) const
{
    return 0.0f;
}

bool CTowerFactory::ContainsNewTower()
{
    return !GetNewTowers().empty();
}

std::vector<STowerInfo*> CTowerFactory::GetNewTowers()
{
    std::vector<STowerInfo*> towers;
    const CPlayerProfileV1* profile =
        m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return towers;
    for (unsigned int bit = kFirstPlaceableBit; bit <= kLastPlaceableBit; ++bit)
    {
        const unsigned long long type = 1ull << bit;
        STowerInfo* info = GetTowerInfo(type);
        if (info != nullptr && info->newTower && profile->IsTowerLocked(type))
            towers.push_back(info);
    }
    return towers;
}

std::vector<STowerInfo*> CTowerFactory::GetAllTowers(CTowerTargetingFilter& filter)
{
    std::vector<STowerInfo*> towers;
    for (unsigned int bit = kFirstPlaceableBit; bit <= kLastPlaceableBit; ++bit)
    {
        STowerInfo* info = GetTowerInfo(1ull << bit);
        if (info != nullptr && filter.Filter(info->prototype.get()))
            towers.push_back(info);
    }
    return towers;
}

void CTowerFactory::TestTowerUnlocks(unsigned long long /*type*/) {}

void CTowerFactory::ApplyPremiumModifiers(CBaseTower* /*tower*/, const std::string& /*name*/) {}

void CTowerFactory::ApplyLabModifiers(CBaseTower* /*tower*/, const std::string& /*name*/) {}

// --- Upgrades ---

bool CTowerFactory::ApplyUpgrade(STowerInfo* info, CBaseTower* tower, const SUpgradeLocation& location,
                                 const unsigned int& path, bool live)
{
    if (tower == nullptr)
        return false;
    if (info == nullptr)
        info = GetTowerInfo(tower->m_TowerType);
    if (info == nullptr)
        return false;

    // The location must name a tier of the definition.
    if (location.path > 1 || location.tier >= info->GetTierCount())
        return false;

    // The upgrade in the type's upgrade file.
    const std::string typeName = FlagToString(eCategory_TowerType, tower->m_TowerType);
    const std::string name = GetUpgradeName(tower, location);
    CUpgradeFactory* upgrades = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pUpgradeFactory : nullptr;
    if (upgrades == nullptr)
        return false;
    const SUpgradeInfo* upgrade = upgrades->GetUpgrade(typeName + ".upgrades", name);
    if (upgrade == nullptr)
        return false;

    // The patches, to the tower or to each of its aircraft.
    std::vector<CBaseTower*> targets;
    if (upgrade->IsAircraftUpgrade)
        targets.assign(tower->m_Aircraft.begin(), tower->m_Aircraft.end());
    else
        targets.push_back(tower);
    try
    {
        for (CBaseTower* target : targets)
        {
            if (upgrade->HasTowerUpgrade)
                ApplyTowerUpgrade(target, info, typeName, upgrade->TowerUpgrade, live);
            if (upgrade->HasTowerUpgrades)
                ApplyTowerUpgrades(target, info, typeName, upgrade, live);
            if (upgrade->HasWeaponUpgrade)
                ApplyWeaponUpgrade(target, upgrade->WeaponUpgrade, path, -1);
            if (upgrade->HasWeaponUpgrades)
                ApplyWeaponUpgrades(target, upgrade, path, -1);
        }
    }
    catch (const JSON_PropertyException&)
    {
        // What was applied stays; the caller neither raises the level nor charges.
        return false;
    }
    return true;
}

void CTowerFactory::ApplyTowerUpgrade(CBaseTower* tower, const STowerInfo* info, const std::string& typeName,
                                      const JSONObject& patch, bool live)
{
    if (tower == nullptr || info == nullptr)
        return;
    // A reader of its own: adding weapons and aircraft below may read definitions.
    JSON_PropertyReader reader = ReaderOver(&patch, nullptr);

    // The levels the patch needs.
    std::vector<int> minimum;
    if (reader.ReadIfExists(minimum, "RequiresMinUpgradeCounters") && minimum.size() >= 2)
    {
        if (static_cast<long long>(tower->m_UpgradeLevels[0]) < minimum[0] ||
            static_cast<long long>(tower->m_UpgradeLevels[1]) < minimum[1])
            return;
    }

    // Weapons added to or removed from slots.
    if (const JSONObject* weapons = ObjectUnder(patch, "Weapons"))
    {
        for (unsigned int slot = 0; slot < kPatchWeaponSlots; ++slot)
        {
            const auto found = weapons->find(std::to_string(slot));
            if (found == weapons->end() || !found->second.is_string())
                continue;
            const std::string& weaponName = found->second.get_ref<const std::string&>();
            if (weaponName.empty())
            {
                RemoveWeaponFromSlot(tower, slot);
                continue;
            }
            const bool enabled = slot >= info->activeWeaponSlots.size() || info->activeWeaponSlots[slot];
            if (AddWeapon(info, tower, typeName, weaponName, slot, enabled) == nullptr)
                continue;
            // The new weapon catches up with the upgrades the tower already has.
            CUpgradeFactory* upgrades =
                m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pUpgradeFactory : nullptr;
            if (upgrades == nullptr)
                continue;
            for (unsigned int path = 0; path < 2; ++path)
            {
                for (uint32_t tier = 0; tier < tower->m_UpgradeLevels[path]; ++tier)
                {
                    if (tier >= info->upgradeNames[path].size())
                        break;
                    const SUpgradeInfo* earlier =
                        upgrades->GetUpgrade(typeName + ".upgrades", info->upgradeNames[path][tier]);
                    if (earlier == nullptr)
                        continue;
                    if (earlier->HasWeaponUpgrade)
                        ApplyWeaponUpgrade(tower, earlier->WeaponUpgrade, path, static_cast<int>(slot));
                    if (earlier->HasWeaponUpgrades)
                        ApplyWeaponUpgrades(tower, earlier, path, static_cast<int>(slot));
                }
            }
        }
    }

    // A slot switched on.
    int enableSlot = -1;
    if (reader.ReadIfExists(enableSlot, "EnableSlot") && enableSlot >= 0 &&
        static_cast<size_t>(enableSlot) < tower->m_WeaponSlots.size())
        tower->m_WeaponSlots[static_cast<size_t>(enableSlot)]->m_bEnabled = true;

    // Settings replaced or adjusted.
    const JSONObject* replace = ObjectUnder(patch, "Replace");
    const JSONObject* adjust = ObjectUnder(patch, "Adjust");
    if (replace == nullptr && adjust == nullptr)
        return;
    reader = ReaderOver(replace, adjust);

    std::vector<std::string> aircraft;
    if (reader.ReadIfExists(aircraft, "Aircraft"))
    {
        if (replace != nullptr)
            tower->ClearAircraft();
        for (const std::string& name : aircraft)
        {
            AddAircraft(tower, "", name);
            tower->SetupAircraft();
        }
    }

    unsigned long long targetMode = 0;
    if (reader.ReadIfExists(targetMode, "TargetingMode", *this, eCategory_TargetMode))
    {
        const auto mode = static_cast<uint32_t>(targetMode);
        if (IsOrdinaryTargetMode(mode) || mode == kTargetModeSubmerged)
        {
            for (uint32_t ordinary : kOrdinaryTargetModes)
                tower->AddAvailableTargetMode(ordinary);
        }
        if (mode == kTargetModeSubmerged || !IsOrdinaryTargetMode(mode))
            tower->AddAvailableTargetMode(mode);
        tower->SetTargetMode(mode, LiveEffects(live));
    }

    std::vector<std::string> availableModes;
    if (reader.ReadIfExists(availableModes, "AvailableTargetModes"))
    {
        for (const std::string& mode : availableModes)
            tower->AddAvailableTargetMode(static_cast<uint32_t>(StringToFlag(eCategory_TargetMode, mode)));
    }

    reader.ReadIfExists(tower->m_bSkipFirstFrameWhenFiring, "SkipFirstFrameWhenFiring");
    reader.ReadIfExists(tower->m_bUseDefaultRangeCircle, "UseDefaultRangeCircle");
    reader.ReadIfExists(tower->m_bDrawWeaponsOnTop, "DrawWeaponsOnTop");

    float angle = 0.0f;
    if (reader.ReadIfExists(angle, "InitialAngle"))
        tower->m_Angle = angle;

    // These switches change only through "Replace": an "Adjust" alone cannot turn them.
    if (replace != nullptr)
    {
        const auto replaced = [&reader](bool& setting, const char* key, bool absentValue)
        {
            bool value = absentValue;
            if (reader.ReadIfExists(value, key))
                setting = value;
        };
        replaced(tower->m_bCanTargetCamo, "CanTargetCamo", false);
        replaced(tower->m_bRotatesToTarget, "RotatesToTarget", true);
        replaced(tower->m_bFiresWeaponsInSequence, "FiresWeaponsInSequence", false);
        replaced(tower->m_bDontResetAnimation, "DontResetAnimation", false);
    }

    reader.ReadIfExists(tower->m_PlacementFiringSequence, "PlacementFiringSequence");

    const bool inReplace = replace != nullptr && replace->count("FiringSequence") != 0;
    const bool inAdjust = adjust != nullptr && adjust->count("FiringSequence") != 0;
    if (inReplace || inAdjust)
    {
        std::vector<std::vector<int>> sequences;
        if (inReplace)
        {
            const JSONValue& list = replace->at("FiringSequence");
            if (!list.is_array())
                throw JSON_IncompatibleTypeException("FiringSequence", "array");
            for (const JSONValue& sequence : list)
                sequences.push_back(WholeNumbers(sequence, "FiringSequence"));
        }
        else
        {
            const JSONValue& list = adjust->at("FiringSequence");
            // The elements are read from "Replace"; an adjustment alone has none to offer.
            if (!list.is_array() || !list.empty())
                throw JSON_PropertyException("FiringSequence", "No property or adjustment could be found by this name");
        }
        tower->m_FiringSequenceCounters.assign(sequences.size(), 0.0f);
        tower->m_FiringSequences = std::move(sequences);
    }

    auto* flying = dynamic_cast<CAircraft*>(tower);
    if (flying == nullptr)
        return;
    reader.ReadIfExists(flying->m_AircraftSpeed, "AircraftSpeed");
    unsigned long long flightMode = 0;
    if (reader.ReadIfExists(flightMode, "FlightMode", *this, eCategory_FlightMode))
    {
        const auto mode = static_cast<uint32_t>(flightMode);
        flying->m_AvailableFlightModes.push_back(kFlightModeFollowPlayer);
        flying->m_AvailableFlightModes.push_back(kFlightModeLockInPlace);
        if (mode == kFlightModePursuit)
            flying->m_AvailableFlightModes.push_back(kFlightModePursuit);
        flying->m_AvailableFlightModes.push_back(kFlightModePatrol);
        flying->SetFlightMode(mode, LiveEffects(live));
    }
    std::vector<std::string> flightModes;
    if (reader.ReadIfExists(flightModes, "AvailableFlightModes"))
    {
        for (const std::string& mode : flightModes)
            flying->m_AvailableFlightModes.push_back(static_cast<uint32_t>(StringToFlag(eCategory_FlightMode, mode)));
    }
}

void CTowerFactory::ApplyTowerUpgrades(CBaseTower* tower, const STowerInfo* info, const std::string& typeName,
                                       const SUpgradeInfo* upgrade, bool live)
{
    if (upgrade == nullptr)
        return;
    for (const JSONObject& patch : upgrade->TowerUpgrades)
        ApplyTowerUpgrade(tower, info, typeName, patch, live);
}

void CTowerFactory::ApplyWeaponUpgrade(CBaseTower* tower, const JSONObject& patch, const unsigned int& path,
                                       int slotFilter)
{
    if (tower == nullptr || m_pGameSystemPointers == nullptr || m_pGameSystemPointers->m_pWeaponFactory == nullptr)
        return;

    // The slots the patch names; slot 0 when it names none.
    std::vector<long long> slots;
    const auto single = patch.find("SlotIndex");
    const auto several = patch.find("SlotIndices");
    if (single != patch.end() && single->second.is_number_integer())
    {
        slots.push_back(single->second.get<long long>());
    }
    else if (several != patch.end() && several->second.is_array())
    {
        for (const JSONValue& slot : several->second)
        {
            if (slot.is_number_integer())
                slots.push_back(slot.get<long long>());
        }
    }
    else
    {
        slots.push_back(0);
    }

    // Each slot's weapon, when the filter lets it through.
    for (long long slot : slots)
    {
        if (slot < 0 || static_cast<size_t>(slot) >= tower->m_WeaponSlots.size())
            continue;
        if (slotFilter >= 0 && slotFilter != slot)
            continue;
        m_pGameSystemPointers->m_pWeaponFactory->ApplyUpgrade(
            tower->m_WeaponSlots[static_cast<size_t>(slot)]->GetWeapon(), patch, path);
    }
}

void CTowerFactory::ApplyWeaponUpgrades(CBaseTower* tower, const SUpgradeInfo* upgrade, const unsigned int& path,
                                        int slotFilter)
{
    if (upgrade == nullptr)
        return;
    for (const JSONObject& patch : upgrade->WeaponUpgrades)
        ApplyWeaponUpgrade(tower, patch, path, slotFilter);
}

// --- Graphics and skins ---

void CTowerFactory::LoadSpriteGraphicsArray(const JSONObject& object, STowerInfo* info)
{
    if (info == nullptr)
        return;
    JSON_PropertyReader reader = ReaderOver(&object, nullptr);
    CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;

    // The names by number.
    JSONObject sprites;
    reader.Read(sprites, "Sprites");
    std::string names[kSpriteNameCount];
    {
        JSON_PropertyReader spriteReader = ReaderOver(&sprites, nullptr);
        for (unsigned int n = 0; n < kSpriteNameCount; ++n)
            spriteReader.ReadIfExists(names[n], std::to_string(n));
    }

    // The numbers by level pair.
    JSONObject levels;
    reader.Read(levels, "UpgradeLevels");
    JSON_PropertyReader levelReader = ReaderOver(&levels, nullptr);

    // Each allowed pair: an agent has only its first.
    const bool agent = info->prototype != nullptr && info->prototype->m_bIsAgent;
    for (unsigned int i = 0; i < kTowerSpriteLevels; ++i)
    {
        for (unsigned int j = 0; j < kTowerSpriteLevels; ++j)
        {
            if ((i != 0 || j != 0) && agent)
                return;
            if (i >= 3 && j >= 3)
                continue;
            const std::string key = std::to_string(i) + std::to_string(j);
            uint32_t number = 0;
            DefinitionNumbers::ReadUnsigned(levelReader, number, key);
            if (number >= kSpriteNameCount)
            {
                LOG_ERROR("Sprite upgrade level %s names sprite %u; there are %u", key.c_str(), number,
                          kSpriteNameCount);
                continue;
            }
            for (unsigned int side = 0; side < kTowerSides; ++side)
            {
                info->upgradeSprites[side][i][j].reset();
                if (m_pTextureManager == nullptr)
                    continue;
                SCompoundSprite* compound =
                    m_pTextureManager->LoadCompound(kTowerSpriteFolder, names[number] + ".json", true);
                if (compound != nullptr)
                    info->upgradeSprites[side][i][j] =
                        std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), compound, events);
            }
        }
    }
}

unsigned int CTowerFactory::SideOf(const CBaseTower* tower)
{
    const CGameSystemPointers* pointers = tower->GetGameSystemPointers();
    if (pointers == nullptr || pointers->m_pGameProfile == nullptr)
        return 0;
    return pointers->m_pGameProfile->m_PlayerIndex == 1 ? 1 : 0;
}

void CTowerFactory::UpdateSpriteGraphic(CBaseTower* tower, STowerInfo* info)
{
    // The tower, its side and its definition.
    if (tower == nullptr)
    {
        LOG_ERROR("pTower is NULL");
        return;
    }
    const unsigned int side = SideOf(tower);
    if (info == nullptr)
        info = GetTowerInfo(tower->m_TowerType);
    if (info == nullptr)
        return;
    CGameSystemPointers* pointers = tower->GetGameSystemPointers();
    CEventManager* events = pointers != nullptr ? pointers->m_pEventManager : nullptr;

    const std::string& defaultName = info->defaultSpriteNames[side];
    if (!defaultName.empty())
    {
        // One graphic, unless a skin replaces it.
        std::string name = defaultName;
        if (m_pCurrentSkin != nullptr)
        {
            const auto found = m_pCurrentSkin->towerMap.find(name);
            if (found != m_pCurrentSkin->towerMap.end())
                name = found->second.prefix + found->second.name;
        }
        if (m_pTextureManager == nullptr)
            return;
        SCompoundSprite* compound = m_pTextureManager->LoadCompound(kTowerSpriteFolder, name + ".json", true);
        if (compound != nullptr)
            tower->SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), compound, events));
    }
    else
    {
        // The table's graphic for the levels.
        const uint32_t level0 = tower->m_UpgradeLevels[0];
        const uint32_t level1 = tower->m_UpgradeLevels[1];
        if (level0 >= kTowerSpriteLevels || level1 >= kTowerSpriteLevels)
            return;
        const CCompoundSprite* source = info->upgradeSprites[side][level0][level1].get();
        if (source == nullptr)
        {
            REZodedudad::Instance()->SendDataEvent(REZodedudadData("towerGraphicError"), false,
                                                   AnalyticsEventGroups::Global, 0);
            return;
        }
        // The table's sprite was built with its bounds; the copy works them out the same way.
        auto* sprite = new CCompoundSprite(CVec2(0.0f, 0.0f), nullptr, events);
        sprite->Load(source->GetDefinition(), true, true);
        tower->SetSprite(sprite);
    }

    // The other hand mirrors the graphic.
    if (tower->m_bHandSwitched && tower->GetSprite() != nullptr)
        tower->GetSprite()->SetScaleX(-tower->GetSprite()->GetScale().x);
}

void CTowerFactory::ApplySkin(SProjectileSkinInfo* skin, unsigned int side)
{
    if (skin == nullptr || side >= kTowerSides)
        return;
    std::vector<std::pair<std::string, STowerInfo*>> definitions;
    GetCacheContents(definitions);
    for (const auto& [name, info] : definitions)
    {
        for (unsigned int i = 0; i < kTowerSpriteLevels; ++i)
        {
            for (unsigned int j = 0; j < kTowerSpriteLevels; ++j)
            {
                // Each loaded graphic of the side.
                CCompoundSprite* sprite = info->upgradeSprites[side][i][j].get();
                if (sprite == nullptr || sprite->GetDefinition() == nullptr)
                    continue;
                // Its base name.
                const SCompoundSprite* definition = sprite->GetDefinition();
                const std::string baseName = definition->name.substr(0, definition->name.find("Assets/"));
                // Replaced when the skin covers it.
                const auto found = skin->towerMap.find(baseName);
                if (found == skin->towerMap.end() || m_pTextureManager == nullptr)
                    continue;
                m_SkinRestoreTable[sprite] = SProjectileSpriteInfo{"", baseName, definition->folder};
                SCompoundSprite* replacement = m_pTextureManager->LoadCompound(
                    found->second.location, found->second.prefix + found->second.name, true);
                sprite->Load(replacement, true, true);
            }
        }
    }
    // Current even when nothing matched.
    m_pCurrentSkin = skin;
}

void CTowerFactory::ClearSkins()
{
    for (const auto& [sprite, original] : m_SkinRestoreTable)
    {
        if (m_pTextureManager == nullptr)
            break;
        sprite->Load(m_pTextureManager->LoadCompound(original.location, original.name, true), true, true);
    }
    m_SkinRestoreTable.clear();
    m_pCurrentSkin = nullptr;
}

// --- The background cache build ---

void CTowerFactory::BeginASyncCacheBuild()
{
    if (m_pCacheThread)
        return;

    // The private world, made here on the main thread so the build shares nothing it could race
    // on but the locked definition caches.
    auto build = std::make_unique<SCacheBuild>();
    IBasePointers engine;
    if (m_pGameSystemPointers != nullptr)
        engine.CopyFrom(*m_pGameSystemPointers);
    build->pointers = std::make_unique<CGameSystemPointers>(engine);
    CGameSystemPointers& bag = *build->pointers;
    if (m_pGameSystemPointers != nullptr)
    {
        bag.m_pQuibFactory = m_pGameSystemPointers->m_pQuibFactory;
        bag.m_pRoundManager = m_pGameSystemPointers->m_pRoundManager;
        bag.m_pGameProfile = m_pGameSystemPointers->m_pGameProfile;
        bag.m_pGameRules = m_pGameSystemPointers->m_pGameRules;
    }
    bag.m_pFileIO = m_JSON.m_pFileIO;
    bag.m_pTextureManager = m_pTextureManager;
    build->profile = std::make_unique<CPlayerProfileV1>();
    build->profile->CanSave = false;
    bag.m_pPlayerProfile = build->profile.get();
    build->events = std::make_unique<CEventManager>();
    build->events->m_bDummy = true;
    bag.m_pEventManager = build->events.get();
    build->aircraft = std::make_unique<CAircraftManager>();
    bag.m_pAircraftManager = build->aircraft.get();

    CUpgradeFactory* upgrades = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pUpgradeFactory : nullptr;
    build->upgrades.reset(upgrades != nullptr ? upgrades->Clone(&bag) : new CUpgradeFactory());
    build->upgrades->SetGameSystemPointers(&bag);
    bag.m_pUpgradeFactory = build->upgrades.get();
    CWeaponFactory* weapons = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
    build->weapons.reset(weapons != nullptr ? weapons->Clone(&bag) : new CWeaponFactory());
    build->weapons->SetGameSystemPointers(&bag);
    bag.m_pWeaponFactory = build->weapons.get();

    build->towers = std::make_unique<CTowerFactory>(m_pFactoryData);
    build->towers->CopySettingsFrom(*this);
    build->towers->SetGameSystemPointers(&bag);
    bag.m_pTowerFactory = build->towers.get();

    m_pCacheBuild = std::move(build);
    m_pCacheThread = std::make_shared<std::thread>([this] { BuildCacheThreaded(); });
}

void CTowerFactory::BuildCacheThreaded()
{
    // Running: the flag is the builder's, so towers the game builds meanwhile are unaffected.
    CTowerFactory& builder = *m_pCacheBuild->towers;
    builder.BeginThread();

    // The private bag is in place; the build holds its lock throughout.
    {
        std::lock_guard<std::mutex> lock(m_CacheMutex);

        // Each placeable type, until asked to stop.
        for (unsigned int bit = kFirstPlaceableBit; bit <= kLastPlaceableBit; ++bit)
        {
            if (m_bStopRequest.load())
                break;
            builder.BuildUpgradedTowers(1ull << bit);
        }
    }

    // The private world is released on the main thread, once the thread is joined.
    builder.EndThread();
}

void CTowerFactory::BuildUpgradedTowers(unsigned long long type)
{
    // Only the types the pack lists: a type bit without a definition file would be read, and
    // its missing file reported, on every start.
    if (!IsCached(FlagToString(eCategory_TowerType, type) + ".tower"))
        return;

    // The definition, and the weapon factory of the private bag.
    STowerInfo* info = GetTowerInfo(type);
    if (info == nullptr)
        return;
    CWeaponFactory* weapons = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;

    // Every level pair but those past both third tiers.
    for (uint32_t i = 0; i < kTowerSpriteLevels; ++i)
    {
        for (uint32_t j = 0; j < kTowerSpriteLevels; ++j)
        {
            if (i >= 3 && j >= 3)
                continue;
            std::unique_ptr<CBaseTower> tower(Instantiate(info));
            if (tower == nullptr)
                return;
            for (uint32_t tier = 0; tier < i; ++tier)
            {
                if (ApplyUpgrade(info, tower.get(), {0, tier}, 0, false))
                    tower->IncrementUpgradeLevel(0);
            }
            for (uint32_t tier = 0; tier < j; ++tier)
            {
                if (ApplyUpgrade(info, tower.get(), {1, tier}, 1, false))
                    tower->IncrementUpgradeLevel(1);
            }
            if (weapons != nullptr)
            {
                for (const auto& slot : tower->m_WeaponSlots)
                {
                    if (CWeapon* weapon = slot->GetWeapon())
                        weapons->CacheWeapon(weapon);
                }
            }
            const std::vector<CAircraft*> aircraft = tower->m_Aircraft;
            for (CAircraft* flying : aircraft)
                flying->SetUserTower(nullptr);
            tower.reset();
            for (CAircraft* flying : aircraft)
                delete flying;
        }
    }
}

bool CTowerFactory::IsCacheThreadRunning() const
{
    return m_bThreadRunning.load() || (m_pCacheBuild && m_pCacheBuild->towers->m_bThreadRunning.load());
}

void CTowerFactory::StopCacheThread()
{
    if (IsCacheThreadRunning())
        m_bStopRequest.store(true);
    WaitForCacheBuild();
}

void CTowerFactory::WaitForCacheBuild()
{
    if (!m_pCacheThread)
        return;
    if (m_pCacheThread->joinable())
        m_pCacheThread->join();
    m_pCacheThread.reset();
    m_pCacheBuild.reset();
}

void CTowerFactory::BeginThread()
{
    m_bThreadRunning.exchange(true);
}

void CTowerFactory::EndThread()
{
    m_bThreadRunning.exchange(false);
}

// --- Free functions ---

SValidTowers GetValidTowersForFilter(std::vector<unsigned long long> towers, unsigned long long restricted,
                                     unsigned long long support, bool waterAllowed)
{
    // RazeviBuccaneer and RazeviSub, the towers that need water.
    constexpr unsigned long long kBuccaneer = 1ull << 9;
    constexpr unsigned long long kSub = 1ull << 21;
    constexpr unsigned int kLastTournamentBit = 22;

    // Drop the restricted types; the others make the allowed mask.
    SValidTowers result;
    unsigned long long allowed = 0;
    for (unsigned int bit = 1; bit <= kLastTournamentBit; ++bit)
    {
        const unsigned long long type = 1ull << bit;
        if ((restricted & type) != 0)
            towers.erase(std::remove(towers.begin(), towers.end(), type), towers.end());
        else
            allowed |= type;
    }

    // Something outside the support towers is allowed.
    if ((allowed & ~support) != 0)
    {
        const bool onlyWater = allowed == kBuccaneer || allowed == kSub || allowed == (kBuccaneer | kSub);
        if (!waterAllowed && onlyWater)
        {
            result.status = 1;
            return result;
        }
        result.status = 0;
        result.towers = std::move(towers);
        return result;
    }

    // Nothing is.
    result.status = 3;
    return result;
}

bool IsProAgent(unsigned long long type, CTowerFactory* factory)
{
    if (factory == nullptr)
        return false;
    const std::string name = factory->FlagToString(CTowerFactory::eCategory_TowerType, type);
    return name.size() >= 3 && name.compare(name.size() - 3, 3, "Pro") == 0;
}

namespace
{
// A stat pair from an array of numbers; a shorter array keeps the missing element's value, and
// anything else is treated as absent.
void TowerModifierReadPair(const JSONObject& object, const char* key, std::pair<float, float>& pair)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.is_array())
        return;
    const JSONArray& values = found->second.get_ref<const JSONArray&>();
    for (const JSONValue& value : values)
    {
        if (!value.is_number())
            return;
    }
    if (values.size() > 0)
        pair.first = NarrowJSONReal(values[0].get<double>());
    if (values.size() > 1)
        pair.second = NarrowJSONReal(values[1].get<double>());
}

void TowerModifierReadBools(const JSONObject& object, const char* key, std::pair<bool, bool>& pair)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->second.is_array())
        return;
    const JSONArray& values = found->second.get_ref<const JSONArray&>();
    for (const JSONValue& value : values)
    {
        if (!value.is_boolean())
            return;
    }
    if (values.size() > 0)
        pair.first = values[0].get<bool>();
    if (values.size() > 1)
        pair.second = values[1].get<bool>();
}

const JSONObject* TowerModifierObject(const JSONObject& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->second.is_object() ? &found->second.get_ref<const JSONObject&>() : nullptr;
}
} // namespace

void CTowerFactory::ReadTowerModifier(const JSONObject& object, CTowerStatModifier* modifier,
                                      CTowerTargetingFilter* filter)
{
    if (modifier == nullptr)
        return;
    JSON_PropertyReader reader;

    // The stats, only inside "Modifier".
    if (const JSONObject* stats = TowerModifierObject(object, "Modifier"))
    {
        const std::pair<const char*, std::pair<float, float>*> pairs[] = {
            {"Cost", &modifier->m_Cost},
            {"TargetRange", &modifier->m_TargetRange},
            {"FireDelay", &modifier->m_FireDelay},
            {"Cooldown", &modifier->m_Cooldown},
            {"ProjectileLifetime", &modifier->m_ProjectileLifetime},
            {"ProjectileCutOff", &modifier->m_ProjectileCutOff},
            {"StatusDuration", &modifier->m_StatusDuration},
            {"StatusSpeedScale", &modifier->m_StatusSpeedScale},
            {"WeaponTargetingArc", &modifier->m_WeaponTargetingArc},
            {"CashPerPop", &modifier->m_CashPerPop},
            {"Damage", &modifier->m_Damage},
            {"MotionCurveLoops", &modifier->m_MotionCurveLoops},
            {"AbilityCooldown", &modifier->m_AbilityCooldown},
            {"PoppingPower", &modifier->m_PoppingPower},
            {"DoublePierceChance", &modifier->m_DoublePierceChance},
            {"AircraftSpeed", &modifier->m_AircraftSpeed}};
        for (const auto& [key, pair] : pairs)
            TowerModifierReadPair(*stats, key, *pair);

        reader.m_pObject = stats;
        unsigned int mode = 0;
        if (reader.ReadIfExists(mode, "TargetMode", *this, eCategory_TargetMode))
            modifier->m_TargetMode = mode;
        TowerModifierReadBools(*stats, "CanTargetCamo", modifier->m_CanTargetCamo);
        TowerModifierReadBools(*stats, "CanPopAllQuibs", modifier->m_CanPopAllQuibs);

        JSONArray rect;
        if (reader.ReadIfExists(rect, "PlacementRect"))
        {
            JSON_PropertyReader sides;
            sides.m_pArray = &rect;
            std::vector<double> width;
            std::vector<double> height;
            sides.Read(width, 0);
            sides.Read(height, 1);
            if (width.size() < 2 || height.size() < 2)
                throw JSON_PropertyException("PlacementRect", "Specified array index out of bounds");
            modifier->m_PlacementWidth = {NarrowJSONReal(width[0]), NarrowJSONReal(width[1])};
            modifier->m_PlacementHeight = {NarrowJSONReal(height[0]), NarrowJSONReal(height[1])};
        }
        TowerModifierReadPair(*stats, "CollectableMoney", modifier->m_CollectableMoney);
        TowerModifierReadBools(*stats, "IsEnabled", modifier->m_IsEnabled);
        TowerModifierReadBools(*stats, "IsFunctionallyEnabled", modifier->m_IsFunctionallyEnabled);

        // Subtask switches, in order.
        JSONArray subtasks;
        if (reader.ReadIfExists(subtasks, "EnabledSubtasks"))
        {
            JSON_PropertyReader entries;
            entries.m_pArray = &subtasks;
            for (int i = 0; i < static_cast<int>(subtasks.size()); ++i)
            {
                JSONArray entry;
                entries.Read(entry, i);
                JSON_PropertyReader fields;
                fields.m_pArray = &entry;
                unsigned int slot = 0;
                std::vector<int> location;
                bool enabled = false;
                fields.Read(slot, 0);
                fields.Read(location, 1);
                fields.Read(enabled, 2);
                modifier->SetSubtaskEnabled({slot, location}, enabled);
            }
        }

        // Replacement graphics; a name that does not load leaves the graphic as it was.
        CEventManager* events = m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager : nullptr;
        const std::pair<const char*, std::shared_ptr<CCompoundSprite>*> sprites[] = {
            {"Display", &modifier->m_pDisplay}, {"BaseDisplay", &modifier->m_pBaseDisplay}};
        for (const auto& [key, sprite] : sprites)
        {
            std::string name;
            if (m_pTextureManager == nullptr || !reader.ReadIfExists(name, key))
                continue;
            if (SCompoundSprite* compound = m_pTextureManager->LoadCompound(kTowerSpriteFolder, name, true))
                *sprite = std::make_shared<CCompoundSprite>(CVec2(0.0f, 0.0f), compound, events);
        }

        // Active weapons replace the list.
        JSONArray weapons;
        if (reader.ReadIfExists(weapons, "ActiveWeapon"))
        {
            JSON_PropertyReader entries;
            entries.m_pArray = &weapons;
            std::vector<std::pair<int, bool>> active;
            for (int i = 0; i < static_cast<int>(weapons.size()); ++i)
            {
                JSONArray entry;
                entries.Read(entry, i);
                JSON_PropertyReader fields;
                fields.m_pArray = &entry;
                int slot = 0;
                bool on = false;
                fields.Read(slot, 0);
                fields.Read(on, 1);
                active.emplace_back(slot, on);
            }
            modifier->m_ActiveWeapons = std::move(active);
        }
    }

    // The tower requirement.
    if (const JSONObject* requirement = TowerModifierObject(object, "ActiveTowerRequirement"))
    {
        reader.m_pObject = requirement;
        std::string type;
        unsigned int count = 0;
        reader.Read(type, "TowerType");
        reader.Read(count, "NumRequired");
        modifier->m_RequiredTowerType = StringToFlag(eCategory_TowerType, type);
        modifier->m_NumRequired = count;
    }

    // The targeting filter, only when one is asked for.
    if (filter != nullptr)
    {
        if (const JSONObject* terms = TowerModifierObject(object, "TargetingFilter"))
        {
            CWeaponFactory* weapons =
                m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponFactory : nullptr;
            if (weapons != nullptr)
            {
                if (const JSONObject* include = TowerModifierObject(*terms, "Include"))
                    weapons->CreateFilterTerms(*include, *filter, 0);
                if (const JSONObject* exclude = TowerModifierObject(*terms, "Exclude"))
                    weapons->CreateFilterTerms(*exclude, *filter, 1);
            }
        }
    }
}
