#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Screens/QuibsBaseScreen.h"

class CBasePositionableObject;
class CPowerButton;

// The base of the in-match HUD that the phone and tablet layouts build on. So far the count of
// what blocks touches from selecting towers (a steered shot, for one) and the power buttons that a
// layout places.
class CGameHudScreen : public CQuibsBaseScreen
{
public:
    CGameHudScreen(const std::string& name, CGameSystemPointers* pointers);
    ~CGameHudScreen() override;

    // Builds the layout once the screen has its data.
    void Init(IScreenData* data) override;
    // Lays the layout's widgets out; the base has none.
    virtual void InitLayout() {}

    // The power buttons take input unless the powers are disabled; they step and draw with the HUD.
    void Input(const SGameTime& time) override;
    void Process(const SGameTime& time) override;
    void Draw() override;

    // Adds delta to the count of blocks; the count never falls below 0.
    void ChangeBlockTowerSelectionCount(int delta);
    bool IsTowerSelectionBlocked() const { return m_BlockTowerSelectionCount > 0; }
    int GetBlockTowerSelectionCount() const { return m_BlockTowerSelectionCount; }

    // --- Power buttons ---
    // The first power button whose power is of the category, or null.
    CPowerButton* GetPowerButtonForCategory(uint64_t category) const;
    const std::vector<CPowerButton*>& GetPowerButtons() const { return m_PowerButtons; }
    // The power buttons stop taking input for the rest of the match.
    void DisablePowerButtons() { m_bPowersDisabled = true; }
    bool ArePowerButtonsDisabled() const { return m_bPowersDisabled; }

protected:
    // The HUD's node tree; what a layout hangs on it is deleted with the HUD.
    CBasePositionableObject* GetRoot() const { return m_pRoot.get(); }
    // A power button per name of the list (at most three), named "Power_" and the power type, on
    // the parent at the given slots; they answer the keys given, when any. The other side is the
    // one the match holds opposite the HUD's.
    void CreatePowerButtons(const std::vector<std::string>& powers, CBasePositionableObject* parent,
                            const std::vector<CVec2>& slots, const std::vector<unsigned>& keys);

private:
    int m_BlockTowerSelectionCount = 0;
    std::unique_ptr<CBasePositionableObject> m_pRoot;
    std::vector<CPowerButton*> m_PowerButtons; // in the node tree
    bool m_bPowersDisabled = false;
};
