#include "Game/Factories/WeaponFactory.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Factories/BaseFactoryImpl.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/ScaledReads.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/EnabledSubtaskFilter.h"
#include "Game/Objects/Weapons/ITowerStatModifier.h"
#include "Game/Objects/Weapons/QuibStore.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyDamageTask.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyStatusEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/RemoveStatusEffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Movements/ForwardMovement.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"

template class CBaseFactory<SWeaponInfo, CWeapon>;

namespace
{
const std::string kWeaponTypeNames[] = {
    "TestWeapon",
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
    "ZizaVurori",
    "DazeZiraz",
    "ExplodingPineapple",
    "BananaSkinCannon",
    "BananaSkinCannonShutOff",
    "NailGun",
    "Quibchipper",
    "RazeviSub",
    "CobraRazevi",
    "RazeviFarmer",
    "DodaRerozo",
    "OrbitalStrike",
    "ChainLightning2",
    "Bounty",
    "Tax",
    "Purge",
    "RazeviChill",
    "Kidnap",
    "CleansingBomb",
    "Juggerlanche",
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
    "QuibPower_MegaBoost",
    "QuibPower_Boost",
    "QuibPower_CrowdedQuibs",
    "QuibPower_JamPacked",
    "QuibPower_UpgradeQuibs",
    "QuibPower_CamoRegrowEfficiency",
    "QuibPower_ImprovedBoost",
    "QuibPower_QuickShot",
    "QuibPower_LongBoost",
    "QuibPower_SuperBoost",
    "QuibPower_DivuBoost",
    "QuibPower_BeefyMoabs",
    "QuibPower_TurboMoabs",
    "QuibPower_EmpoweredMoabs",
    "TowerPower_MegaBoost",
    "TowerPower_Boost",
    "TowerPower_RangeBoost",
    "TowerPower_CamoShred",
    "TowerPower_PopBoost",
    "TowerPower_DamageBoost",
    "TowerPower_ImprovedBoost",
    "TowerPower_LongBoost",
    "TowerPower_IntenseBoost",
    "TowerPower_Empowered",
    "TowerPower_BigQuibBeatdown",
    "TowerPower_BigQuibBuster",
    "TowerPower_BigQuibSlow",
    "TowerPower_Snipe",
    "SabotagePower_Slow",
    "SabotagePower_LongSlow",
    "SabotagePower_ExtraSlow",
    "SabotagePower_TowerBlindness",
    "SabotagePower_Cripple",
    "SabotagePower_EcoChoke",
    "SabotagePower_EcoNerf",
    "SabotagePower_SellFreeze",
    "SabotagePower_PriceGouge",
    "SabotagePower_DeactivatedAbilities",
    "SabotagePower_KnockOut",
    "SabotagePower_TeamTowerStun",
    "SabotagePower_PowerLock",
    "EconomyPower_EcoBoost",
    "EconomyPower_SaltedWounds",
    "EconomyPower_CashInjection",
    "EconomyPower_RubberToGold",
    "EconomyPower_BudgetQuibs",
    "EconomyPower_CopyEco",
    "EconomyPower_ImprovedEcoBoost",
    "EconomyPower_EcoAmplifier",
    "EconomyPower_SuperEcoBoost",
    "EconomyPower_BetterSoil",
    "EconomyPower_FertileSoil",
    "EconomyPower_GeneticallyEnhancedCrops",
    "EconomyPower_DualEcoBoost",
    "GlueOnTrack",
    "SpikeOPult",
    "Juggernaut",
    "TripleDarts",
    "RerirAruvedFanClub",
    "RingOfFire",
    "BladeMaelstrom",
    "SupplyDrop",
    "GlaiveRiccochet",
    "GlaiveLord",
    "TurboCharge",
    "SupplyDropPlane",
    "DoubleShot",
    "FlashBomb",
    "SabotageSupplyLines",
    "ClusterBombs",
    "DIVUMauler",
    "DIVUAssassin",
    "DoubleRange",
    "IceShards",
    "ViralFrost",
    "ArcticWind",
    "AbsoluteZero",
    "GlueStrike",
    "AircraftCarrier",
    "GrapeShot",
    "CannonShip",
    "CrowsNest",
    "DIVUTakedown",
    "SpectreBomb",
    "SpectreDart",
    "PineapplePresent",
    "GroundZero",
    "RazeviAceStrafe",
    "SunGod",
    "Temple",
    "RoboRazeviLeft",
    "RoboRazeviRight",
    "TechTerrorLeft",
    "TechTerrorRight",
    "QuibAnnihilation",
    "ChainLightning",
    "Whirlwind",
    "Fireball",
    "SeekingBolt",
    "Dragonbreath",
    "SummonPhoenix",
    "PhoenixPlane",
    "CallToArms",
    "RazeviBank",
    "RazeviBankIncome",
    "PopAndAwe",
    "RayOfDoom",
    "HydraRocketPods",
    "QuibAreaDenialSystem",
    "RocketStorm",
    "RocketStormRockets",
    "Tripod",
    "SpikeStorm",
    "SpikeBall",
    "SpikeMines",
    "MOABSHREDR",
    "DartStorm",
    "EnergyBeacon",
    "TempleSacrifice",
    "templeExplosion1",
    "templeExplosion2",
    "templeExplosion3",
    "templeExplosion4",
    "templeExplosion5",
    "templeFreeze1",
    "templeFreeze2",
    "templeFreeze3",
    "templeFreeze4",
    "templeFreeze5",
    "templeGlue1",
    "templeGlue2",
    "templeGlue3",
    "templeGlue4",
    "templeGlue5",
    "templeSharp1",
    "templeSharp2",
    "templeSharp3",
    "templeSharp4",
    "templeSharp5",
    "templeWind1",
    "templeWind2",
    "templeWind3",
    "templeWind4",
    "templeWind5",
    "RazeviBuccaneerAircraft",
    "AircraftCarrierStrafe",
    "ShadowDouble",
    "MachineGun",
    "RocketArrayFirst",
    "RocketArrayLast",
    "RocketArrayClosest",
    "RocketArrayStrongest",
    "RazorRotors",
    "Downdraft",
    "Redeploy",
    "VitalSupplies",
    "EvilTemple",
    "FanClubDart",
    "SpawnTurret",
    "SpawnTurretTier4",
    "SentryGun",
    "SentryLegs",
    "CleansingFoam",
    "Overclock",
    "SentryGunTier4",
    "QuibTrap",
    "QuibchipperCollect",
    "QuibchipperLead",
    "QuibchipperDivu",
    "QuibchipperSupaVac",
    "RazeviSubBallistic",
    "RazeviSubFirstStrike",
    "RazeviSubPulse",
    "RazeviSubSupport",
    "RazeviSubRadioactive",
    "RazeviSubSubmerge",
    "CobraRazeviWiredFunds",
    "CobraRazeviBoostReducer",
    "CobraRazeviQuibRoundReducer",
    "CobraRazeviLifeVampire",
    "CobraRazeviQuibAdjustment",
    "CobraRazeviMisdirection",
    "GlueGunnerStrongTop",
    "GlueGunnerStrongBottom",
    "MarketTower",
};
const std::string kDamageTypeNames[] = {"Piercing",   "Fire", "Explosive", "Plasma", "Juggernaut",
                                        "DIVUMauler", "Ice",  "IceViral",  "Foam"};
const std::string kTaskTypeNames[] = {
    "Projectile",
    "MultiFire",
    "Damage",
    "StatusEffect",
    "RemoveStatusEffect",
    "AreaOfEffect",
    "RandomFire",
    "TimerFire",
    "Effect",
    "TextEffect",
    "QuibSpawnedEvent",
    "RayIntersect",
    "ChainTasks",
    "Collectable",
    "LaunchAircraft",
    "TowerModifier",
    "Harpoon",
    "Sacrifice",
    "AddChildSprite",
    "ChangeTerrain",
    "CreateTower",
    "ResetPopCount",
    "EnableNextWeaponSlot",
    "EnableWeaponSlot",
    "ResetCooldown",
    "RedeployTower",
    "ChangeSubtaskEnabled",
    "CollectCollectables",
    "RestoreAmmo",
    "FireTaskAtLocation",
    "OverclockTask",
    "RBEProjectile",
    "TrapQuib",
    "DamageSpread",
    "BoostReducer",
    "PlayerDamage",
    "QuibAdjustment",
    "TransferGame",
    "IncomeChange",
    "MoneyChange",
    "FireOverTime",
    "GrantCashPerPop",
    "IncomeTax",
    "TargetAlLQuibsInRange",
    "ForceSellTower",
    "ScreenWipe",
    "ApplyQuibSpawnModifier",
    "CreateAtPathPoint",
    "ParticleEffect",
    "WeaponBurstFire",
    "GiveCashForLeaks",
    "IncomeOverTime",
    "DisableUIFeature",
    "AddCashMult",
    "UITowerCostMult",
};
const std::string kCollisionTypeNames[] = {"Once", "Continual", "None"};
const std::string kPatchOperationNames[] = {"SelectByLocation", "SelectByType", "Adjust", "Replace"};
const std::string kMovementTypeNames[] = {"Forward",     "RotateAroundTower", "GoToTarget", "Target",
                                          "MotionCurve", "ReturnToSender",    "MoveToTouch"};
const std::string kWeaponDrawLayerNames[] = {"UnderQuibs", "UnderTowers", "Ground", "FullScreen", "Text"};
const std::string kTerrainTypeNames[] = {"BlockTower", "PathTower", "Water"};
const std::string kStatusFireModeNames[] = {"FireOnApply",   "FireOnPop",     "FireOnRemove",     "FireNormal",
                                            "FireOnCommand", "FireOnLastPop", "RemoveOnLastApply"};
const std::string kBoostTypeNames[] = {"Tower", "Quib", "QuibRound"};

constexpr uint32_t kFilterInclude = 0;
constexpr uint32_t kFilterExclude = 1;
constexpr uint32_t kSubtaskModifierChildren = 20;

} // namespace

// --- The definition record ---

SWeaponInfo::SWeaponInfo() = default;

SWeaponInfo::~SWeaponInfo() = default;

SWeaponInfo* SWeaponInfo::Clone() const
{
    auto* copy = new SWeaponInfo;
    if (prototype)
    {
        copy->prototype.reset(prototype->Clone());
        copy->prototype->m_pWeaponInfo = copy;
    }
    if (taskTree)
        copy->taskTree = taskTree->Clone(nullptr);
    copy->targetingFilter = targetingFilter;
    std::lock_guard<std::mutex> lock(treesMutex);
    for (uint32_t a = 0; a < kUpgradeTreeSize; ++a)
    {
        for (uint32_t b = 0; b < kUpgradeTreeSize; ++b)
        {
            if (upgradedTrees[a][b])
            {
                copy->upgradedTrees[a][b] = upgradedTrees[a][b]->Clone(nullptr);
                copy->builtTrees[a][b].store(copy->upgradedTrees[a][b].get(), std::memory_order_relaxed);
            }
        }
    }
    copy->taskUpgrades[0] = taskUpgrades[0];
    copy->taskUpgrades[1] = taskUpgrades[1];
    return copy;
}

// --- The factory ---

CWeaponFactory::CWeaponFactory(std::shared_ptr<tFactoryData> data) : CBaseFactory(std::move(data))
{
    m_Path = "Assets/JSON/WeaponDefinitions/";
    LoadCategory(eCategory_WeaponType, kWeaponTypeNames, std::size(kWeaponTypeNames), eIndexingMode_Enumeration);
    LoadCategory(eCategory_TaskType, kTaskTypeNames, std::size(kTaskTypeNames), eIndexingMode_Enumeration);
    LoadCategory(eCategory_DamageType, kDamageTypeNames, std::size(kDamageTypeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_MovementType, kMovementTypeNames, std::size(kMovementTypeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_DrawLayer, kWeaponDrawLayerNames, std::size(kWeaponDrawLayerNames), eIndexingMode_Flag);
    LoadCategory(eCategory_TerrainType, kTerrainTypeNames, std::size(kTerrainTypeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_CollisionType, kCollisionTypeNames, std::size(kCollisionTypeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_PatchOperation, kPatchOperationNames, std::size(kPatchOperationNames), eIndexingMode_Flag);
    LoadCategory(eCategory_StatusFireMode, kStatusFireModeNames, std::size(kStatusFireModeNames), eIndexingMode_Flag);
    LoadCategory(eCategory_BoostType, kBoostTypeNames, std::size(kBoostTypeNames), eIndexingMode_Flag);
}

CWeaponFactory::~CWeaponFactory() = default;

CFlagStringConvertor* CWeaponFactory::TowerNames()
{
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pTowerFactory != nullptr)
        return m_pGameSystemPointers->m_pTowerFactory;
    // The tables are fixed; a bag without a tower factory reads them from a factory of our own.
    if (!m_pStandInTowers)
        m_pStandInTowers = std::make_unique<CTowerFactory>();
    return m_pStandInTowers.get();
}

CFlagStringConvertor* CWeaponFactory::QuibNames()
{
    if (m_pGameSystemPointers != nullptr && m_pGameSystemPointers->m_pQuibFactory != nullptr)
        return m_pGameSystemPointers->m_pQuibFactory;
    if (!m_pStandInQuibs)
        m_pStandInQuibs = std::make_unique<CQuibFactory>();
    return m_pStandInQuibs.get();
}

// --- Reads ---

bool CWeaponFactory::HasKey(const std::string& key) const
{
    return (m_Reader.m_pObject != nullptr && m_Reader.m_pObject->count(key) != 0) ||
           (m_Reader.m_pAdjustmentObject != nullptr && m_Reader.m_pAdjustmentObject->count(key) != 0);
}

bool CWeaponFactory::ReadOptionalFlags(unsigned long long& out, const std::string& key, CFlagStringConvertor& convertor,
                                       unsigned int category)
{
    if (!HasKey(key))
        return false;
    const bool optional = m_Reader.m_bOptional;
    m_Reader.m_bOptional = false;
    try
    {
        m_Reader.Read(out, key, convertor, category);
    }
    catch (...)
    {
        m_Reader.m_bOptional = optional;
        throw;
    }
    m_Reader.m_bOptional = optional;
    return true;
}

std::string CWeaponFactory::GetWeaponFileName(uint64_t towerType, uint32_t weaponType)
{
    return TowerNames()->FlagToString(CTowerFactory::eCategory_TowerType, towerType) + "/" +
           FlagToString(eCategory_WeaponType, weaponType) + ".weapon";
}

SWeaponInfo* CWeaponFactory::GetWeaponInfo(uint64_t towerType, uint32_t weaponType)
{
    const uint64_t generation = GetFactoryData()->m_Generation.load();
    if (generation != m_InfoByTypeGeneration)
    {
        m_InfoByType.clear();
        m_pLastInfo = nullptr;
        m_InfoByTypeGeneration = generation;
    }
    const std::pair<uint64_t, uint32_t> key(towerType, weaponType);
    if (m_pLastInfo != nullptr && key == m_LastInfoKey)
        return m_pLastInfo;
    const auto found = m_InfoByType.find(key);
    if (found != m_InfoByType.end())
    {
        m_LastInfoKey = key;
        m_pLastInfo = found->second;
        return found->second;
    }
    // A definition that does not read is not remembered: the next request tries again.
    SWeaponInfo* info = GetInfo(GetWeaponFileName(towerType, weaponType));
    if (info != nullptr)
    {
        m_InfoByType.emplace(key, info);
        m_LastInfoKey = key;
        m_pLastInfo = info;
    }
    return info;
}

SWeaponInfo* CWeaponFactory::Create(const JSONObject& object)
{
    // A file that could not be read has been logged by the file wrapper already.
    if (object.empty())
        return nullptr;
    try
    {
        // The type and the kind of prototype.
        m_Reader.Unload();
        m_Reader.m_bOptional = false;
        m_Reader.m_pObject = &object;
        unsigned long long type = 0;
        m_Reader.Read(type, "Type", *this, eCategory_WeaponType);
        bool useQuibStore = false;
        ReadOptional(useQuibStore, "UseQuibStore");
        std::unique_ptr<CWeapon> weapon(useQuibStore ? new CQuibStore(m_pGameSystemPointers)
                                                     : new CWeapon(m_pGameSystemPointers));
        weapon->m_Type = static_cast<uint32_t>(type);

        // The weapon's own keys.
        bool canTargetUnderground = false;
        ReadWeaponKeys(*weapon, canTargetUnderground);
        if (!CanFireAsDefined(*weapon))
            return nullptr;

        // The record.
        auto info = std::make_unique<SWeaponInfo>();
        info->prototype = std::move(weapon);
        info->prototype->m_pWeaponInfo = info.get();

        // The task tree, numbered from the weapon's type.
        JSONArray tasks;
        m_Reader.Read(tasks, "Tasks");
        info->taskTree = std::make_unique<WeaponTaskHierarchy::SNode>();
        CreateTasks(tasks, info->taskTree.get());
        WeaponTaskHierarchy::SLocation root;
        root.root = static_cast<uint32_t>(type);
        info->taskTree->CalculateChildLocations(root);
        if (m_pActiveSkin != nullptr)
        {
            CheckAndSwapSprite(info->prototype->GetSprite(), m_pActiveSkin->projectileMap);
            ApplySkinRecursive(info->taskTree.get(), m_pActiveSkin->projectileMap);
        }

        // Top-level tasks switched off.
        m_Reader.Unload();
        m_Reader.m_pObject = &object;
        std::vector<int> disabled;
        if (ReadOptional(disabled, "DisabledTasks"))
        {
            for (int index : disabled)
            {
                if (index < 0 || index > 63)
                    LOG_ERROR("DisabledTasks index %d is out of range", index);
                else
                    info->prototype->DisableTaskAtIndex(static_cast<unsigned int>(index));
            }
        }

        // The quib filter; underground quibs are out unless the weapon reaches them.
        ReadTargetingFilter(&info->targetingFilter);
        if (!canTargetUnderground)
            info->targetingFilter.AddFilterTerm(
                CTargetingFilter::eList_Terms,
                {.attribute = CQuibTargetingFilter::eAttribute_Underground, .mask = 1, .mode = kFilterExclude});

        m_Reader.Unload();
        m_Reader.m_pObject = &object;
        return info.release();
    }
    catch (const JSON_PropertyException& error)
    {
        m_Reader.m_bOptional = false;
        LOG_ERROR("Weapon definition not read: %s", error.what());
        return nullptr;
    }
}

CWeapon* CWeaponFactory::Instantiate(SWeaponInfo* info)
{
    if (info == nullptr || !info->prototype)
        return nullptr;
    return info->prototype->Clone();
}

CWeaponFactory* CWeaponFactory::Clone(CGameSystemPointers* pointers, bool deep)
{
    auto* clone = new CWeaponFactory(deep ? nullptr : m_pFactoryData);
    clone->CopySettingsFrom(*this);
    if (pointers != nullptr)
        clone->SetGameSystemPointers(pointers);
    if (deep)
    {
        std::vector<std::pair<std::string, SWeaponInfo*>> records;
        GetCacheContents(records);
        for (const auto& [name, record] : records)
        {
            SWeaponInfo* copy = record->Clone();
            copy->prototype->m_pGameSystemPointers = clone->m_pGameSystemPointers;
            clone->AddToCache(name, copy);
        }
    }
    return clone;
}

// --- Task trees ---

void CWeaponFactory::CreateTasks(const JSONArray& tasks, WeaponTaskHierarchy::SNode* parent)
{
    if (parent == nullptr)
        return;
    parent->children.reserve(parent->children.size() + tasks.size());
    for (const JSONValue& element : tasks)
    {
        auto node = std::make_unique<WeaponTaskHierarchy::SNode>();
        node->parent = parent;
        const JSONObject* object = element.get_ptr<const JSONObject*>();
        if (object == nullptr)
            LOG_ERROR("A task definition that is not an object is dropped");
        else
        {
            m_Reader.Unload();
            m_Reader.m_pObject = object;
            ReadTask(*object, node.get(), false, 0);
        }
        // The node keeps its place even without a task, so its siblings keep their indices.
        parent->children.push_back(std::move(node));
    }
}

void CWeaponFactory::ReadTask(const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                              uint32_t operation)
{
    if (node == nullptr || (reuse && !node->task))
        return;
    std::string typeName = "?";
    tWeaponTaskPtr built;
    try
    {
        // The type.
        uint32_t type = 0;
        if (reuse)
        {
            m_Reader.m_bOptional = true;
            type = node->task->m_TaskType;
        }
        else
        {
            unsigned long long value = 0;
            m_Reader.Read(value, "Type", *this, eCategory_TaskType);
            type = static_cast<uint32_t>(value);
            const auto name = object.find("Type");
            typeName = name->second.is_string() ? name->second.get<std::string>() : name->second.dump();
        }

        // The task and its type's own keys.
        if (type == eTaskType_Projectile || type == eTaskType_Harpoon || type == eTaskType_RBEProjectile)
            built = ReadProjectile(node, reuse, operation, type);
        else if (!reuse)
            built = MakeTask(type, typeName);
        CWeaponTask* task = reuse ? node->task.get() : built.get();
        if (task == nullptr)
        {
            m_Reader.m_bOptional = false;
            node->children.clear();
            return;
        }
        if (type == eTaskType_Damage)
            ReadDamage(*task);
        else if (type == eTaskType_StatusEffect)
            ReadApplyStatusEffect(*task);
        else if (type == eTaskType_RemoveStatusEffect)
            ReadRemoveStatusEffect(*task);
        else if (type == eTaskType_LaunchAircraft)
            ReadAirTaskKeys(*task);
        ReadEffectTaskKeys(*task, object, node, reuse, operation);
        ReadFirePatternKeys(type, *task, object, node, reuse, operation);
        ReadChainTaskKeys(*task, type);
        ReadTowerTaskKeys(*task, object, node, reuse, operation);
        ReadMoneyTaskKeys(*task, object, node, reuse, operation);
        ReadRuleTaskKeys(*task, object, node, reuse, operation);

        // The common keys from the definition itself.
        const auto pointAtDefinition = [&]
        {
            m_Reader.Unload();
            if (operation == kOperationAdjust)
                m_Reader.m_pAdjustmentObject = &object;
            else
                m_Reader.m_pObject = &object;
        };
        pointAtDefinition();

        task->m_pGameSystemPointers = m_pGameSystemPointers;

        // The movement.
        JSONObject movement;
        if (ReadOptional(movement, "Movement"))
        {
            m_Reader.Unload();
            if (operation == kOperationAdjust && reuse)
                m_Reader.m_pAdjustmentObject = &movement;
            else
                m_Reader.m_pObject = &movement;
            ReadMovementInto(task->m_pMovement, operation);
            pointAtDefinition();
        }

        // Children switched off.
        std::vector<int> disabled;
        if (ReadOptional(disabled, "DisabledTasks"))
        {
            if (operation == kOperationReplace && reuse)
                task->m_pSubtaskFilter.reset();
            for (int index : disabled)
            {
                if (index < 0 || index > 63)
                {
                    LOG_ERROR("DisabledTasks index %d is out of range", index);
                    continue;
                }
                task->EditSubtaskFilter().AddFilterTerm(
                    CTargetingFilter::eList_Terms,
                    {.attribute = 1, .mask = uint64_t{1} << index, .mode = kFilterExclude});
            }
        }

        // Children: a patch cannot add any.
        if (reuse)
            m_Reader.m_bOptional = false;
        else
        {
            JSONArray children;
            if (ReadOptional(children, "Tasks"))
                CreateTasks(children, node);
        }

        task->m_TaskType = type;
        if (!reuse)
            node->task = std::move(built);
    }
    catch (const std::exception& error)
    {
        // A partial task never reaches a firing: the node keeps its place with no task.
        m_Reader.m_bOptional = false;
        if (reuse)
            LOG_ERROR("Task patch of type %u stopped: %s", node->task->m_TaskType, error.what());
        else
        {
            LOG_ERROR("Task definition \"%s\" dropped: %s", typeName.c_str(), error.what());
            node->task.reset();
            node->children.clear();
        }
    }
}

tWeaponTaskPtr CWeaponFactory::MakeTask(uint32_t type, const std::string& typeName)
{
    if (type == eTaskType_Damage)
        return CWeaponTaskPool::Make<CApplyDamageTask>(nullptr);
    if (type == eTaskType_StatusEffect)
        return CWeaponTaskPool::Make<CApplyStatusEffectTask>(nullptr);
    if (type == eTaskType_RemoveStatusEffect)
        return CWeaponTaskPool::Make<CRemoveStatusEffectTask>(nullptr);
    if (tWeaponTaskPtr air = MakeAirTask(type))
        return air;
    if (tWeaponTaskPtr task = MakeEffectTask(type))
        return task;
    if (tWeaponTaskPtr task = MakeFirePatternTask(type))
        return task;
    if (tWeaponTaskPtr task = MakeChainTask(type))
        return task;
    if (tWeaponTaskPtr task = MakeTowerTask(type))
        return task;
    if (tWeaponTaskPtr task = MakeMoneyTask(type))
        return task;
    if (tWeaponTaskPtr task = MakeRuleTask(type))
        return task;
    if (type == eTaskType_FireTaskAtLocation)
        LOG_ERROR("Task definition \"%s\" refused: the type has no task", typeName.c_str());
    else
        LOG_ERROR("Task definition \"%s\" dropped: the type is not available", typeName.c_str());
    return tWeaponTaskPtr();
}

tWeaponTaskPtr CWeaponFactory::ReadProjectile(WeaponTaskHierarchy::SNode* node, bool reuse, uint32_t operation,
                                              uint32_t type)
{
    // The graphic first: a sheet cell, else a layout.
    const SSpriteInfo* cell = nullptr;
    SCompoundSprite* compound = nullptr;
    bool named = false;
    if (m_pTextureManager != nullptr)
    {
        std::string name;
        if (ReadOptional(name, "GraphicName"))
        {
            named = true;
            cell = m_pTextureManager->GetSpriteInfoPtr("InGame", name);
            if (cell == nullptr)
                LOG_ERROR("Projectile graphic \"%s\" is not on the sheet \"InGame\"", name.c_str());
        }
        else if (ReadOptional(name, "SpriteFile"))
        {
            named = true;
            compound = m_pTextureManager->LoadCompound("Assets/JSON/WeaponSprites/", name, true);
            if (compound == nullptr)
                LOG_ERROR("Projectile sprite \"%s\" could not be loaded", name.c_str());
        }
    }

    tWeaponTaskPtr built;
    CProjectile* projectile = nullptr;
    if (reuse)
    {
        projectile = dynamic_cast<CProjectile*>(node->task.get());
        if (projectile == nullptr)
            return tWeaponTaskPtr();
        if (named && cell != nullptr)
            projectile->SetTexture(cell);
        else if (named && compound != nullptr)
            projectile->SetTexture(compound);
    }
    else
    {
        built = MakeAirProjectile(type, cell, compound);
        if (!built && type != eTaskType_Projectile)
        {
            LOG_ERROR("Task definition \"%s\" dropped: the type is not available",
                      FlagToString(eCategory_TaskType, type).c_str());
            return tWeaponTaskPtr();
        }
        if (!built)
            built = compound != nullptr ? CWeaponTaskPool::Make<CProjectile>(nullptr, CVec2(), compound)
                                        : CWeaponTaskPool::Make<CProjectile>(nullptr, CVec2(), cell);
        projectile = static_cast<CProjectile*>(built.get());
        if (type == eTaskType_RBEProjectile)
            ReadRBEProjectileKeys(*projectile);
    }

    // The keys of every projectile, in the order of reading.
    int persists = projectile->m_NumPersists;
    m_Reader.Read(persists, "NumPersists");
    ReadOptional(projectile->m_bOnlyCollidePastCutOff, "OnlyCollidePastCutOff");
    ReadOptional(projectile->m_bTerminateOnTowerRemoved, "TerminateOnTowerRemoved");
    m_Reader.Read(projectile->m_bTerminateOnZeroPersists, "TerminateOnZeroPersists");
    unsigned long long flags = projectile->m_CollisionType;
    m_Reader.Read(flags, "CollisionType", *this, eCategory_CollisionType);
    projectile->m_CollisionType = static_cast<uint32_t>(flags);
    flags = projectile->m_IgnoreStatusEffect;
    if (ReadOptionalFlags(flags, "IgnoreStatusEffect", *QuibNames(), CQuibFactory::eCategory_StatusEffect))
        projectile->m_IgnoreStatusEffect = flags;
    flags = projectile->m_DrawLayer;
    if (ReadOptionalFlags(flags, "DrawLayer", *this, eCategory_DrawLayer))
        projectile->m_DrawLayer = static_cast<uint32_t>(flags);
    ReadOptional(projectile->m_bLoopAnimation, "LoopAnimation");
    if (ReadOptional(projectile->m_SpreadAngle, "SpreadAngle"))
        projectile->m_bHasSpreadAngle = true;
    ReadOptional(projectile->m_SpinRate, "SpinRate");
    ReadOptional(projectile->m_bCollidesOnlyWithTarget, "CollidesOnlyWithTarget");
    ReadOptional(projectile->m_bForcePersists, "ForcePersists");
    ReadOptional(projectile->m_bOnlyFireTerminateTasksOnZeroPersists, "OnlyFireTerminateTasksOnZeroPersists");
    if (!ReadOptional(projectile->m_Radius, "Radius") && !reuse)
        projectile->m_Radius = cell != nullptr ? cell->fH * 0.5f : 5.0f;
    projectile->m_NumPersists = persists;
    ReadOptional(projectile->m_bRemoveOnRoundEnd, "RemoveOnRoundEnd");
    ReadOptional(projectile->m_bGrowsOnRoundEnd, "GrowsOnRoundEnd");
    ReadOptional(projectile->m_AmountToGrow, "AmountToGrow");
    ReadOptional(projectile->m_MaxGrowth, "MaxGrowth");
    if (ReadOptional(projectile->m_bHasLimitedDuration, "HasLimitedDuration"))
        m_Reader.Read(projectile->m_LimitedDuration, "LimitedDuration");
    ReadOptional(projectile->m_bHasRandomOrientation, "HasRandomOrientation");
    ReadOptional(projectile->m_bHasFixedAngle, "HasFixedAngle");

    JSONArray pairs;
    if (ReadOptional(pairs, "GraphicsAtPierceLevels"))
    {
        for (const JSONValue& pair : pairs)
        {
            if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number_integer())
                throw JSON_IncompatibleTypeException("GraphicsAtPierceLevels", "[number, integer]");
            projectile->m_GraphicsAtPierceLevels.emplace_back(pair[1].get<int32_t>(), pair[0].get<float>());
        }
        std::stable_sort(projectile->m_GraphicsAtPierceLevels.begin(), projectile->m_GraphicsAtPierceLevels.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    }
    const auto readIndices = [&](CProjectile::tIndexList& list, const char* key)
    {
        std::vector<int> indices;
        if (!ReadOptional(indices, key))
            return;
        if (operation == kOperationReplace)
            list.clear();
        for (int index : indices)
        {
            if (index < 0 || index > 30)
                throw JSON_PropertyException(key, "holds a child index outside 0 to 30");
            list.push_back(static_cast<uint32_t>(index));
        }
    };
    readIndices(projectile->m_TasksToProcessOnCollision, "TasksToProcessOnCollision");
    readIndices(projectile->m_TasksToProcessOnTerminate, "TasksToProcessOnTerminate");
    return built;
}

void CWeaponFactory::ReadDamage(CWeaponTask& task)
{
    auto& damage = static_cast<CApplyDamageTask&>(task);
    unsigned long long types = damage.m_DamageType;
    m_Reader.Read(types, "DamageType", *this, eCategory_DamageType);
    damage.m_DamageType = static_cast<uint32_t>(types);
    m_Reader.Read(damage.m_Amount, "Amount");
    ReadOptional(damage.m_bInformDamageFromParentTask, "InformDamageFromParentTask");
}

// --- Movements ---

CWeaponTaskMovement* CWeaponFactory::ReadMovement(CWeaponTaskMovement* existing, uint32_t operation)
{
    std::unique_ptr<CWeaponTaskMovement> movement(existing);
    ReadMovementInto(movement, operation);
    return movement.release();
}

void CWeaponFactory::ReadMovementInto(std::unique_ptr<CWeaponTaskMovement>& movement, uint32_t /*operation*/)
{
    // The type: one of the seven names, else nothing changes.
    unsigned long long type = 0;
    ReadOptionalFlags(type, "Type", *this, eCategory_MovementType);
    if (type == 0 || (type & (type - 1)) != 0 || type > CWeaponTaskMovement::eMovement_MoveToTouch)
        return;
    if (type == CWeaponTaskMovement::eMovement_GoToTarget || type == CWeaponTaskMovement::eMovement_MoveToTouch)
        return ReadPointMovement(movement, type);
    if (type == CWeaponTaskMovement::eMovement_Target)
        return ReadTargetMovement(movement);

    // Reuse a movement of the same kind, else start a new one.
    bool created = false;
    if (!movement || movement->GetMovementType() != type)
    {
        created = true;
        movement.reset();
        if (type == CWeaponTaskMovement::eMovement_Forward)
            movement = std::make_unique<CForwardMovement>();
        else
            movement.reset(MakeAirMovement(static_cast<uint32_t>(type)));
        if (!movement)
        {
            LOG_ERROR("Movement \"%s\" is not available", FlagToString(eCategory_MovementType, type).c_str());
            return;
        }
    }

    // A new movement that fails part-way is discarded; a kept one keeps what was read.
    try
    {
        if (ReadAirMovement(*movement))
            return;
        auto& forward = static_cast<CForwardMovement&>(*movement);
        {
            CScaledReads scaled(m_Reader, kDistanceScale);
            m_Reader.Read(forward.m_Speed, "Speed");
            ReadOptional(forward.m_CutOffDistance, "CutOffDistance");
        }
        ReadOptional(forward.m_SpeedDecay, "SpeedDecay");
        ReadOptional(forward.m_bKeepOnScreen, "KeepOnScreen");
        ReadOptional(forward.m_bTerminateOnCutOffEnd, "TerminateOnCutOffEnd");
        std::vector<double> direction;
        if (ReadOptional(direction, "Direction"))
        {
            if (direction.size() < 2)
                throw JSON_PropertyException("Direction", "needs two numbers");
            forward.m_Direction = CVec2(static_cast<float>(direction[0]), static_cast<float>(direction[1]));
            forward.m_bHasDirection = true;
        }
    }
    catch (...)
    {
        if (created)
            movement.reset();
        throw;
    }
}

// --- Filter terms ---

void CWeaponFactory::CreateFilterTerms(const JSONObject& object, CTargetingFilter* filter, uint32_t mode)
{
    m_Reader.Unload();
    m_Reader.m_pObject = &object;
    if (filter == nullptr)
        return;
    const auto addNames = [&](const char* key, CFlagStringConvertor& names, unsigned int category, uint32_t attribute)
    {
        unsigned long long mask = 0;
        if (ReadOptionalFlags(mask, key, names, category))
            filter->AddFilterTerm(CTargetingFilter::eList_Terms, {.attribute = attribute, .mask = mask, .mode = mode});
    };
    addNames("TowerType", *TowerNames(), CTowerFactory::eCategory_TowerType, 1);
    addNames("QuibType", *QuibNames(), CQuibFactory::eCategory_QuibType, 1);
    addNames("StatusEffect", *QuibNames(), CQuibFactory::eCategory_StatusEffect, 2);
    addNames("StatusImmunity", *QuibNames(), CQuibFactory::eCategory_StatusEffect, 4);
    addNames("DamageImmunity", *this, eCategory_DamageType, 8);

    std::vector<int> minimum;
    if (ReadOptional(minimum, "TowerMinPath"))
    {
        // Each level is taken to its low 8 bits; a level past the last tier leaves nothing.
        const uint32_t a = minimum.size() > 0 ? static_cast<uint8_t>(minimum[0]) : 0;
        const uint32_t b = minimum.size() > 1 ? static_cast<uint8_t>(minimum[1]) : 0;
        uint64_t mask = 0;
        for (uint32_t i = a; i <= 4; ++i)
        {
            for (uint32_t j = b; j <= 4; ++j)
                mask |= uint64_t{1} << (i * 5 + j);
        }
        filter->AddFilterTerm(CTargetingFilter::eList_Terms, {.attribute = 2, .mask = mask, .mode = mode});
    }
    m_Reader.Unload();
    m_Reader.m_pObject = &object;
}

void CWeaponFactory::ReadTargetingFilter(CTargetingFilter* filter)
{
    JSONObject targeting;
    if (!ReadOptional(targeting, "TargetingFilter"))
        return;
    const JSONObject* owner = m_Reader.m_pObject;
    m_Reader.Unload();
    m_Reader.m_pObject = &targeting;
    JSONObject terms;
    if (ReadOptional(terms, "Include"))
        CreateFilterTerms(terms, filter, kFilterInclude);
    m_Reader.Unload();
    m_Reader.m_pObject = &targeting;
    terms.clear();
    if (ReadOptional(terms, "Exclude"))
        CreateFilterTerms(terms, filter, kFilterExclude);
    m_Reader.Unload();
    m_Reader.m_pObject = owner;
}

void CWeaponFactory::LoadSprites(std::vector<SSpriteInfo*>& sprites, const std::vector<std::string>& names,
                                 const std::string& sheet)
{
    for (const std::string& name : names)
        sprites.push_back(m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr);
}

// --- Building tasks ---

const WeaponTaskHierarchy::SNode* CWeaponFactory::FindTaskNode(const SWeaponTaskCacheLocation& cacheLocation,
                                                               const WeaponTaskHierarchy::SLocation& location)
{
    // The definition and the tree of the counts.
    const uint64_t generation = GetFactoryData()->m_Generation.load();
    const WeaponTaskHierarchy::SNode* node = m_pLastTree;
    if (node == nullptr || generation != m_LastTreeGeneration || cacheLocation.towerType != m_LastTreeKey.towerType ||
        cacheLocation.weaponType != m_LastTreeKey.weaponType ||
        cacheLocation.taskUpgradeCounts[0] != m_LastTreeKey.taskUpgradeCounts[0] ||
        cacheLocation.taskUpgradeCounts[1] != m_LastTreeKey.taskUpgradeCounts[1])
    {
        SWeaponInfo* info = GetWeaponInfo(cacheLocation.towerType, cacheLocation.weaponType);
        if (info == nullptr)
            return nullptr;
        node = GetUpgradedTree(*info, cacheLocation);
        if (node != nullptr)
        {
            m_LastTreeKey = cacheLocation;
            m_LastTreeGeneration = generation;
            m_pLastTree = node;
        }
    }
    // The node, by the path's child indices; a path the tree does not have has none.
    for (size_t i = 0; node != nullptr && i < location.path.size(); ++i)
        node = location.path[i] < node->children.size() ? node->children[location.path[i]].get() : nullptr;
    return node;
}

void CWeaponFactory::ConstructSubTasks(const SWeaponTaskCacheLocation& cacheLocation,
                                       const WeaponTaskHierarchy::SLocation& location, tWeaponTaskList& out,
                                       const CEnabledSubtaskFilter* filter, CWeaponTaskPool* pool)
{
    const WeaponTaskHierarchy::SNode* node = FindTaskNode(cacheLocation, location);
    if (node == nullptr)
        return;
    // A clone of each enabled child, from the side's pool.
    if (pool == nullptr)
    {
        CWeaponTaskManager* manager =
            m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
        pool = manager != nullptr ? &manager->GetPool() : nullptr;
    }
    out.reserve(out.size() + node->children.size());
    for (size_t i = 0; i < node->children.size(); ++i)
    {
        const WeaponTaskHierarchy::SNode& child = *node->children[i];
        if (!child.task)
            continue;
        if (filter != nullptr && !filter->FilterIndex(static_cast<uint32_t>(i)))
            continue;
        tWeaponTaskPtr clone = child.task->CloneInto(pool);
        clone->m_CacheLocation = cacheLocation;
        out.push_back(std::move(clone));
    }
}

void CWeaponFactory::ConstructTasksForWeapon(CWeapon* weapon, tWeaponTaskList& out, CWeaponTaskPool* pool)
{
    if (weapon == nullptr)
        return;
    // Where the tree comes from.
    CBaseTower* tower = weapon->GetUserTower();
    SWeaponTaskCacheLocation cacheLocation;
    cacheLocation.taskUpgradeCounts[0] = weapon->m_TaskUpgradeCounts[0];
    cacheLocation.taskUpgradeCounts[1] = weapon->m_TaskUpgradeCounts[1];
    cacheLocation.towerType = tower != nullptr ? tower->m_TowerType : 0;
    cacheLocation.weaponType = weapon->m_Type;
    if (tower != nullptr)
    {
        for (size_t i = 0; i < tower->m_WeaponSlots.size(); ++i)
        {
            if (tower->m_WeaponSlots[i] && tower->m_WeaponSlots[i]->GetWeapon() == weapon)
            {
                cacheLocation.slotIndex = static_cast<int32_t>(i);
                break;
            }
        }
    }

    // The weapon's switches, then the tower's, on a copy only when the tower has any.
    const WeaponTaskHierarchy::SLocation root{};
    const CEnabledSubtaskFilter* filter = &weapon->m_SubtaskFilter;
    CSwitchedFilter switched;
    if (tower != nullptr && HasSubtaskModifiers(&tower->m_ModifierStack))
    {
        CEnabledSubtaskFilter& copy = switched.Make(weapon->m_SubtaskFilter);
        ApplySubtaskModifiersToFilter(&tower->m_ModifierStack, &copy, static_cast<uint32_t>(cacheLocation.slotIndex),
                                      root);
        filter = &copy;
    }

    const size_t first = out.size();
    ConstructSubTasks(cacheLocation, root, out, filter, pool);
    for (size_t i = first; i < out.size(); ++i)
        out[i]->m_pGameSystemPointers = weapon->m_pGameSystemPointers;
}

const CEnabledSubtaskFilter* CWeaponFactory::GetSubtaskSwitches(const CWeaponTask& parent,
                                                                const CEnabledSubtaskFilter* filter,
                                                                CSwitchedFilter& switched)
{
    // The switches of the given filter (else the parent's), then of the parent's stack, on a copy
    // only when the stack has any: children are built at every firing and every hit.
    const CEnabledSubtaskFilter* switches = filter != nullptr ? filter : &parent.GetSubtaskFilter();
    if (!HasSubtaskModifiers(&parent.m_ModifierStack))
        return switches;
    CEnabledSubtaskFilter& copy = switched.Make(*switches);
    ApplySubtaskModifiersToFilter(&parent.m_ModifierStack, &copy,
                                  static_cast<uint32_t>(parent.m_CacheLocation.slotIndex), parent.m_Location);
    return &copy;
}

size_t CWeaponFactory::ConstructSubTasks(CWeaponTask* parent, tWeaponTaskList& out, const CEnabledSubtaskFilter* filter)
{
    if (parent == nullptr)
        return out.size();
    CSwitchedFilter switched;
    const CEnabledSubtaskFilter* switches = GetSubtaskSwitches(*parent, filter, switched);
    // Tasks are stepped on the main thread only, so the parent's side's pool is safe to use here.
    CWeaponTaskManager* manager =
        parent->m_pGameSystemPointers != nullptr ? parent->m_pGameSystemPointers->m_pWeaponTaskManager : nullptr;
    const size_t first = out.size();
    ConstructSubTasks(parent->m_CacheLocation, parent->m_Location, out, switches,
                      manager != nullptr ? &manager->GetPool() : nullptr);
    for (size_t i = first; i < out.size(); ++i)
    {
        out[i]->m_pGameSystemPointers = parent->m_pGameSystemPointers;
        if (out[i]->m_bTerminateWithParent)
            out[i]->SetParentTask(parent);
    }
    return out.size();
}

bool CWeaponFactory::FindInPlaceSubTasks(const CWeaponTask* parent, tWeaponTaskViews& out)
{
    if (parent == nullptr)
        return false;
    const WeaponTaskHierarchy::SNode* node = FindTaskNode(parent->m_CacheLocation, parent->m_Location);
    if (node == nullptr)
        return true;
    CSwitchedFilter switched;
    const CEnabledSubtaskFilter* switches = GetSubtaskSwitches(*parent, nullptr, switched);
    // The children ConstructSubTasks builds, in its order. A copy tied to its parent would listen
    // for the parent's end, so such a child takes the copies' road.
    const size_t first = out.size();
    for (size_t i = 0; i < node->children.size(); ++i)
    {
        const CWeaponTask* task = node->children[i]->task.get();
        if (task == nullptr || !switches->FilterIndex(static_cast<uint32_t>(i)))
            continue;
        if (!task->CanFireInPlace() || task->m_bTerminateWithParent)
        {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
            return false;
        }
        out.push_back(task);
    }
    return true;
}

bool CWeaponFactory::HasSubtaskModifiers(const ITowerStatModifier* stack)
{
    return stack != nullptr && (stack->HasEnabledSubTasksModifiers() || stack->HasDisabledSubTasksModifiers());
}

void CWeaponFactory::ApplySubtaskModifiersToFilter(const ITowerStatModifier* stack, CEnabledSubtaskFilter* filter,
                                                   uint32_t slotIndex, const WeaponTaskHierarchy::SLocation& location)
{
    if (filter == nullptr || !HasSubtaskModifiers(stack))
        return;
    WeaponTaskHierarchy::SLocation child = location;
    child.path.push_back(0);
    for (uint32_t i = 0; i < kSubtaskModifierChildren; ++i)
    {
        child.path.back() = i;
        const CTargetingFilter::STerm include{.attribute = 1, .mask = uint64_t{1} << i, .mode = kFilterInclude};
        const CTargetingFilter::STerm exclude{.attribute = 1, .mask = uint64_t{1} << i, .mode = kFilterExclude};
        if (stack->CalculateSubtaskEnabled(false, slotIndex, child))
            filter->RemoveFilterTerm(CTargetingFilter::eList_Terms, exclude);
        else if (!stack->CalculateSubtaskEnabled(true, slotIndex, child))
        {
            filter->RemoveFilterTerm(CTargetingFilter::eList_Terms, include);
            filter->AddFilterTerm(CTargetingFilter::eList_Terms, exclude);
        }
    }
}

void CWeaponFactory::ConstructTasksForWeapon(CWeapon* weapon, std::vector<tWeaponTaskPtr>& out)
{
    tWeaponTaskList tasks;
    ConstructTasksForWeapon(weapon, tasks);
    out.reserve(out.size() + tasks.size());
    for (tWeaponTaskPtr& task : tasks)
        out.push_back(std::move(task));
}

void CWeaponFactory::CacheWeapon(CWeapon* weapon)
{
    tWeaponTaskList tasks;
    ConstructTasksForWeapon(weapon, tasks);
}

// --- The weapon keys ---

void CWeaponFactory::ReadWeaponKeys(CWeapon& weapon, bool& canTargetUnderground)
{
    // Ranges are distances: scaled like every distance of a definition.
    float range = 0.0f;
    {
        CScaledReads scaled(m_Reader, kDistanceScale);
        m_Reader.Read(range, "TargetRange");
    }
    weapon.m_TargetRange = range;
    m_Reader.Read(weapon.m_CooldownTime, "CooldownTime");
    m_Reader.Read(weapon.m_FireDelayTime, "FireDelayTime");
    ReadOptional(weapon.m_bManuallyFired, "ManuallyFired");
    ReadOptional(weapon.m_bRequiresTargetToFire, "RequiresTargetToFire");
    ReadOptional(weapon.m_TaskLimit, "TaskLimit");
    ReadOptional(weapon.m_bAllowFiringOnlyOnRoundStart, "AllowFiringOnlyOnRoundStart");
    ReadOptional(weapon.m_bSpreadCooldownOverRound, "SpreadCooldownOverRound");
    ReadOptional(weapon.m_TotalAmmo, "TotalAmmo");
    ReadOptional(weapon.m_RemainingAmmo, "RemainingAmmo");
    ReadOptional(weapon.m_MaxMoney, "MaxMoney");
    ReadOptional(weapon.m_InterestMultiplier, "InterestMultiplier");
    ReadOptional(weapon.m_MaxShots, "MaxShots");
    ReadOptional(weapon.m_bDontResetAnimation, "DontResetAnimation");
    ReadOptional(weapon.m_bAnimatesTower, "AnimatesTower");
    ReadOptional(weapon.m_bDrawWhenOutOfAmmo, "DrawWhenOutOfAmmo");
    ReadOptional(weapon.m_bDisableSlotWhenOutOfAmmo, "DisableSlotWhenOutOfAmmo");
    canTargetUnderground = false;
    ReadOptional(canTargetUnderground, "CanTargetUnderground");
    weapon.m_bCanTargetUnderground = canTargetUnderground;
    ReadOptional(weapon.m_bRotatesToTarget, "RotatesToTarget");
    ReadOptional(weapon.m_bForwardFiring, "ForwardFiring");
    ReadOptional(weapon.m_bShowRange, "ShowRange");
    ReadOptional(weapon.m_bCanSpotFromOtherTowers, "CanSpotFromOtherTowers");
    ReadOptional(weapon.m_bReloadOnRoundStart, "ReloadOnRoundStart");
    std::vector<double> offset;
    if (ReadOptional(offset, "LaunchOffset"))
    {
        if (offset.size() < 2)
            throw JSON_PropertyException("LaunchOffset", "needs two numbers");
        weapon.SetLaunchOffset(CVec2(static_cast<float>(offset[0]), static_cast<float>(offset[1])));
    }
    bool camo = false;
    if (ReadOptional(camo, "CanSelfTargetCamo"))
        weapon.SetCanSelfTargetCamo(camo);
    unsigned long long modes = 0;
    if (ReadOptionalFlags(modes, "SelfTargetMode", *TowerNames(), CTowerFactory::eCategory_TargetMode))
    {
        weapon.SetSelfTargetMode(static_cast<uint32_t>(modes));
        float arc = 0.0f;
        if (ReadOptional(arc, "TargetingArc"))
            weapon.SetTargetingArc(arc);
    }
    ReadOptional(weapon.m_bFiresOnRoundEnd, "FiresOnRoundEnd");
    ReadOptional(weapon.m_NumberOfRoundsBetweenShots, "NumberOfRoundsBetweenShots");
    std::string sprite;
    if (ReadOptional(sprite, "DefaultSprite") && m_pTextureManager != nullptr)
    {
        SCompoundSprite* layout = m_pTextureManager->LoadCompound("Assets/JSON/TowerSprites/", sprite, true);
        if (layout == nullptr)
            LOG_ERROR("Weapon sprite \"%s\" could not be loaded", sprite.c_str());
        else
            weapon.SetSprite(new CCompoundSprite(CVec2(), layout, nullptr));
    }
    ReadOptional(weapon.m_bTargetsIndependently, "TargetsIndependently");
    ReadOptional(weapon.m_bCanFireWithNoTargetsAndRoundInProgress, "CanFireWithNoTargetsAndRoundInProgress");
    ReadOptional(weapon.m_bStartsOnCooldown, "StartsOnCooldown");
    modes = 0;
    if (ReadOptionalFlags(modes, "DisabledOnTargetModes", *TowerNames(), CTowerFactory::eCategory_TargetMode))
        weapon.m_DisabledOnTargetModes = static_cast<uint32_t>(modes);
}

bool CWeaponFactory::CanFireAsDefined(const CWeapon& weapon) const
{
    // A budget spread over no shots would divide the round by 0 when the weapon fires.
    std::string reason;
    if (weapon.HasValidFiringPeriods(reason))
        return true;
    LOG_ERROR("Weapon %s refused: %s", FlagToString(eCategory_WeaponType, weapon.m_Type).c_str(), reason.c_str());
    return false;
}
