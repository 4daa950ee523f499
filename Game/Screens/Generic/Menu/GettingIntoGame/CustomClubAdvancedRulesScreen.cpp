#include "Game/Screens/Generic/Menu/GettingIntoGame/CustomClubAdvancedRulesScreen.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Screens/Screens.h"

CustomClubAdvancedRulesScreen::CustomClubAdvancedRulesScreen(CGameSystemPointers* pointers)
    : CCheckBoxPopupBase("CustomClubAdvancedRulesScreen", pointers)
{
}

CustomClubAdvancedRulesScreen::~CustomClubAdvancedRulesScreen() = default;

void CustomClubAdvancedRulesScreen::Init(IScreenData* data)
{
    // 1.-2. Without its data the popup closes at once, building nothing.
    const auto* options = ReceivedData(data);
    if (!InitPopup(data, options != nullptr, "Bad screen data for custom club"))
        return;
    // 3. The options.
    m_bPowerGlobalCooldown = options->powerGlobalCooldown;
    m_bFourthTowers = options->fourthTowers;
    // 4.-7. The panel and a box per option.
    BuildPanel();
    AddCheckBox("Global Power Cooldown", "wPGC", m_bPowerGlobalCooldown);
    AddCheckBox("4th Towers", "w4T", m_bFourthTowers);
    LayOutCheckBoxes();
}

void CustomClubAdvancedRulesScreen::ReadCheckBox(const std::string& key, bool value)
{
    if (key == "wPGC")
        m_bPowerGlobalCooldown = value;
    else if (key == "w4T")
        m_bFourthTowers = value;
}

void CustomClubAdvancedRulesScreen::SendOptions()
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(
            std::make_unique<CustomClubRulesChangedEvent>(m_bPowerGlobalCooldown, m_bFourthTowers));
}

namespace
{
const CScreenRegistration kCustomClubAdvancedRulesScreenRegistration("CustomClubAdvancedRulesScreen",
                                                                     MakeScreen<CustomClubAdvancedRulesScreen>);
} // namespace
