#include "Game/Screens/Phone/SidePanelPowers.h"

#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/PowerButton.h"

void CSidePanelPowers::Build(CInput* input, CGameSystemPointers* own, CGameSystemPointers* other,
                             CBasePositionableObject& parent, const std::vector<CVec2>& slots)
{
    if (own == nullptr || own->m_pPowerFactory == nullptr || own->m_pGameProfile == nullptr)
        return;
    const CGameRules* rules = own->m_pGameRules;
    if (rules != nullptr && rules->GetInfo().DisablePowers)
        return;
    const std::vector<std::string>& powers = own->m_pGameProfile->m_Powers;
    for (size_t k = 0; k < powers.size() && k < kMaxButtons && k < slots.size(); ++k)
    {
        const uint64_t power = own->m_pPowerFactory->StringToFlag(CPowerFactory::eCategory_PowerType, powers[k]);
        auto* button =
            new CPowerButton(input, StringHelper::Format("Power_%llu", static_cast<unsigned long long>(power)), power,
                             own, other, "powers_button", false, false, false);
        button->SetXY(slots[k]);
        button->SetParent(&parent);
        const CVec2 scale = button->GetScale();
        button->SetScale(scale.x * kScale, scale.y * kScale);
        m_Buttons.push_back(button);
    }
}

void CSidePanelPowers::Input(const SGameTime& time, bool all, const std::string& filter)
{
    for (CPowerButton* button : m_Buttons)
    {
        if (all || filter.empty() || button->GetName() == filter)
            button->Input(time);
    }
}

CPowerButton* CSidePanelPowers::GetForCategory(uint64_t category) const
{
    for (CPowerButton* button : m_Buttons)
    {
        if (button->GetPowerCategory() == category)
            return button;
    }
    return nullptr;
}
