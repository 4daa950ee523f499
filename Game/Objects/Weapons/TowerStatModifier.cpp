#include "Game/Objects/Weapons/TowerStatModifier.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Game/Objects/Weapons/ModifierStack.h"
#include "Game/Objects/Weapons/WeaponSlot.h"

CTowerStatModifier::tSubtaskAttr::tSubtaskAttr(uint32_t slotIndex, const WeaponTaskHierarchy::SLocation& place)
    : slot(slotIndex), location(place)
{
}

CTowerStatModifier::tSubtaskAttr::tSubtaskAttr(uint32_t slotIndex, const std::vector<int>& path) : slot(slotIndex)
{
    for (int index : path)
        location.path.push_back(static_cast<uint32_t>(index));
}

bool CTowerStatModifier::tSubtaskAttr::operator==(const tSubtaskAttr& other) const
{
    return slot == other.slot && location.path == other.location.path;
}

CTowerStatModifier::CTowerStatModifier() = default;
CTowerStatModifier::~CTowerStatModifier() = default;
CTowerStatModifier::CTowerStatModifier(const CTowerStatModifier& other) = default;
CTowerStatModifier& CTowerStatModifier::operator=(const CTowerStatModifier& other) = default;

namespace
{
// A copy of a modifier's sprite of its own, built from the same definition, with no event manager.
std::shared_ptr<CCompoundSprite> CopyModifierSprite(const std::shared_ptr<CCompoundSprite>& sprite)
{
    if (!sprite)
        return sprite;
    return std::make_shared<CCompoundSprite>(CVec2(0.0f, 0.0f), sprite->GetDefinition(), nullptr);
}
} // namespace

void CTowerStatModifier::OnApply(CBaseTower* tower)
{
    if (tower == nullptr)
        return;
    m_pDisplay = CopyModifierSprite(m_pDisplay);
    m_pBaseDisplay = CopyModifierSprite(m_pBaseDisplay);
    // The tower shows its display animating for as long as it stands: each animated part loops
    // (its own children as they are).
    if (m_pDisplay)
    {
        for (CSprite* part : m_pDisplay->GetParts())
        {
            if (part == nullptr || part->GetSpriteKind() != CSprite::kCompoundSprite)
                continue;
            if (CAnimationSystem* animation = static_cast<CCompoundSprite*>(part)->GetAnimationSystem())
                animation->PlayLooping(false);
        }
    }
}

void CTowerStatModifier::OnRemove(CBaseTower* /*tower*/)
{
    m_pDisplay.reset();
    m_pBaseDisplay.reset();
}

void CTowerStatModifier::UpdateActivity(uint32_t towersOfType)
{
    if (m_NumRequired == 0)
        return;
    m_bIsActive = towersOfType >= m_NumRequired;
}

void CTowerStatModifier::SetSubtaskEnabled(const tSubtaskAttr& attribute, bool enabled)
{
    std::vector<tSubtaskAttr>& add = enabled ? m_EnabledSubtasks : m_DisabledSubtasks;
    std::vector<tSubtaskAttr>& remove = enabled ? m_DisabledSubtasks : m_EnabledSubtasks;
    const auto found = std::find(remove.begin(), remove.end(), attribute);
    if (found != remove.end())
        remove.erase(found);
    if (std::find(add.begin(), add.end(), attribute) == add.end())
        add.push_back(attribute);
}

unsigned int CTowerStatModifier::Truncate(const tFloatPair& pair, float value)
{
    const float result = Apply(pair, value);
    // Converting a negative float to unsigned is undefined.
    return result > 0.0f ? static_cast<unsigned int>(result) : 0u;
}

CCompoundSprite* CTowerStatModifier::CalculateSprite(CCompoundSprite* sprite) const
{
    return m_pDisplay ? m_pDisplay.get() : sprite;
}

CCompoundSprite* CTowerStatModifier::CalculateBaseSprite(CCompoundSprite* sprite) const
{
    return m_pBaseDisplay ? m_pBaseDisplay.get() : sprite;
}

bool CTowerStatModifier::CalculateSkipAnimationFrameWhenFiring(const bool& value) const
{
    return value || m_pDisplay != nullptr;
}

bool CTowerStatModifier::CalculateWeaponSlotEnabled(const bool& value, unsigned int slotIndex, CWeaponSlot* slot) const
{
    if (slot == nullptr || slot->GetWeapon() == nullptr)
        return false;
    CModifierStack::g_ActiveWeaponSlotIndex = static_cast<int32_t>(slotIndex);
    return CalculateWeaponSlotEnabled(value, static_cast<int>(slotIndex));
}

bool CTowerStatModifier::CalculateWeaponSlotEnabled(bool value, int slotIndex) const
{
    for (const auto& [activeSlot, active] : m_ActiveWeapons)
    {
        if (activeSlot == slotIndex)
            return active;
    }
    return value;
}

bool CTowerStatModifier::IsSubtaskListed(const std::vector<tSubtaskAttr>& list, const tSubtaskAttr& attribute) const
{
    return std::find(list.begin(), list.end(), attribute) != list.end();
}

bool CTowerStatModifier::CalculateSubtaskEnabled(const bool& value, unsigned int slotIndex,
                                                 const WeaponTaskHierarchy::SLocation& location) const
{
    const tSubtaskAttr attribute(slotIndex, location);
    if (IsSubtaskListed(m_DisabledSubtasks, attribute))
        return false;
    if (IsSubtaskListed(m_EnabledSubtasks, attribute))
        return true;
    return value;
}

bool CTowerStatModifier::CalculateSubtaskEnabled(bool value, uint32_t slotIndex, std::initializer_list<int> path) const
{
    const tSubtaskAttr attribute(slotIndex, std::vector<int>(path));
    return CalculateSubtaskEnabled(value, slotIndex, attribute.location);
}
