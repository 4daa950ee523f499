// What the spectator HUD lays over the boards: the dimming of a side, the broken-connection and
// catching-up messages, and the victory and defeat panels at the end.
#include <string>

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Settings/ReplaySettings.h"

namespace SpectatorOverlays
{
constexpr const char* kPopUpSheet = "in_game_pop_ups";
constexpr float kFadeAlpha = 0.5f;
constexpr float kLetterPop = 0.2f;
constexpr float kLetterStep = 0.05f;

struct SLetter
{
    const char* sprite;
    float x;
    float y;
};

int TakeOutcomeGroup(CTransitionHelper* sequencer)
{
    if (sequencer == nullptr || sequencer->m_iGroupCounter < 0)
        return 10000;
    sequencer->m_iGroupCounter += 2;
    return sequencer->m_iGroupCounter;
}

CSprite* PopIn(CBasePositionableObject* parent, CTransitionHelper* sequencer, SSpriteInfo* frame, CVec2 at, int group,
               float delay)
{
    auto* sprite = new CSprite(at, frame, false);
    sprite->SetScale(0.0f, 0.0f);
    sprite->SetParent(parent);
    if (sequencer != nullptr)
        sequencer->AddSpriteScale(group, sprite, kLetterPop, delay, CVec2(0.0f, 0.0f), CVec2(1.0f, 1.0f),
                                  TRANSITION_BACK_OUT);
    return sprite;
}

// The letters pop in one after the other, the last letter first.
template <size_t N>
void PopLetters(const SLetter (&letters)[N], CBasePositionableObject* parent, CTransitionHelper* sequencer,
                CTextureManager* textures, int group, float fadeTime, float startDelay)
{
    int k = 1;
    for (size_t i = N; i-- > 0; ++k)
    {
        SSpriteInfo* frame = textures != nullptr ? textures->GetSpriteInfoPtr(kPopUpSheet, letters[i].sprite) : nullptr;
        PopIn(parent, sequencer, frame, CVec2(letters[i].x, letters[i].y), group,
              fadeTime + startDelay + static_cast<float>(k) * kLetterStep);
    }
}

// Where a side's panels stand: the middle of its half of the maps, nudged apart.
CVec2 SideCentre(const RectStruct& bounds, float centreX, int side, bool nudged)
{
    const float nudge = nudged ? 2.75f : 0.0f;
    const float x = side == 0 ? bounds.minX + (centreX - bounds.minX) * 0.5f - nudge
                              : bounds.maxX - (bounds.maxX - centreX) * 0.5f + nudge;
    return CVec2(x, CSpectatorHudScreen::kMapHalfHeight);
}
} // namespace SpectatorOverlays

using SpectatorOverlays::SLetter;

int CreateVictoryDisplay(CBasePositionableObject* parent, CTransitionHelper* sequencer, CTextureManager* textures,
                         float fadeTime, float startDelay)
{
    static const SLetter kLetters[] = {{"victory_text_v", -106.5f, 0.0f}, {"victory_text_i", -73.5f, -2.0f},
                                       {"victory_text_c", -43.5f, 0.0f},  {"victory_text_t", -11.5f, -2.0f},
                                       {"victory_text_o", 22.5f, -2.0f},  {"victory_text_r", 59.5f, 0.0f},
                                       {"victory_text_y", 96.5f, -2.0f}};
    const int group = SpectatorOverlays::TakeOutcomeGroup(sequencer);
    SpectatorOverlays::PopLetters(kLetters, parent, sequencer, textures, group, fadeTime, startDelay);
    for (const SLetter& avatar :
         {SLetter{"victory_avatar_glue", -150.0f, 0.0f}, SLetter{"victory_avatar_super", 150.0f, 0.0f}})
    {
        SSpriteInfo* frame =
            textures != nullptr ? textures->GetSpriteInfoPtr(SpectatorOverlays::kPopUpSheet, avatar.sprite) : nullptr;
        SpectatorOverlays::PopIn(parent, sequencer, frame, CVec2(avatar.x, avatar.y), group, startDelay);
    }
    return group;
}

int CreateDefeatDisplay(CStopSpectatingEvent::eEndKind reason, int roundLimitLives, CLoc* loc,
                        const std::shared_ptr<CFont>& font, CBasePositionableObject* parent,
                        CTransitionHelper* sequencer, CTextureManager* textures, float fadeTime, float startDelay)
{
    static const SLetter kLetters[] = {{"defeat_text_d", -81.0f, 0.0f}, {"defeat_text_e", -46.0f, -2.0f},
                                       {"defeat_text_f", -16.0f, 0.0f}, {"defeat_text_e", 14.0f, -2.0f},
                                       {"defeat_text_a", 46.0f, -1.0f}, {"defeat_text_t", 81.0f, 0.0f}};
    const int group = SpectatorOverlays::TakeOutcomeGroup(sequencer);
    SpectatorOverlays::PopLetters(kLetters, parent, sequencer, textures, group, fadeTime, startDelay);
    for (const float x : {-125.0f, 125.0f})
    {
        SCompoundSprite* layout = textures != nullptr ? textures->LoadCompound("Assets/JSON/UILayout/In Game Pop Ups/",
                                                                               "defeat_skull.json", false)
                                                      : nullptr;
        auto* skull = new CCompoundSprite(CVec2(x, 0.0f), layout, nullptr);
        skull->SetScale(0.0f, 0.0f);
        skull->SetParent(parent);
        if (sequencer != nullptr)
            sequencer->AddPositionableScale(group, skull, SpectatorOverlays::kLetterPop, startDelay, CVec2(0.0f, 0.0f),
                                            CVec2(1.0f, 1.0f), TRANSITION_BACK_OUT, true);
    }
    // Why the side lost: a death at the round limit reads differently from one before it.
    uint32_t text = 0;
    switch (reason)
    {
    case CStopSpectatingEvent::eEnd_SideDied:
        text = roundLimitLives >= 1 ? 375u : 372u;
        break;
    case CStopSpectatingEvent::eEnd_SideSurrendered:
        text = 373u;
        break;
    case CStopSpectatingEvent::eEnd_SideGone:
        text = 374u;
        break;
    default:
        break;
    }
    CTextObject* label =
        PopupLayouts::MakeText(font, "", CVec2(0.0f, 37.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, parent);
    label->SetScale(1.3f, 1.3f);
    if (sequencer != nullptr && text != 0)
        sequencer->AddSetText(group, label, LocText(loc, text), startDelay);
    return group;
}

// --- Dimming ---

void CSpectatorHudScreen::DeleteNode(CBasePositionableObject*& node)
{
    // A node does not own its children.
    if (node == nullptr)
        return;
    node->DeleteChildren();
    delete node;
    node = nullptr;
}

void CSpectatorHudScreen::ShowMapFade(int side, float duration, float delay, bool force)
{
    if (!ValidSide(side) || m_pMapFade[side] == nullptr)
        return;
    const int count = m_MapFadeCount[side] >= 0 ? m_MapFadeCount[side] + 1 : 0;
    if ((count == 1 || force) && m_pSequencer != nullptr)
    {
        m_pSequencer->ClearGroup(m_MapFadeGroup[side]);
        m_pSequencer->AddQuadAlpha(m_MapFadeGroup[side], m_pMapFade[side], duration, delay, 0.0f,
                                   SpectatorOverlays::kFadeAlpha, TRANSITION_LINEAR);
        m_pSequencer->Start(m_MapFadeGroup[side], 1.0f, false);
    }
    m_MapFadeCount[side] = count;
}

void CSpectatorHudScreen::HideMapFade(int side, float duration, float delay, bool force)
{
    if (!ValidSide(side) || m_pMapFade[side] == nullptr)
        return;
    const int count = m_MapFadeCount[side] > 0 ? m_MapFadeCount[side] - 1 : 0;
    if ((count == 0 || force) && m_pSequencer != nullptr)
    {
        const float from =
            force ? SpectatorOverlays::kFadeAlpha
                  : static_cast<float>(m_pMapFade[side]->GetCornerAlpha(COLOURED_CORNER_TOP_LEFT)) / 255.0f;
        m_pSequencer->ClearGroup(m_MapFadeGroup[side]);
        m_pSequencer->AddQuadAlpha(m_MapFadeGroup[side], m_pMapFade[side], duration, delay, from, 0.0f,
                                   TRANSITION_LINEAR);
        m_pSequencer->Start(m_MapFadeGroup[side], 1.0f, false);
    }
    m_MapFadeCount[side] = count;
}

// --- Connection ---

void CSpectatorHudScreen::HandleEvent(CPlayerDisconnectedEvent* event, bool& /*handled*/)
{
    if (ValidSide(event->m_Side) && m_pOutcome[event->m_Side] == nullptr)
        ShowDisconnectMessage(event->m_Side);
}

void CSpectatorHudScreen::HandleEvent(CPlayerReconnectedEvent* event, bool& /*handled*/)
{
    HideDisconnectMessage(event->m_Side);
}

void CSpectatorHudScreen::ShowDisconnectMessage(int side)
{
    if (!ValidSide(side))
        return;
    // A second break while the first is shown replaces the message and dims no further.
    const bool shown = m_pDisconnectMessage[side] != nullptr;
    DeleteNode(m_pDisconnectMessage[side]);
    auto* node = new CBasePositionableObject();
    node->SetXY(SpectatorOverlays::SideCentre(m_MapBounds, GetCentreX(), side, false));
    node->SetParent(m_pRoot.get());
    if (!shown)
        ShowMapFade(side, 0.0f, 0.0f, false);
    SSpriteInfo* icon = m_pTextureManager != nullptr
                            ? m_pTextureManager->GetSpriteInfoPtr(kHudSheet, "connection_broken_icon")
                            : nullptr;
    (new CSprite(CVec2(), icon, false))->SetParent(node);
    CTextObject* text = MakeText(kMessageFont, "Connection\nBroken", CVec2(0.0f, 50.0f), SPRITE_ALIGNMENT_CENTRE, node);
    text->SetScale(1.2f, 1.2f);
    m_pDisconnectMessage[side] = node;
}

void CSpectatorHudScreen::HideDisconnectMessage(int side)
{
    if (!ValidSide(side) || m_pDisconnectMessage[side] == nullptr)
        return;
    if (m_pCountdownText != nullptr)
        m_pCountdownText->SetX(m_pDisconnectMessage[side]->GetX());
    DeleteNode(m_pDisconnectMessage[side]);
    HideMapFade(side, 0.0f, 0.0f, false);
}

// --- Catching up ---

void CSpectatorHudScreen::HandleEvent(CSpectatorCatchingUpEvent* event, bool& /*handled*/)
{
    if (m_pSequencer == nullptr)
        return;
    const bool immediate = event->m_bCatchingUp;
    // The texts of an earlier catch-up go with their tweens.
    for (const int group : {m_CatchingUpInGroup, m_CatchingUpOutGroup})
    {
        if (group >= 0)
            m_pSequencer->ClearGroup(group);
    }
    m_CatchingUpInGroup = NewGroupId();
    m_CatchingUpOutGroup = NewGroupId();
    for (int side = 0; side < 2; ++side)
    {
        DeleteNode(m_pCatchingUp[side]);
        auto* node = new CBasePositionableObject();
        node->SetXY(SpectatorOverlays::SideCentre(m_MapBounds, GetCentreX(), side, true));
        node->SetScale(0.5f, 0.5f);
        node->SetParent(m_pCatchingUpLayer != nullptr ? m_pCatchingUpLayer : m_pRoot.get());
        m_pCatchingUp[side] = node;
        CTextObject* text =
            MakeText(kMessageFont, "Catching Up...", CVec2(0.0f, 175.0f), SPRITE_ALIGNMENT_CENTRE, node);
        text->SetScale(2.0f, 2.0f);
        text->SetAlpha(0.0f);
        if (immediate)
        {
            ShowMapFade(side, 0.0f, 0.0f, false);
            text->SetAlpha(1.0f);
        }
        else
        {
            ShowMapFade(side, 0.5f, 0.1f, false);
            m_pSequencer->AddTextAlphaIn(m_CatchingUpInGroup, text, 0.5f, 0.1f, TRANSITION_LINEAR, true);
        }
        m_pSequencer->AddTextAlphaOut(m_CatchingUpOutGroup, text, 0.5f, 0.0f, TRANSITION_LINEAR, false);
    }
    if (!immediate)
        m_pSequencer->Start(m_CatchingUpInGroup, 1.0f, false);
}

void CSpectatorHudScreen::HandleEvent(CSpectatorCaughtUpEvent* /*event*/, bool& /*handled*/)
{
    if (m_pSequencer != nullptr && m_CatchingUpOutGroup >= 0)
        m_pSequencer->Start(m_CatchingUpOutGroup, 1.0f, false);
    HideMapFade(0, 0.5f, 0.0f, false);
    HideMapFade(1, 0.5f, 0.0f, false);
}

// --- The end ---

void CSpectatorHudScreen::HandleEvent(CStopSpectatingEvent* event, bool& /*handled*/)
{
    const uint32_t reason = event->m_Reason;
    if (reason < CStopSpectatingEvent::eEnd_SideDied || reason > CStopSpectatingEvent::eEnd_SideGone)
        return;
    // 1. Nothing more to play once the match is over (only when the replay could be shared).
    if (m_pPlayPauseButton != nullptr && Replays::Settings::bSharingToCopyEnabled && m_pTextureManager != nullptr)
    {
        if (SCompoundSprite* greyed =
                m_pTextureManager->LoadCompound(kLayoutFolder, "play_pause_button_greyed.json", false))
            m_pPlayPauseButton->Load(greyed, true, false);
        m_pPlayPauseButton->SetDisabled(true);
    }
    // 2. A broken connection no longer matters.
    HideDisconnectMessage(0);
    HideDisconnectMessage(1);

    // 3. Which sides get a panel: a winner named anew after another was shown turns that one into
    // a defeat at once and leaves the winner unset.
    const int winner = event->m_iWinningSide;
    std::vector<int> sides;
    float fadeTime = 0.0f;
    float startDelay = 0.0f;
    if (m_ShownWinner != -1 && m_ShownWinner != winner)
    {
        sides.push_back(m_ShownWinner);
        m_ShownWinner = -1;
    }
    else if (m_ShownWinner == -1 && ValidSide(winner))
    {
        m_ShownWinner = winner;
        sides = {1 - winner, winner};
        fadeTime = 0.5f;
        startDelay = 0.1f;
    }
    if (sides.empty())
        return;

    // 4.-5. The panels.
    const std::shared_ptr<CFont> followFont = FindFont("vudadure_24_black_stroke");
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const std::string ownId = player != nullptr ? player->GetPlayerStats(false).BRID : std::string();
    for (const int side : sides)
    {
        ShowMapFade(side, fadeTime, startDelay, false);
        if (m_pSequencer != nullptr && m_OutcomeGroup[side] >= 0)
            m_pSequencer->ClearGroup(m_OutcomeGroup[side]);
        DeleteNode(m_pOutcome[side]);
        m_pFollowButton[side] = nullptr;
        m_pFollowLabel[side] = nullptr;
        auto* panel = new CBasePositionableObject();
        panel->SetXY(SpectatorOverlays::SideCentre(m_MapBounds, GetCentreX(), side, true));
        panel->SetScale(0.5f, 0.5f);
        panel->SetParent(m_pOutcomeLayer != nullptr ? m_pOutcomeLayer : m_pRoot.get());
        m_pOutcome[side] = panel;
        if (side == winner && m_ShownWinner == winner)
            m_OutcomeGroup[side] =
                CreateVictoryDisplay(panel, m_pSequencer.get(), m_pTextureManager, fadeTime, startDelay);
        else
            m_OutcomeGroup[side] = CreateDefeatDisplay(
                static_cast<CStopSpectatingEvent::eEndKind>(reason), event->m_RoundLimitLives[1],
                m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr, FindFont(kMessageFont), panel,
                m_pSequencer.get(), m_pTextureManager, fadeTime, startDelay);

        // The follow button: never for the watcher's own side.
        const std::string playerId = m_pPacket != nullptr ? m_pPacket->players[side].stats.BRID : std::string();
        auto frame = [this](const char* name)
        { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kHudSheet, name) : nullptr; };
        auto* button = new CSpriteChangeButton(m_pInput, "Follow_" + playerId, CVec2(0.0f, 75.0f), frame("rect_button"),
                                               frame("rect_button_pressed"), frame("rect_button_grey"), "TAP", true);
        button->SetScale(0.6f, 0.6f);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetParent(panel);
        if (playerId.empty() || playerId == ownId)
            button->SetDisabled(true);
        CTextObject* label =
            PopupLayouts::MakeText(followFont, "", CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
        label->SetScale(1.0f / 0.6f, 1.0f / 0.6f);
        m_pFollowButton[side] = button;
        m_pFollowLabel[side] = label;
        RefreshFollowingState(side);
        if (m_pSequencer != nullptr)
        {
            m_pSequencer->AddPositionableScale(m_OutcomeGroup[side], button, 0.2f, 1.0f, CVec2(0.0f, 0.0f),
                                               CVec2(1.0f, 1.0f), TRANSITION_BACK_OUT, true);
            m_pSequencer->Start(m_OutcomeGroup[side], 1.0f, false);
        }
    }
}
