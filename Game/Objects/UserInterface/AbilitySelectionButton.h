#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Game/Managers/ManualWeaponManager.h"

class CAbilityCooldownIcon;
class CFont;
class CSprite;
class CTextObject;
class CTowerManager;
class CWeapon;
struct SSpriteInfo;

// The ability tile of the agents and abilities bar: the ability button's twin as a scroller item,
// over a weapon list of its own. It shows the icon, the ready count and the cooldown fan, and fires
// the next ready weapon when its screen asks, telling nobody.
class CAbilitySelectionButton : public CBaseScrollerItem
{
public:
    using tWeapons = CManualWeaponManager::tEntries;

    CAbilitySelectionButton(const SSpriteInfo* icon, const SSpriteInfo* background, const SSpriteInfo* cooldown,
                            const std::shared_ptr<CFont>& font, const tWeapons& weapons);
    ~CAbilitySelectionButton() override;

    // Finds the weapons again through the towers by id each time they are used, so the tile
    // outlives a tower that goes; without it the list given at construction is used as it is.
    void FollowWeaponsById(const CTowerManager* towers);

    // --- Firing ---
    // Fires the first ready weapon that accepts; true when one fired.
    bool FireWeapon() { return FireNextWeapon(); }
    bool FireNextWeapon();

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    // The background, icon and fan without their children, then the count.
    void Draw(bool children) override;
    // The count alone.
    void DrawOverlay();

    // --- Queries ---
    // The first weapon of the list, or null; its screen drops tiles whose ability is gone.
    CWeapon* GetFirstWeapon();
    int GetReadyCount() const { return m_ReadyCount; }
    const std::string& GetCountText() const { return m_CountText; }
    bool IsCountShown() const { return m_bCountShown; }
    CAbilityCooldownIcon* GetCooldownOverlay() const { return m_pCooldown; }

protected:
    void _DeleteChildrenInternal() override;

private:
    // The weapons as announced; the ids are what counts when the tile follows them.
    tWeapons m_Weapons;
    tWeapons m_LiveWeapons; // found again on each use
    const CTowerManager* m_pTowers = nullptr;
    const tWeapons& LiveWeapons();
    CSprite* m_pBackground = nullptr;
    CSprite* m_pIcon = nullptr;
    CAbilityCooldownIcon* m_pCooldown = nullptr; // child of the icon
    CTextObject* m_pCountText = nullptr;         // null without a font
    std::string m_CountText;
    bool m_bCountShown = false;
    int m_ReadyCount = 0;
};
