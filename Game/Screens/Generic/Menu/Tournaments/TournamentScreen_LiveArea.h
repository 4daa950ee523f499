#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/Observer.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelperEvent_TransitionEnded.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentResultEvents.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketStage.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentSubScreen.h"

class CBaseButton;
class CBasePositionableObject;
class CNineSlice;
class CShake;
class CPlayerMatchup;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class CTransitionHelper;
class CTransitions;
struct SCompoundSprite;
struct SLobbyScreenData;
struct SSpriteInfo;

namespace PARTICLES
{
class CFadeWithGrav;
class CParticleEmitter;
class CParticleSampler_Line;
class CParticleSampler_RectangleOutline;
} // namespace PARTICLES

namespace Tournament
{
class CService;
}

// The tournament screen's page of a running or finished tournament: a panel with the tournament's
// header, the bracket of matchups round by round with the round titles, the rules button and the
// winner's plaque; it keeps the container's forward and back buttons and the tagline, hands the
// player's ready match to the lobby and tells the player of results that changed since they last
// looked. Main thread only.
class CTournamentScreen_LiveArea : public CTournamentSubScreen,
                                   public CObserver<Tournament::JoinTournamentResultEvent>,
                                   public CObserver<Tournament::LeaveTournamentResultEvent>,
                                   public CObserver<Tournament::UpdateTournamentResultEvent>,
                                   public CObserver<Tournament::StartTournamentResultEvent>,
                                   public CObserver<Tournament::ModifyTournamentResultEvent>,
                                   public CObserver<CPlayerStatsReceivedEvent>,
                                   public CObserver<CTransitionHelperEvent_TransitionEnded>,
                                   public ITournamentBracketStage
{
public:
    // One matchup's place in the bracket: its centre, and the two slots half a gap above and below.
    struct SBracketPosition
    {
        float x = 0.0f;
        float y = 0.0f;
        float halfGap = 0.0f;
    };

    // One round's title and its scale.
    struct SRoundTitle
    {
        const char* text = "";
        float scale = 1.0f;
    };

    explicit CTournamentScreen_LiveArea(CGameSystemPointers* pointers);
    ~CTournamentScreen_LiveArea() override;

    // --- Screen ---
    void Init(IScreenData* data) override;
    void Uninit() override;
    void Show() override;
    void Process(const SGameTime& time) override;
    void Input(const SGameTime& time) override;
    void Draw() override;
    bool HandleBackButton() override { return true; }
    void ButtonPressed(CBaseButton* button, SButtonCB& cb) override;

    // --- Driven by the container ---
    bool HandleBack() override;
    void HandleNext() override;
    void HideSubScreen(bool forward) override;
    bool SubScreenHidden() override;
    bool ReadyForInput() override { return m_iState == 2; }

    // --- The bracket ---
    // Four rows (8, 4, 2 and 1 matchups) from the panel's size; the last row is the final.
    std::array<std::vector<SBracketPosition>, 4> GetBracketPositions() const;
    void CreateBracketObjects(const Tournament::STournamentData* record);
    // The title of each round, first round first; none for a bracket the page cannot draw.
    static std::vector<SRoundTitle> RoundTitles(int rounds, bool open);
    void UpdateBracketObjects(const Tournament::STournamentData* record, bool immediate);
    // The container's buttons, the bracket's slots and the winner's name.
    void UpdateVisualisation(const Tournament::STournamentData* record, bool immediate);

    // --- Buttons ---
    void HandleButton(CBaseButton* button);
    // Builds the tournament's rules and opens them in the rule-info popup.
    void ShowRules();
    void WatchMatch(const std::string& matchId);
    // The "CHOOSE A GAME" popup of a decided matchup: one row per map.
    void ShowWatchPopup(const Tournament::SMatchupData& matchup);
    void LoadLobbyScreen(const SLobbyScreenData& lobbyData);

    // --- Results the player has not seen ---
    void CheckForChanges();
    // True when it alerted (or the player only watches); false when there was nothing to say.
    bool MessageUserAboutResultChange(std::pair<Tournament::EResult::Enum, Tournament::EResult::Enum> oldResult,
                                      std::pair<Tournament::EResult::Enum, Tournament::EResult::Enum> newResult,
                                      const Tournament::SBracketPosition& position, bool opponentIsPlayer);

    // --- The celebration ---
    // The bracket's celebration (ITournamentBracketStage, with its emitter anchors).
    PARTICLES::CParticleEmitter* AddParticleEmitter(std::weak_ptr<CBasePositionableObject> node, const CVec2& offset,
                                                    SCompoundSprite* compound) override;
    PARTICLES::CParticleEmitter* GetParticleEmitter(size_t index) const;
    size_t GetParticleEmitterCount() const { return m_ParticleEmitters.size(); }
    PARTICLES::CFadeWithGrav* GetFadeModifier() const override { return m_pFadeModifier.get(); }
    void SetShake(float intensity) override;
    float GetShake() const;
    void ShowWinnerPlaque(bool immediate) override;
    PARTICLES::CParticleEmitter* GetPlaqueSparkle() const { return m_pPlaqueSparkle; }
    const std::vector<PARTICLES::CParticleEmitter*>& GetTopConfetti() const { return m_TopConfetti; }
    const std::vector<PARTICLES::CParticleEmitter*>& GetSideConfetti() const { return m_SideConfetti; }
    CTextObject* GetWinnerLabel() const { return m_pWinnerLabel; }
    int GetPlaqueRevealGroup() const { return m_iPlaqueRevealGroup; }
    int GetPlaqueSettleGroup() const { return m_iPlaqueSettleGroup; }
    int GetWinnerLabelGroup() const { return m_iWinnerLabelGroup; }
    CTransitionHelper* GetTransitionHelper() const { return m_pTransitionHelper.get(); }

    // --- Queries ---
    const std::vector<std::vector<CPlayerMatchup*>>& GetMatchups() const { return m_Matchups; }
    const std::vector<CTextObject*>& GetRoundTitles() const { return m_RoundTitles; }
    CSpriteChangeButton* GetRulesButton() const { return m_pRulesButton; }
    CSprite* GetWinnerPlaque() const { return m_pWinnerPlaque; }
    CTextObject* GetWinnerName() const { return m_pWinnerName; }
    CBasePositionableObject* GetBracketPanel() const { return m_pBracketPanel; }
    CNineSlice* GetPanelBackground() const { return m_pPanelBackground; }
    int GetPageState() const { return m_iState; }
    // The tagline the page shows now: its text and whether the stopwatch goes with it.
    std::pair<std::string, bool> TaglineFor(const Tournament::STournamentData& record, uint64_t now) const;

    // --- Events ---
    void HandleEvent(Tournament::JoinTournamentResultEvent* event) override;
    void HandleEvent(Tournament::LeaveTournamentResultEvent* event) override;
    void HandleEvent(Tournament::UpdateTournamentResultEvent* event) override;
    void HandleEvent(Tournament::StartTournamentResultEvent* event) override;
    void HandleEvent(Tournament::ModifyTournamentResultEvent* event) override;
    void HandleEvent(CPlayerStatsReceivedEvent* event) override;
    // The celebration's chain: the reveal sets off the confetti and the settle, the settle the
    // sparkle and the label. Other sequencers' groups are not ours.
    void HandleEvent(CTransitionHelperEvent_TransitionEnded* event) override;

private:
    // One emitter and what it follows.
    struct SLiveParticleEmitter
    {
        std::weak_ptr<CBasePositionableObject> node;
        CVec2 offset;
        std::unique_ptr<PARTICLES::CParticleEmitter> emitter;
    };

    void BuildHeader();
    void BuildRoundTitles();
    void BuildWinnerPlaque();
    void BuildConfetti();
    void ProcessParticles(float dt);
    // An anchor of the page's own that follows one of its nodes every frame.
    std::shared_ptr<CBasePositionableObject> AddEmitterAnchor(CBasePositionableObject* follow);
    // Whether the emitter's node is still there to follow.
    static bool IsFollowed(const SLiveParticleEmitter& entry) { return !entry.node.expired(); }
    void UpdateButtons();
    void UpdateTagline();
    void ReplayButton(const std::string& rest);
    void OpenAlert(uint32_t title, uint32_t message, IButtonDelegate* delegate, const std::string& suffix);
    std::string Text(uint32_t number) const;
    Tournament::CService* Service() const;
    uint64_t Now() const;

    std::unique_ptr<CBasePositionableObject> m_pRoot;
    CBasePositionableObject* m_pBracketPanel = nullptr;
    CNineSlice* m_pPanelBackground = nullptr;
    CBasePositionableObject* m_pBracketContent = nullptr;
    std::vector<std::vector<CPlayerMatchup*>> m_Matchups;
    std::vector<CTextObject*> m_RoundTitles;
    CSprite* m_pWinnerPlaque = nullptr;
    CTextObject* m_pWinnerLabel = nullptr;
    CTextObject* m_pWinnerName = nullptr;
    CBasePositionableObject* m_pRulesAnchor = nullptr;
    CSpriteChangeButton* m_pRulesButton = nullptr;
    std::unique_ptr<CShake> m_pShake;
    std::vector<SLiveParticleEmitter> m_ParticleEmitters;
    // The page's own anchors and the nodes of its tree they follow.
    std::vector<std::pair<std::shared_ptr<CBasePositionableObject>, CBasePositionableObject*>> m_EmitterAnchors;
    std::unique_ptr<PARTICLES::CFadeWithGrav> m_pFadeModifier;
    std::unique_ptr<PARTICLES::CParticleSampler_RectangleOutline> m_pPlaqueOutline;
    std::unique_ptr<PARTICLES::CParticleSampler_Line> m_pTopLine;
    PARTICLES::CParticleEmitter* m_pPlaqueSparkle = nullptr;
    std::vector<PARTICLES::CParticleEmitter*> m_TopConfetti;
    std::vector<PARTICLES::CParticleEmitter*> m_SideConfetti;
    float m_fFade = 1.0f; // the particles' alpha; falls to 0 as the page slides out
    int m_iState = 0;     // 0 showing, 1 hiding, 2 shown
    int m_iStateAfterShow = 2;
    bool m_bRefreshPending = false;
    std::unique_ptr<CTransitions> m_pTransitions;
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper;
    int m_iShowGroup = 10000;
    int m_iHideGroup = 10000;
    int m_iPlaqueRevealGroup = -1;
    int m_iPlaqueSettleGroup = -1;
    int m_iWinnerLabelGroup = -1;
    SSpriteInfo* m_pStopwatchIcon = nullptr;
    std::string m_sPressedButtonName;
    CBaseButton* m_pDeferredButton = nullptr;
    bool m_bSkipNextChangeCheck = false;
    float m_fPanelY = 0.0f;
    // What the bracket was first drawn from.
    Tournament::STournamentData m_FirstRecord;
};
