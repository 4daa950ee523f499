#include "Game/Objects/UserInterface/RadioButtons.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/UserInterface/StatefulButton.h"

CRadioButtons::CRadioButtons(CInput* input, SSpriteInfo* normal, SSpriteInfo* selected, bool overlay,
                             IButtonDelegate* outer)
    : m_pInput(input), m_bOverlay(overlay), m_pNormal(normal), m_pSelected(selected)
{
    m_outerDelegate.SetDelegate(outer);
}

CRadioButtons::~CRadioButtons()
{
    DeleteChildren();
    m_options.clear();
}

CStatefulButton* CRadioButtons::AddButton(const std::string& id)
{
    // Ids are unique.
    for (const CStatefulButton* option : m_options)
    {
        if (option->GetName() == id)
            return nullptr;
    }

    // The option at its place in the row.
    const float n = static_cast<float>(m_options.size());
    const SSpriteInfo* selected = m_bOverlay ? nullptr : m_pSelected;
    auto* option = new CStatefulButton(m_pInput, id, m_vSpacing * n, m_pNormal, m_pNormal, selected, selected);

    // In overlay mode the selected frame lies over the normal one.
    if (m_bOverlay)
    {
        const unsigned masks[] = {CStatefulButton::kSelectedBit,
                                  CStatefulButton::kSelectedBit | CStatefulButton::kPressedBit};
        for (unsigned mask : masks)
            (new CSprite(CVec2(), m_pSelected, false))->SetParent(option->GetStateRoot(mask));
    }

    // A child of the group, reporting clicks to it.
    option->SetParent(this);
    option->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});

    // The first option starts selected.
    m_options.push_back(option);
    if (m_options.size() == 1)
        option->SetIsSelected(true);
    return option;
}

void CRadioButtons::SetSpacing(const CVec2& spacing)
{
    m_vSpacing = spacing;
    for (size_t k = 0; k < m_options.size(); ++k)
        m_options[k]->SetXY(spacing * static_cast<float>(k));
}

bool CRadioButtons::SetSelectedID(const std::string& id)
{
    bool found = false;
    for (CStatefulButton* option : m_options)
    {
        const bool match = option->GetName() == id;
        option->SetIsSelected(match);
        found = found || match;
    }
    if (found)
        return true;
    std::string ids;
    for (const CStatefulButton* option : m_options)
        ids += option->GetName() + ", ";
    LOG_ERROR("Could not find option with id '%s', valid ids: [%s].", id.c_str(), ids.c_str());
    return false;
}

std::string CRadioButtons::GetSelectedID() const
{
    for (const CStatefulButton* option : m_options)
    {
        if (option->IsSelected())
            return option->GetName();
    }
    return std::string();
}

void CRadioButtons::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    // The options after the clicked one are deselected only after the outer delegate returns.
    const std::vector<CStatefulButton*> options = m_options;
    for (CStatefulButton* option : options)
    {
        if (static_cast<CBaseButton*>(option) != button)
        {
            option->SetIsSelected(false);
            continue;
        }
        option->SetIsSelected(true);
        if (IButtonDelegate* outer = m_outerDelegate.GetDelegate())
            outer->ButtonPressed(button, cb);
    }
}
