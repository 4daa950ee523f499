#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Game/Screens/PopupScreenBase.h"

class CBaseButton;
class CPlayerProfileV1;
struct SAlertScreenData;
struct SBuyOneUseTowerPopupData;

// The popup that sells copies of one one-use tower for medallions, one per press; each copy goes
// to the profile's tower inventory and is spent when the tower is placed in a match. Opened with
// an SBuyOneUseTowerPopupData. Main thread only.
class CBuyOneUseTowerPopup : public CPopupScreenBase, public CScreenDataReceiver<SBuyOneUseTowerPopupData>
{
public:
    explicit CBuyOneUseTowerPopup(CGameSystemPointers* pointers);
    ~CBuyOneUseTowerPopup() override;

    // Without its record the popup unloads itself and builds nothing.
    void Init(IScreenData* data) override;
    void Uninit() override;
    bool HandleBackButton() override;
    void ChangeState(eScreenSubState state) override;

    // By the button's name: "BuyOneUse" buys a copy, "Close" leaves.
    void HandleButton(const std::string& name);
    // Buys one copy of the tower; whether one was bought.
    bool BuyOneUseTower(unsigned long long towerType);

    unsigned long long GetTowerType() const { return m_TowerType; }
    // "owned %i" when the popup opens, "owned: %i" after a purchase.
    const std::string& GetOwnedText() const { return m_sOwnedText; }
    uint32_t GetPrice() const;

private:
    CPlayerProfileV1* Profile() const;
    void SendOverlayAway();

    unsigned long long m_TowerType = 0;
    std::string m_sOwnedText;
    std::unique_ptr<SAlertScreenData> m_pAlert;
};
