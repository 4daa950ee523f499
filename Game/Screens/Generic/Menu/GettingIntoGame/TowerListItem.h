#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

class CInput;
class CSprite;
class CSpriteButton;
class IButtonDelegate;
struct SSpriteInfo;

// One tower of the custom club's towers list: the tower's icon as a button named "Tower_" and the
// tower type, a red overlay while the tower is restricted, and a desaturated look while it is
// restricted or cannot be restricted.
class CTowerListItem : public CUIListItem
{
public:
    CTowerListItem(const CVec2& size, uint64_t towerFlag, const std::string& towerName, SSpriteInfo* icon,
                   SSpriteInfo* overlay, CInput* input, IButtonDelegate* delegate);
    ~CTowerListItem() override;

    // Shows the overlay exactly while restricted.
    void SetRestricted(bool restricted);
    void SetDisabled(bool disabled) { m_bDisabled = disabled; }
    void Draw(bool drawChildren) override;

    bool IsRestricted() const { return m_bRestricted; }
    bool IsDisabled() const { return m_bDisabled; }
    uint64_t GetTowerFlag() const { return m_uTowerFlag; }
    CSpriteButton* GetButton() const { return m_pButton; }
    CSprite* GetOverlay() const { return m_pOverlay; }

private:
    CSprite* m_pOverlay = nullptr; // children, owned through the node tree
    bool m_bRestricted = false;
    bool m_bDisabled = false;
    uint64_t m_uTowerFlag = 0;
    CSpriteButton* m_pButton = nullptr;
};
