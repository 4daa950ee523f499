#pragma once

#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Events/Event.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CCheckBoxWidget;
class CFlashingButton;
class CUIList;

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
// closes, "CANCEL" and the back key close without sending. Input is taken only while shown.
class TournamentAdvancedSettingsScreen : public CPopupScreenBase
{
public:
    explicit TournamentAdvancedSettingsScreen(CGameSystemPointers* pointers);
    ~TournamentAdvancedSettingsScreen() override;

    void Init(IScreenData* data) override;
    void Uninit() override {}
    // The slide, then the boxes read back into the values.
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Closes when shown; false otherwise.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // "Okay" sends and closes, "Cancel" closes.
    void HandleButton(CBaseButton& button);

    bool GetBoostsOnly() const { return m_bBoostsOnly; }
    bool GetPowerGlobalCooldown() const { return m_bPowerGlobalCooldown; }
    bool GetFourthTower() const { return m_bFourthTower; }
    const std::vector<CCheckBoxWidget*>& GetCheckBoxes() const { return m_CheckBoxes; }
    CFlashingButton* GetOkButton() const { return m_pOkButton; }
    CFlashingButton* GetCancelButton() const { return m_pCancelButton; }

private:
    bool m_bBoostsOnly = false;
    bool m_bPowerGlobalCooldown = true;
    bool m_bFourthTower = true;
    CUIList* m_pList = nullptr;                 // under the root
    std::vector<CCheckBoxWidget*> m_CheckBoxes; // items of the list
    CFlashingButton* m_pOkButton = nullptr;     // under the body
    CFlashingButton* m_pCancelButton = nullptr; // under the body
};
