#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Factories/BaseFactory.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/ProjectileSkinInfo.h"
#include "Game/Utilities/FlagStringConvertor.h"

class CAircraft;
class CCompoundSprite;
class CTowerStatModifier;
class CTowerTargetingFilter;
class CWeapon;
struct SSpriteInfo;
struct SUpgradeInfo;

// The place of one upgrade: its path (0 or 1) and its tier on that path.
struct SUpgradeLocation
{
    uint32_t path = 0;
    uint32_t tier = 0;
};

// The graphic table covers path levels 0 to 4 on both sides.
constexpr unsigned int kTowerSides = 2;
constexpr unsigned int kTowerSpriteLevels = 5;

// One tower type's definition, read from its ".tower" file: a prototype tower whose settings
// every instance copies, and what the menus show of the type.
struct STowerInfo
{
    STowerInfo();
    ~STowerInfo();
    STowerInfo(const STowerInfo&) = delete;
    STowerInfo& operator=(const STowerInfo&) = delete;

    // The number of tiers: the longer upgrade-name list.
    size_t GetTierCount() const;

    std::unique_ptr<CBaseTower> prototype; // a CAircraft for aircraft
    std::string icon;
    std::string description;
    uint32_t baseCost = 0;
    uint32_t rankToUnlock = 0;
    uint32_t limitedAmount = 0;
    std::vector<int> upgradePrices[2];
    std::vector<std::pair<uint32_t, uint32_t>> upgradeGateways[2]; // (rank, XP) per tier
    std::vector<std::string> defaultWeapons;                       // per slot; "" leaves it empty
    std::vector<bool> activeWeaponSlots;                           // a slot beyond it is enabled
    std::vector<CVec2> weaponOffsets;
    std::vector<std::string> upgradeNames[2];
    std::vector<std::string> shortUpgradeDescriptions[2];
    std::vector<std::string> upgradeDescriptions[2];
    std::vector<std::string> aircraftList;
    std::vector<uint32_t> targetModes;
    bool confirmLevel4FirstUpgrade = false;
    std::vector<SSpriteInfo*> upgradeIcons[2];
    std::vector<SSpriteInfo*> upgradeAvatars[2];
    // [side][path-0 level][path-1 level]; null where not loaded.
    std::unique_ptr<CCompoundSprite> upgradeSprites[kTowerSides][kTowerSpriteLevels][kTowerSpriteLevels];
    std::string defaultSpriteNames[kTowerSides];
    bool newTower = false;
    // The file was missing or empty: the type is not in the game, and per-type queries treat it
    // as having no definition.
    bool absent = false;
};

// The answer of the tournament check: the allowed towers and why the list may be empty.
struct SValidTowers
{
    std::vector<unsigned long long> towers;
    int32_t status = 2; // 0 the filtered list; 1 only water towers without water; 3 none outside support
};

// The tower definitions of "Assets/JSON/TowerDefinitions/" (a type name followed by ".tower"),
// the towers built from them, their upgrades and graphics, the name tables of tower types,
// target modes and flight modes, and the background build that warms every type's caches.
//
// Threads: the main thread, and during the background build a private clone of this factory on
// the cache thread. The clone shares only the definition caches (locked) and the texture
// manager (its own locks); the match must not start before the build is over (WaitForCacheBuild,
// which Clone calls).
class CTowerFactory : public CBaseFactory<STowerInfo, CBaseTower>, public CFlagStringConvertor
{
public:
    enum eCategory : unsigned int
    {
        eCategory_TowerType = 0,
        eCategory_DisplayName = 1,
        eCategory_TargetMode = 2,
        eCategory_Type = 3,
        eCategory_FlightMode = 4,
    };
    // The placeable towers and track items: types 1 << 1 to 1 << 24.
    static constexpr unsigned int kFirstPlaceableBit = 1;
    static constexpr unsigned int kLastPlaceableBit = 24;

    explicit CTowerFactory(std::shared_ptr<tFactoryData> data = nullptr);
    // Stops and joins the background build first.
    ~CTowerFactory() override;

    // --- Definitions ---
    // Reads one definition; never null. A missing or mistyped required key ends the reading there.
    STowerInfo* Create(const JSONObject& object) override;
    // The definition of a type value (its name followed by ".tower"); null for a type whose file
    // the game does not have.
    STowerInfo* GetTowerInfo(unsigned long long type);
    // A new factory over the same definitions for a side's pointer bag (when given). Waits for the
    // background build to end first.
    CTowerFactory* Clone(CGameSystemPointers* pointers);
    using CFlagStringConvertor::ValidateState;

    // --- Building towers ---
    // A new tower of the definition, owned by the caller; null for none.
    CBaseTower* Instantiate(STowerInfo* info) override;
    CWeapon* AddWeapon(const STowerInfo* info, CBaseTower* tower, std::string typeName, std::string weaponName,
                       unsigned int slot, bool enabled);
    CAircraft* AddAircraft(CBaseTower* tower, std::string prefix, std::string name);
    void RemoveWeaponFromSlot(CBaseTower* tower, unsigned int slot);

    // --- Queries by type ---
    bool CheckUpgradeIsValid(const STowerInfo* info, const SUpgradeLocation& location) const;
    std::string GetUpgradeName(const CBaseTower* tower, const SUpgradeLocation& location);
    std::string GetUpgradeName(unsigned long long type, const SUpgradeLocation& location);
    std::string GetUpgradeDescription(unsigned long long type, const SUpgradeLocation& location);
    // The short text, or the long one when the short one is empty.
    std::string GetShortUpgradeDescription(unsigned long long type, const SUpgradeLocation& location);
    SSpriteInfo* GetUpgradeIcon(unsigned long long type, const SUpgradeLocation& location);
    SSpriteInfo* GetUpgradeAvatar(unsigned long long type, const SUpgradeLocation& location);
    float GetUpgradeProgress(const CBaseTower* tower, STowerInfo* info, unsigned int path) const;
    // Placeable types marked new that the player has not unlocked.
    bool ContainsNewTower();
    std::vector<STowerInfo*> GetNewTowers();
    // Placeable types whose prototype passes the filter, in type order.
    std::vector<STowerInfo*> GetAllTowers(CTowerTargetingFilter& filter);
    void TestTowerUnlocks(unsigned long long type);
    void ApplyPremiumModifiers(CBaseTower* tower, const std::string& name);
    void ApplyLabModifiers(CBaseTower* tower, const std::string& name);
    // Fills a modifier (and the filter, when given) from its JSON form; absent keys leave the
    // modifier as it was. A missing or mistyped required element throws JSON_PropertyException.
    void ReadTowerModifier(const JSONObject& object, CTowerStatModifier* modifier, CTowerTargetingFilter* filter);

    // --- Upgrades ---
    // Applies the upgrade at location to the tower (or its aircraft); whether it was applied.
    // live: a purchase in play, whose target-mode and flight-mode changes take their live effects.
    bool ApplyUpgrade(STowerInfo* info, CBaseTower* tower, const SUpgradeLocation& location, const unsigned int& path,
                      bool live);
    void ApplyTowerUpgrade(CBaseTower* tower, const STowerInfo* info, const std::string& typeName,
                           const JSONObject& patch, bool live);
    void ApplyTowerUpgrades(CBaseTower* tower, const STowerInfo* info, const std::string& typeName,
                            const SUpgradeInfo* upgrade, bool live);
    // One weapon patch to the weapons of its slots; slotFilter -1 means every slot it lists.
    void ApplyWeaponUpgrade(CBaseTower* tower, const JSONObject& patch, const unsigned int& path, int slotFilter);
    void ApplyWeaponUpgrades(CBaseTower* tower, const SUpgradeInfo* upgrade, const unsigned int& path, int slotFilter);

    // --- Graphics and skins ---
    // Fills the definition's graphic table from a sprite upgrade definition.
    void LoadSpriteGraphicsArray(const JSONObject& object, STowerInfo* info);
    // Gives the tower the graphic of its side and levels (info null: its type's definition).
    void UpdateSpriteGraphic(CBaseTower* tower, STowerInfo* info);
    // Replaces the side's table graphics that the skin covers, in every cached definition.
    void ApplySkin(SProjectileSkinInfo* skin, unsigned int side);
    // Puts back every graphic a skin replaced.
    void ClearSkins();

    // --- The background cache build ---
    // Starts the build unless one exists.
    void BeginASyncCacheBuild();
    // Asks the build to stop after the type it is on, and waits for it. Safe to call again.
    void StopCacheThread();
    // Waits for the build to end by itself.
    void WaitForCacheBuild();
    // Whether the factory builds for the cache, or has a build running.
    bool IsCacheThreadRunning() const;
    // Whether a build was started and has not been waited for (it may have finished).
    bool HasCacheBuild() const { return m_pCacheThread != nullptr; }
    virtual void BeginThread();
    virtual void EndThread();
    // Builds every allowed level combination of the type once.
    void BuildUpgradedTowers(unsigned long long type);

private:
    struct SCacheBuild;

    // The thread's body: every placeable type in order, until asked to stop.
    void BuildCacheThreaded();
    // The side of a tower: its bag's game profile's, else 0.
    static unsigned int SideOf(const CBaseTower* tower);
    // Reads the required or optional pair of lists under key.
    template <typename E> bool ReadPathLists(const std::string& key, std::vector<E> (&lists)[2], bool required);
    void ReadSpriteLists(const std::string& key, const char* sheet, std::vector<SSpriteInfo*> (&lists)[2]);
    void ReadUpgradeGateways(const JSONObject& object, STowerInfo& info);
    void ReadDefinitionKeys(const JSONObject& object, STowerInfo& info);
    void CompleteTargetModes(STowerInfo& info);
    // Whether target-mode and flight-mode changes of a patch take their live effects.
    bool LiveEffects(bool live) const { return live && !m_bThreadRunning.load(); }

    std::shared_ptr<std::thread> m_pCacheThread;
    std::mutex m_CacheMutex; // held by the build for its whole run
    std::atomic<bool> m_bStopRequest{false};
    // Set on the factory that builds for the cache while it does: its weapons listen to nothing
    // and its upgrades take no live effects.
    std::atomic<bool> m_bThreadRunning{false};
    // The private bag, services and factory clone the build works with; made and released on
    // the main thread, used only by the cache thread in between.
    std::unique_ptr<SCacheBuild> m_pCacheBuild;
    std::map<CCompoundSprite*, SProjectileSpriteInfo> m_SkinRestoreTable;
    SProjectileSkinInfo* m_pCurrentSkin = nullptr;
};

// The tournament set-up check over the towers 1 << 1 to 1 << 22.
SValidTowers GetValidTowersForFilter(std::vector<unsigned long long> towers, unsigned long long restricted,
                                     unsigned long long support, bool waterAllowed);
// Whether the type's name ends in "Pro".
bool IsProAgent(unsigned long long type, CTowerFactory* factory);
