#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CPoppingObject;
class CPowerFactory;
class CPowerTreesModule;
class CSpriteButton;
class CTextObject;
struct SPowerInfo;

// The power the unlock popup shows.
struct PowerUnlockPopupScreenData : public IScreenData
{
    explicit PowerUnlockPopupScreenData(uint64_t power = 0) : power(power) {}
    uint64_t power = 0;
};

// What paying for an unlock took.
struct PayForPowerResult
{
    bool paid = false;
    int64_t price = 0;
    int64_t categoryXPSpent = 0;
    int64_t universalXPSpent = 0;
};

// The popup of one power of the powers loadout screen ("PowerUnlockPopupScreen"): its name,
// description and icon, and, by the power's state in the player's power trees, unlocking it for
// experience, equipping it into a loadout slot, or telling that it is equipped. Unlocking spends
// the category's experience first and, once the player confirms, universal experience. Every
// change saves the profile. Main thread.
class PowerUnlockPopupScreen : public CPopupScreenBase, public CScreenDataReceiver<PowerUnlockPopupScreenData>
{
public:
    explicit PowerUnlockPopupScreen(CGameSystemPointers* pointers);
    ~PowerUnlockPopupScreen() override;

    // --- Set-up ---
    void Init(IScreenData* data) override;
    void Uninit() override;

    // --- Buttons ---
    // A flashing button waits for its flash; any other acts at once.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Acts on the button by its name.
    void HandleButton(CBaseButton* button);
    // Closes the popup while it is shown and no button waits.
    bool HandleBackButton() override;

    // --- Paying and equipping ---
    // Pays the power's price from the category's experience, and from universal experience when
    // allowed; without that permission a shortfall the universal experience covers asks first.
    PayForPowerResult TryPayForPower(bool useUniversalXP);
    // Records the unlock, reports it and saves.
    void UnlockPower(const PayForPowerResult& result);
    // Puts the power into the slot (0 to 2), or with -1 into the slot that holds its category
    // already; false when it is not unlocked or there is no such slot.
    bool EquipPower(int slot);
    // Asks whether to spend the universal experience needed.
    void PromptUniversalXPUnlock(int64_t unused, int64_t universalXPNeeded);

    // --- Per frame ---
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;

    // --- What it shows ---
    const SPowerInfo* GetPowerInfo() const { return m_pInfo; }
    CPoppingObject* GetUnlockPanel() const { return m_pUnlockPanel; }
    CPoppingObject* GetEquipPanel() const { return m_pEquipPanel; }
    CPoppingObject* GetEquippedPanel() const { return m_pEquippedPanel; }
    CTextObject* GetTitleText() const { return m_pTitle; }
    CTextObject* GetDescriptionText() const { return m_pDescription; }
    // The price on the unlock button, or the requirement in its place.
    CTextObject* GetUnlockText() const { return m_pUnlockText; }
    CTextObject* GetEquippedText() const { return m_pEquippedText; }
    CSpriteButton* GetUnlockButton() const { return m_pUnlockButton; }
    CSpriteButton* GetCloseButton() const { return m_pCloseButton; }
    const std::vector<CSpriteButton*>& GetEquipButtons() const { return m_EquipButtons; }

private:
    CPowerTreesModule* Trees() const;
    CPowerFactory* Factory() const;
    std::string PowerDisplayName(uint64_t power) const;
    std::string CategoryDisplayName() const;
    // A numbered text of the current language, or the game's own English when it has none.
    std::string LocalisedText(uint32_t id) const;
    void BuildHeader();
    void BuildUnlockPanel(CPowerTreesModule& trees);
    void BuildEquipPanel(CPowerTreesModule& trees);
    void BuildEquippedPanel();
    void SaveProfile();
    // Opens a common popup ("AlertScreen", "ConfirmationScreen") above this one.
    void OpenChild(const std::string& name, IScreenData& data);

    const SPowerInfo* m_pInfo = nullptr;
    uint64_t m_uiPower = 0;
    CBaseButton* m_pPendingButton = nullptr;
    CSpriteButton* m_pCloseButton = nullptr;
    CSpriteButton* m_pUnlockButton = nullptr;
    std::vector<CSpriteButton*> m_EquipButtons;
    CPoppingObject* m_pUnlockPanel = nullptr;
    CPoppingObject* m_pEquipPanel = nullptr;
    CPoppingObject* m_pEquippedPanel = nullptr;
    CTextObject* m_pTitle = nullptr;
    CTextObject* m_pDescription = nullptr;
    CTextObject* m_pUnlockText = nullptr;
    CTextObject* m_pEquippedText = nullptr;
};
