#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"

class CCompoundSprite;
class CExplodedPoppingObject;
class CPoppingObject;
class CProgressBar;
class CSprite;
class CTextObject;
class CTickerTextObject;
class CValueDisplay;
struct SPrizeInfo;
struct SGuildInfoSubScreenData;

// The hub's sub-screen "GuildWarChestScreen": the clan's keys this week, the progress to the next
// chest, the row of chests (the reached one glowing, higher ones locked), each chest's prizes with
// the heroes' bonus, this week's heroes and the time left in the week. It only shows the hub's
// record as it was when built.
class CGuildWarChestScreen : public CGuildHubSubScreen
{
public:
    explicit CGuildWarChestScreen(CGameSystemPointers* pointers);
    ~CGuildWarChestScreen() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleButton(CBaseButton* button) override;

    // --- Sub-screen ---
    bool SubScreenHidden() override;
    // Any member.
    int32_t GetRequiredPermissions() override { return 8; }

    // One prize's display; its height is what it uses.
    CBasePositionableObject* CreatePrizeDisplay(SPrizeInfo* prize, bool plus, bool hero, long long heroMultiplier,
                                                bool label);

    // --- Queries ---
    int GetSelected() const { return m_iSelected; }
    CProgressBar* GetKeysBar() const { return m_pKeysBar; }
    const std::vector<CPoppingObject*>& GetChestNodes() const { return m_vChestNodes; }
    const std::vector<CPoppingObject*>& GetPrizeColumns() const { return m_vPrizeColumns; }
    // The padlock of a chest; null for a chest already reached.
    CSprite* GetPadlock(size_t index) const { return index < m_vPadlocks.size() ? m_vPadlocks[index] : nullptr; }
    // The glow of a chest; null but for the reached one.
    CCompoundSprite* GetGlow(size_t index) const { return index < m_vGlows.size() ? m_vGlows[index] : nullptr; }
    CPoppingObject* GetLeftArrow() const { return m_pLeftArrow; }
    CPoppingObject* GetRightArrow() const { return m_pRightArrow; }
    CTextObject* GetHeroesLabel() const { return m_pHeroesLabel; }
    CTickerTextObject* GetHeroesTicker() const { return m_pHeroesTicker; }
    CCompoundSprite* GetRewardsPanel() const { return m_pRewardsPanel; }
    CValueDisplay* GetWeekTimer() const { return m_pWeekTimer; }
    // The hub's content box and strip this page lays itself out in.
    CBasePositionableObject* GetFirstPanel() const { return m_pPlayerBox; }
    CBasePositionableObject* GetSecondPanel() const { return m_pStripInset; }

private:
    std::vector<CExplodedPoppingObject*> HideGroups() const override { return {m_pMainGroup}; }
    void BuildPrizeColumn(const NGuild::SWarChestTier& tier, CPoppingObject* column, float top);
    void ShowArrows();

    CBaseButton* m_pPendingButton = nullptr;
    CExplodedPoppingObject* m_pMainGroup = nullptr;
    CProgressBar* m_pKeysBar = nullptr;
    CVec2 m_vBarSize;              // the bar as built, before the layout scales it
    CVec2 m_vRewardsSize;          // the rewards panel as built
    float m_fBarRightReach = 0.0f; // from the bar's middle to the right end of its labels, as built
    float m_fChestSpan = 0.0f;     // the widest chest, or the arrows' reach, as built
    CBasePositionableObject* m_pChestArea = nullptr;
    CCompoundSprite* m_pRewardsPanel = nullptr;
    CValueDisplay* m_pWeekTimer = nullptr;
    std::vector<CPoppingObject*> m_vChestNodes;
    std::vector<CPoppingObject*> m_vPrizeColumns;
    std::vector<CSprite*> m_vPadlocks;
    std::vector<CCompoundSprite*> m_vGlows;
    int m_iSelected = 0;
    CBasePositionableObject* m_pHeroesNode = nullptr;
    CTextObject* m_pHeroesLabel = nullptr;
    CTickerTextObject* m_pHeroesTicker = nullptr;
    CPoppingObject* m_pLeftArrow = nullptr;
    CPoppingObject* m_pRightArrow = nullptr;
};
