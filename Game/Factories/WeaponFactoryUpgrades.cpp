// The weapon factory's upgrade patches: a tower upgrade changes the live weapon's own values at
// once, and records task patches that the next firing applies to a copy of the definition's tree.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/QuibStore.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTask.h"

namespace
{
constexpr uint32_t kPatchSelectByLocation = 1;
constexpr uint32_t kPatchSelectByType = 2;
const char* const kPatchOperations[] = {"SelectByLocation", "SelectByType", "Adjust", "Replace"};
const char* const kPatchWeaponSpriteFolder = "Assets/JSON/TowerSprites/";

// Reads a key that the reader's object or adjustment holds; false when neither does. A present
// value of the wrong type throws, as a required one does.
template <typename T> bool PatchReadPresent(JSON_PropertyReader& reader, T& out, const char* key)
{
    const bool present = (reader.m_pObject != nullptr && reader.m_pObject->count(key) != 0) ||
                         (reader.m_pAdjustmentObject != nullptr && reader.m_pAdjustmentObject->count(key) != 0);
    if (!present)
        return false;
    reader.Read(out, key);
    return true;
}

// The object under key, null when absent; another kind of value is a mistyped key.
const JSONObject* PatchObjectUnder(const JSONObject& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return nullptr;
    if (!found->second.is_object())
        throw JSON_IncompatibleTypeException(key, "object");
    return found->second.get_ptr<const JSONObject*>();
}

// Puts the reader back as it was on every way out of a patch.
class CPatchReaderScope
{
public:
    explicit CPatchReaderScope(JSON_PropertyReader& reader) : m_Reader(reader) {}
    ~CPatchReaderScope()
    {
        m_Reader.Unload();
        m_Reader.m_bOptional = false;
        m_Reader.m_baseScale = 1.0f;
        m_Reader.m_adjustmentScale = 1.0f;
    }
    CPatchReaderScope(const CPatchReaderScope&) = delete;
    CPatchReaderScope& operator=(const CPatchReaderScope&) = delete;

private:
    JSON_PropertyReader& m_Reader;
};

// The combined value of an "Operation": one name or a list of them; false for an unknown name.
bool PatchOperationValue(const JSONValue& value, uint32_t& operation)
{
    operation = 0;
    const auto add = [&operation](const JSONValue& name)
    {
        if (!name.is_string())
            return false;
        for (uint32_t i = 0; i < std::size(kPatchOperations); ++i)
        {
            if (name.get_ref<const std::string&>() == kPatchOperations[i])
            {
                operation |= 1u << i;
                return true;
            }
        }
        return false;
    };
    if (!value.is_array())
        return add(value);
    return std::all_of(value.begin(), value.end(), add);
}

bool PatchIsWholeNumberList(const JSONValue& value, size_t size)
{
    if (!value.is_array() || (size != 0 && value.size() != size))
        return false;
    return std::all_of(value.begin(), value.end(),
                       [](const JSONValue& element) { return element.is_number_integer() && element >= 0; });
}

// The node at the path of child indices below root; null when the tree has no such node.
WeaponTaskHierarchy::SNode* PatchNodeAt(WeaponTaskHierarchy::SNode* root, const std::vector<int>& path)
{
    WeaponTaskHierarchy::SNode* node = root;
    for (int index : path)
    {
        if (node == nullptr || index < 0 || static_cast<size_t>(index) >= node->children.size())
            return nullptr;
        node = node->children[static_cast<size_t>(index)].get();
    }
    return node;
}
} // namespace

// --- Checking patches ---

bool CWeaponFactory::ValidateTaskUpgrades(const JSONValue& patches, std::string& reason)
{
    if (!patches.is_array())
    {
        reason = "\"TaskUpgrade\" is not an array";
        return false;
    }
    for (size_t i = 0; i < patches.size(); ++i)
    {
        const JSONValue& element = patches[i];
        const std::string at = "element " + std::to_string(i);
        if (!element.is_object())
        {
            reason = at + " is not an object";
            return false;
        }
        const auto operation = element.find("Operation");
        uint32_t value = 0;
        if (operation == element.end() || !PatchOperationValue(*operation, value))
        {
            reason = at + " has no \"Operation\" of known names";
            return false;
        }
        const auto minimum = element.find("RequiresMinUpgradeCounters");
        if (minimum != element.end() && !PatchIsWholeNumberList(*minimum, 2))
        {
            reason = at + " has a \"RequiresMinUpgradeCounters\" that is not two whole numbers";
            return false;
        }
        if (value == kPatchSelectByLocation)
        {
            const auto location = element.find("Location");
            if (location == element.end() || !PatchIsWholeNumberList(*location, 0))
            {
                reason = at + " selects by location without a \"Location\" of child indices";
                return false;
            }
        }
        if (value == kPatchSelectByType)
        {
            const auto type = element.find("Type");
            if (type == element.end() || !type->is_string())
            {
                reason = at + " selects by type without a \"Type\" name";
                return false;
            }
        }
    }
    return true;
}

bool CWeaponFactory::ValidateTaskUpgrades(const JSONValue& patches, const WeaponTaskHierarchy::SNode& tree,
                                          std::string& reason)
{
    if (!ValidateTaskUpgrades(patches, reason))
        return false;
    // Patches cannot add or remove children, so every patched tree has the definition's shape.
    auto* root = const_cast<WeaponTaskHierarchy::SNode*>(&tree);
    for (size_t i = 0; i < patches.size(); ++i)
    {
        const JSONValue& element = patches[i];
        uint32_t value = 0;
        PatchOperationValue(element.at("Operation"), value);
        if (value != kPatchSelectByLocation)
            continue;
        const std::vector<int> path = element.at("Location").get<std::vector<int>>();
        const WeaponTaskHierarchy::SNode* node = PatchNodeAt(root, path);
        if (node == nullptr || !node->task)
        {
            reason = "element " + std::to_string(i) + " selects a location the weapon has no task at";
            return false;
        }
    }
    return true;
}

// --- Applying an upgrade to a live weapon ---

void CWeaponFactory::ApplyUpgrade(CWeapon* weapon, const JSONObject& patch, unsigned int path)
{
    if (weapon == nullptr)
        return;
    CPatchReaderScope scope(m_Reader);
    const CBaseTower* tower = weapon->GetUserTower();
    const std::string weaponName = FlagToString(eCategory_WeaponType, weapon->m_Type);
    try
    {
        // The definition: the one the weapon was built from, which is the one its firings
        // find under its tower and type.
        SWeaponInfo* info = weapon->m_pWeaponInfo;
        if (info == nullptr && tower != nullptr)
            info = GetWeaponInfo(tower->m_TowerType, weapon->m_Type);

        // Task patches, checked before anything counts them: a patch that could not be
        // applied to the tree, or one past the last cached count, is refused here and not when
        // a later firing builds the tree.
        const auto taskUpgrade = patch.find("TaskUpgrade");
        if (taskUpgrade != patch.end() && path <= 1)
        {
            std::string reason;
            const bool valid = info != nullptr && info->taskTree
                                   ? ValidateTaskUpgrades(taskUpgrade->second, *info->taskTree, reason)
                                   : ValidateTaskUpgrades(taskUpgrade->second, reason);
            uint32_t& count = weapon->m_TaskUpgradeCounts[path];
            if (!valid)
                LOG_ERROR("Weapon %s: task patches refused: %s", weaponName.c_str(), reason.c_str());
            else if (count >= SWeaponInfo::kUpgradeTreeSize - 1)
                LOG_ERROR("Too many upgrades: weapon %s already has %u task patches on path %u", weaponName.c_str(),
                          count, path);
            else
            {
                ++count;
                if (info != nullptr)
                {
                    std::lock_guard<std::mutex> lock(info->treesMutex);
                    if (info->taskUpgrades[path].size() < count)
                        info->taskUpgrades[path].push_back(taskUpgrade->second.get<JSONArray>());
                }
            }
        }

        // The weapon's own keys.
        const JSONObject* replace = PatchObjectUnder(patch, "Replace");
        const JSONObject* adjust = PatchObjectUnder(patch, "Adjust");
        if (replace == nullptr && adjust == nullptr)
            return;

        // The levels the patch needs.
        const auto minimum = patch.find("RequiresMinUpgradeCounters");
        if (minimum != patch.end())
        {
            if (!PatchIsWholeNumberList(minimum->second, 2))
                throw JSON_IncompatibleTypeException("RequiresMinUpgradeCounters", "two whole numbers");
            const uint32_t levelA = tower != nullptr ? tower->m_UpgradeLevels[0] : 0;
            const uint32_t levelB = tower != nullptr ? tower->m_UpgradeLevels[1] : 0;
            if (levelA < minimum->second[0].get<uint32_t>() || levelB < minimum->second[1].get<uint32_t>())
                return;
        }
        m_Reader.Unload();
        m_Reader.m_pObject = replace;
        m_Reader.m_pAdjustmentObject = adjust;
        m_Reader.m_bOptional = true;

        // A range adjustment is a distance of the file; a replacing range is taken as it stands.
        m_Reader.m_adjustmentScale = kDistanceScale;
        PatchReadPresent(m_Reader, weapon->m_TargetRange, "TargetRange");
        m_Reader.m_adjustmentScale = 1.0f;

        // Times, then their multipliers, each read through 1.
        PatchReadPresent(m_Reader, weapon->m_CooldownTime, "CooldownTime");
        float multiplier = 1.0f;
        if (PatchReadPresent(m_Reader, multiplier, "CooldownTimeMultiplier"))
            weapon->m_CooldownTime *= multiplier;
        PatchReadPresent(m_Reader, weapon->m_FireDelayTime, "FireDelayTime");
        multiplier = 1.0f;
        if (PatchReadPresent(m_Reader, multiplier, "FireDelayTimeMultiplier"))
            weapon->m_FireDelayTime *= multiplier;

        PatchReadPresent(m_Reader, weapon->m_bManuallyFired, "ManuallyFired");
        PatchReadPresent(m_Reader, weapon->m_TotalAmmo, "TotalAmmo");
        PatchReadPresent(m_Reader, weapon->m_MaxMoney, "MaxMoney");
        PatchReadPresent(m_Reader, weapon->m_MaxShots, "MaxShots");
        PatchReadPresent(m_Reader, weapon->m_InterestMultiplier, "InterestMultiplier");
        PatchReadPresent(m_Reader, weapon->m_bCanSpotFromOtherTowers, "CanSpotFromOtherTowers");

        // A new graphic, wearing the skin in force.
        std::string sprite;
        if (PatchReadPresent(m_Reader, sprite, "DefaultSprite"))
        {
            std::string folder = kPatchWeaponSpriteFolder;
            std::string name = sprite;
            if (m_pActiveSkin != nullptr)
            {
                const auto swapped = m_pActiveSkin->projectileMap.find(sprite);
                if (swapped != m_pActiveSkin->projectileMap.end())
                {
                    name = swapped->second.prefix + swapped->second.name;
                    folder = swapped->second.location;
                    m_SwappedSprites[name] = SProjectileSpriteInfo{"", sprite, kPatchWeaponSpriteFolder};
                }
            }
            SCompoundSprite* layout =
                m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, name, true) : nullptr;
            if (layout == nullptr)
                LOG_ERROR("Weapon %s: upgrade sprite \"%s\" could not be loaded", weaponName.c_str(), name.c_str());
            else
                weapon->SetSprite(new CCompoundSprite(CVec2(0.0f, 0.0f), layout, nullptr));
        }

        // The room of a quib store.
        if (auto* store = dynamic_cast<CQuibStore*>(weapon))
            PatchReadPresent(m_Reader, store->m_QuibStoreCap, "QuibStoreCap");
    }
    catch (const JSON_PropertyException& error)
    {
        // What was read before the fault keeps its effect; the rest of the patch is not applied.
        LOG_ERROR("Weapon %s: upgrade patch stopped: %s", weaponName.c_str(), error.what());
    }
}

// --- Applying recorded task patches to a tree ---

void CWeaponFactory::ApplyTaskUpgrades(const JSONArray& patches, WeaponTaskHierarchy::SNode* root,
                                       const SWeaponTaskCacheLocation& cacheLocation)
{
    if (root == nullptr)
        return;
    // The selection holds for the following elements of this array only.
    WeaponTaskHierarchy::SNode* selected = nullptr;
    for (const JSONValue& element : patches)
    {
        const JSONObject* object = element.get_ptr<const JSONObject*>();
        if (object == nullptr)
        {
            LOG_ERROR("A task patch that is not an object is skipped");
            continue;
        }
        try
        {
            // The operation, and the counts the element needs.
            m_Reader.Unload();
            m_Reader.m_pObject = object;
            unsigned long long operation = 0;
            m_Reader.Read(operation, "Operation", *this, eCategory_PatchOperation);
            std::vector<int> minimum;
            if (object->count("RequiresMinUpgradeCounters") != 0)
            {
                m_Reader.Read(minimum, "RequiresMinUpgradeCounters");
                if (minimum.size() < 2)
                    throw JSON_PropertyException("RequiresMinUpgradeCounters", "needs two numbers");
                if (static_cast<long long>(cacheLocation.taskUpgradeCounts[0]) < minimum[0] ||
                    static_cast<long long>(cacheLocation.taskUpgradeCounts[1]) < minimum[1])
                    continue;
            }

            // By the operation.
            switch (operation)
            {
            case kPatchSelectByLocation:
            {
                std::vector<int> location;
                m_Reader.Read(location, "Location");
                selected = PatchNodeAt(root, location);
                if (selected == nullptr)
                    LOG_ERROR("A task patch selects a location the weapon has no task at");
                break;
            }
            case kPatchSelectByType:
            {
                unsigned long long type = 0;
                m_Reader.Read(type, "Type", *this, eCategory_TaskType);
                selected = root->GetFirstChildByTaskType(static_cast<uint32_t>(type));
                break;
            }
            case kOperationAdjust:
                if (selected != nullptr)
                {
                    m_Reader.Unload();
                    m_Reader.m_pAdjustmentObject = object;
                    ReadTask(*object, selected, true, kOperationAdjust);
                }
                break;
            case kOperationReplace:
                if (selected != nullptr)
                {
                    m_Reader.Unload();
                    m_Reader.m_pObject = object;
                    ReadTask(*object, selected, true, kOperationReplace);
                }
                break;
            default:
                break;
            }
        }
        catch (const JSON_PropertyException& error)
        {
            LOG_ERROR("A task patch is skipped: %s", error.what());
        }
    }
    m_Reader.Unload();
    m_Reader.m_bOptional = false;
}

WeaponTaskHierarchy::SNode* CWeaponFactory::GetUpgradedTree(SWeaponInfo& info,
                                                            const SWeaponTaskCacheLocation& cacheLocation)
{
    if (!info.taskTree)
        return nullptr;
    // Counts never pass the last cached tier (upgrades refuse a fifth patch); kept safe anyway.
    const uint32_t a = std::min(cacheLocation.taskUpgradeCounts[0], SWeaponInfo::kUpgradeTreeSize - 1);
    const uint32_t b = std::min(cacheLocation.taskUpgradeCounts[1], SWeaponInfo::kUpgradeTreeSize - 1);
    if (WeaponTaskHierarchy::SNode* built = info.builtTrees[a][b].load(std::memory_order_acquire))
        return built;
    std::lock_guard<std::mutex> lock(info.treesMutex);
    std::unique_ptr<WeaponTaskHierarchy::SNode>& slot = info.upgradedTrees[a][b];
    if (slot)
        return slot.get();

    // The first a patches of the first path, then the first b of the second.
    std::unique_ptr<WeaponTaskHierarchy::SNode> tree = info.taskTree->Clone(nullptr);
    SWeaponTaskCacheLocation counts = cacheLocation;
    counts.taskUpgradeCounts[0] = a;
    counts.taskUpgradeCounts[1] = b;
    for (uint32_t i = 0; i < a && i < info.taskUpgrades[0].size(); ++i)
        ApplyTaskUpgrades(info.taskUpgrades[0][i], tree.get(), counts);
    for (uint32_t i = 0; i < b && i < info.taskUpgrades[1].size(); ++i)
        ApplyTaskUpgrades(info.taskUpgrades[1][i], tree.get(), counts);
    if (m_pActiveSkin != nullptr)
        ApplySkinRecursive(tree.get(), m_pActiveSkin->projectileMap);
    slot = std::move(tree);
    info.builtTrees[a][b].store(slot.get(), std::memory_order_release);
    return slot.get();
}
