#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

class CBasePositionableObject;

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
                                    public CObserver<Tournament::CreateTournamentResultEvent>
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
    void Draw() override;

    // --- Driven by the container ---
    // False on the first stage: the container leaves.
    bool HandleBack() override;
    // The next stage, or the create request on the last one.
    void HandleNext() override;
    void HideSubScreen(bool forward) override;
    bool SubScreenHidden() override { return m_bHidden; }
    bool ReadyForInput() override { return !m_bHidden && !m_bCreationOff; }

    void HandleEvent(Tournament::CreateTournamentResultEvent* event) override;

    // --- Queries ---
    int32_t GetStage() const { return m_iStage; }
    const Tournament::STournamentRules& GetRules() const { return m_Rules; }
    const Tournament::STournamentState& GetSetupState() const { return m_State; }
    const std::vector<std::string>& GetMapPool() const { return m_MapPool; }
    bool IsCreating() const { return m_fCreateWait >= 0.0f; }
    bool IsCreationOff() const { return m_bCreationOff; }

private:
    void InitForSetupStage(int32_t stage);
    // The maps of the tournament room for the chosen mode, in its order.
    std::vector<std::string> LoadMapPool() const;
    void ShowStage(int32_t stage, bool forward);
    void CreateTournament();
    void UpdateForceRestrictTowers();
    bool AllMapsHaveWater() const;
    void OpenAlert(uint32_t title, uint32_t message);
    void CreateFailed(const std::string& reason);

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    bool m_bHidden = false;
    bool m_bCreationOff = false;
    int32_t m_iStage = 1;
    Tournament::STournamentRules m_Rules;
    Tournament::STournamentState m_State;
    uint64_t m_uForcedTowerMask = 0;
    std::vector<std::string> m_MapPool;
    // Seconds left for the create answer; negative while none is awaited.
    float m_fCreateWait = -1.0f;
};
