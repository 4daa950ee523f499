#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Screens/QuibsBaseScreen.h"

struct STowerInfo;

// What the tower shop is opened with.
struct STowersShopScreenData : public IScreenData
{
    std::string m_sReturnScreen;
    // When the shop closes, the main menu goes back to this sub-menu (empty: its top level).
    std::string m_sReturnSubMenu;
    // The tower shown first; empty for the shop's own choice.
    std::string m_sTower;
    bool m_bFlag = true;
};

// The tower shop. So far its price rule, which the profile's card lock state reads, and a screen
// that keeps the record it was opened with and, on the back key, hands the main menu its return
// sub-menu and unloads itself.
class CTowersShopScreen : public CQuibsBaseScreen
{
public:
    explicit CTowersShopScreen(CGameSystemPointers* pointers);

    void Init(IScreenData* data) override;
    bool HandleBackButton() override;

    const STowersShopScreenData& GetData() const { return m_Data; }

    // The battle score a tower's upgrade tier requires: tiers 1 and 2 share the first entry of the
    // definition's upgrade costs, tier t from 3 on reads entry t - 1. 0 without an entry.
    static uint32_t GetUpgradeBattleScoreCost(const STowerInfo* tower, unsigned int tier);
    // The medallion price of a tier, the experience of the same upgrade gateway entry (tiers 1
    // and 2 share the first). 0 without an entry.
    static uint32_t GetUpgradeMedallionCost(const STowerInfo* tower, unsigned int tier);

private:
    STowersShopScreenData m_Data;
};
