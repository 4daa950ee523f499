#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Game/Factories/BaseFactory.h"
#include "Game/Factories/EconomyTaskKeys.h"
#include "Game/Objects/Weapons/ProjectileSkinInfo.h"
#include "Game/Objects/Weapons/QuibTargetingFilter.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponTaskCacheLocation.h"
#include "Game/Objects/Weapons/WeaponTaskHierarchy.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskList.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CAreaOfEffectTask;
class CEnabledSubtaskFilter;
class CSprite;
class CMultiFireTask;
class CRandomFireTask;
class CQuibFactory;
class CTimerFireTask;
class CTowerFactory;
class CTargetingFilter;
class CWeaponTask;
class CWeaponTaskMovement;
class CWeaponTaskPool;
class ITowerStatModifier;
struct SCompoundSprite;
struct SSpriteInfo;

// One weapon definition: the weapon as read, the tree of prototype tasks one firing launches, the
// weapon's quib filter, and the trees with the upgrade paths' task patches applied, built once per
// pair of patch counts.
struct SWeaponInfo
{
    static constexpr uint32_t kUpgradeTreeSize = 5;

    SWeaponInfo();
    ~SWeaponInfo();
    SWeaponInfo(const SWeaponInfo&) = delete;
    SWeaponInfo& operator=(const SWeaponInfo&) = delete;

    // A deep copy for a side with a cache of its own.
    SWeaponInfo* Clone() const;

    std::unique_ptr<CWeapon> prototype;
    // The root has no task; its children are the weapon's top-level tasks.
    std::unique_ptr<WeaponTaskHierarchy::SNode> taskTree;
    CQuibTargetingFilter targetingFilter;
    // The tower factory's cache build upgrades and fires towers through a clone that shares these
    // records, beside the main thread: the patches and the trees are written under treesMutex, and
    // a tree, once built, is published in builtTrees for firings to read without the lock.
    std::unique_ptr<WeaponTaskHierarchy::SNode> upgradedTrees[kUpgradeTreeSize][kUpgradeTreeSize];
    std::atomic<WeaponTaskHierarchy::SNode*> builtTrees[kUpgradeTreeSize][kUpgradeTreeSize]{};
    // Entry k of a path: the task patches of the (k+1)-th upgrade on it that carried some.
    std::vector<JSONArray> taskUpgrades[2];
    mutable std::mutex treesMutex;
};

// Weapon definitions ("<tower type>/<weapon type>.weapon" under "Assets/JSON/WeaponDefinitions/")
// read into prototype weapons and task trees, and the only builder of weapon tasks: a firing
// clones the right cached tree's enabled prototypes into live tasks, and a live task's children
// are cloned the same way. Main thread, except that the tower factory's cache build drives a
// clone of it on its own thread while nothing else uses the shared cache.
class CWeaponFactory : public CBaseFactory<SWeaponInfo, CWeapon>, public CFlagStringConvertor
{
public:
    // The categories of the weapon definitions' name tables.
    enum eCategory : unsigned int
    {
        eCategory_WeaponType = 0, // enumeration
        eCategory_DamageType = 1, // flags
        eCategory_TaskType = 2,   // enumeration
        eCategory_CollisionType = 3,
        eCategory_PatchOperation = 4,
        eCategory_MovementType = 5,
        eCategory_DrawLayer = 6,
        eCategory_TerrainType = 7,
        eCategory_StatusFireMode = 8,
        eCategory_BoostType = 9,
    };

    // Task type ids (the task type table's positions) that the factory treats apart.
    enum eTaskType : uint32_t
    {
        eTaskType_Projectile = 0,
        eTaskType_Damage = 2,
        eTaskType_StatusEffect = 3,
        eTaskType_RemoveStatusEffect = 4,
        eTaskType_TimerFire = 7,
        eTaskType_Effect = 8,
        eTaskType_QuibSpawnedEvent = 10,
        eTaskType_RayIntersect = 11,
        eTaskType_ChainTasks = 12,
        eTaskType_LaunchAircraft = 14,
        eTaskType_TowerModifier = 15,
        eTaskType_Harpoon = 16,
        eTaskType_Sacrifice = 17,
        eTaskType_AddChildSprite = 18,
        eTaskType_CreateTower = 20,
        eTaskType_ResetPopCount = 21,
        eTaskType_EnableNextWeaponSlot = 22,
        eTaskType_EnableWeaponSlot = 23,
        eTaskType_ResetCooldown = 24,
        eTaskType_RedeployTower = 25,
        eTaskType_ChangeSubtaskEnabled = 26,
        eTaskType_RestoreAmmo = 28,
        eTaskType_FireTaskAtLocation = 29,
        eTaskType_Overclock = 30,
        eTaskType_RBEProjectile = 31,
        eTaskType_DamageSpread = 33,
        eTaskType_MoneyChange = 39,
        eTaskType_TargetAllQuibsInRange = 43,
        eTaskType_ForceSellTower = 44,
        eTaskType_CreateAtPathPoint = 47,
        eTaskType_Count = 55,
    };

    // The read operation of a task patch: 0 a new definition, else "Adjust" or "Replace".
    static constexpr uint32_t kOperationAdjust = 4;
    static constexpr uint32_t kOperationReplace = 8;
    // The ×0.625 of distances and speeds in definitions.
    static constexpr float kDistanceScale = 0.625f;

    explicit CWeaponFactory(std::shared_ptr<tFactoryData> data = nullptr);
    ~CWeaponFactory() override;

    // --- Definitions ---
    // Null, logged, for a definition that lacks a required weapon key, has a mistyped one or
    // cannot fire as written; the rest of the file's faults are logged and the weapon kept.
    SWeaponInfo* Create(const JSONObject& object) override;
    // A clone of the record's prototype weapon; null for a null record.
    CWeapon* Instantiate(SWeaponInfo* info) override;
    // The definition of a tower type (one bit) and weapon type; null when it cannot be read.
    SWeaponInfo* GetWeaponInfo(uint64_t towerType, uint32_t weaponType);
    // The file name of a tower type and weapon type, relative to the definition folder.
    std::string GetWeaponFileName(uint64_t towerType, uint32_t weaponType);
    // A factory over the same cache (deep: over a copy of every record), for another pointer bag
    // when one is given.
    CWeaponFactory* Clone(CGameSystemPointers* pointers, bool deep = false);

    // --- Building tasks ---
    // Appends the live top-level tasks of one firing of the weapon, made in the given side's pool
    // (none: the pool of this factory's bag, if it has one).
    void ConstructTasksForWeapon(CWeapon* weapon, tWeaponTaskList& out, CWeaponTaskPool* pool = nullptr);
    // The same into a vector (which allocates when it grows; the list above does not).
    void ConstructTasksForWeapon(CWeapon* weapon, std::vector<tWeaponTaskPtr>& out);
    // Appends the live children of a live task (filter null: the parent's own), made in the pool of
    // the parent's side; the list's length.
    size_t ConstructSubTasks(CWeaponTask* parent, tWeaponTaskList& out, const CEnabledSubtaskFilter* filter);
    // The enabled children ConstructSubTasks(parent, out, nullptr) would build, as the definition
    // holds them, when every one is a hit the parent deals in place (CanFireInPlace) and none is
    // tied to its parent: a parent that deals them so needs no copies. False, with nothing
    // appended, otherwise.
    bool FindInPlaceSubTasks(const CWeaponTask* parent, tWeaponTaskViews& out);
    // The common worker: the enabled children of the node at location in the cached tree.
    void ConstructSubTasks(const SWeaponTaskCacheLocation& cacheLocation,
                           const WeaponTaskHierarchy::SLocation& location, tWeaponTaskList& out,
                           const CEnabledSubtaskFilter* filter, CWeaponTaskPool* pool = nullptr);
    // Whether the stack has subtask switches, without which ApplySubtaskModifiersToFilter leaves a
    // filter as it is.
    static bool HasSubtaskModifiers(const ITowerStatModifier* stack);
    // Lets the stack's subtask switches enable or disable children 0 to 19 of the location.
    static void ApplySubtaskModifiersToFilter(const ITowerStatModifier* stack, CEnabledSubtaskFilter* filter,
                                              uint32_t slotIndex, const WeaponTaskHierarchy::SLocation& location);
    // Builds, ahead of time, the tree the weapon's next firing will use.
    void CacheWeapon(CWeapon* weapon);
    // Applies one upgrade patch of path to the weapon; no weapon, nothing.
    void ApplyUpgrade(CWeapon* weapon, const JSONObject& patch, unsigned int path);

    // --- Reading definitions ---
    // Builds one node per element of the array under parent.
    void CreateTasks(const JSONArray& tasks, WeaponTaskHierarchy::SNode* parent);
    // Reads one task definition into the node (reuse: into its existing task). Never throws; a
    // definition that fails part-way leaves the node without a task, logged.
    void ReadTask(const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse, uint32_t operation);
    // Reads the reader's current "Movement" object over the existing movement (null: none) and
    // returns the movement the task keeps; existing is deleted when replaced.
    CWeaponTaskMovement* ReadMovement(CWeaponTaskMovement* existing, uint32_t operation);
    // Adds the terms of an "Include" (mode 0) or "Exclude" (mode 1) object to the filter.
    void CreateFilterTerms(const JSONObject& object, CTargetingFilter* filter, uint32_t mode);
    void CreateFilterTerms(const JSONObject& object, CTargetingFilter& filter, uint32_t mode)
    {
        CreateFilterTerms(object, &filter, mode);
    }
    // Reads the "TargetingFilter" object of the reader's current object, when present, into the
    // filter; the reader points back at the current object afterwards.
    void ReadTargetingFilter(CTargetingFilter* filter);
    // Appends the sheet's cell of each name, whatever the texture manager returns.
    void LoadSprites(std::vector<SSpriteInfo*>& sprites, const std::vector<std::string>& names,
                     const std::string& sheet);

    // --- Upgrade patches ---
    // Applies one recorded "TaskUpgrade" array to a tree being built for the counts.
    void ApplyTaskUpgrades(const JSONArray& patches, WeaponTaskHierarchy::SNode* root,
                           const SWeaponTaskCacheLocation& cacheLocation);
    // Whether a "TaskUpgrade" value can be applied as written (the shape of every element); false
    // and why otherwise. Upgrade files are checked with it when they are read.
    static bool ValidateTaskUpgrades(const JSONValue& patches, std::string& reason);
    // The same, and every "Location" names a task of the definition's tree.
    static bool ValidateTaskUpgrades(const JSONValue& patches, const WeaponTaskHierarchy::SNode& tree,
                                     std::string& reason);

    // --- Economy, rule and tower task keys ---
    // The keys of the task types the factory reads on the task's behalf, from the reader's current
    // object (and adjustment, for a patch). A required key that is missing, or a key of the wrong
    // type, throws the reader's exception, which ReadTask catches.
    void ReadCollectableKeys(SCollectableTaskKeys& keys);
    void ReadSacrificeKeys(SSacrificeTaskKeys& keys);
    void ReadCreateTowerKeys(SCreateTowerTaskKeys& keys);
    void ReadQuibSpawnModifierKeys(SQuibSpawnModifierTaskKeys& keys, CTargetingFilter* quibFilter,
                                   CTargetingFilter* waveFilter);
    void ReadTransferGameKeys(STransferGameTaskKeys& keys);
    void ReadBoostReducerKeys(SBoostReducerTaskKeys& keys);
    static void ReadEnableNextWeaponSlotKeys(JSON_PropertyReader& reader, SEnableNextWeaponSlotTaskKeys& keys);
    static void ReadEnableWeaponSlotKeys(JSON_PropertyReader& reader, SEnableWeaponSlotTaskKeys& keys);
    static void ReadChangeSubtaskEnabledKeys(JSON_PropertyReader& reader, SChangeSubtaskEnabledTaskKeys& keys);
    static void ReadCollectCollectablesKeys(JSON_PropertyReader& reader, SCollectCollectablesTaskKeys& keys);
    static void ReadRestoreAmmoKeys(JSON_PropertyReader& reader, SRestoreAmmoTaskKeys& keys);
    static void ReadPlayerDamageKeys(JSON_PropertyReader& reader, SPlayerDamageTaskKeys& keys);
    static void ReadGrantCashPerPopKeys(JSON_PropertyReader& reader, SGrantCashPerPopTaskKeys& keys);
    static void ReadForceSellTowerKeys(JSON_PropertyReader& reader, SForceSellTowerTaskKeys& keys);
    // The keys the task classes read in their own ReadJSON; currentRound is the side's round, from
    // which durations in rounds give the end round.
    static void ReadTowerModifierKeys(JSON_PropertyReader& reader, STowerModifierTaskKeys& keys, int32_t currentRound);
    static void ReadIncomeChangeKeys(JSON_PropertyReader& reader, SIncomeChangeTaskKeys& keys);
    static void ReadMoneyChangeKeys(JSON_PropertyReader& reader, SMoneyChangeTaskKeys& keys);
    static void ReadGiveCashForLeaksKeys(JSON_PropertyReader& reader, SGiveCashForLeaksTaskKeys& keys,
                                         int32_t currentRound);
    static void ReadIncomeOverTimeKeys(JSON_PropertyReader& reader, SIncomeOverTimeTaskKeys& keys,
                                       int32_t currentRound);
    static void ReadDisableUIFeatureKeys(JSON_PropertyReader& reader, SDisableUIFeatureTaskKeys& keys,
                                         int32_t currentRound);
    static void ReadAddCashMultKeys(JSON_PropertyReader& reader, SAddCashMultTaskKeys& keys, int32_t currentRound);
    static void ReadUITowerCostMultKeys(JSON_PropertyReader& reader, SUITowerCostMultTaskKeys& keys,
                                        int32_t currentRound);

    // --- Skins ---
    using tSpriteMap = std::map<std::string, SProjectileSpriteInfo>;
    // Clears any skin in force, swaps the sprites the skin names in every cached definition and
    // keeps the skin for definitions and trees built later.
    void ApplySkin(SProjectileSkinInfo* skin);
    // Swaps back every sprite the skin in force replaced; nothing without one.
    void ClearSkins();
    // The subtree's children first, then the node's own task sprite.
    void ApplySkinRecursive(WeaponTaskHierarchy::SNode* node, const tSpriteMap& map);
    // Swaps one sprite when the map names it, remembering what it replaced.
    void CheckAndSwapSprite(CSprite* sprite, const tSpriteMap& map);

    // Under each new sprite name, the sprite it replaced.
    tSpriteMap m_SwappedSprites;
    SProjectileSkinInfo* m_pActiveSkin = nullptr; // none yet

private:
    // The records GetWeaponInfo found, by tower and weapon type: a firing looks its definition up
    // without building its file name. Forgotten when the shared cache is rebuilt.
    std::map<std::pair<uint64_t, uint32_t>, SWeaponInfo*> m_InfoByType;
    uint64_t m_InfoByTypeGeneration = 0;
    // The last record found, asked again by most look-ups: one tower's firing builds and fires
    // its tasks one after another. Null when none was found in this generation.
    std::pair<uint64_t, uint32_t> m_LastInfoKey{};
    SWeaponInfo* m_pLastInfo = nullptr;
    // The tree FindTaskNode last started from, by definition and upgrade counts (the slot is not
    // part of it), and the cache's generation it was found in: a tower's firing and each of its
    // tasks' hits ask for the same tree. A built tree stays where it is until the cache is
    // rebuilt. Null when none is remembered.
    SWeaponTaskCacheLocation m_LastTreeKey;
    uint64_t m_LastTreeGeneration = 0;
    const WeaponTaskHierarchy::SNode* m_pLastTree = nullptr;

    // Required and optional reads of the reader's current object; an optional key present with
    // the wrong type is an error, as a required one is.
    template <typename T> bool ReadOptional(T& out, const std::string& key);
    bool ReadOptionalFlags(unsigned long long& out, const std::string& key, CFlagStringConvertor& convertor,
                           unsigned int category);
    bool HasKey(const std::string& key) const;

    // The weapon keys, into the prototype.
    void ReadWeaponKeys(CWeapon& weapon, bool& canTargetUnderground);
    // False, logged, for a weapon whose firing cycle could not run as read.
    bool CanFireAsDefined(const CWeapon& weapon) const;
    // The keys of task types that fly, and of the damage task.
    tWeaponTaskPtr ReadProjectile(WeaponTaskHierarchy::SNode* node, bool reuse, uint32_t operation, uint32_t type);
    void ReadDamage(CWeaponTask& task);
    // The keys of the status-effect tasks (their own source file). Durations and factors that
    // are negative or not finite refuse the definition.
    void ReadApplyStatusEffect(CWeaponTask& task);
    void ReadRemoveStatusEffect(CWeaponTask& task);
    // --- Effect, visual, terrain and trap task kinds, and the point-steering movements ---
    // (WeaponFactoryEffects.cpp) A new task of one of those kinds; empty for any other type.
    tWeaponTaskPtr MakeEffectTask(uint32_t type);
    // The kind's own keys into a new or patched task; nothing for the other kinds.
    void ReadEffectTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                            uint32_t operation);
    // "GoToTarget" and "MoveToTouch": reuses a movement of the kind, else makes one, and reads it.
    void ReadPointMovement(std::unique_ptr<CWeaponTaskMovement>& movement, uint64_t type);
    // A task definition whose type has no class here: logged, and the node gets no task.
    tWeaponTaskPtr MakeTask(uint32_t type, const std::string& typeName);
    // The movement of the reader's current object over the given one (see ReadMovement); a new
    // movement that fails part-way is discarded, a kept one keeps what was read.
    void ReadMovementInto(std::unique_ptr<CWeaponTaskMovement>& movement, uint32_t operation);
    // The timer, spawn-watch, ray, chain, damage-spread, target-all-in-range and path-point kinds
    // (WeaponFactoryChain.cpp): a new task of one of them (else empty), and their own keys.
    tWeaponTaskPtr MakeChainTask(uint32_t type);
    void ReadChainTaskKeys(CWeaponTask& task, uint32_t type);
    void ReadTimerFire(CTimerFireTask& timer);

    // The tree of the counts, built on first demand.
    WeaponTaskHierarchy::SNode* GetUpgradedTree(SWeaponInfo& info, const SWeaponTaskCacheLocation& cacheLocation);
    // The node at location in the cached tree; null when the definition or the path has none.
    const WeaponTaskHierarchy::SNode* FindTaskNode(const SWeaponTaskCacheLocation& cacheLocation,
                                                   const WeaponTaskHierarchy::SLocation& location);
    // A copy of a filter with a stack's switches on it, made only when the stack has any. Until then
    // its room is left as it is: an empty std::optional of a filter clears all of its room, and
    // every firing and hit holds one.
    class CSwitchedFilter
    {
    public:
        CSwitchedFilter() {}
        ~CSwitchedFilter()
        {
            if (m_bMade)
                m_Filter.~CEnabledSubtaskFilter();
        }
        CSwitchedFilter(const CSwitchedFilter&) = delete;
        CSwitchedFilter& operator=(const CSwitchedFilter&) = delete;

        // The copy of from, to take the switches.
        CEnabledSubtaskFilter& Make(const CEnabledSubtaskFilter& from)
        {
            if (m_bMade)
                m_Filter = from;
            else
                ::new (static_cast<void*>(&m_Filter)) CEnabledSubtaskFilter(from);
            m_bMade = true;
            return m_Filter;
        }

    private:
        union
        {
            CEnabledSubtaskFilter m_Filter;
        };
        bool m_bMade = false;
    };
    // The switches a live task's children are built by: filter (null: the parent's own), with the
    // parent's stack's switches on a copy in switched when the stack has any.
    static const CEnabledSubtaskFilter*
    GetSubtaskSwitches(const CWeaponTask& parent, const CEnabledSubtaskFilter* filter, CSwitchedFilter& switched);
    // The name tables of the bag's tower and quib factories, or of stand-ins of our own.
    CFlagStringConvertor* TowerNames();
    CFlagStringConvertor* QuibNames();

    // --- Tower tasks: auras, tower creation and sacrifice, tower picks, weapon slots and weapon
    // state (WeaponFactoryTowers.cpp) ---
    // A new task of one of those kinds; empty for any other type.
    static tWeaponTaskPtr MakeTowerTask(uint32_t type);
    // The kind's own keys into a new or patched task; nothing for the other kinds.
    void ReadTowerTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                           uint32_t operation);

    // --- Money and income task kinds (WeaponFactoryMoney.cpp) ---
    // A new task of one of those kinds; empty for any other type.
    static tWeaponTaskPtr MakeMoneyTask(uint32_t type);
    // The kind's own keys into a new or patched task, every number unscaled; nothing for the
    // other kinds.
    void ReadMoneyTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                           uint32_t operation);

    // --- Curve, grab and circling movements, the RBE projectile, the harpoon and the aircraft
    // launch (WeaponFactoryAir.cpp) ---
    // A new movement of one of those kinds; null for any other.
    static CWeaponTaskMovement* MakeAirMovement(uint32_t type);
    // The keys of such a movement; false for a movement of another kind.
    bool ReadAirMovement(CWeaponTaskMovement& movement);
    // The projectile kinds with classes of their own; null for any other type.
    static tWeaponTaskPtr MakeAirProjectile(uint32_t type, const SSpriteInfo* cell, SCompoundSprite* compound);
    // The RBE projectile's own keys, read once when it is made.
    void ReadRBEProjectileKeys(CWeaponTask& task);
    // The launch-aircraft task: made, and its keys read.
    static tWeaponTaskPtr MakeAirTask(uint32_t type);
    void ReadAirTaskKeys(CWeaponTask& task);
    // Fire patterns, area and homing (WeaponFactoryFirePatterns.cpp): a new task of one of their
    // types (empty for any other type), their own keys (nothing for any other type), and the
    // keys of a "Target" movement over the given movement.
    tWeaponTaskPtr MakeFirePatternTask(uint32_t type);
    void ReadFirePatternKeys(uint32_t type, CWeaponTask& task, const JSONObject& object,
                             WeaponTaskHierarchy::SNode* node, bool reuse, uint32_t operation);
    void ReadMultiFire(CMultiFireTask& task, uint32_t operation);
    void ReadAreaOfEffect(CAreaOfEffectTask& task);
    void ReadRandomFire(CRandomFireTask& task);
    void ReadTargetMovement(std::unique_ptr<CWeaponTaskMovement>& movement);

    // --- Farm collectables, quib-send modifiers, interface locks, player damage, misdirection and
    // boost reducers (WeaponFactoryRules.cpp) ---
    // A new task of one of those kinds; empty for any other type.
    static tWeaponTaskPtr MakeRuleTask(uint32_t type);
    // The kind's own keys into a new or patched task; nothing for the other kinds.
    void ReadRuleTaskKeys(CWeaponTask& task, const JSONObject& object, WeaponTaskHierarchy::SNode* node, bool reuse,
                          uint32_t operation);

    std::unique_ptr<CTowerFactory> m_pStandInTowers;
    std::unique_ptr<CQuibFactory> m_pStandInQuibs;
};

// Present keys are read as required ones, so a mistyped value fails the definition; the
// factory's source files all read optional keys through this.
template <typename T> bool CWeaponFactory::ReadOptional(T& out, const std::string& key)
{
    if (!HasKey(key))
        return false;
    const bool optional = m_Reader.m_bOptional;
    m_Reader.m_bOptional = false;
    try
    {
        m_Reader.Read(out, key);
    }
    catch (...)
    {
        m_Reader.m_bOptional = optional;
        throw;
    }
    m_Reader.m_bOptional = optional;
    return true;
}
