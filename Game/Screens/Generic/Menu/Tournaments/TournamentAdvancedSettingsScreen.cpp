#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"

#include <memory>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Screens/Screens.h"

TournamentAdvancedSettingsScreen::TournamentAdvancedSettingsScreen(CGameSystemPointers* pointers)
    : CCheckBoxPopupBase("TournamentAdvancedSettingsScreen", pointers)
{
}

TournamentAdvancedSettingsScreen::~TournamentAdvancedSettingsScreen() = default;

void TournamentAdvancedSettingsScreen::Init(IScreenData* data)
{
    // 1.-2. Without its data the popup closes again, building nothing.
    const auto* settings = ReceivedData(data);
    if (!InitPopup(data, settings != nullptr, "Bad screen data for TournamentAdvancedSettingsScreen"))
        return;
    // 3. The values.
    m_bFourthTower = settings->fourthTower;
    m_bBoostsOnly = settings->boostsOnly;
    m_bPowerGlobalCooldown = settings->powerGlobalCooldown;
    // 4. The panel, then the power options only with powers on.
    BuildPanel();
    if (settings->powersEnabled)
    {
        AddCheckBox("Boosts Only", "wBO", m_bBoostsOnly);
        AddCheckBox("Global Power Cooldown", "wPGC", m_bPowerGlobalCooldown);
    }
    AddCheckBox("4th Towers", "w4T", m_bFourthTower);
    LayOutCheckBoxes();
}

void TournamentAdvancedSettingsScreen::ReadCheckBox(const std::string& key, bool value)
{
    if (key == "wBO")
        m_bBoostsOnly = value;
    else if (key == "wPGC")
        m_bPowerGlobalCooldown = value;
    else if (key == "w4T")
        m_bFourthTower = value;
}

void TournamentAdvancedSettingsScreen::SendOptions()
{
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<TournamentAdvancedSettingsChangedEvent>(
            m_bBoostsOnly, m_bPowerGlobalCooldown, m_bFourthTower));
}

namespace
{
const CScreenRegistration kTournamentAdvancedSettingsScreenRegistration("TournamentAdvancedSettingsScreen",
                                                                        MakeScreen<TournamentAdvancedSettingsScreen>);
} // namespace
