#pragma once

#include <vector>

#include "Game/Screens/Generic/Game/AbilitiesSelectionScreen.h"

struct SAbilitiesSelectionData;

// The tablet's deployment bar along the bottom edge: the agents row at its middle, the abilities
// row above it; the abilities row is rebuilt every frame and pages past fifteen kinds.
class CAbilitiesSelectionScreen_Tablet : public CAbilitiesSelectionScreen,
                                         public CScreenDataReceiver<SAbilitiesSelectionData>
{
public:
    static constexpr unsigned c_uAgentScrollerVisibleItems = 9;
    static constexpr int c_iAbilityScrollerVisibleItems = 14;
    // The x the ability row starts at when it does not page.
    static constexpr float kFixedAbilityRowX = 20.0f;
    // The agents row's scroll position, carried from one bar to the next.
    static float s_fPrevScroll;

    explicit CAbilitiesSelectionScreen_Tablet(CGameSystemPointers* pointers);
    ~CAbilitiesSelectionScreen_Tablet() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Rows ---
    // Empties the agents row and builds it again, whether or not the held counts changed.
    void RefreshAgents();
    // Rebuilt only when the total held count changed; the add-agent tile always ends the row.
    void CreateAgentIcons(CDynamicScroller* scroller);
    // Rebuilt from nothing: one tile per ability kind whose first weapon's slot is enabled.
    void CreateAbilityIcons(CDynamicScroller* scroller);

    // --- Queries ---
    CSprite* GetBar() const { return m_pBar; }
    CSpriteButton* GetAgentPageLeft() const { return m_pAgentPgLeft; }
    CSpriteButton* GetAgentPageRight() const { return m_pAgentPgRight; }
    CSpriteButton* GetAbilityPageLeft() const { return m_pAbilityLeft; }
    CSpriteButton* GetAbilityPageRight() const { return m_pAbilityRight; }
    CSpriteButton* GetHelpButton() const { return m_pHelpButton; }
    CTextObject* GetTitle() const { return m_pTitle; }
    bool AbilityRowPages() const { return m_bAbilityRowPages; }

protected:
    std::vector<RectStruct> GetDragDeadZones() const override;

private:
    void DimPageButtons();
    void DrawClipped(CDynamicScroller* scroller, float widen, bool overlays);

    CSprite* m_pBar = nullptr; // owned; the anchor, never drawn
    CSpriteButton* m_pHelpButton = nullptr;
    CTextObject* m_pTitle = nullptr;
    CSpriteButton* m_pAgentPgLeft = nullptr;  // child of the agent scroller
    CSpriteButton* m_pAgentPgRight = nullptr; // child of the agent scroller
    CSpriteButton* m_pAbilityLeft = nullptr;  // child of the ability scroller
    CSpriteButton* m_pAbilityRight = nullptr; // child of the ability scroller
    SSpriteInfo* m_pAbilityBox = nullptr;
    SSpriteInfo* m_pAbilityCooldown = nullptr;
    SSpriteInfo* m_pSideBox = nullptr;
    int m_LastAgentTotal = -1;
    bool m_bAbilityRowPages = false;
};
