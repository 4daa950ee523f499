#pragma once

#include <array>
#include <memory>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/RoundEndedEvent.h"
#include "Game/Events/TowerPurchaseAgentEvent.h"
#include "Game/Screens/Generic/Game/AbilitiesSelectionScreen.h"

class CTransitions;
struct SAbilitiesSelectionData;

// The phone's agents and abilities panel: it slides up from below the screen with the agents row
// above the abilities row, closes with its button or a tap outside it (which still reaches the
// map and picks up collectables), and closes by itself once an agent has been chosen.
class CAbilitiesSelectionScreen_Phone : public CAbilitiesSelectionScreen,
                                        public CObserver<CRoundEndedEvent>,
                                        public CObserver<CLostGameEvent>,
                                        public CObserver<CTowerPurchaseAgentEvent>,
                                        public CScreenDataReceiver<SAbilitiesSelectionData>
{
public:
    static constexpr int kVisibleItems = 7;
    static constexpr int kPageItems = 6;
    static constexpr float kSlideSeconds = 0.2f;
    // Our lower strip is lower than two rows of tiles: the panel is at least this tall.
    static constexpr float kMinPanelHeight = 84.0f;
    // Each row's scroll position, carried from one panel to the next.
    static std::array<float, 2> s_fPrevScroll;

    explicit CAbilitiesSelectionScreen_Phone(CGameSystemPointers* pointers);
    ~CAbilitiesSelectionScreen_Phone() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    // Slides the panel in.
    void Show() override;
    void ApplicationWillResignActive() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CRoundEndedEvent* event, bool& handled) override;
    void HandleEvent(CLostGameEvent* event, bool& handled) override;
    void HandleEvent(CTowerPurchaseAgentEvent* event, bool& handled) override;

    // --- Commands ---
    // Slides the panel out; it unloads itself once it is below the screen.
    void Close();
    // Empties the agents row and builds it again.
    void RefreshAgents();

    // --- Queries ---
    CBasePositionableObject* GetPanel() { return &m_Panel; }
    CSpriteButton* GetCloseButton() const { return m_pCloseButton; }
    CSpriteButton* GetHelpButton() const { return m_pHelpButton; }
    CSpriteButton* GetPageButton(int index) const { return m_pPageButtons[static_cast<size_t>(index & 3)]; }
    // Whether the panel is sliding in or out.
    bool IsSliding() const;
    float GetSlideValue() const;

protected:
    bool FiringSpendsTheTap() const override { return false; }
    std::vector<RectStruct> GetDragDeadZones() const override;
    void AgentPlacedAtOnce() override;
    void AgentDraggedOff() override;

private:
    void BuildRow(CDynamicScroller*& row, float y, bool agents);
    void PageRow(CDynamicScroller* row, int direction);
    void DimPageButtons(CDynamicScroller* row, CSpriteButton* left, CSpriteButton* right);
    void Slide(float from, float to);
    void HandleSlide();
    void DeleteNodes();

    // The panel node, sized to hold both rows; the strip's art is drawn stretched on it.
    CBasePositionableObject m_Panel;
    CSprite* m_pPanelArt = nullptr;
    CSpriteButton* m_pCloseButton = nullptr;
    CSpriteButton* m_pHelpButton = nullptr; // child of the close button
    std::array<CSprite*, 2> m_pHeaderBoxes{};
    // "AgentPgLeft", "AgentPgRight", "AbilityPgLeft", "AbilityPgRight", children of their rows.
    std::array<CSpriteButton*, 4> m_pPageButtons{};
    SSpriteInfo* m_pAbilityBox = nullptr;
    SSpriteInfo* m_pAbilityCooldown = nullptr;
    std::unique_ptr<CTransitions> m_pTransitions;
    int m_SlideId = -1;
    float m_SlideTarget = 1.0f; // where the running slide ends
    bool m_bUnloading = false;
};
