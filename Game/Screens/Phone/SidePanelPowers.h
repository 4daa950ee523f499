#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/Math/Types/Vec2.h"

class CBasePositionableObject;
class CGameSystemPointers;
class CInput;
class CPowerButton;
struct SGameTime;

// The power buttons of the phone's side panels (towers and sends): one per power the side brought,
// at most three, in the panel's own slots. The panel's node owns the buttons; the list only refers
// to them, in the order built.
class CSidePanelPowers
{
public:
    static constexpr size_t kMaxButtons = 3;
    // Each button is drawn a little smaller than the HUD's own.
    static constexpr float kScale = 0.95f;

    // A button per name of the side's power list, on the parent at the slots, unless the rules
    // disable powers; the other side is the one the powers may act on.
    void Build(CInput* input, CGameSystemPointers* own, CGameSystemPointers* other, CBasePositionableObject& parent,
               const std::vector<CVec2>& slots);
    // Input for the frame: every button while all is set, else only the one the tutorial's filter
    // names, or every one while the filter is empty.
    void Input(const SGameTime& time, bool all, const std::string& filter);
    // The first button whose power is of the category, or null.
    CPowerButton* GetForCategory(uint64_t category) const;
    const std::vector<CPowerButton*>& GetButtons() const { return m_Buttons; }
    // The panel's node went, and its buttons with it.
    void Forget() { m_Buttons.clear(); }

private:
    std::vector<CPowerButton*> m_Buttons; // children of the panel's node
};
