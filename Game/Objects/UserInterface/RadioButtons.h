#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegateWatcher.h"

class CInput;
class CStatefulButton;
struct SSpriteInfo;

// A row of option buttons with string ids (their names), one of which is selected; none after a
// failed selection by id. A click selects its option and tells the outer delegate.
class CRadioButtons : public CBasePositionableObject, public IButtonDelegate
{
public:
    CRadioButtons(CInput* input, SSpriteInfo* normal, SSpriteInfo* selected, bool overlay, IButtonDelegate* outer);
    ~CRadioButtons() override;

    // A new option at (count × spacing), selected when it is the first; null for a repeated id.
    CStatefulButton* AddButton(const std::string& id);
    void SetSpacing(const CVec2& spacing);
    // Selects the option of the id and deselects the others; false (logged, none selected) when
    // no option has the id. The outer delegate is not told.
    bool SetSelectedID(const std::string& id);
    // The first selected option's id, or "".
    std::string GetSelectedID() const;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    const std::vector<CStatefulButton*>& GetOptions() const { return m_options; }

private:
    CInput* m_pInput = nullptr;
    CButtonDelegateWatcher m_outerDelegate;
    bool m_bOverlay = false; // the selected frame drawn over the normal one
    SSpriteInfo* m_pNormal = nullptr;
    SSpriteInfo* m_pSelected = nullptr;
    CVec2 m_vSpacing;
    std::vector<CStatefulButton*> m_options; // children of the group
};
