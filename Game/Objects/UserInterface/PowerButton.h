#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/ButtonDelegate.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/IO/KeyboardInput.h"
#include "Game/Events/PickedTowerTargetEvent.h"
#include "Game/Events/PowerDisplayEvent.h"
#include "Game/Events/TowerPlacementDone.h"

class CEventManager;
class CGameProfile;
class IPowerStage;
class CGameSystemPointers;
class CPlayerProfileV1;
class CScissorObject;
class CStateObject;
class CTextureManager;
class CValueDisplay;
class PowerUseTracker;
struct SPowerInfo;

// The in-match button of one loadout power: its icon, its cooldown as a filling bar, the uses
// left and the energy price. A press checks that the power is ready and paid for, then uses it
// as its placement mode asks (at once, by placing a tower, or by picking a tower), spends the
// energy, starts the cooldowns, fires the power and reports the use. In live-replay mode it only
// lights up when its side plays its power. Main thread only.
class CPowerButton : public CSpriteButton,
                     public IButtonDelegate,
                     public IKeyboardInput,
                     public CObserver<CTowerPlacementDone>,
                     public CObserver<CPickedTowerTargetEvent>,
                     public CObserver<CPowerDisplayEvent>
{
public:
    static constexpr const char* kSheet = "in_game_hud";
    static constexpr const char* kIconSheet = "powers_icons";
    static constexpr const char* kGreyedSuffix = "_greyed";
    static constexpr const char* kGreenFill = "powers_button_green_fill";
    static constexpr const char* kRedFill = "powers_button_red_fill";
    static constexpr const char* kTargetPrompt = "Select tower\nto disable...";

    // The sandbox HUD sets sandbox and free use, the spectator screens hide the energy price.
    CPowerButton(CInput* input, const std::string& name, uint64_t power, CGameSystemPointers* own,
                 CGameSystemPointers* other, const std::string& spriteName, bool sandbox, bool hideEnergyPrice,
                 bool freeUse);
    ~CPowerButton() override;

    // --- Set-up ---
    // Shows the overlay in place of the icon, the uses and the fill until the side plays this power.
    void SetupLiveReplayMode(const SSpriteInfo* overlay, CEventManager* events);
    // A key that clicks the button; none until set.
    void SetShortcutKey(unsigned key);

    // --- Per frame ---
    // Follows the side's power locks, then refreshes.
    void Process(const SGameTime& time) override;
    // The greyed or full look, the uses left and the price's colour.
    void Refresh();
    void Draw(bool drawChildren) override;
    void Input(const SGameTime& time) override;

    // --- Presses and answers ---
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CTowerPlacementDone* event, bool& handled) override;
    void HandleEvent(CPickedTowerTargetEvent* event, bool& handled) override;
    void HandleEvent(CPowerDisplayEvent* event, bool& handled) override;

    // --- Using the power ---
    // Fires the power: a boost through the in-game screen and its network event, any other power
    // through the side's power factory at the own side's edge.
    void FirePower(const SPowerInfo* info);
    // Records a use at the location: the greyed look, the statistic, the energy, the cooldowns,
    // the save and the analytics event.
    void UsePower(CVec2 location);
    // Opens the tower placement screen for the power's tower type.
    void BeginPlacingPowerTower(const SPowerInfo* info, bool followMouse);

    // --- Queries ---
    // The category of the button's power; 0 when it has no definition.
    uint64_t GetPowerCategory() const;
    uint64_t GetPower() const { return m_Power; }
    int32_t GetEnergyPrice() const { return m_EnergyPrice; }
    int32_t GetUses() const { return m_Uses; }
    bool IsPlacing() const { return m_bPlacing; }
    bool IsTargeting() const { return m_bTargeting; }
    bool IsPressed() const { return m_bPressed; }
    bool IsDisabledForGood() const { return m_bDisabledForGood; }
    const std::string& GetSpriteName() const { return m_SpriteName; }
    const std::string& GetFillName() const { return m_FillName; }
    float GetSaturation() const;
    bool IsPriceRed() const { return m_bPriceRed; }
    // The share of the fill that is drawn, 0 to 1; 0 without a tracker.
    float GetFillFraction() const;
    CSprite* GetIcon() const { return m_pIcon; }
    CSprite* GetFill() const { return m_pFill; }
    CSprite* GetOverlay() const { return m_pOverlay; }
    CValueDisplay* GetPriceDisplay() const { return m_pPriceDisplay; }
    CValueDisplay* GetUsesDisplay() const { return m_pUsesDisplay; }

protected:
    // Fires a power through the own side's power factory.
    virtual void FirePowerTasks(uint64_t power, CVec2 position, int firingSide, int targetSide, uint32_t seed,
                                bool sendPlayedEvent);
    // Marks the player profile for upload and writes it.
    virtual void SaveProfile();
    // Sends "usedPowerUp" with its fields in the order given.
    virtual void SendUsedPowerUp(const std::vector<std::pair<std::string, std::string>>& fields);
    void _DeleteChildrenInternal() override;

private:
    const SPowerInfo* GetInfo() const;
    CGameProfile* GetGameProfile() const;
    CPlayerProfileV1* GetPlayerProfile() const;
    PowerUseTracker* GetTracker() const;
    // The match that holds both sides; null when the side is not in one.
    IPowerStage* GetStage() const;
    int GetOwnSide() const;
    // Sends COutOfEnergyEvent and answers false when the player cannot pay the price.
    bool CheckEnergy();
    void SetLook(bool greyed);
    void SetSaturation(float value);
    void SetSprite(const std::string& name);
    void SetFill(const std::string& name);
    const SSpriteInfo* FindSprite(const std::string& sheet, const std::string& name) const;
    void BeginTargeting(const SPowerInfo* info);
    void SetLiveReplayLit(bool lit);

    uint64_t m_Power;
    CGameSystemPointers* m_pOwnPointers;
    CGameSystemPointers* m_pOtherPointers;
    CTextureManager* m_pTextureManager = nullptr;
    std::string m_BaseSpriteName;
    std::string m_SpriteName; // the base name, or it followed by "_greyed"
    std::string m_FillName;
    bool m_bSandbox;
    bool m_bHideEnergyPrice;
    bool m_bFreeUse;
    int32_t m_EnergyPrice = 0;
    int32_t m_Uses = 0;
    bool m_bPressed = false;
    bool m_bPlacing = false;
    uint64_t m_PlacingTowerType = 0;
    bool m_bTargeting = false;
    CEventManager* m_pTargetEvents = nullptr; // where the pick is answered
    bool m_bDisabledForGood = false;
    bool m_bPriceRed = false;
    unsigned m_ShortcutKey = 0;
    bool m_bShortcutEnabled = false;

    // The state node carries the saturation of everything the button draws; it is drawn first
    // and is not in the tree. The rest are children, deleted with the tree.
    std::unique_ptr<CStateObject> m_pStateNode;
    std::shared_ptr<float> m_pSaturation;
    CScissorObject* m_pFillClip = nullptr;
    CSprite* m_pFill = nullptr;
    CSprite* m_pIcon = nullptr;
    CValueDisplay* m_pPriceDisplay = nullptr;
    CValueDisplay* m_pUsesDisplay = nullptr;
    CSprite* m_pOverlay = nullptr;
};
