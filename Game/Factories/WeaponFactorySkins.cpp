// The weapon factory's skins: a side's projectile skin swaps, by sprite name, the sprites of every
// cached weapon definition, its task trees and its upgraded trees, and swaps them back.

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Graphics/Sprites/StageLoader.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Objects/Weapons/WeaponTasks/AddChildSprite.h"
#include "Game/Objects/Weapons/WeaponTasks/ApplyTowerModifierTask.h"
#include "Game/Objects/Weapons/WeaponTasks/CollectableTask.h"
#include "Game/Objects/Weapons/WeaponTasks/EffectTask.h"
#include "Game/Objects/Weapons/WeaponTasks/Projectile.h"
#include "Game/Objects/Weapons/WeaponTasks/SacrificeTask.h"

namespace
{
// A compound sprite is known by its load key up to "Assets/" (the whole key without it).
std::string SkinCompoundName(const SCompoundSprite& definition)
{
    return definition.name.substr(0, definition.name.find("Assets/"));
}

std::string SkinSheetName(const SSpriteInfo& cell)
{
    return cell.pTexture != nullptr ? cell.pTexture->m_sName : std::string();
}
} // namespace

void CWeaponFactory::CheckAndSwapSprite(CSprite* sprite, const tSpriteMap& map)
{
    if (sprite == nullptr)
        return;

    // The sprite's current name and location.
    std::string name;
    std::string location;
    CCompoundSprite* compound = nullptr;
    if (sprite->GetSpriteKind() == CSprite::kPlainSprite)
    {
        const SSpriteInfo* cell = sprite->GetSpriteInfoStruct();
        if (cell == nullptr)
            return;
        name = cell->name;
        location = SkinSheetName(*cell);
    }
    else
    {
        compound = dynamic_cast<CCompoundSprite*>(sprite);
        if (compound == nullptr || compound->GetDefinition() == nullptr)
            return;
        name = SkinCompoundName(*compound->GetDefinition());
        location = compound->GetDefinition()->folder;
    }

    // Swapped when the map names it, remembering what it replaced.
    const auto found = map.find(name);
    if (found == map.end() || m_pTextureManager == nullptr)
        return;
    const SProjectileSpriteInfo replacement = found->second;
    const std::string newName = replacement.prefix + replacement.name;
    m_SwappedSprites[newName] = SProjectileSpriteInfo{"", name, location};
    if (compound == nullptr)
        sprite->SetTexture(m_pTextureManager->GetSpriteInfoPtr(replacement.location, newName), true);
    else
        compound->Load(m_pTextureManager->LoadCompound(replacement.location, newName, true), true, true);
}

void CWeaponFactory::ApplySkinRecursive(WeaponTaskHierarchy::SNode* node, const tSpriteMap& map)
{
    if (node == nullptr)
        return;
    for (const std::unique_ptr<WeaponTaskHierarchy::SNode>& child : node->children)
        ApplySkinRecursive(child.get(), map);
    if (!node->task || m_pTextureManager == nullptr)
        return;

    // The sprite each kind of task shows; the other kinds show none a skin could replace. The
    // sacrifice's animation and the aura's replacement display are swapped in place: the
    // sacrifice's clones copy what its sprite shows, and the aura's copies share its display.
    switch (node->task->m_TaskType)
    {
    case eTaskType_Projectile:
    case eTaskType_RBEProjectile:
    case CCollectableTask::kTaskType:
        break;
    case eTaskType_Effect:
        if (auto* effect = dynamic_cast<CEffectTask*>(node->task.get()))
            CheckAndSwapSprite(effect->GetSprite(), map);
        return;
    case eTaskType_AddChildSprite:
        if (auto* child = dynamic_cast<CAddChildSprite*>(node->task.get()))
            CheckAndSwapSprite(child->GetChildSprite(), map);
        return;
    case eTaskType_Sacrifice:
        if (auto* sacrifice = dynamic_cast<CSacrificeTask*>(node->task.get()))
            CheckAndSwapSprite(sacrifice->GetSprite(), map);
        return;
    case eTaskType_TowerModifier:
        if (auto* aura = dynamic_cast<CApplyTowerModifierTask*>(node->task.get()))
            CheckAndSwapSprite(aura->m_Modifier.CalculateSprite(nullptr), map);
        return;
    default:
        return;
    }

    // Projectiles and collectables keep their cell or layout apart from the sprite, so their
    // clones are built from it: the swap goes through the task.
    auto* projectile = dynamic_cast<CProjectile*>(node->task.get());
    auto* collectable = dynamic_cast<CCollectableTask*>(node->task.get());
    if (node->task->m_TaskType == CCollectableTask::kTaskType)
        projectile = nullptr;
    else
        collectable = nullptr;
    if (projectile == nullptr && collectable == nullptr)
        return;
    const SCompoundSprite* definition =
        projectile != nullptr ? projectile->GetCompoundDefinition() : collectable->GetCompoundDefinition();
    const SSpriteInfo* cell = projectile != nullptr ? projectile->GetSpriteInfo() : collectable->GetSpriteInfo();
    std::string name;
    std::string location;
    if (definition != nullptr)
    {
        name = SkinCompoundName(*definition);
        location = definition->folder;
    }
    else if (cell != nullptr)
    {
        name = cell->name;
        location = SkinSheetName(*cell);
    }
    else
        return;
    const auto found = map.find(name);
    if (found == map.end())
        return;
    const SProjectileSpriteInfo replacement = found->second;
    const std::string newName = replacement.prefix + replacement.name;
    m_SwappedSprites[newName] = SProjectileSpriteInfo{"", name, location};
    if (definition != nullptr)
    {
        SCompoundSprite* swapped = m_pTextureManager->LoadCompound(replacement.location, newName, true);
        if (projectile != nullptr)
            projectile->SetTexture(swapped);
        else
            collectable->SetTexture(swapped);
    }
    else
    {
        const SSpriteInfo* swapped = m_pTextureManager->GetSpriteInfoPtr(replacement.location, newName);
        if (projectile != nullptr)
            projectile->SetTexture(swapped);
        else
            collectable->SetTexture(swapped);
    }
}

void CWeaponFactory::ApplySkin(SProjectileSkinInfo* skin)
{
    ClearSkins();
    if (skin == nullptr)
        return;

    // Every cached definition: its tree, its upgraded trees, then the weapon's own sprite.
    std::vector<std::pair<std::string, SWeaponInfo*>> records;
    GetCacheContents(records);
    for (const auto& [name, info] : records)
    {
        ApplySkinRecursive(info->taskTree.get(), skin->projectileMap);
        std::lock_guard<std::mutex> lock(info->treesMutex);
        for (uint32_t a = 0; a < SWeaponInfo::kUpgradeTreeSize; ++a)
        {
            for (uint32_t b = 0; b < SWeaponInfo::kUpgradeTreeSize; ++b)
                ApplySkinRecursive(info->upgradedTrees[a][b].get(), skin->projectileMap);
        }
        if (info->prototype)
            CheckAndSwapSprite(info->prototype->GetSprite(), skin->projectileMap);
    }

    m_pActiveSkin = skin;
}

void CWeaponFactory::ClearSkins()
{
    if (m_pActiveSkin == nullptr)
        return;
    // Every swapped sprite's new name is the key its original was recorded under. The walk
    // records the swaps back as it goes; those records are dropped with the rest.
    const tSpriteMap originals = m_SwappedSprites;
    std::vector<std::pair<std::string, SWeaponInfo*>> records;
    GetCacheContents(records);
    for (const auto& [name, info] : records)
    {
        if (info->prototype)
            CheckAndSwapSprite(info->prototype->GetSprite(), originals);
        ApplySkinRecursive(info->taskTree.get(), originals);
        std::lock_guard<std::mutex> lock(info->treesMutex);
        for (uint32_t a = 0; a < SWeaponInfo::kUpgradeTreeSize; ++a)
        {
            for (uint32_t b = 0; b < SWeaponInfo::kUpgradeTreeSize; ++b)
                ApplySkinRecursive(info->upgradedTrees[a][b].get(), originals);
        }
    }
    m_SwappedSprites.clear();
    m_pActiveSkin = nullptr;
}
