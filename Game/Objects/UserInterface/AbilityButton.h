#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Game/Managers/ManualWeaponManager.h"

class CAbilityCooldownIcon;
class CFont;
class CGameProfile;
class CSprite;
class CTextObject;
class CTextureManager;
class CWeapon;
struct SGameTime;
struct SSpriteInfo;

// The in-match button of one kind of tower ability: the ability weapons of one type that the
// side's manual-weapon manager keeps, in its order (tower id, then slot), so both copies of the
// side fire the same weapon. It shows how many are ready, a radial cooldown while none is, and
// fires the next ready one, telling the opponent.
class CAbilityButton : public CSpriteButton
{
public:
    using tWeapons = CManualWeaponManager::tEntries;

    // From the "in_game_hud" cells: the box, the icon of the name and the red cooldown overlay.
    CAbilityButton(CInput* input, const std::string& name, CTextureManager* textures,
                   const std::shared_ptr<CFont>& countFont, const std::string& iconName, const tWeapons* weapons,
                   CGameProfile* profile);
    // From the given records (box, cooldown overlay, icon); the icon is never greyed.
    CAbilityButton(CInput* input, const std::string& name, const std::shared_ptr<CFont>& countFont,
                   const SSpriteInfo* box, const SSpriteInfo* cooldown, const SSpriteInfo* icon,
                   const tWeapons* weapons, CGameProfile* profile);
    ~CAbilityButton() override;

    // --- Firing ---
    // Fires the first ready weapon that accepts, in the set's order, and tells the opponent;
    // true when one fired.
    bool FireWeapon() { return FireNextWeapon(); }
    bool FireNextWeapon();

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    // The weapons of the set that are ready.
    int CalculateAvailableWeapons() const;
    // The overlay follows the weapon nearest the end of its cooldown; fully covered when none cools.
    void RefreshCooldownOverlay();
    // Spectators: the box and the icon stay hidden until a weapon is ready.
    void SetupLiveReplayMode();

    // --- Rules shared with the ability tile ---
    // The weapons of the list in the ready state.
    static int CountReadyWeapons(const tWeapons* weapons);
    // The share of the cooldown still to run of the weapon nearest its end; 1 when none cools.
    static float CooldownFraction(const tWeapons* weapons);
    // The first ready weapon that accepts to begin firing, in the list's order; null when none.
    static CWeapon* FireFirstReadyWeapon(const tWeapons* weapons);

    // --- Queries ---
    CWeapon* GetFirstWeapon() const;
    int GetReadyCount() const { return m_ReadyCount; }
    const std::string& GetCountText() const { return m_CountText; }
    bool IsCountShown() const { return m_bCountShown; }
    CAbilityCooldownIcon* GetCooldownOverlay() const { return m_pCooldown; }
    CSprite* GetIcon() const { return m_pIcon; }
    // 1.0 in colour, 0.0 grey while the side's abilities are disabled; always 1.0 for the
    // record form.
    float GetSaturation() const { return m_Saturation; }
    void SetAbilitiesDisabled(bool disabled) { m_bAbilitiesDisabled = disabled; }

protected:
    void _DeleteChildrenInternal() override;

private:
    void Build(const std::shared_ptr<CFont>& countFont, const SSpriteInfo* cooldown, const SSpriteInfo* icon);

    CGameProfile* m_pProfile = nullptr; // borrowed, may be null
    bool m_bGreys = false;              // only the sheet form greys its icon
    bool m_bAbilitiesDisabled = false;
    float m_Saturation = 1.0f;
    CSprite* m_pIcon = nullptr;                  // child of the box
    CAbilityCooldownIcon* m_pCooldown = nullptr; // child of the icon
    CTextObject* m_pCountText = nullptr;         // child of the box; null without a font
    std::string m_CountText;
    bool m_bCountShown = false;
    int m_ReadyCount = 0;
    const tWeapons* m_pWeapons = nullptr; // borrowed from the manual-weapon manager
    bool m_bLiveReplay = false;
};
