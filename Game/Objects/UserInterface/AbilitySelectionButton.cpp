#include "Game/Objects/UserInterface/AbilitySelectionButton.h"

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/Weapons/WeaponSlot.h"
#include "Game/Objects/UserInterface/AbilityCooldownIcon.h"

namespace
{
constexpr float kCountInset = 8.0f;
}

CAbilitySelectionButton::CAbilitySelectionButton(const SSpriteInfo* icon, const SSpriteInfo* background,
                                                 const SSpriteInfo* cooldown, const std::shared_ptr<CFont>& font,
                                                 const tWeapons& weapons)
    : m_Weapons(weapons)
{
    m_pBackground = AddChild(std::make_unique<CSprite>(CVec2(), background, false));
    m_pIcon = AddChild(std::make_unique<CSprite>(CVec2(), icon, false));
    m_pCooldown = m_pIcon->AddChild(std::make_unique<CAbilityCooldownIcon>(cooldown));
    m_pCooldown->m_bVisible = false;
    if (font == nullptr)
        return;
    const CVec2 size = m_pBackground->GetWH();
    m_pCountText = AddChild(
        std::make_unique<CTextObject>(CVec2(size.x * 0.5f - kCountInset, size.y * 0.5f - kCountInset), font, ""));
    m_pCountText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pCountText->m_bVisible = false;
}

CAbilitySelectionButton::~CAbilitySelectionButton()
{
    DeleteChildren();
}

void CAbilitySelectionButton::_DeleteChildrenInternal()
{
    m_pBackground = nullptr;
    m_pIcon = nullptr;
    m_pCooldown = nullptr;
    m_pCountText = nullptr;
}

void CAbilitySelectionButton::FollowWeaponsById(const CTowerManager* towers)
{
    m_pTowers = towers;
}

const CAbilitySelectionButton::tWeapons& CAbilitySelectionButton::LiveWeapons()
{
    if (m_pTowers == nullptr)
        return m_Weapons;
    // Each weapon is found again through its tower, so one that went with its tower is skipped
    // instead of being reached through a stale pointer.
    m_LiveWeapons.clear();
    for (const CManualWeaponManager::SEntry& entry : m_Weapons)
    {
        const CBaseTower* tower = m_pTowers->GetTowerByID(entry.towerId);
        if (tower == nullptr || entry.slotIndex >= tower->m_WeaponSlots.size() ||
            tower->m_WeaponSlots[entry.slotIndex] == nullptr)
            continue;
        CWeapon* weapon = tower->m_WeaponSlots[entry.slotIndex]->GetWeapon();
        if (weapon != nullptr)
            m_LiveWeapons.push_back({entry.towerId, entry.slotIndex, weapon});
    }
    return m_LiveWeapons;
}

bool CAbilitySelectionButton::FireNextWeapon()
{
    return CAbilityButton::FireFirstReadyWeapon(&LiveWeapons()) != nullptr;
}

void CAbilitySelectionButton::Process(const SGameTime& time)
{
    if (m_pIcon != nullptr)
        m_pIcon->Process(time);
    const tWeapons& weapons = LiveWeapons();
    const int count = CAbilityButton::CountReadyWeapons(&weapons);
    if (count != m_ReadyCount)
    {
        m_CountText = std::to_string(count);
        m_bCountShown = count > 1;
        if (m_pCountText != nullptr)
        {
            m_pCountText->SetText(m_CountText);
            m_pCountText->m_bVisible = m_bCountShown;
        }
    }
    m_ReadyCount = count;
    if (m_pCooldown == nullptr)
        return;
    if (count == 0)
        m_pCooldown->SetFraction(CAbilityButton::CooldownFraction(&weapons));
    m_pCooldown->m_bVisible = count == 0;
}

void CAbilitySelectionButton::Draw(bool /*children*/)
{
    UpdateTransform(false);
    if (!m_bVisible)
        return;
    if (m_pBackground != nullptr)
        m_pBackground->Draw(false);
    if (m_pIcon != nullptr)
        m_pIcon->Draw(false);
    if (m_pCooldown != nullptr)
        m_pCooldown->Draw(false);
    DrawOverlay();
}

void CAbilitySelectionButton::DrawOverlay()
{
    if (m_pCountText != nullptr)
        m_pCountText->Draw(true);
}

CWeapon* CAbilitySelectionButton::GetFirstWeapon()
{
    const tWeapons& weapons = LiveWeapons();
    return weapons.empty() ? nullptr : weapons.front().weapon;
}
