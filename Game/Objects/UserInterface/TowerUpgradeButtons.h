#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Game/Objects/UserInterface/TowerUpgradePathWidget.h"

class CGameSystemPointers;
class IButtonDelegate;
struct SSpriteInfo;

// One upgrade path of the phone tower menu: the next tier as a button whose box is green, red or
// grey by its state, with the tier's name, price and state on it, and a column of the bought tiers
// beside it. Everything but the look is the path widget's, shared with the tablet.
class CTowerUpgradeButtons : public CTowerUpgradePathWidget
{
public:
    // Tier cell i stands this far above the column's foot.
    static constexpr std::array<float, kTierCount> kCellRise{0.0f, 14.0f, 28.0f, 43.0f};

    CTowerUpgradeButtons(IButtonDelegate* owner, CGameSystemPointers* pointers, uint64_t ownerValue, unsigned int path);

    // --- Queries ---
    // The box image the button shows now.
    const SSpriteInfo* GetButtonImage() const { return m_pShownBox; }
    const SSpriteInfo* GetGreenBox() const { return m_pGreenBox; }
    const SSpriteInfo* GetRedBox() const { return m_pRedBox; }
    const SSpriteInfo* GetGreyBox() const { return m_pGreyBox; }

protected:
    // The button swaps its box; a disabled one also forgets a press it was tracking, so it cannot
    // fire later.
    void ShowButtonState(unsigned int state, bool enabled) override;
    // The phone names the tier even when it is too dear, in red.
    std::string CantAffordName(const std::string& tierName) const override { return tierName; }
    const char* PathClosedText() const override { return "UPGRADE PATH\nCLOSED"; }
    // Texts wrap a little inside the button.
    void FitStateText() override;
    void FitNextName() override;

private:
    void ShowBox(const SSpriteInfo* box);

    const SSpriteInfo* m_pGreenBox = nullptr;
    const SSpriteInfo* m_pRedBox = nullptr;
    const SSpriteInfo* m_pGreyBox = nullptr;
    const SSpriteInfo* m_pShownBox = nullptr;
};
