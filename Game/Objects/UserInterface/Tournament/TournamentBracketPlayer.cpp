#include "Game/Objects/UserInterface/Tournament/TournamentBracketPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Particles/FadeWithGrav.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleEmitter.h"
#include "Framework/NewFramework/Graphics/Particles/ParticleSampler_RectangleOutline.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/Tournament/PlayerResultColumn.h"
#include "Game/Objects/UserInterface/Tournament/TournamentBracketStage.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

namespace
{
constexpr float kSlotWidth = 50.0f;
constexpr float kSlotHeight = 16.0f;
// The name's scale in its slot.
constexpr float kNameScale = 0.6f;

CTextObject* MakeText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale)
{
    auto* object = new CTextObject(at, font, text);
    object->SetScale(scale, scale);
    object->RefreshVertices();
    return object;
}
} // namespace

CTournamentBracketPlayer::CTournamentBracketPlayer(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                                   ITournamentBracketStage* page, std::shared_ptr<CFont> nameFont,
                                                   std::shared_ptr<CFont> labelFont, const std::string& playerId,
                                                   bool isLocalPlayer, int round, int matchup, int playerIndex,
                                                   int winsNeeded, const STheme& theme)
    : m_pPointers(pointers), m_pPage(page), m_pTransitions(std::make_unique<CTransitions>()), m_Theme(theme),
      m_Stats(playerId), m_bIsLocalPlayer(isLocalPlayer), m_iRound(round), m_iMatchup(matchup),
      m_iPlayerIndex(playerIndex == 1 ? 1 : 0), m_iWinsNeeded(winsNeeded < 1 ? 1 : winsNeeded)
{
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    auto cell = [textures](const std::string& sheet, const std::string& frame)
    { return textures != nullptr ? textures->GetSpriteInfoPtr(sheet, frame) : nullptr; };
    // 1. The own tweens.
    char name[96];
    std::snprintf(name, sizeof(name), "CTournamentBracketPlayer_r%d_m%d_p%d", round, matchup, m_iPlayerIndex);
    m_pTransitionHelper = std::make_unique<CTransitionHelper>(m_pTransitions.get(), name, nullptr);
    // 2. The background inset, greyed through the saturation shader.
    m_pInset = UIHelpers::CreateInset(CVec2(0.0f, 0.0f), CVec2(kSlotWidth, kSlotHeight), textures, m_Theme.spriteSheet,
                                      m_Theme.insetSprite);
    if (m_pInset != nullptr)
    {
        m_pInset->SetShader(static_cast<size_t>(SATURATION_SHADER_ID));
        AddChild(m_pInset);
    }
    SetWH(CVec2(kSlotWidth, kSlotHeight));
    // 3. The name and the banner.
    const float textX = m_iWinsNeeded > 1 ? 6.0f : 0.0f;
    m_pNameText = MakeText(nameFont, "", CVec2(textX, 0.0f), kNameScale);
    m_pNameText->m_bVisible = false;
    AddChild(m_pNameText);
    m_pBannerText = MakeText(nameFont, "", CVec2(textX, 0.0f), 0.6f);
    m_pBannerText->m_bVisible = false;
    AddChild(m_pBannerText);
    // 4. The pips, shown only when the series needs more than one win.
    SSpriteInfo* middle = cell("lobby_screen", m_iWinsNeeded >= 3 ? "best_of_5_mid" : "best_of_fill");
    SSpriteInfo* end = cell("lobby_screen", m_iWinsNeeded >= 3 ? "best_of_5_corner" : "best_of_fill");
    m_pResultColumn =
        AddChild(std::make_unique<CPlayerResultColumn>(m_iWinsNeeded, m_iPlayerIndex, CVec2(8.0f, kSlotHeight), middle,
                                                       end, m_Theme.seriesLineColour, m_Theme.seriesShadowColour));
    m_pResultColumn->SetXY(-27.5f, 0.0f);
    m_pResultColumn->m_bVisible = m_iWinsNeeded > 1;
    // 5. The banner's stamp in and its fade back to the name; neither runs yet.
    m_iBannerInGroup = ++m_pTransitionHelper->m_iGroupCounter;
    m_pTransitionHelper->AddPositionableSetVisible(m_iBannerInGroup, m_pBannerText, 0.0f);
    m_pTransitionHelper->AddTextAlphaOut(m_iBannerInGroup, m_pNameText, 0.1f, 0.0f, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddTextAlphaIn(m_iBannerInGroup, m_pBannerText, 0.25f, 0.0f, TRANSITION_QUAD_IN, false);
    m_pTransitionHelper->AddPositionableScale(m_iBannerInGroup, m_pBannerText, 0.25f, 0.0f, CVec2(1.5f, 1.5f),
                                              CVec2(0.6f, 0.6f), TRANSITION_QUAD_IN, false);
    m_iBannerOutGroup = ++m_pTransitionHelper->m_iGroupCounter;
    m_pTransitionHelper->AddTextAlphaOut(m_iBannerOutGroup, m_pBannerText, 0.5f, 1.25f, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddTextAlphaIn(m_iBannerOutGroup, m_pNameText, 0.5f, 1.25f, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddPositionableSetInvisible(m_iBannerOutGroup, m_pBannerText, 1.75f);
    // 6. The watch button, above the upper slot only.
    CInput* input = pointers != nullptr ? pointers->m_pInput : nullptr;
    char buttonName[48];
    std::snprintf(buttonName, sizeof(buttonName), "replay_%d_%d", round, matchup);
    m_pWatchButton = new CSpriteChangeButton(input, buttonName, CVec2(0.0f, -15.0f),
                                             cell(m_Theme.spriteSheet, "watch_button"), "TAP", true);
    if (delegate != nullptr)
        m_pWatchButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    m_pWatchButton->SetInvisibleAndDisabled();
    m_pWatchText = MakeText(labelFont, "WATCH", CVec2(0.0f, 0.0f), 0.5f);
    m_pWatchButton->AddChild(m_pWatchText);
    if (m_iPlayerIndex == 0)
        AddChild(m_pWatchButton);
    // 7. The lines: hidden until the slots are joined.
    for (CLineInfo& info : m_Lines)
    {
        info.line = new CColouredQuad(CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f));
        info.newLine = new CColouredQuad(CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f));
        for (CColouredQuad* quad : {info.line, info.newLine})
        {
            quad->SetColour(m_Theme.idleLineColour, COLOURED_CORNER_ALL);
            quad->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
            quad->m_bVisible = false;
            AddChild(quad);
        }
        info.transitionGroup = ++m_pTransitionHelper->m_iGroupCounter;
    }
    BuildLineTransitions();
    // 8. The quit flag, the spinner and the hidden state label.
    m_pQuitFlag = AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), cell("lobby_screen", "quit_flag"), false));
    m_pQuitFlag->SetScale(0.5f, 0.5f);
    m_pQuitFlag->m_bVisible = false;
    m_pSpinner = AddChild(std::make_unique<CSpinner>(cell("lobby_screen", "loading_wheel_small")));
    m_pSpinner->SetScale(0.5f, 0.5f);
    m_pSpinner->m_bVisible = false;
    m_pStateLabel = MakeText(labelFont, StateLabel(Waiting), CVec2(0.0f, m_iPlayerIndex == 0 ? -10.0f : 10.0f), 0.4f);
    m_pStateLabel->m_bVisible = false;
    AddChild(m_pStateLabel);
    // 10. The spark and burst emitters.
    BuildEmitters();
}

void CTournamentBracketPlayer::BuildEmitters()
{
    if (m_pPage == nullptr)
        return;
    constexpr float kDegrees = 3.14159265f / 180.0f;
    m_pSparkAnchor = ITournamentBracketStage::MakeEmitterAnchor();
    m_pSparkEmitter = m_pPage->AddParticleEmitter(m_pSparkAnchor, CVec2(0.0f, 0.0f), nullptr);
    m_pBurstAnchor = ITournamentBracketStage::MakeEmitterAnchor();
    m_pBurstEmitter = m_pPage->AddParticleEmitter(m_pBurstAnchor, CVec2(0.0f, 0.0f), nullptr);
    for (PARTICLES::CParticleEmitter* emitter : {m_pSparkEmitter, m_pBurstEmitter})
    {
        emitter->m_fEmissionInterval = 0.016f;
        emitter->m_bCatchUp = true;
        emitter->m_vPositionSpread = CVec2(2.0f, 2.0f);
        emitter->m_fAngle = 0.0f;
        emitter->m_fAngleSpread = 180.0f;
        emitter->m_modifiers.push_back(m_pPage->GetFadeModifier());
        emitter->m_bEmitting = false;
    }
    // Sparks scatter every way from the tip of a growing line.
    m_pSparkEmitter->m_uParticlesPerBurst = 1;
    m_pSparkEmitter->m_bFixedDirection = true;
    m_pSparkEmitter->m_fDirection = 180.0f * kDegrees;
    m_pSparkEmitter->m_fDirectionSpread = 180.0f * kDegrees;
    m_pSparkEmitter->m_fLifetime = 0.5f;
    m_pSparkEmitter->m_fLifetimeSpread = 0.125f;
    m_pSparkEmitter->m_fSpeed = 10.0f;
    m_pSparkEmitter->m_fSpeedSpread = 2.5f;
    m_pSparkEmitter->m_fScale = 0.4f;
    m_pSparkEmitter->m_fScaleSpread = 0.1f;
    // The burst leaves the slot's outline outwards.
    m_pBurstEmitter->m_uParticlesPerBurst = 12;
    m_pBurstEmitter->m_bFixedDirection = false;
    m_pBurstEmitter->m_fDirectionSpread = 10.0f * kDegrees;
    m_pBurstEmitter->m_fLifetime = 0.3f;
    m_pBurstEmitter->m_fLifetimeSpread = 0.025f;
    m_pBurstEmitter->m_fSpeed = 10.0f;
    m_pBurstEmitter->m_fSpeedSpread = 0.5f;
    m_pBurstEmitter->m_fScale = 0.6f;
    m_pBurstEmitter->m_fScaleSpread = 0.1f;
    m_pBurstOutline = std::make_unique<PARTICLES::CParticleSampler_RectangleOutline>(CVec2(GetW(), GetH()));
    m_pBurstEmitter->m_pSampler = m_pBurstOutline.get();
}

void CTournamentBracketPlayer::OnBannerIn()
{
    if (m_eState == Won || m_eState == Bye)
    {
        if (!m_bImmediate && m_pBurstEmitter != nullptr)
        {
            m_pBurstEmitter->m_colour = PlayerColour();
            m_pBurstEmitter->m_bEmitting = true;
            m_pBurstEmitter->m_fEmissionDuration = 0.125f;
        }
        if (!m_bImmediate && m_pPage != nullptr)
            m_pPage->SetShake(0.25f);
        if (m_pNext == nullptr && m_pPage != nullptr)
            m_pPage->ShowWinnerPlaque(m_bImmediate);
    }
    m_pTransitionHelper->Start(m_iBannerOutGroup, 1.0f, false);
}

CTournamentBracketPlayer::~CTournamentBracketPlayer()
{
    m_pTransitionHelper.reset();
    m_pTransitions.reset();
    // The lower slot's watch button never joined the tree; the upper one's goes with the children.
    // A slot deleted on its own (not by its parent's DeleteChildren) still takes its children along.
    if (m_iPlayerIndex != 0 && m_pWatchButton != nullptr)
    {
        m_pWatchButton->DeleteChildren();
        delete m_pWatchButton;
    }
    DeleteChildren();
}

const char* CTournamentBracketPlayer::StateLabel(int state)
{
    static const char* const kLabels[] = {"waiting", "filled", "active",  "pending", "won",
                                          "bye",     "lost",   "forfeit", "empty"};
    return state >= Waiting && state <= Empty ? kLabels[state] : "";
}

// ---------------------------------------------------------------------------------------------
// States

void CTournamentBracketPlayer::SetState(int state, bool immediate, bool force)
{
    // 1. Nothing new.
    if (state == m_eState && !force)
        return;
    // A value that is no state is never kept, not even to wait.
    if (state < Waiting || state > Empty)
    {
        LOG_ERROR("Unhandled player state '%d'", state);
        return;
    }
    // 2. A change still travelling here waits: for this slot's own lines, or for a feeding joining
    // line when the change comes from two or more rounds back; otherwise until everything upstream
    // has grown and settled.
    const bool previousWaits = std::any_of(m_pPrevious.begin(), m_pPrevious.end(),
                                           [](const CTournamentBracketPlayer* previous)
                                           { return previous != nullptr && previous->GetIsAncestorAnimating(); });
    if (GetLinesAnimating() || previousWaits)
    {
        m_iParkedState = state;
        return;
    }
    if (GetIsAncestorAnimating())
    {
        m_iPendingState = state;
        return;
    }
    // 3. The name's colour, the flags cleared.
    m_bImmediate = immediate;
    m_pNameText->m_bVisible = false;
    m_pNameText->SetColour(m_bIsLocalPlayer ? m_Theme.localColour : m_Theme.nameColour, 0);
    m_pQuitFlag->m_bVisible = false;
    m_pSpinner->m_bVisible = false;
    m_bSpark = false;
    m_bWinnerSpark = false;
    // 4. The state's row.
    const CRGBA player = PlayerColour();
    struct SRow
    {
        bool name;
        const char* banner;
        const char* watch;
        CRGBA incoming;
        CRGBA outgoing;
        bool spark;
        bool winnerSpark;
        float saturation;
    };
    const SRow rows[] = {
        {false, nullptr, nullptr, m_Theme.idleLineColour, m_Theme.idleLineColour, true, false, 1.0f},
        {true, nullptr, nullptr, player, m_Theme.idleLineColour, true, false, 1.0f},
        {true, nullptr, "LIVE", player, m_Theme.idleLineColour, true, false, 1.0f},
        {true, nullptr, nullptr, player, m_Theme.idleLineColour, true, false, 1.0f},
        {true, "WINNER", "WATCH", player, player, true, true, 1.0f},
        {true, "WINNER", nullptr, player, player, true, true, 1.0f},
        {true, "LOSER", "WATCH", player, m_Theme.closedLineColour, true, false, 0.0f},
        {true, "FORFEIT", nullptr, player, m_Theme.closedLineColour, true, false, 0.0f},
        {false, nullptr, nullptr, m_Theme.closedLineColour, m_Theme.closedLineColour, false, false, 0.0f},
    };
    const SRow& row = rows[state];
    m_pStateLabel->SetText(StateLabel(state));
    if (state == Lost || state == Forfeit)
        m_pNameText->SetColour(m_Theme.eliminatedNameColour, 0);
    m_pNameText->m_bVisible = row.name;
    if (row.banner != nullptr)
    {
        m_pBannerText->SetText(row.banner);
        m_pBannerText->RefreshVertices();
    }
    if (row.watch != nullptr)
    {
        m_pWatchText->SetText(row.watch);
        m_pWatchText->RefreshVertices();
    }
    m_bSpark = row.spark;
    m_bWinnerSpark = row.winnerSpark;
    const float side = NextRoundSide();
    if (state == Pending)
    {
        m_pSpinner->SetX(side * (GetW() * 0.5f + m_pSpinner->GetW() * 0.5f + 2.0f));
        m_pSpinner->m_bVisible = true;
    }
    if (state == Forfeit)
    {
        m_pQuitFlag->SetX(side * GetW() * 0.5f);
        m_pQuitFlag->m_bVisible = true;
    }
    // 5. All states at once; a played result the slot now shows goes to the log too.
    if ((state == Won || state == Lost) && state != m_eState && m_iPlayerIndex >= 0 && m_iPlayerIndex < 2)
        LOG_WARNING("Tournament bracket: %s %s the matchup",
                    m_Matchup.players[static_cast<size_t>(m_iPlayerIndex)].c_str(), state == Won ? "won" : "lost");
    m_eState = state;
    m_iParkedState = state;
    m_iPendingState = state;
    m_iPrevLineState = state;
    m_bRefresh = false;
    // 6. The banner stamps in unless it already runs.
    if (row.banner != nullptr && !m_pTransitionHelper->GetGroupIsActive(m_iBannerInGroup) &&
        !m_pTransitionHelper->GetGroupIsActive(m_iBannerOutGroup))
        m_pTransitionHelper->Start(m_iBannerInGroup, 1.0f, false);
    // 7. The background eases to its colour (or grey) at four per second; one easing at a time.
    if (row.saturation != m_fSaturation)
    {
        m_pTransitionHelper->ClearGroup(m_iSaturationGroup);
        m_iSaturationGroup = ++m_pTransitionHelper->m_iGroupCounter;
        m_pTransitionHelper->AddFloatValueChange(m_iSaturationGroup, &m_fSaturation, m_fSaturation, row.saturation,
                                                 std::abs(m_fSaturation - row.saturation) * 0.25f, 0.0f,
                                                 TRANSITION_LINEAR);
        m_pTransitionHelper->StartAndDelete(m_iSaturationGroup, 1.0f, false);
    }
    // 8. The watch button fades in once a game of the matchup went in game; it takes presses only
    // once it is fully there.
    CSprite* watchImage = m_pWatchButton;
    if (m_bCanWatch && !watchImage->m_bVisible && !m_pTransitionHelper->GetGroupIsActive(m_iWatchGroup))
    {
        m_iWatchGroup = ++m_pTransitionHelper->m_iGroupCounter;
        m_pTransitionHelper->AddPositionableSetVisible(m_iWatchGroup, watchImage, 0.0f);
        m_pTransitionHelper->AddSpriteAlphaIn(m_iWatchGroup, watchImage, 0.25f, 0.0f, true, TRANSITION_LINEAR, true);
        // Enabled at the fade's end only (an enabling cell started as usual acts at once).
        CBaseButton* watchButton = m_pWatchButton;
        m_pTransitionHelper->AddContent(
            m_iWatchGroup,
            {.content = CONTENT_ENABLE_BUTTON, .target = watchButton, .delay = 0.25f, .applyStart = false});
        m_pTransitionHelper->StartAndDelete(m_iWatchGroup, 1.0f, false);
    }
    // 9. The lines grow into their new colours.
    RecolourLine(kIncomingLine, row.incoming);
    RecolourLine(kOutgoingLine, row.outgoing);
    RecolourLine(kJoiningLine, row.outgoing);
    // 10. Immediate: every tween to its end now, so the change does not travel.
    if (immediate)
    {
        SGameTime step;
        step.fDeltaTime = 1.0f;
        for (int guard = 0; guard < 16 && !m_pTransitionHelper->GetAllGroupsInactive(); ++guard)
            RunTweens(step);
        // One more pass so that groups that ended on the last one are done with.
        step.fDeltaTime = 0.0f;
        RunTweens(step);
    }
    // 11. The new lines follow the lines.
    UpdateNewLines();
    m_bImmediate = false;
}

void CTournamentBracketPlayer::SetStateFromMatch(const Tournament::SMatchupData& matchup, bool immediate)
{
    using Tournament::EMatchupState;
    using Tournament::EResult;
    // 1. The matchup and the slot's player.
    m_Matchup = matchup;
    const size_t me = static_cast<size_t>(m_iPlayerIndex);
    const std::string& id = matchup.players[me];
    // 2. The series.
    const auto overall = matchup.GetMatchupResults().GetOverallResult();
    const EResult::Enum series = me == 0 ? overall.first : overall.second;
    // 3. The current map, and whether any game of the matchup went in game.
    const Tournament::SMatchupMapData* current = matchup.maps.empty() ? nullptr : &matchup.maps[0];
    for (size_t i = 0; i < matchup.maps.size(); ++i)
    {
        const Tournament::SMatchupMapData& map = matchup.maps[i];
        if (!map.matchId.empty() && map.hasStarted)
            m_bCanWatch = true;
        if (i == 0 || map.result[me] == EResult::TR_SKIP)
            continue;
        if (static_cast<int>(map.state) > 0 || static_cast<int>(matchup.maps[i - 1].state) == 5)
            current = &map;
    }
    // 4. An empty or placeholder slot.
    if (id == Tournament::kDummyPlayerId)
    {
        SetState(series != EResult::TR_TBD ? Empty : Waiting, immediate, false);
        return;
    }
    if (id.empty() || current == nullptr)
    {
        SetState(Waiting, immediate, false);
        return;
    }
    // 5. The current map decided: the series says what became of the player.
    if (current->result[0] != EResult::TR_TBD && current->result[1] != EResult::TR_TBD)
    {
        const bool played = !current->matchId.empty();
        switch (series)
        {
        case EResult::TR_WIN:
            SetState(played ? Won : Bye, immediate, false);
            break;
        case EResult::TR_LOSS:
            SetState(played ? Lost : Forfeit, immediate, false);
            break;
        case EResult::TR_FORFEIT:
            SetState(Forfeit, immediate, false);
            break;
        case EResult::TR_BYE:
            SetState(Bye, immediate, false);
            break;
        default:
            break;
        }
        return;
    }
    // 6. Still being decided.
    const int state = static_cast<int>(current->state);
    if (state == static_cast<int>(EMatchupState::TMS_Complete) || state == 4)
        SetState(Pending, immediate, false);
    else if (!current->matchId.empty())
        SetState(Active, immediate, true);
    else
        SetState(Filled, immediate, false);
}

void CTournamentBracketPlayer::SetPlayerStats(const SPlayerStats& stats)
{
    m_Stats = stats;
    m_bIsLocalPlayer = !stats.BRID.empty() && stats.BRID == SignedInUserID();
    SetName(stats.Name);
}

void CTournamentBracketPlayer::SetName(const std::string& name)
{
    float room = GetW() - 5.0f;
    if (m_pResultColumn->m_bVisible)
        room -= m_pResultColumn->GetW();
    // Whole where it fits, smaller where it does not; cut with "..." only below half its size.
    UIHelpers::FitTextToRoom(m_pNameText, name, room, kNameScale, kNameScale * 0.5f);
}

void CTournamentBracketPlayer::UpdateSeriesDisplayPosition()
{
    if (!m_pResultColumn->m_bVisible)
        return;
    const bool rightward = NextRoundSide() > 0.0f;
    m_pNameText->SetX(rightward ? 6.0f : -6.0f);
    m_pBannerText->SetX(rightward ? 6.0f : -6.0f);
    const float x = (GetW() - 11.0f) * 0.5f;
    m_pResultColumn->SetX(rightward ? -x : x);
    m_pResultColumn->SetIsLeft(rightward);
}

float CTournamentBracketPlayer::NextRoundSide() const
{
    const CColouredQuad* outgoing = m_Lines[kOutgoingLine].line;
    const CColouredQuad* incoming = m_Lines[kIncomingLine].line;
    if (outgoing->m_bVisible)
        return outgoing->GetX() > 0.0f ? 1.0f : -1.0f;
    if (incoming->m_bVisible)
        return incoming->GetX() <= 0.0f ? 1.0f : -1.0f;
    return -1.0f;
}

CRGBA CTournamentBracketPlayer::PlayerColour() const
{
    return m_bIsLocalPlayer ? m_Theme.localColour : m_Theme.playerLineColour;
}

// ---------------------------------------------------------------------------------------------
// Lines

void CTournamentBracketPlayer::SetNextBracketPlayer(CTournamentBracketPlayer* next)
{
    if (next == nullptr)
        return;
    // 1. The link both ways.
    m_pNext = next;
    next->SetPrevBracketPlayer(this, m_iPlayerIndex);
    // 2. From this slot's edge to the next slot's, in the bracket's space.
    const CVec2 p = GetXYConcat();
    const CVec2 q = next->GetXYConcat();
    const float h = GetHalfSize().x * std::abs(GetScale().x);
    const float hNext = next->GetHalfSize().x * std::abs(next->GetScale().x);
    const bool right = q.x > p.x;
    const float startX = right ? p.x + h : p.x - h;
    const float endX = right ? q.x - hNext : q.x + hNext;
    const float dx = endX - startX;
    const float dy = q.y - p.y;
    const float s = right ? 1.0f : -1.0f;
    // 3. Out to half the gap.
    CColouredQuad* outgoing = m_Lines[kOutgoingLine].line;
    outgoing->Resize(CVec2(h * s, 0.0f), CVec2(dx * 0.5f, 2.0f));
    outgoing->m_bVisible = true;
    // 4. Then up or down to the next slot's height.
    CColouredQuad* joining = m_Lines[kJoiningLine].line;
    joining->SetAlignmentXY(right ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    joining->Resize(CVec2((std::abs(dx) * 0.5f + h) * s, 0.0f), CVec2(2.0f, dy));
    joining->m_bVisible = true;
    // 5. The next slot's way in.
    next->ShowPrevLine(-dx * 0.5f);
    UpdateNewLines();
    BuildLineTransitions();
}

void CTournamentBracketPlayer::SetPrevBracketPlayer(CTournamentBracketPlayer* previous, int index)
{
    if (index == 0 || index == 1)
        m_pPrevious[static_cast<size_t>(index)] = previous;
}

void CTournamentBracketPlayer::ShowPrevLine(float length)
{
    const float h = GetHalfSize().x * std::abs(GetScale().x);
    CColouredQuad* incoming = m_Lines[kIncomingLine].line;
    // 1. Two units past the middle of the gap, under the joining line.
    const float x = length < 0.0f ? -h : h;
    const float width = length <= 0.0f ? length - 2.0f : length + 2.0f;
    // 2. Its origin at the joining line, spanning back to the slot's edge.
    incoming->Resize(CVec2(x + width, 0.0f), CVec2(-width, 2.0f));
    incoming->m_bVisible = true;
    UpdateNewLines();
    BuildLineTransitions();
}

void CTournamentBracketPlayer::RecolourLine(int line, const CRGBA& colour)
{
    // Lines never laid out (the final's way on, the first round's way in) are not grown.
    CLineInfo& info = m_Lines[static_cast<size_t>(line)];
    if (!info.line->m_bVisible || info.newLine->GetCornerColour(COLOURED_CORNER_TOP_LEFT) == colour)
        return;
    info.newLine->SetColour(colour, COLOURED_CORNER_ALL);
    m_pTransitionHelper->Start(info.transitionGroup, 1.0f, false);
}

void CTournamentBracketPlayer::UpdateNewLines()
{
    for (CLineInfo& info : m_Lines)
    {
        info.newLine->SetAlignmentXY(info.line->GetAlignmentX(), info.line->GetAlignmentY());
        info.newLine->Resize(info.line->GetXY(), info.line->GetSize());
    }
}

void CTournamentBracketPlayer::BuildLineTransitions()
{
    constexpr float kGrowth = 60.0f; // design units per second
    // 1. Half the matchup's gap: how far the joining line runs, whatever its drawn height.
    float gap = 0.0f;
    if (const auto* matchup = dynamic_cast<const CPlayerMatchup*>(GetParent()))
    {
        const CTournamentBracketPlayer* other = matchup->players[static_cast<size_t>(1 - m_iPlayerIndex)];
        if (other != nullptr && other != this)
            gap = std::abs(other->GetXYConcat().y - GetXYConcat().y) * 0.5f;
    }
    // 2. The lines' lengths.
    const float out = std::abs(m_Lines[kOutgoingLine].line->GetW()) / kGrowth;
    const float join = gap / kGrowth;
    const float in = std::abs(m_Lines[kIncomingLine].line->GetW()) / kGrowth;
    // 3. Out toward the middle of the gap, then up or down to the next slot's height; and in from
    // the joining line to this slot.
    GrowLine(m_Lines[kOutgoingLine], 0.0f, out, CVec2(0.0f, 1.0f));
    GrowLine(m_Lines[kJoiningLine], out, join, CVec2(1.0f, 0.0f));
    GrowLine(m_Lines[kIncomingLine], 0.0f, in, CVec2(0.0f, 1.0f));
}

void CTournamentBracketPlayer::GrowLine(const CLineInfo& info, float delay, float duration, CVec2 from)
{
    m_pTransitionHelper->ClearGroup(info.transitionGroup);
    m_pTransitionHelper->AddPositionableSetVisible(info.transitionGroup, info.newLine, delay);
    m_pTransitionHelper->AddPositionableScale(info.transitionGroup, info.newLine, duration, delay, from,
                                              CVec2(1.0f, 1.0f), TRANSITION_LINEAR, true);
    m_pTransitionHelper->AddPositionableSetInvisible(info.transitionGroup, info.newLine, delay + duration);
}

void CTournamentBracketPlayer::SetStateForPrevLine(int state, bool /*unused*/)
{
    // 1. Already on its way.
    if (state == m_iPrevLineState)
        return;
    if (state < Waiting || state > Empty)
    {
        LOG_ERROR("Unhandled player state '%d'", state);
        return;
    }
    // 2. Upstream still grows or settles.
    if (GetIsAncestorAnimating())
    {
        m_iPendingState = state;
        return;
    }
    // 3. The incoming line's colour; sparks ride it unless the slot closes.
    CRGBA target = PlayerColour();
    if (state == Waiting)
        target = m_Theme.idleLineColour;
    else if (state == Empty)
        target = m_Theme.closedLineColour;
    m_bSpark = state != Empty;
    // 4. The state is on its way.
    m_iPendingState = state;
    m_iPrevLineState = state;
    // 5. Grow it.
    CLineInfo& incoming = m_Lines[kIncomingLine];
    if (!(incoming.newLine->GetCornerColour(COLOURED_CORNER_TOP_LEFT) == target))
    {
        incoming.newLine->SetColour(target, COLOURED_CORNER_ALL);
        m_pTransitionHelper->Start(incoming.transitionGroup, 1.0f, false);
    }
    UpdateNewLines();
}

void CTournamentBracketPlayer::OnLineGrown(int line)
{
    CLineInfo& info = m_Lines[static_cast<size_t>(line)];
    info.line->SetColour(info.newLine->GetCornerColour(COLOURED_CORNER_TOP_LEFT), COLOURED_CORNER_ALL);
    // The joining line has reached the next slot: the change goes on down its incoming line.
    if (line == kJoiningLine && m_pNext != nullptr)
        m_pNext->SetStateForPrevLine(m_pNext->m_iParkedState, false);
    // This slot's own way in has grown: it takes its new state in full.
    if (line == kIncomingLine)
        m_bRefresh = true;
}

CTournamentBracketPlayer::CLineInfo CTournamentBracketPlayer::GetLineInfo(const CColouredQuad* quad) const
{
    for (const CLineInfo& info : m_Lines)
    {
        if (quad != nullptr && (info.line == quad || info.newLine == quad))
            return info;
    }
    char message[96];
    std::snprintf(message, sizeof(message), "Could not find line info for line ptr '%p'.",
                  static_cast<const void*>(quad));
    BR_ASSERT(false, message);
    return CLineInfo();
}

CTournamentBracketPlayer::CLineInfo CTournamentBracketPlayer::GetLineInfoByTransitionGroup(int group) const
{
    for (const CLineInfo& info : m_Lines)
    {
        if (info.transitionGroup == group)
            return info;
    }
    return CLineInfo();
}

bool CTournamentBracketPlayer::GetLinesAnimating() const
{
    return std::any_of(m_Lines.begin(), m_Lines.end(),
                       [this](const CLineInfo& info)
                       { return m_pTransitionHelper->GetGroupIsActive(info.transitionGroup); });
}

bool CTournamentBracketPlayer::GetIsAnimating() const
{
    return GetLinesAnimating() || m_fSettleTimer > 0.0f;
}

bool CTournamentBracketPlayer::GetIsAnimatingIn() const
{
    return m_pTransitionHelper->GetGroupIsActive(m_Lines[kIncomingLine].transitionGroup);
}

bool CTournamentBracketPlayer::GetIsAnimating_r() const
{
    if (GetLinesAnimating())
        return true;
    return std::any_of(m_pPrevious.begin(), m_pPrevious.end(),
                       [](const CTournamentBracketPlayer* previous)
                       { return previous != nullptr && previous->GetIsAnimating_r(); });
}

bool CTournamentBracketPlayer::GetIsAncestorAnimating() const
{
    return std::any_of(m_pPrevious.begin(), m_pPrevious.end(),
                       [](const CTournamentBracketPlayer* previous) {
                           return previous != nullptr &&
                                  (previous->GetIsAnimating() || previous->GetIsAncestorAnimating());
                       });
}

CVec2 CTournamentBracketPlayer::GetSparkPosition() const
{
    return m_pSparkAnchor ? m_pSparkAnchor->GetXY() : CVec2(0.0f, 0.0f);
}

void CTournamentBracketPlayer::UpdateSparks()
{
    if (m_pSparkEmitter == nullptr || !m_pSparkAnchor)
        return;
    // The tip of the line growing now, in the slot's frame.
    const CColouredQuad* incoming = m_Lines[kIncomingLine].newLine;
    const CColouredQuad* outgoing = m_Lines[kOutgoingLine].newLine;
    const CColouredQuad* joining = m_Lines[kJoiningLine].newLine;
    bool running = true;
    CVec2 tip(0.0f, 0.0f);
    if (incoming->m_bVisible && m_bSpark)
        tip = CVec2(incoming->GetX() + incoming->GetW(), incoming->GetY());
    else if (outgoing->m_bVisible && m_bWinnerSpark)
        tip = CVec2(outgoing->GetX() + outgoing->GetW(), outgoing->GetY());
    else if (joining->m_bVisible && m_bWinnerSpark)
        tip = CVec2(joining->GetX(), joining->GetY() + joining->GetH());
    else
        running = false;
    if (!running)
    {
        m_pSparkEmitter->m_bEmitting = false;
        return;
    }
    m_pSparkEmitter->m_colour = PlayerColour();
    m_pSparkEmitter->m_bEmitting = true;
    m_pSparkEmitter->m_fEmissionDuration = 0.0f;
    // The anchor lives outside the tree, in world coordinates.
    ITournamentBracketStage::PlaceEmitterAnchor(*m_pSparkAnchor, *this);
    const CVec2 scale = GetScaleConcat();
    m_pSparkAnchor->MoveXY(CVec2(tip.x * scale.x, tip.y * scale.y));
}

// ---------------------------------------------------------------------------------------------
// Node

void CTournamentBracketPlayer::SetWH(CVec2 size)
{
    CBasePositionableObject::SetWH(size);
    if (m_pInset != nullptr)
        m_pInset->SetWH(size);
}

void CTournamentBracketPlayer::SetW(float width)
{
    SetWH(CVec2(width, GetH()));
}

void CTournamentBracketPlayer::SetH(float height)
{
    SetWH(CVec2(GetW(), height));
}

void CTournamentBracketPlayer::RunTweens(const SGameTime& time)
{
    m_pTransitions->ProcessTransitions(time.fDeltaTime);
    m_pTransitionHelper->Process(time);
    // The banner's stamp ended: a winner's burst, the final's plaque, then back to the name.
    if (m_pTransitionHelper->GetGroupJustEnded(m_iBannerInGroup))
        OnBannerIn();
    for (int line = kIncomingLine; line <= kJoiningLine; ++line)
    {
        if (m_pTransitionHelper->GetGroupJustEnded(m_Lines[static_cast<size_t>(line)].transitionGroup))
            OnLineGrown(line);
    }
}

void CTournamentBracketPlayer::Process(const SGameTime& time)
{
    RunTweens(time);
    // 1. Settling: a tenth of a second after the last growth.
    if (GetLinesAnimating())
        m_fSettleTimer = 0.1f;
    else
        m_fSettleTimer = std::max(0.0f, m_fSettleTimer - time.fDeltaTime);
    // 2. A change waiting upstream: first down the incoming line, then in full once it has grown.
    if (m_iPendingState != m_iPrevLineState)
        SetStateForPrevLine(m_iPendingState, false);
    else if (m_bRefresh)
    {
        SetState(m_iPendingState, false, false);
        if (m_eState == m_iPrevLineState)
            m_bRefresh = false;
    }
    // 3. Sparks on the tip of a growing line; the burst stands on the slot.
    UpdateSparks();
    if (m_pBurstAnchor)
        ITournamentBracketStage::PlaceEmitterAnchor(*m_pBurstAnchor, *this);
}

void CTournamentBracketPlayer::Draw(bool drawChildren)
{
    const float saturation = m_fSaturation;
    CRenderSystem::SetShaderFloats(SATURATION_SHADER_ID, "saturation", &saturation, 1);
    CBasePositionableObject::Draw(drawChildren);
}
