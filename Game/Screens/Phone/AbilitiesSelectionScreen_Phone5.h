#pragma once

#include <array>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/TowerAddedManualWeaponEvent.h"
#include "Game/Events/TowerPurchaseAgentEvent.h"
#include "Game/Events/TowerRemovedEvent.h"
#include "Game/Events/TowerRemovedManualWeaponEvent.h"
#include "Game/Events/TowerSpawnedEvent.h"
#include "Game/Screens/Generic/Game/AbilitiesSelectionScreen.h"

struct SAbilitiesSelectionData;

// The wide phone's agents and abilities side panel at the right edge: an agents column and an
// abilities column of five tiles each, rebuilt when towers and abilities come and go.
class CAbilitiesSelectionScreen_Phone5 : public CAbilitiesSelectionScreen,
                                         public CObserver<CTowerAddedManualWeaponEvent>,
                                         public CObserver<CTowerRemovedEvent>,
                                         public CObserver<CTowerRemovedManualWeaponEvent>,
                                         public CObserver<CTowerSpawnedEvent>,
                                         public CObserver<CTowerPurchaseAgentEvent>,
                                         public CScreenDataReceiver<SAbilitiesSelectionData>
{
public:
    static constexpr int kVisibleItems = 5;
    // Each column's scroll position, carried from one panel to the next.
    static std::array<float, 2> s_fPrevScroll;

    explicit CAbilitiesSelectionScreen_Phone5(CGameSystemPointers* pointers);
    ~CAbilitiesSelectionScreen_Phone5() override;

    // --- Life cycle ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    void HandleEvent(CTowerAddedManualWeaponEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedEvent* event, bool& handled) override;
    void HandleEvent(CTowerRemovedManualWeaponEvent* event, bool& handled) override;
    void HandleEvent(CTowerSpawnedEvent* event, bool& handled) override;
    void HandleEvent(CTowerPurchaseAgentEvent* event, bool& handled) override;

    // --- Columns ---
    void BuildAgentColumn();
    void BuildAbilityColumn();

    // --- Queries ---
    CSprite* GetPanel() const { return m_pPanel; }
    CSpriteButton* GetHelpButton() const { return m_pHelpButton; }
    CSpriteButton* GetPageButton(int index) const { return m_pPageButtons[static_cast<size_t>(index & 3)]; }

protected:
    bool FiringSpendsTheTap() const override { return false; }
    std::vector<RectStruct> GetDragDeadZones() const override;

private:
    CDynamicScroller* BuildColumn(float x, bool agents);
    void PageColumn(CDynamicScroller* column, int direction);
    void DeleteNodes();

    CSprite* m_pPanel = nullptr;            // owned, with its children
    CSpriteButton* m_pHelpButton = nullptr; // owned
    std::array<CSprite*, 2> m_pHeaderBoxes{};
    // "AgentPgLeft", "AgentPgRight", "AbilityPgLeft", "AbilityPgRight", children of their columns.
    std::array<CSpriteButton*, 4> m_pPageButtons{};
    SSpriteInfo* m_pAbilityBox = nullptr;
    SSpriteInfo* m_pAbilityCooldown = nullptr;
};
