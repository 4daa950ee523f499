#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"

class CColouredButton;
class CGameSystemPointers;
class CPoppingObject;
class CSprite;
class IButtonDelegate;
struct SSpriteInfo;

// One row of a list of match rules: the rule's icon, a check box whose tick pops in and out, a
// greyed look through the saturation shader, and an invisible full-row button named "Rules_" and
// the rule name that reports clicks to the list's owner.
class CRuleListItem : public CUIListItem
{
public:
    enum eIconOrientation : int32_t
    {
        ICON_ABOVE = 0,  // the icon above the check box
        ICON_BESIDE = 1, // the icon left of it
    };

    CRuleListItem(const CVec2& size, std::string ruleName, SSpriteInfo* icon, SSpriteInfo* tick, SSpriteInfo* checkBox,
                  CGameSystemPointers* pointers, IButtonDelegate* delegate);

    // Toggles the tick, unless greyed.
    void Clicked();
    // Only an unticked item changes its greyed state.
    void SetGrayed(bool grayed);
    void SetIconOffset(const CVec2& offset);
    void SetCheckBoxOffset(const CVec2& offset);
    void SetIconOrientation(eIconOrientation orientation);
    void SetIconOrientationAndOffset(eIconOrientation orientation, const CVec2& offset);
    // Greyed rows draw desaturated.
    void Draw(bool drawChildren) override;

    bool IsChecked() const { return m_bChecked; }
    bool IsGrayed() const { return m_bGrayed; }
    const std::string& GetRuleName() const { return m_sRuleName; }
    CSprite* GetIcon() const { return m_pIcon; }
    CSprite* GetCheckBox() const { return m_pCheckBox; }
    CPoppingObject* GetTickHolder() const { return m_pTickHolder; }
    CColouredButton* GetButton() const { return m_pButton; }

private:
    // Places the icon, the box and the tick (at the box's centre) for the orientation.
    void RefreshIconPosition();

    CSprite* m_pIcon = nullptr; // the children are owned through the node tree
    CVec2 m_vIconOffset;
    CSprite* m_pCheckBox = nullptr;
    CVec2 m_vCheckBoxOffset;
    CPoppingObject* m_pTickHolder = nullptr;
    bool m_bChecked = false;
    bool m_bGrayed = false;
    std::string m_sRuleName;
    eIconOrientation m_eOrientation = ICON_ABOVE;
    CColouredButton* m_pButton = nullptr;
};
