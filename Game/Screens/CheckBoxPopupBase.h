#pragma once

#include <string>
#include <vector>

#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CCheckBoxWidget;
class CFlashingButton;
class CUIList;

// A popup of labelled check boxes on the "Advanced Settings" panel, with OK and CANCEL: OK hands
// the boxes' values to the derived popup to send and closes, CANCEL and the back key only close.
// Buttons and boxes take input only while the popup is shown, so a second OK while it closes
// sends nothing.
class CCheckBoxPopupBase : public CPopupScreenBase
{
public:
    CCheckBoxPopupBase(const std::string& name, CGameSystemPointers* pointers);
    ~CCheckBoxPopupBase() override;

    void Uninit() override {}
    // A popup whose data was refused closes again rather than sliding in empty.
    void Show() override;
    // The slide, the panel, then every box's value handed to ReadCheckBox.
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Closes when shown; false otherwise.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // "Okay" sends and closes, "Cancel" closes.
    void HandleButton(CBaseButton& button);

    const std::vector<CCheckBoxWidget*>& GetCheckBoxes() const { return m_CheckBoxes; }
    CFlashingButton* GetOkButton() const { return m_pOkButton; }
    CFlashingButton* GetCancelButton() const { return m_pCancelButton; }

protected:
    // The base init and the popup's sheets and fonts; false (and closing at once, building
    // nothing) when the data was refused or the popup has nothing to build with.
    bool InitPopup(IScreenData* data, bool dataAccepted, const char* badDataMessage);
    // The panel with its title, buttons and the empty list of boxes.
    void BuildPanel();
    // A new box in the list, in the order of the calls.
    void AddCheckBox(const char* label, const char* key, bool checked);
    // The list lays its boxes out.
    void LayOutCheckBoxes();

    // A box's value by its key, every frame.
    virtual void ReadCheckBox(const std::string& key, bool value) = 0;
    // The values on "OK".
    virtual void SendOptions() = 0;

private:
    bool m_bBuilt = false;                      // the data was taken and the panel built
    CUIList* m_pList = nullptr;                 // under the root
    std::vector<CCheckBoxWidget*> m_CheckBoxes; // items of the list
    CFlashingButton* m_pOkButton = nullptr;     // under the panel
    CFlashingButton* m_pCancelButton = nullptr; // under the panel
};
