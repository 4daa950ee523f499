#include "Game/Objects/Weapons/WeaponTasks/SacrificeTask.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Managers/WeaponTaskManager.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/Weapons/Weapon.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskPool.h"

namespace
{
constexpr uint32_t kSacrificeThresholds[] = {0, 1500, 4000, 10000, 30000};
// The slot whose weapon grows with the total level, the one joined to the top ice level, and the
// manual weapon's slot.
constexpr size_t kSacrificeMainSlot = 7;
constexpr size_t kSacrificeManualSlot = 8;
constexpr size_t kSacrificeFirstLevelSlot = 9;
constexpr size_t kSacrificeTopIceSlot = 19;
constexpr size_t kSacrificeIceCompanionSlot = 18;
// Animations stop this short of their end, so the last pose holds.
constexpr float kSacrificeAnimationEndMargin = 0.005f;

void SacrificePlayToEnd(CAnimationSystem* animation)
{
    if (animation == nullptr)
        return;
    animation->SetTime(0.0f, false);
    animation->PlayTill(animation->GetLength() - kSacrificeAnimationEndMargin);
}
} // namespace

CSacrificeTask::CSacrificeTask() = default;

CSacrificeTask::CSacrificeTask(const CSacrificeTask& other)
    : CWeaponTask(other), SSacrificeTaskKeys(other), m_pSacrificingTower(other.m_pSacrificingTower),
      m_SacrificedValue(other.m_SacrificedValue)
{
    // A skin may have swapped the prototype's sprite: the copy takes what the sprite now shows.
    if (other.m_pSprite)
        SetSprite(other.m_pSprite->GetDefinition());
}

CSacrificeTask::~CSacrificeTask() = default;

tWeaponTaskPtr CSacrificeTask::CloneInto(CWeaponTaskPool* pool) const
{
    return CWeaponTaskPool::Make<CSacrificeTask>(pool, *this);
}

void CSacrificeTask::SetSprite(SCompoundSprite* definition)
{
    m_pSprite.reset();
    if (definition != nullptr)
        m_pSprite = std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), definition, nullptr);
}

size_t CSacrificeTask::CategoryOf(const std::string& name)
{
    if (name == "BombTower" || name == "MortarTower")
        return 0;
    if (name == "IceTower")
        return 1;
    if (name == "GlueGunner")
        return 2;
    if (name == "RazeviApprentice")
        return 4;
    return 3;
}

uint32_t CSacrificeTask::LevelOf(uint32_t total)
{
    uint32_t level = 0;
    for (uint32_t threshold : kSacrificeThresholds)
    {
        if (total > threshold)
            ++level;
    }
    return level;
}

bool CSacrificeTask::IsLocalSide() const
{
    const CGameSystemPointers* pointers = m_pGameSystemPointers;
    if (pointers == nullptr || pointers->m_pMatchSides == nullptr)
        return true;
    const CGameProfile* profile = pointers->m_pGameProfile;
    return profile != nullptr && pointers->m_pMatchSides->IsLocalSide(profile->m_PlayerIndex);
}

void CSacrificeTask::FireAt(CQuib* /*target*/, CVec2 position, CVec2 /*direction*/)
{
    SetXY(position);
    if (m_pSprite)
        m_pSprite->SetXY(position);

    CWeapon* weapon = GetWeapon();
    CBaseTower* tower = weapon != nullptr ? weapon->GetUserTower() : nullptr;
    if (tower == nullptr)
    {
        Terminate();
        return;
    }
    m_pSacrificingTower = tower;

    DisableWeapons();

    // The towers within the weapon's range.
    CGameSystemPointers* pointers = m_pGameSystemPointers;
    CTowerManager* towers = pointers != nullptr ? pointers->m_pTowerManager : nullptr;
    CTowerFactory* factory = pointers != nullptr ? pointers->m_pTowerFactory : nullptr;
    std::vector<CBaseTower*> found;
    if (towers != nullptr)
        towers->GetTowersInRange(position, tower->m_ModifierStack.CalculateTargetRange(weapon->m_TargetRange), found);

    // Each one counted once.
    const bool local = IsLocalSide();
    for (CBaseTower* other : found)
    {
        if (other == tower || !other->m_bIsAvailable)
            continue;
        const std::string name =
            factory != nullptr ? factory->FlagToString(CTowerFactory::eCategory_TowerType, other->m_TowerType) : "";
        // Totals saturate rather than wrap round to a low level.
        uint32_t& total = m_SacrificedValue[CategoryOf(name)];
        total = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{total} + other->m_TotalSpend, UINT32_MAX));
        FireSubTasks(nullptr, other->GetXY(), CVec2(1.0f, 0.0f));
        other->m_bIsAvailable = false;
        if (local)
            other->m_bMarkedForRemoval = true;
    }

    StartAnimation();
}

void CSacrificeTask::DisableWeapons()
{
    if (m_pSacrificingTower == nullptr)
        return;
    for (const std::unique_ptr<CWeaponSlot>& slot : m_pSacrificingTower->m_WeaponSlots)
    {
        if (slot)
            slot->m_bEnabled = false;
    }
}

void CSacrificeTask::StartAnimation()
{
    if (!m_pSprite)
        return;
    for (CSprite* part : m_pSprite->GetParts())
    {
        if (part == nullptr || part->GetSpriteKind() != CSprite::kCompoundSprite)
            continue;
        SacrificePlayToEnd(static_cast<CCompoundSprite*>(part)->GetAnimationSystem());
    }
    SacrificePlayToEnd(m_pSprite->GetAnimationSystem());
}

bool CSacrificeTask::IsAnimationFinished() const
{
    const CAnimationSystem* animation = m_pSprite ? m_pSprite->GetAnimationSystem() : nullptr;
    return animation == nullptr || animation->GetPlayMode() == CAnimationSystem::PLAY_STOPPED;
}

void CSacrificeTask::Process(const SGameTime& time)
{
    if (IsTerminated())
        return;
    if (m_pSprite)
        m_pSprite->Process(time);
    if (!IsAnimationFinished())
        return;
    EnableWeapons();
    Terminate();
}

void CSacrificeTask::EnableWeapons()
{
    CBaseTower* tower = m_pSacrificingTower;
    if (tower == nullptr)
        return;
    std::vector<std::unique_ptr<CWeaponSlot>>& slots = tower->m_WeaponSlots;
    // Slots the tower does not have are skipped.
    const auto slotAt = [&slots](size_t index) -> CWeaponSlot*
    { return index < slots.size() ? slots[index].get() : nullptr; };
    const auto enable = [&slotAt](size_t index)
    {
        if (CWeaponSlot* slot = slotAt(index))
            slot->m_bEnabled = true;
    };

    // One slot per category, by its level.
    uint32_t totalLevel = 0;
    for (size_t category = 0; category < kCategoryCount; ++category)
    {
        const uint32_t level = LevelOf(m_SacrificedValue[category]);
        if (level >= 1)
            enable(kSacrificeFirstLevelSlot + 5 * category + level);
        totalLevel += level;
    }

    enable(kSacrificeMainSlot);
    if (CWeaponSlot* ice = slotAt(kSacrificeTopIceSlot); ice != nullptr && ice->m_bEnabled)
        enable(kSacrificeIceCompanionSlot);

    if (CWeaponSlot* main = slotAt(kSacrificeMainSlot); main != nullptr && main->GetWeapon() != nullptr)
    {
        CTowerStatModifier extra;
        extra.m_FireCount = {1.0f, static_cast<float>(totalLevel)};
        main->GetWeapon()->AddFireCountModifier(1, extra);
        main->GetWeapon()->m_FireCountBonus = totalLevel;
    }

    // The manual weapon, when the stack lets it be.
    CWeaponSlot* manual = slotAt(kSacrificeManualSlot);
    if (manual != nullptr && m_ModifierStack.CalculateWeaponSlotEnabled(false, kSacrificeManualSlot, manual))
    {
        manual->m_bEnabled = true;
        if (CWeapon* weapon = manual->GetWeapon())
            CEventManager::SendEvent(m_pGameSystemPointers != nullptr ? m_pGameSystemPointers->m_pEventManager
                                                                      : nullptr,
                                     std::make_unique<CTowerAddedManualWeaponEvent>(weapon->GetUserTower(), weapon));
    }

    // The level slots left off lose their weapons.
    if (slots.size() >= 10)
    {
        for (size_t index = kSacrificeFirstLevelSlot; index < slots.size(); ++index)
        {
            if (slots[index] && !slots[index]->m_bEnabled)
                slots[index]->RemoveWeapon();
        }
    }
}

void CSacrificeTask::Draw()
{
    if (!m_pSprite)
        return;
    m_pSprite->SetXY(GetXY());
    m_pSprite->Draw(true);
}
