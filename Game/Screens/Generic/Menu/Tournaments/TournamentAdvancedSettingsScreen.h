#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Game/Screens/CheckBoxPopupBase.h"

// What the create wizard hands the advanced settings popup.
struct TournamentAdvancedSettingsScreenData : public IScreenData
{
    bool powersEnabled = true; // the power options are offered only with powers on
    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
};

// The popup's answer on "OK"; the wizard copies the three values into its rules.
class TournamentAdvancedSettingsChangedEvent : public IEvent
{
public:
    TournamentAdvancedSettingsChangedEvent(bool boosts, bool cooldown, bool fourth)
        : boostsOnly(boosts), powerGlobalCooldown(cooldown), fourthTower(fourth)
    {
    }

    bool boostsOnly = false;
    bool powerGlobalCooldown = true;
    bool fourthTower = true;
};

// The create wizard's popup of three advanced options as check boxes: "OK" sends them back and
// closes, "CANCEL" and the back key close without sending.
class TournamentAdvancedSettingsScreen : public CCheckBoxPopupBase,
                                         public CScreenDataReceiver<TournamentAdvancedSettingsScreenData>
{
public:
    explicit TournamentAdvancedSettingsScreen(CGameSystemPointers* pointers);
    ~TournamentAdvancedSettingsScreen() override;

    void Init(IScreenData* data) override;

    bool GetBoostsOnly() const { return m_bBoostsOnly; }
    bool GetPowerGlobalCooldown() const { return m_bPowerGlobalCooldown; }
    bool GetFourthTower() const { return m_bFourthTower; }

protected:
    void ReadCheckBox(const std::string& key, bool value) override;
    void SendOptions() override;

private:
    bool m_bBoostsOnly = false;
    bool m_bPowerGlobalCooldown = true;
    bool m_bFourthTower = true;
};
