#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Game/Screens/CheckBoxPopupBase.h"

// The custom club's two advanced options as the popup opens with them.
struct CustomClubAdvancedRulesScreenData : public IScreenData
{
    CustomClubAdvancedRulesScreenData(bool cooldown, bool fourth) : powerGlobalCooldown(cooldown), fourthTowers(fourth)
    {
    }

    bool powerGlobalCooldown = true;
    bool fourthTowers = true;
};

// The popup's answer on "OK", sent once per press; the custom club copies both options.
class CustomClubRulesChangedEvent : public IEvent
{
public:
    CustomClubRulesChangedEvent(bool cooldown, bool fourth) : powerGlobalCooldown(cooldown), fourthTowers(fourth) {}

    bool powerGlobalCooldown = true;
    bool fourthTowers = true;
};

// The custom club's advanced options, a global cooldown between powers and the lottery for a
// fourth tower, as two check boxes: "OK" sends them back, "CANCEL" and the back key drop them.
class CustomClubAdvancedRulesScreen : public CCheckBoxPopupBase,
                                      public CScreenDataReceiver<CustomClubAdvancedRulesScreenData>
{
public:
    explicit CustomClubAdvancedRulesScreen(CGameSystemPointers* pointers);
    ~CustomClubAdvancedRulesScreen() override;

    void Init(IScreenData* data) override;

    bool GetPowerGlobalCooldown() const { return m_bPowerGlobalCooldown; }
    bool GetFourthTowers() const { return m_bFourthTowers; }

protected:
    void ReadCheckBox(const std::string& key, bool value) override;
    void SendOptions() override;

private:
    bool m_bPowerGlobalCooldown = true;
    bool m_bFourthTowers = true;
};
