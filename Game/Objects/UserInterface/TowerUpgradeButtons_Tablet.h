#pragma once

#include <cstdint>
#include <string>

#include "Game/Objects/UserInterface/TowerUpgradePathWidget.h"

class CFillBar;
class CGameSystemPointers;
class CSprite;
class CTextObject;
class IButtonDelegate;

// One upgrade path of the tablet tower menu: the last bought tier on the left, the next tier as a
// button on the right with its name, price and state, and a bar of the bought tiers beneath. The
// button is tinted by its state. Everything but the look is the path widget's, shared with the
// phone.
class CTowerUpgradeButtons_Tablet : public CTowerUpgradePathWidget
{
public:
    CTowerUpgradeButtons_Tablet(IButtonDelegate* owner, CGameSystemPointers* pointers, uint64_t ownerValue,
                                unsigned int path);

    // --- Queries ---
    CSprite* GetCurrentBox() const { return m_pCurrentBox; }
    CSprite* GetCurrentIcon() const { return m_pCurrentIcon; }
    CTextObject* GetCurrentLabel() const { return m_pCurrentLabel; }

protected:
    void ShowBoughtTier(unsigned int level) override;
    void ShowButtonState(unsigned int state, bool enabled) override;
    std::string CantAffordName(const std::string& /*tierName*/) const override { return "CAN'T\nAFFORD"; }
    const char* PathClosedText() const override { return "UPGRADE\nPATH\nCLOSED"; }
    void ShowExperience(bool shown, float fill) override;
    // The state text is drawn small and wraps at the button's width on screen.
    void FitStateText() override;
    // The name wraps between its words and keeps above the tier's icon, shrunk as it must.
    void FitNextName() override;

private:
    // Scene children of the widget (or of its boxes), deleted with it.
    CSprite* m_pCurrentBox = nullptr;
    CSprite* m_pCurrentIcon = nullptr;
    CFillBar* m_pExperienceBar = nullptr;
    CTextObject* m_pCurrentLabel = nullptr;
};
