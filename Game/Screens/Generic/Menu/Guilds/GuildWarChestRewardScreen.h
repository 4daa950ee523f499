#pragma once

#include <cstdint>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"
#include "Game/Screens/PopupScreenBase.h"

class CCompoundSprite;
class CExplodedPoppingObject;
class CSpriteChangeButton;
class CTextObject;
class CUIList;
struct SPrizeInfo;

// What opens the war-chest reward popup: the member's war chest of the finished week.
struct SGuildWarChestRewardScreenData : public IScreenData
{
    SGuildWarChestRewardScreenData() = default;
    explicit SGuildWarChestRewardScreenData(NGuild::SWarChestInfo chest) : sWarChestInfo(std::move(chest)) {}

    NGuild::SWarChestInfo sWarChestInfo;
};

// The popup "GuildWarChestRewardScreen" after a clan week: the chest won, opened with "Open", its
// prizes by kind with the heroes' bonus, and "Collect" (or the back key), which grants the prizes
// once, marks the war chest processed, saves and closes.
class CGuildWarChestRewardScreen : public CPopupScreenBase, public CScreenDataReceiver<SGuildWarChestRewardScreenData>
{
public:
    explicit CGuildWarChestRewardScreen(CGameSystemPointers* pointers);
    ~CGuildWarChestRewardScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    // Collects (once) and closes; always true.
    bool HandleBackButton() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button);

    // --- Prizes ---
    CBasePositionableObject* CreatePrizeDisplay(SPrizeInfo* prize, float heroMultiplier);
    CBasePositionableObject* CreateCategoryDisplay(uint32_t type, const std::vector<SPrizeInfo*>& prizes,
                                                   float heroMultiplier);
    void GrantPrize(SPrizeInfo* prize, float heroMultiplier);

    // --- Queries ---
    const NGuild::SWarChestInfo& GetWarChest() const { return m_WarChest; }
    CSpriteChangeButton* GetOpenButton() const { return m_pOpenButton; }
    CTextObject* GetWonText() const { return m_pWonText; }
    CCompoundSprite* GetChest() const { return m_pChest; }
    CSpriteChangeButton* GetCollectButton() const { return m_pCollectButton; }
    CUIList* GetCategoryList() const { return m_pCategoryList; }
    CExplodedPoppingObject* GetSkinInfoGroup() const { return m_pSkinInfoGroup; }
    bool HasCollected() const { return m_bCollected; }

protected:
    // Writes the profile; tests keep it off the disk.
    virtual void SaveProfile();

private:
    // The record's prizes found in the settings' list, in the tier's order.
    std::vector<SPrizeInfo*> TierPrizes() const;
    // The hero multiplier (x, not tenths) that applies to the prize: 0 when its kind gets none.
    float MultiplierFor(const SPrizeInfo& prize) const;

    CBaseButton* m_pPendingButton = nullptr;
    GuildScreenParts::SBanner m_Banner;
    CExplodedPoppingObject* m_pChestGroup = nullptr;
    CExplodedPoppingObject* m_pPrizeGroup = nullptr;
    CExplodedPoppingObject* m_pSkinInfoGroup = nullptr;
    CSpriteChangeButton* m_pOpenButton = nullptr;
    CTextObject* m_pWonText = nullptr; // "Your clan won the ...", on the open button
    CSpriteChangeButton* m_pCollectButton = nullptr;
    CCompoundSprite* m_pChest = nullptr;
    CCompoundSprite* m_pPanel = nullptr;
    CUIList* m_pCategoryList = nullptr;
    NGuild::SWarChestInfo m_WarChest;
    // The collection runs once: later presses while the popup closes grant nothing.
    bool m_bCollected = false;
};
