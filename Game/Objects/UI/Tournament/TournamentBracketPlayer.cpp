#include "Game/Objects/UI/Tournament/TournamentBracketPlayer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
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
#include "Game/GameSystemPointers.h"
#include "Game/GlobalGameValues.h"
#include "Game/Objects/UI/Spinner.h"
#include "Game/Objects/UI/Tournament/PlayerResultColumn.h"
#include "Game/Objects/UI/UIHelpers.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"

namespace
{
constexpr float kSlotWidth = 50.0f;
constexpr float kSlotHeight = 16.0f;

// The text split into whole UTF-8 characters; a stray byte counts as one character, so a broken
// name is still cut without reading past its end.
std::vector<std::string> SplitCharacters(const std::string& text)
{
    std::vector<std::string> characters;
    for (unsigned char byte : text)
    {
        if ((byte & 0xC0u) == 0x80u && !characters.empty() && characters.back().size() < 4)
            characters.back().push_back(static_cast<char>(byte));
        else
            characters.emplace_back(1, static_cast<char>(byte));
    }
    return characters;
}

float ScaledWidth(const CTextObject* text)
{
    return text->GetW() * std::abs(text->GetScale().x);
}

CTextObject* MakeText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale)
{
    auto* object = new CTextObject(at, font, text);
    object->SetScale(scale, scale);
    object->RefreshVertices();
    return object;
}
} // namespace

CTournamentBracketPlayer::CTournamentBracketPlayer(CGameSystemPointers* pointers, IButtonDelegate* delegate,
                                                   CTournamentScreen_LiveArea* page, std::shared_ptr<CFont> nameFont,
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
    m_pNameText = MakeText(nameFont, "", CVec2(textX, 0.0f), 0.6f);
    m_pNameText->m_bVisible = false;
    AddChild(m_pNameText);
    m_pBannerText = MakeText(nameFont, "", CVec2(textX, 0.0f), 0.6f);
    m_pBannerText->m_bVisible = false;
    AddChild(m_pBannerText);
    // 4. The pips, shown only when the series needs more than one win.
    SSpriteInfo* middle = cell("lobby_screen", m_iWinsNeeded >= 3 ? "best_of_5_mid" : "best_of_fill");
    SSpriteInfo* end = cell("lobby_screen", m_iWinsNeeded >= 3 ? "best_of_5_corner" : "best_of_fill");
    m_pResultColumn = new CPlayerResultColumn(m_iWinsNeeded, m_iPlayerIndex, CVec2(8.0f, kSlotHeight), middle, end,
                                              m_Theme.seriesLineColour, m_Theme.seriesShadowColour);
    m_pResultColumn->SetXY(-27.5f, 0.0f);
    m_pResultColumn->m_bVisible = m_iWinsNeeded > 1;
    AddChild(m_pResultColumn);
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
    }
    // 8. The quit flag, the spinner and the hidden state label.
    m_pQuitFlag = new CSprite(CVec2(0.0f, 0.0f), cell("lobby_screen", "quit_flag"), false);
    m_pQuitFlag->SetScale(0.5f, 0.5f);
    m_pQuitFlag->m_bVisible = false;
    AddChild(m_pQuitFlag);
    m_pSpinner = new CSpinner(cell("lobby_screen", "loading_wheel_small"));
    m_pSpinner->SetScale(0.5f, 0.5f);
    m_pSpinner->m_bVisible = false;
    AddChild(m_pSpinner);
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
    m_pSparkAnchor = CTournamentScreen_LiveArea::MakeEmitterAnchor();
    m_pSparkEmitter = m_pPage->AddParticleEmitter(m_pSparkAnchor, CVec2(0.0f, 0.0f), nullptr);
    m_pBurstAnchor = CTournamentScreen_LiveArea::MakeEmitterAnchor();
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
    if (state < Waiting || state > Empty)
    {
        LOG_ERROR("Unhandled player state '%d'", state);
        return;
    }
    // 2. The name's colour, the flags cleared.
    m_bImmediate = immediate;
    m_pNameText->m_bVisible = false;
    m_pNameText->SetColour(m_bIsLocalPlayer ? m_Theme.localColour : m_Theme.nameColour, 0);
    m_pQuitFlag->m_bVisible = false;
    m_pSpinner->m_bVisible = false;
    // 3. The state's row.
    const CRGBA player = PlayerColour();
    struct SRow
    {
        bool name;
        const char* banner;
        const char* watch;
        CRGBA incoming;
        CRGBA outgoing;
        float saturation;
    };
    const SRow rows[] = {
        {false, nullptr, nullptr, m_Theme.idleLineColour, m_Theme.idleLineColour, 1.0f},
        {true, nullptr, nullptr, player, m_Theme.idleLineColour, 1.0f},
        {true, nullptr, "LIVE", player, m_Theme.idleLineColour, 1.0f},
        {true, nullptr, nullptr, player, m_Theme.idleLineColour, 1.0f},
        {true, "WINNER", "WATCH", player, player, 1.0f},
        {true, "WINNER", nullptr, player, player, 1.0f},
        {true, "LOSER", "WATCH", player, m_Theme.closedLineColour, 0.0f},
        {true, "FORFEIT", nullptr, player, m_Theme.closedLineColour, 0.0f},
        {false, nullptr, nullptr, m_Theme.closedLineColour, m_Theme.closedLineColour, 0.0f},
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
    const float side = NextRoundSide();
    if (state == Pending)
    {
        m_pSpinner->SetX(side * (GetW() * 0.5f + m_pSpinner->GetW() * 0.25f + 2.0f));
        m_pSpinner->m_bVisible = true;
    }
    if (state == Forfeit)
    {
        m_pQuitFlag->SetX(side * GetW() * 0.5f);
        m_pQuitFlag->m_bVisible = true;
    }
    // 4. All states at once.
    m_eState = state;
    // 5. The banner stamps in unless it already runs.
    if (row.banner != nullptr && !m_pTransitionHelper->GetGroupIsActive(m_iBannerInGroup) &&
        !m_pTransitionHelper->GetGroupIsActive(m_iBannerOutGroup))
        m_pTransitionHelper->Start(m_iBannerInGroup, 1.0f, false);
    // 6. The background's colour.
    m_fSaturation = row.saturation;
    // 7. The watch button, once a game of the matchup went in game.
    if (m_bCanWatch && !m_pWatchButton->m_bVisible)
        m_pWatchButton->SetVisibleAndEnabled();
    // 8. The lines.
    RecolourLine(kIncomingLine, row.incoming);
    RecolourLine(kOutgoingLine, row.outgoing);
    RecolourLine(kJoiningLine, row.outgoing);
    // 9. Immediate: every tween to its end now.
    if (immediate)
    {
        SGameTime step;
        step.fDeltaTime = 1.0f;
        for (int guard = 0; guard < 16 && !m_pTransitionHelper->GetAllGroupsInactive(); ++guard)
        {
            m_pTransitions->ProcessTransitions(step.fDeltaTime);
            m_pTransitionHelper->Process(step);
            if (m_pTransitionHelper->GetGroupJustEnded(m_iBannerInGroup))
                OnBannerIn();
        }
        if (m_pTransitionHelper->GetGroupJustEnded(m_iBannerInGroup) ||
            m_pTransitionHelper->GetGroupJustEnded(m_iBannerOutGroup))
        {
            m_pTransitions->ProcessTransitions(0.0f);
            m_pTransitionHelper->Process(step);
        }
    }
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
    m_bIsLocalPlayer = !stats.BRID.empty() && stats.BRID == CTournamentScreen::LocalUserId();
    SetName(stats.Name);
}

void CTournamentBracketPlayer::SetName(const std::string& name)
{
    float room = GetW() - 5.0f;
    if (m_pResultColumn->m_bVisible)
        room -= m_pResultColumn->GetW();
    m_pNameText->SetText(name);
    m_pNameText->RefreshVertices();
    if (ScaledWidth(m_pNameText) <= room)
        return;
    // One whole character fewer each time, never below one character and "...".
    const std::vector<std::string> characters = SplitCharacters(name);
    for (size_t kept = characters.size(); kept >= 1; --kept)
    {
        std::string shortened;
        for (size_t i = 0; i < kept; ++i)
            shortened += characters[i];
        m_pNameText->SetText(shortened + "...");
        m_pNameText->RefreshVertices();
        if (kept == 1 || ScaledWidth(m_pNameText) <= room)
            return;
    }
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
    const float h = GetW() * 0.5f * std::abs(GetScale().x);
    const float hNext = next->GetW() * 0.5f * std::abs(next->GetScale().x);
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
}

void CTournamentBracketPlayer::SetPrevBracketPlayer(CTournamentBracketPlayer* previous, int index)
{
    if (index == 0 || index == 1)
        m_pPrevious[static_cast<size_t>(index)] = previous;
}

void CTournamentBracketPlayer::ShowPrevLine(float length)
{
    const float h = GetW() * 0.5f * std::abs(GetScale().x);
    CColouredQuad* incoming = m_Lines[kIncomingLine].line;
    // 1. Two units past the middle of the gap, under the joining line.
    const float x = length < 0.0f ? -h : h;
    const float width = length <= 0.0f ? length - 2.0f : length + 2.0f;
    // 2. Its origin at the joining line, spanning back to the slot's edge.
    incoming->Resize(CVec2(x + width, 0.0f), CVec2(-width, 2.0f));
    incoming->m_bVisible = true;
    UpdateNewLines();
}

void CTournamentBracketPlayer::RecolourLine(int line, const CRGBA& colour)
{
    CLineInfo& info = m_Lines[static_cast<size_t>(line)];
    if (!info.line->m_bVisible)
        return;
    info.newLine->SetColour(colour, COLOURED_CORNER_ALL);
    info.line->SetColour(colour, COLOURED_CORNER_ALL);
}

void CTournamentBracketPlayer::UpdateNewLines()
{
    for (CLineInfo& info : m_Lines)
    {
        info.newLine->SetAlignmentXY(info.line->GetAlignmentX(), info.line->GetAlignmentY());
        info.newLine->Resize(info.line->GetXY(), info.line->GetWH());
    }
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

void CTournamentBracketPlayer::Process(const SGameTime& time)
{
    m_pTransitions->ProcessTransitions(time.fDeltaTime);
    m_pTransitionHelper->Process(time);
    // The banner's stamp ended: a winner's burst, the final's plaque, then back to the name.
    if (m_pTransitionHelper->GetGroupJustEnded(m_iBannerInGroup))
        OnBannerIn();
    // The emitters stand on the slot (sparks on a growing line's tip once lines grow).
    for (const std::shared_ptr<CBasePositionableObject>& anchor : {m_pSparkAnchor, m_pBurstAnchor})
    {
        if (anchor)
            CTournamentScreen_LiveArea::PlaceEmitterAnchor(*anchor, *this);
    }
}

void CTournamentBracketPlayer::Draw(bool drawChildren)
{
    // The render system takes the block over.
    auto* saturation = static_cast<float*>(std::malloc(sizeof(float)));
    if (saturation != nullptr)
    {
        *saturation = m_fSaturation;
        CRenderSystem::SetShaderParameter(SATURATION_SHADER_ID, "saturation", saturation, sizeof(float), 0);
    }
    CBasePositionableObject::Draw(drawChildren);
}
