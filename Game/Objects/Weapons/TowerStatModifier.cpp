#include "Game/Objects/Weapons/TowerStatModifier.h"

#include <algorithm>

#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"

CTowerStatModifier::CTowerStatModifier() = default;
CTowerStatModifier::~CTowerStatModifier() = default;
CTowerStatModifier::CTowerStatModifier(const CTowerStatModifier& other) = default;
CTowerStatModifier& CTowerStatModifier::operator=(const CTowerStatModifier& other) = default;

void CTowerStatModifier::SetSubtaskEnabled(const tSubtaskAttr& attribute, bool enabled)
{
    std::vector<tSubtaskAttr>& add = enabled ? m_EnabledSubtasks : m_DisabledSubtasks;
    std::vector<tSubtaskAttr>& remove = enabled ? m_DisabledSubtasks : m_EnabledSubtasks;
    remove.erase(std::remove(remove.begin(), remove.end(), attribute), remove.end());
    if (std::find(add.begin(), add.end(), attribute) == add.end())
        add.push_back(attribute);
}

bool CTowerStatModifier::CalculateSubtaskEnabled(bool value, uint32_t slot, const std::vector<int>& location) const
{
    const tSubtaskAttr attribute{slot, location};
    if (std::find(m_DisabledSubtasks.begin(), m_DisabledSubtasks.end(), attribute) != m_DisabledSubtasks.end())
        return false;
    if (std::find(m_EnabledSubtasks.begin(), m_EnabledSubtasks.end(), attribute) != m_EnabledSubtasks.end())
        return true;
    return value;
}

bool CTowerStatModifier::CalculateWeaponSlotEnabled(bool value, int slot) const
{
    for (const auto& [activeSlot, active] : m_ActiveWeapons)
    {
        if (activeSlot == slot)
            return active;
    }
    return value;
}
