#include "Game/Objects/UserInterface/AbilityButton.h"

#include <algorithm>
#include <cstdint>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/AbilityCooldownIcon.h"
#include "Game/Objects/Weapons/Weapon.h"

namespace
{
constexpr const char* kAbilitySheet = "in_game_hud";
constexpr float kAbilityCountInset = 8.0f;

const SSpriteInfo* AbilityCell(CTextureManager* textures, const std::string& name)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr(kAbilitySheet, name) : nullptr;
}

// How long the weapon's cooldown lasts under its tower's modifiers.
float AbilityCooldownDuration(const CWeapon& weapon)
{
    const CBaseTower* tower = weapon.GetUserTower();
    if (tower == nullptr)
        return weapon.m_CooldownTime;
    return weapon.m_bManuallyFired ? tower->m_ModifierStack.CalculateAbilityCooldown(weapon.m_CooldownTime)
                                   : tower->m_ModifierStack.CalculateCooldown(weapon.m_CooldownTime);
}
} // namespace

CAbilityButton::CAbilityButton(CInput* input, const std::string& name, CTextureManager* textures,
                               const std::shared_ptr<CFont>& countFont, const std::string& iconName,
                               const tWeapons* weapons, CGameProfile* profile)
    : CSpriteButton(input, name, CVec2(), AbilityCell(textures, "tower_thumbs_box"), false), m_pProfile(profile),
      m_bGreys(true), m_pWeapons(weapons)
{
    Build(countFont, AbilityCell(textures, "tower_thumbs_box_red"), AbilityCell(textures, iconName));
}

CAbilityButton::CAbilityButton(CInput* input, const std::string& name, const std::shared_ptr<CFont>& countFont,
                               const SSpriteInfo* box, const SSpriteInfo* cooldown, const SSpriteInfo* icon,
                               const tWeapons* weapons, CGameProfile* profile)
    : CSpriteButton(input, name, CVec2(), box, false), m_pProfile(profile), m_pWeapons(weapons)
{
    Build(countFont, cooldown, icon);
}

CAbilityButton::~CAbilityButton()
{
    ClearListeners();
    DeleteChildren();
}

void CAbilityButton::_DeleteChildrenInternal()
{
    m_pIcon = nullptr;
    m_pCooldown = nullptr;
    m_pCountText = nullptr;
}

void CAbilityButton::Build(const std::shared_ptr<CFont>& countFont, const SSpriteInfo* cooldown,
                           const SSpriteInfo* icon)
{
    // Icon, its overlay (hidden until no weapon is ready) and the count in the box's corner.
    m_pIcon = AddChild(std::make_unique<CSprite>(CVec2(), icon, false));
    m_pCooldown = m_pIcon->AddChild(std::make_unique<CAbilityCooldownIcon>(cooldown));
    m_pCooldown->m_bVisible = false;
    if (countFont != nullptr)
    {
        const CVec2 box = GetWH() * GetScale();
        m_pCountText = AddChild(std::make_unique<CTextObject>(
            CVec2(box.x * 0.5f - kAbilityCountInset, box.y * 0.5f - kAbilityCountInset), countFont, ""));
        m_pCountText->m_bVisible = false;
    }
}

// --- Firing ---

CWeapon* CAbilityButton::FireFirstReadyWeapon(const tWeapons* weapons)
{
    if (weapons == nullptr)
        return nullptr;
    for (const CManualWeaponManager::SEntry& entry : *weapons)
    {
        CWeapon* weapon = entry.weapon;
        if (weapon == nullptr || weapon->m_State != CWeapon::eState_Idle)
            continue;
        // A ready weapon that refuses is passed over for the next.
        if (weapon->BeginFiring(nullptr))
            return weapon;
    }
    return nullptr;
}

bool CAbilityButton::FireNextWeapon()
{
    CWeapon* weapon = FireFirstReadyWeapon(m_pWeapons);
    if (weapon == nullptr)
        return false;

    // The opponent fires the same weapon of its copy of the tower.
    const CBaseTower* tower = weapon->GetUserTower();
    SOpponentUsedAbility payload;
    if (tower != nullptr)
    {
        payload.towerId = tower->m_Id;
        const CWeaponSlot* slot = tower->GetSlotByWeapon(weapon);
        // A weapon outside every slot goes out with a slot no tower has, which the receiver refuses.
        payload.slot = slot != nullptr ? static_cast<uint32_t>(tower->GetIndexOfSlot(slot)) : UINT32_MAX;
        payload.aircraft = tower->m_bIsAircraft;
    }
    const CGameSystemPointers* bag = weapon->m_pGameSystemPointers;
    SendNetworkEvent(payload, bag != nullptr ? bag->m_pNetworkQueue : nullptr);
    return true;
}

// --- Per frame ---

void CAbilityButton::Process(const SGameTime& time)
{
    CSpriteButton::Process(time);

    // 1. Grey while the side's abilities are disabled.
    if (m_bGreys)
        m_Saturation = m_bAbilitiesDisabled ? 0.0f : 1.0f;

    // 2. The ready weapons.
    const int count = CalculateAvailableWeapons();
    if (m_bLiveReplay)
    {
        if (count != 0)
        {
            m_bVisible = true;
            m_pIcon->m_bVisible = true;
        }
        return;
    }

    // 3. The count shows from two on; the overlay while none is ready.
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
    if (count == 0)
        RefreshCooldownOverlay();
    else if (!m_bVisible)
        SetVisibleAndEnabled();
    m_pCooldown->m_bVisible = m_ReadyCount == 0;
}

int CAbilityButton::CountReadyWeapons(const tWeapons* weapons)
{
    if (weapons == nullptr)
        return 0;
    return static_cast<int>(std::count_if(weapons->begin(), weapons->end(),
                                          [](const CManualWeaponManager::SEntry& entry) {
                                              return entry.weapon != nullptr &&
                                                     entry.weapon->m_State == CWeapon::eState_Idle;
                                          }));
}

int CAbilityButton::CalculateAvailableWeapons() const
{
    return CountReadyWeapons(m_pWeapons);
}

float CAbilityButton::CooldownFraction(const tWeapons* weapons)
{
    float remaining = 1e37f;
    float total = 1e37f;
    if (weapons != nullptr)
    {
        for (const CManualWeaponManager::SEntry& entry : *weapons)
        {
            if (entry.weapon == nullptr || entry.weapon->m_State != CWeapon::eState_Cooldown)
                continue;
            const float duration = AbilityCooldownDuration(*entry.weapon);
            const float left = duration - entry.weapon->m_Timer;
            // On a tie the earlier weapon stays.
            if (left < remaining)
            {
                remaining = left;
                total = duration;
            }
        }
    }
    return std::clamp(remaining / total, 0.0f, 1.0f);
}

void CAbilityButton::RefreshCooldownOverlay()
{
    m_pCooldown->SetFraction(CooldownFraction(m_pWeapons));
}

void CAbilityButton::SetupLiveReplayMode()
{
    m_bLiveReplay = true;
    m_bVisible = false;
    m_pIcon->m_bVisible = false;
}

CWeapon* CAbilityButton::GetFirstWeapon() const
{
    return m_pWeapons != nullptr && !m_pWeapons->empty() ? m_pWeapons->front().weapon : nullptr;
}
