#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentAdvancedSettingsScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CFont;
class CNineSlice;
class CPoppingObject;
class CRadioButtons;
class CSliderControl;
class CSprite;
class CTextObject;
class CUIList;
struct SRuleSetInfo;

// What one wizard page hands to the next: the stage to build and every setting so far.
struct STournamentScreen_BaseSetup_Data : public STournamentSubScreenData
{
    STournamentScreen_BaseSetup_Data(CTournamentScreen* owner, Tournament::STournamentData* record, bool isForward,
                                     int32_t setupStage, const Tournament::STournamentRules& setupRules,
                                     const Tournament::STournamentState& setupState)
        : STournamentSubScreenData(owner, record, isForward), stage(setupStage), rules(setupRules), state(setupState)
    {
    }

    int32_t stage = 1;
    Tournament::STournamentRules rules;
    Tournament::STournamentState state;
};

// The create-tournament wizard's page of the tournament screen. Each stage (settings, maps,
// restricted towers) is a fresh page that takes the settings from the page before; the last
// stage sends the create request and waits for its answer, at most kCreateDeadlineSeconds.
// Main thread only; the result observer leaves with the page, so no answer reaches a page that
// is gone.
class CTournamentScreen_BaseSetup : public CTournamentSubScreen,
                                    public CObserver<Tournament::CreateTournamentResultEvent>,
                                    public CObserver<TournamentAdvancedSettingsChangedEvent>
{
public:
    // The create request's answer is awaited this long before the player may try again.
    static constexpr float kCreateDeadlineSeconds = 30.0f;

    explicit CTournamentScreen_BaseSetup(CGameSystemPointers* pointers);
    ~CTournamentScreen_BaseSetup() override;

    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    // The page's buttons, then its option groups and sliders.
    void Input(const SGameTime& time) override;
    void Draw() override;
    // Clicks only; a flashing button is handled once its flash ends.
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;
    // Acts on a pressed button by its name.
    void HandleButton(CBaseButton* button);

    // --- Driven by the container ---
    // False on the first stage: the container leaves.
    bool HandleBack() override;
    // The next stage, or the create request on the last one.
    void HandleNext() override;
    void HideSubScreen(bool forward) override;
    bool SubScreenHidden() override { return m_bHidden; }
    bool ReadyForInput() override { return !m_bHidden && !m_bCreationOff; }

    void HandleEvent(Tournament::CreateTournamentResultEvent* event) override;
    // The advanced settings popup's answer: only its three values change.
    void HandleEvent(TournamentAdvancedSettingsChangedEvent* event) override;

    // --- Moving the widgets to and from the rules ---
    // Widgets to rules and state; the page's own widgets only.
    void StoreSettings();
    // Rules and state to the widgets, once the page is built.
    void RestoreSettings();

    // --- Queries ---
    int32_t GetStage() const { return m_iStage; }
    const Tournament::STournamentRules& GetRules() const { return m_Rules; }
    const Tournament::STournamentState& GetSetupState() const { return m_State; }
    const std::vector<std::string>& GetMapPool() const { return m_MapPool; }
    bool IsCreating() const { return m_fCreateWait >= 0.0f; }
    bool IsCreationOff() const { return m_bCreationOff; }
    CNineSlice* GetPanel() const { return m_pPanel; }
    CRadioButtons* GetPlayersGroup() const { return m_pPlayersGroup; }
    CRadioButtons* GetGameTypeGroup() const { return m_pGameTypeGroup; }
    CRadioButtons* GetTournamentGroup() const { return m_pTournamentGroup; }
    CRadioButtons* GetPowersGroup() const { return m_pPowersGroup; }
    CPoppingObject* GetBestOfTick() const { return m_pBestOfTick; }
    CPoppingObject* GetHostTick() const { return m_pHostTick; }
    CSliderControl* GetRoundLimitSlider() const { return m_pRoundLimitSlider; }
    CSliderControl* GetLivesSlider() const { return m_pLivesSlider; }
    CUIList* GetRulesList() const { return m_pRulesList; }
    CUIList* GetTowerList() const { return m_pTowerList; }
    const std::set<std::string>& GetSelectedRules() const { return m_SelectedRules; }
    const std::vector<CTextObject*>& GetMapStageTexts() const { return m_MapStageTexts; }
    const std::vector<CTextObject*>& GetMapNameTexts() const { return m_MapNameTexts; }
    const std::vector<CSprite*>& GetMapThumbs() const { return m_MapThumbs; }
    CTextObject* GetMapError() const { return m_pMapError; }
    uint64_t GetForcedTowerMask() const { return m_uForcedTowerMask; }

private:
    void InitForSetupStage(int32_t stage);
    // --- The settings page ---
    void BuildSettingsPage();
    // One row of options under a label, in an inset of the panel.
    CRadioButtons* SetupRadioOption(const std::string& label,
                                    const std::vector<std::pair<std::string, std::string>>& options,
                                    const std::shared_ptr<CFont>& font, CVec2 position, float height, float widthAdjust,
                                    CVec2 spacing, const std::string& infoButtonName, bool labelOnTop);
    // An inset of the panel: left edge at position.x from the panel's left margin, top at position.y.
    CNineSlice* AddRowInset(CVec2 position, CVec2 size);
    // The info button beside a label.
    void AddInfoButton(CBasePositionableObject* parent, CTextObject* label, const std::string& name, bool labelOnTop,
                       float rowHeight);
    // A labelled tick box; answers the tick's popping node.
    CPoppingObject* AddCheckbox(CBasePositionableObject* inset, const std::string& name, CVec2 position,
                                const std::shared_ptr<CFont>& font);
    CSliderControl* AddSliderRow(const std::string& label, float top, uint32_t minimum, uint32_t maximum,
                                 const std::string& infoButtonName, const std::shared_ptr<CFont>& font);
    void OpenAdvancedSettings();
    void OpenRuleInfo(const std::string& name);
    void OpenClubRulesInfo();
    void LoadRuleInfoPopup(const std::string& title, CBasePositionableObject* content, CVec2 size);
    // --- Club rules ---
    void SetupRulesList();
    void SetupRulesForGameMode(const std::string& id);
    void SetRule(const std::string& id, bool on);
    SRuleSetInfo* ValidateRules(const std::set<std::string>& rules) const;
    void RefreshRulesGrayState();
    void HandleRuleButton(CBaseButton* button);
    void RestoreClubRules();
    // --- The map and tower pages ---
    void BuildMapSelectPage();
    void BuildRestrictTowersPage();
    void RefreshMaps();
    void HandleMapArrow(const std::string& name);
    void HandleTowerButton(CBaseButton* button);
    CTextObject* AddTitle(const std::string& title);
    // The maps of the tournament room for the chosen mode, in its order, and their shown names.
    std::pair<std::vector<std::string>, std::map<std::string, std::string>> LoadMapPool() const;
    void ShowStage(int32_t stage, bool forward);
    void CreateTournament();
    void UpdateForceRestrictTowers();
    bool AllMapsHaveWater() const;
    void OpenAlert(uint32_t title, uint32_t message);
    void CreateFailed(const std::string& reason);

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CNineSlice* m_pPanel = nullptr; // under the root; carries everything the page builds
    bool m_bHidden = false;
    bool m_bCreationOff = false;
    int32_t m_iStage = 1;
    Tournament::STournamentRules m_Rules;
    Tournament::STournamentState m_State;
    uint64_t m_uForcedTowerMask = 0;
    std::vector<std::string> m_MapPool;
    // Seconds left for the create answer; negative while none is awaited.
    float m_fCreateWait = -1.0f;

    // The settings page's widgets; null on the other pages. All are nodes under the panel.
    CRadioButtons* m_pPlayersGroup = nullptr;
    CPoppingObject* m_pBestOfTick = nullptr;
    CRadioButtons* m_pGameTypeGroup = nullptr;
    CRadioButtons* m_pTournamentGroup = nullptr;
    CPoppingObject* m_pHostTick = nullptr;
    CSliderControl* m_pRoundLimitSlider = nullptr;
    CSliderControl* m_pLivesSlider = nullptr;
    CUIList* m_pRulesList = nullptr;
    CRadioButtons* m_pPowersGroup = nullptr;
    std::vector<CRadioButtons*> m_RadioGroups; // the groups that take input
    // The ticked club rules and the rule set they resolve to.
    std::set<std::string> m_SelectedRules;
    SRuleSetInfo* m_pCurrentRuleSet = nullptr; // the rule set list's

    // The map page: display names by map id, and per round its thumbnail and texts.
    std::map<std::string, std::string> m_MapNames;
    std::vector<CSprite*> m_MapThumbs;
    std::vector<CTextObject*> m_MapStageTexts;
    std::vector<CTextObject*> m_MapNameTexts;
    CTextObject* m_pMapError = nullptr; // shown when the pool cannot give every round a map
    // The tower page's list.
    CUIList* m_pTowerList = nullptr;

    std::string m_sLastButton;
    CBaseButton* m_pDeferredButton = nullptr; // a flashing button waiting for its flash to end
};
