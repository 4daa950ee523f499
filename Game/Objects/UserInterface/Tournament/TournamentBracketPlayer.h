#pragma once

#include <array>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Math/Types/RGBA.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Tournaments/TournamentData.h"

class CColouredQuad;
class CFont;
class CGameSystemPointers;
class CNineSlice;
class CPlayerResultColumn;
class CSpinner;
class CSprite;
class CSpriteChangeButton;
class CTextObject;
class ITournamentBracketStage;
class CTransitionHelper;
class CTransitions;
class IButtonDelegate;

namespace PARTICLES
{
class CParticleEmitter;
class CParticleSampler_RectangleOutline;
} // namespace PARTICLES

// One slot of the live bracket: the player who holds it, what became of them, the best-of pips
// of their series, the watch button of the matchup (on the upper slot only) and the lines that
// join it to the slot it advances to. Main thread only.
class CTournamentBracketPlayer : public CBasePositionableObject
{
public:
    enum eBracketPlayerState
    {
        Waiting = 0,
        Filled,
        Active,
        Pending,
        Won,
        Bye,
        Lost,
        Forfeit,
        Empty
    };

    // The slot's colours and images; the live page may replace them for an open tournament.
    struct STheme
    {
        CRGBA idleLineColour{200, 200, 200, 255};
        CRGBA closedLineColour{15, 115, 180, 255};
        CRGBA playerLineColour{255, 255, 255, 255};
        CRGBA localColour{255, 190, 0, 255};
        CRGBA nameColour{255, 255, 255, 255};
        CRGBA eliminatedNameColour{128, 128, 128, 255};
        CRGBA spareColour{255, 255, 255, 255};
        CRGBA seriesLineColour{46, 165, 236, 255};
        CRGBA seriesShadowColour{0, 1, 26, 255};
        std::string spriteSheet = "lobby_screen";
        std::string insetSprite = "small_recess_blue";
    };

    // One line of the slot and the quad that grows over it when its colour changes.
    struct CLineInfo
    {
        CColouredQuad* line = nullptr;
        CColouredQuad* newLine = nullptr;
        int transitionGroup = -1;
    };

    CTournamentBracketPlayer(CGameSystemPointers* pointers, IButtonDelegate* delegate, ITournamentBracketStage* page,
                             std::shared_ptr<CFont> nameFont, std::shared_ptr<CFont> labelFont,
                             const std::string& playerId, bool isLocalPlayer, int round, int matchup, int playerIndex,
                             int winsNeeded, const STheme& theme);
    ~CTournamentBracketPlayer() override;

    // --- States ---
    // Shows a state; immediate runs every animation to its end at once; force re-applies the
    // current state.
    void SetState(int state, bool immediate, bool force);
    // Keeps the matchup and derives the slot's state from it.
    void SetStateFromMatch(const Tournament::SMatchupData& matchup, bool immediate);
    void SetPlayerStats(const SPlayerStats& stats);
    // Shows the name, cut on whole characters and ended with "..." when it does not fit.
    void SetName(const std::string& name);
    // Puts the pips at the outer end of the slot, away from the next round.
    void UpdateSeriesDisplayPosition();

    // --- Joining the rounds ---
    void SetNextBracketPlayer(CTournamentBracketPlayer* next);
    void SetPrevBracketPlayer(CTournamentBracketPlayer* previous, int index);
    void ShowPrevLine(float length);
    // Each new line takes its line's place, alignment and size.
    void UpdateNewLines();
    // The three growths from the lines as they are laid out now; built, not started.
    void BuildLineTransitions();
    // A state arriving from the previous round: the incoming line grows in its colour, then the
    // slot takes the state in full.
    void SetStateForPrevLine(int state, bool unused);
    // The info of the line (or new line) given; an empty one for a quad that is none of ours.
    CLineInfo GetLineInfo(const CColouredQuad* quad) const;
    CLineInfo GetLineInfoByTransitionGroup(int group) const;
    // --- Animation queries: the page waits for these before it hands out new states ---
    bool GetLinesAnimating() const;
    bool GetIsAnimating() const;
    bool GetIsAnimatingIn() const;
    // Lines grow here or in any slot that feeds this one, however far back.
    bool GetIsAnimating_r() const;
    // Any slot that feeds this one, however far back, grows lines or still settles.
    bool GetIsAncestorAnimating() const;

    // --- Node ---
    void SetWH(CVec2 size) override;
    void SetW(float width) override;
    void SetH(float height) override;
    void Process(const SGameTime& time) override;
    void Draw(bool drawChildren) override;

    // --- Queries ---
    std::string GetBRID() const { return m_Stats.BRID; }
    int GetState() const { return m_eState; }
    static const char* StateLabel(int state);
    bool IsLocalPlayer() const { return m_bIsLocalPlayer; }
    bool CanWatch() const { return m_bCanWatch; }
    float GetSaturation() const { return m_fSaturation; }
    CTextObject* GetNameText() const { return m_pNameText; }
    CTextObject* GetBannerText() const { return m_pBannerText; }
    CTextObject* GetStateLabel() const { return m_pStateLabel; }
    CTextObject* GetWatchText() const { return m_pWatchText; }
    CPlayerResultColumn* GetResultColumn() const { return m_pResultColumn; }
    CSpriteChangeButton* GetWatchButton() const { return m_pWatchButton; }
    CSprite* GetQuitFlag() const { return m_pQuitFlag; }
    CSpinner* GetSpinner() const { return m_pSpinner; }
    CTournamentBracketPlayer* GetNextBracketPlayer() const { return m_pNext; }
    CTournamentBracketPlayer* GetPrevBracketPlayer(int index) const
    {
        return index == 0 || index == 1 ? m_pPrevious[static_cast<size_t>(index)] : nullptr;
    }
    int GetParkedState() const { return m_iParkedState; }
    int GetPendingState() const { return m_iPendingState; }
    int GetPrevLineState() const { return m_iPrevLineState; }
    float GetSettleTimer() const { return m_fSettleTimer; }
    // Where the sparks stand now, in world coordinates.
    CVec2 GetSparkPosition() const;
    PARTICLES::CParticleEmitter* GetSparkEmitter() const { return m_pSparkEmitter; }
    PARTICLES::CParticleEmitter* GetBurstEmitter() const { return m_pBurstEmitter; }
    CTransitionHelper* GetTransitionHelper() const { return m_pTransitionHelper.get(); }
    const CLineInfo& GetLineInfo(int line) const { return m_Lines[static_cast<size_t>(line)]; }
    static constexpr int kIncomingLine = 0;
    static constexpr int kOutgoingLine = 1;
    static constexpr int kJoiningLine = 2;

private:
    // One line's growth: shown after the delay, its new line scales from the given scale to full
    // over the duration, then hides again (the old line has taken its colour by then).
    void GrowLine(const CLineInfo& info, float delay, float duration, CVec2 from);
    // Which way the next round lies: +1 right, -1 left.
    float NextRoundSide() const;
    CRGBA PlayerColour() const;
    void RecolourLine(int line, const CRGBA& colour);
    // Runs the own tweens by the time and acts on the groups that ended.
    void RunTweens(const SGameTime& time);
    // A new line has grown over its line: the line takes its colour and the change moves on.
    void OnLineGrown(int line);
    // Puts the sparks on the tip of the line growing now, or stops them.
    void UpdateSparks();
    void BuildEmitters();
    // The banner has stamped in: a won slot bursts and shakes the page, the final's winner raises
    // the plaque; then the banner makes way for the name again.
    void OnBannerIn();

    CGameSystemPointers* m_pPointers = nullptr;
    ITournamentBracketStage* m_pPage = nullptr;
    std::unique_ptr<CTransitions> m_pTransitions; // deleted before the children
    std::unique_ptr<CTransitionHelper> m_pTransitionHelper;
    STheme m_Theme;
    SPlayerStats m_Stats;
    bool m_bIsLocalPlayer = false;
    Tournament::SMatchupData m_Matchup;
    int m_iRound = 0;
    int m_iMatchup = 0;
    int m_iPlayerIndex = 0;
    int m_iWinsNeeded = 1;
    CTournamentBracketPlayer* m_pNext = nullptr;
    std::array<CTournamentBracketPlayer*, 2> m_pPrevious = {nullptr, nullptr};
    int m_eState = Waiting;
    int m_iParkedState = Waiting;   // until a feeding joining line has grown
    int m_iPendingState = Waiting;  // until everything upstream has grown and settled
    int m_iPrevLineState = Waiting; // what the incoming line shows
    bool m_bRefresh = false;        // the incoming line has grown: take the pending state in full
    float m_fSettleTimer = 0.0f;
    bool m_bSpark = false;
    bool m_bWinnerSpark = false;
    int m_iSaturationGroup = -1;
    bool m_bCanWatch = false;
    int m_iWatchGroup = -1; // the watch button's fade in
    int m_iBannerInGroup = -1;
    int m_iBannerOutGroup = -1;
    float m_fSaturation = 1.0f;
    bool m_bImmediate = false;
    // Children.
    CNineSlice* m_pInset = nullptr;
    CTextObject* m_pNameText = nullptr;
    CTextObject* m_pBannerText = nullptr;
    CPlayerResultColumn* m_pResultColumn = nullptr;
    CSpriteChangeButton* m_pWatchButton = nullptr; // a child only on the upper slot; owned either way
    CTextObject* m_pWatchText = nullptr;
    CSprite* m_pQuitFlag = nullptr;
    CSpinner* m_pSpinner = nullptr;
    CTextObject* m_pStateLabel = nullptr;
    std::array<CLineInfo, 3> m_Lines;
    // The page draws and moves the emitters; they follow these nodes for as long as the slot lives
    // (the page skips them once the slot is gone).
    std::shared_ptr<CBasePositionableObject> m_pSparkAnchor;
    std::shared_ptr<CBasePositionableObject> m_pBurstAnchor;
    std::unique_ptr<PARTICLES::CParticleSampler_RectangleOutline> m_pBurstOutline;
    PARTICLES::CParticleEmitter* m_pSparkEmitter = nullptr; // the page's
    PARTICLES::CParticleEmitter* m_pBurstEmitter = nullptr; // the page's
};

// The two slots of one matchup, side 0 and side 1; the live page places the node and fills them.
class CPlayerMatchup : public CBasePositionableObject
{
public:
    std::array<CTournamentBracketPlayer*, 2> players = {nullptr, nullptr}; // children of the node
};
