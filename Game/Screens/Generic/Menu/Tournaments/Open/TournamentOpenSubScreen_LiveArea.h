#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenRules.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenSubScreen_Base.h"

class CBaseButton;
class CBasePositionableObject;
class CColouredQuad;
class CCompoundSprite;
class CScissorObject;
class CSprite;
class CSpriteButton;
class CTextObject;

namespace Tournament
{
// A tournament button of the open's stage map: its saturation, button, label and glow.
struct COpenButton_Tournament
{
    std::shared_ptr<float> saturation;
    CSpriteButton* button = nullptr;
    CTextObject* label = nullptr;
    CCompoundSprite* light = nullptr;
};
using COpenButton_Qualifier = COpenButton_Tournament;

// A group button of the stage map, with its connector and arrow, and the index in the group of
// the player's qualifier (-1 for none).
struct COpenButton_Group
{
    std::shared_ptr<float> saturation;
    CSpriteButton* button = nullptr;
    CTextObject* label = nullptr;
    CColouredQuad* connector = nullptr;
    CSprite* arrow = nullptr;
    CCompoundSprite* light = nullptr;
    int32_t selectedQualifier = -1;
};
} // namespace Tournament

// The open tournament screen's page once the open is under way: the stage map of qualifier
// groups, semi-finals and the final on a themed panel, the player's next game, and GO to the
// player's current tournament. Main thread only.
class CTournamentOpenSubScreen_LiveArea : public CTournamentOpenSubScreen_Base,
                                          public CObserver<CTransitionHelperEvent_TransitionEnded>
{
public:
    explicit CTournamentOpenSubScreen_LiveArea(CGameSystemPointers* pointers);
    ~CTournamentOpenSubScreen_LiveArea() override;

    // --- Screen ---
    // The page state, the panel and the stage map's buttons and lines.
    void Init(IScreenData* data) override;
    // Input only once the page is in.
    void Input(const SGameTime& time) override;

    // --- Page ---
    void InitVisualisation() override;
    void UpdateVisualisation() override;
    void RefreshStageStateText();
    void OpenDataUpdated() override;
    // GO: to the player's current tournament.
    void HandleNext() override;
    void GoToTournament(uint32_t stageIndex, uint32_t tournamentIndex);
    void HandleButton(CBaseButton* button) override;
    bool SetupQualifierTransitions(uint32_t groupIndex);

    // --- Events ---
    using CTournamentOpenSubScreen_Base::HandleEvent;
    void HandleEvent(CTransitionHelperEvent_TransitionEnded* event) override;

    // --- Queries ---
    const TournamentOpen::SStageMapCounts& GetCounts() const { return m_Counts; }
    const std::vector<Tournament::COpenButton_Tournament>& GetSemiFinals() const { return m_SemiFinals; }
    const std::vector<Tournament::COpenButton_Group>& GetGroups() const { return m_Groups; }
    const std::vector<std::vector<Tournament::COpenButton_Qualifier>>& GetQualifiers() const { return m_Qualifiers; }
    CTextObject* GetNextGameText() const { return m_pNextGameText; }
    CTextObject* GetFinalTimeText() const { return m_pFinalTime; }
    const std::array<CTextObject*, 2>& GetSemiTimeTexts() const { return m_SemiTimes; }
    const std::array<CTextObject*, 2>& GetQualifierTimeTexts() const { return m_QualifierTimes; }
    const std::array<int32_t, 2>& GetSelectedGroups() const { return m_SelectedGroup; }
    bool IsPromptDone() const { return m_bPendingPromptDone; }
    std::map<int32_t, int32_t>& PlayerStageIndex() { return m_PlayerStageIndex; }

private:
    void ProcessPage(ePageState before, bool showing) override;
    void ForgetNodes() override;
    void RefreshStageMap();
    void ShowPendingPrompt();
    void ToggleGroup(uint32_t group);
    void ClickQualifier(const std::string& name);
    void StepPathLines();
    // Puts back the sides whose collapse has ended.
    void FinishCollapses();
    void DropQualifierLists();
    CSpriteButton* MakeMapButton(const std::string& name, const char* frame, CVec2 at, CBasePositionableObject* parent,
                                 std::shared_ptr<float>& saturation, bool listen);
    CCompoundSprite* MakeLight(CSpriteButton* button);

    CBasePositionableObject* m_pLineLayer = nullptr;
    CBasePositionableObject* m_pButtonLayer = nullptr;
    std::array<CScissorObject*, 2> m_ClipRegions{};
    // Owned here while collapsed (no parent); children of a clip region while expanded.
    std::vector<std::unique_ptr<CBasePositionableObject>> m_QualifierLists;
    // The list of each side's open group while it hangs in the clip region.
    std::array<CBasePositionableObject*, 2> m_AttachedList{};
    std::vector<std::vector<Tournament::COpenButton_Qualifier>> m_Qualifiers;
    std::vector<Tournament::COpenButton_Group> m_Groups;
    std::vector<Tournament::COpenButton_Tournament> m_SemiFinals;
    Tournament::COpenButton_Tournament m_Final;
    CTextObject* m_pNextGameText = nullptr;
    CTextObject* m_pFinalTime = nullptr;
    std::array<CTextObject*, 2> m_SemiTimes{};
    std::array<CTextObject*, 2> m_QualifierTimes{};
    std::array<CTextObject*, 2> m_QualifierLabels{};
    std::array<std::array<CColouredQuad*, 3>, 2> m_PathLines{};
    std::array<int32_t, 2> m_ExpandGroupId{-1, -1};
    std::array<int32_t, 2> m_CollapseGroupId{-1, -1};
    std::array<bool, 2> m_CollapseEnded{false, false};
    std::array<int32_t, 2> m_SelectedGroup{-1, -1};
    double m_dPageStart = 0.0;
    bool m_bPendingPromptDone = false;
    std::map<int32_t, int32_t> m_PlayerStageIndex;
    TournamentOpen::SStageMapCounts m_Counts;
};
