#include "Game/Screens/Generic/Menu/MainMenuChallengeButton.h"

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Objects/Matchmaking/MatchmakingBlueprint.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Matchmaking/PrivateMatchInvite.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Replays/ReplaySelectScreenData.h"
#include "Game/Objects/Tournaments/TournamentEvents.h"
#include "Game/Objects/Tournaments/TournamentService.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Screens/Generic/Menu/MenuScreenData.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

namespace
{
// Where the tile's texts end, in the units its children stand in: its art is a rounded box whose
// own labels keep an eighth of its short side from its sides, clear of its outline and of the
// corners' curve. Four points short of the art's edge the countdown ran onto the outline.
float TextEdge(const CSpriteChangeButton& button)
{
    // The button's size is as drawn, at its scale.
    const float width = button.GetW() / button.GetScale().x;
    const float height = button.GetH() / button.GetScale().y;
    return 0.5f * width - std::min(width, height) / 8.0f;
}

// Our fonts run wider than the button's art was drawn for: a text whose right end would pass the
// button's edge is drawn smaller, never larger than its own scale.
void FitBeforeRightEdge(CTextObject& text, float rightEdge, float scale)
{
    text.SetScale(scale, scale);
    // A centred text has the room on both sides of its point.
    const float room = (rightEdge - text.GetX()) * (text.GetAlignmentX() == SPRITE_ALIGNMENT_CENTRE ? 2.0f : 1.0f);
    if (room > 0.0f)
        text.ScaleToFit(room, 0.0f);
}
} // namespace

void CMainMenuChallengeButton::Setup()
{
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    CSpecialEvents* events = CSpecialEvents::Get();
    if (!profile || !events)
        return;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(BRManager::GetTimeMS(), 0));

    // Rewards of challenges that no longer exist are forgotten.
    const std::vector<std::string> received = profile->ChallengeRewardsReceived;
    for (const std::string& id : received)
    {
        if (!events->FindEventByIdTimeIndependent(id))
            profile->RemoveChallengeRewardReceived(id);
    }

    // An active challenge whose reward is still to be won gets its button.
    const char* type = CVornixSpecialEvents::KESHB_BR_RAZEVICHALLENGE;
    if (!events->IsSpecialEventActive(type, now))
        return;
    const auto* challenge =
        dynamic_cast<const CVornixSpecialEvents::BRRazeviChallenge*>(events->FindActiveSpecialEvent(type, now));
    if (!challenge)
    {
        LOG_ERROR("NO CHALLENGE EVENT FOUND!");
        return;
    }
    if (profile->GetChallengeRewaardReceived(challenge->id))
        return;
    m_pChallenge = std::make_shared<const CVornixSpecialEvents::BRRazeviChallenge>(*challenge);
    // On the left side layer, which leaves with the main buttons: on the root it stayed over the
    // sub-menus and areas that take their place.
    CBasePositionableObject* layer = m_Context.m_Screen.GetSideLayer(1);
    m_pChallengeButton = m_Context.MakeSideButton("RazeviChallenge", "lobby_screen", "button_tab_left",
                                                  layer ? layer : &m_Context.m_Widgets.m_Root);
    m_pChallengeButton->SetScale(0.77f, 0.77f);
    const float halfW = 0.5f * m_pChallengeButton->GetW();
    auto font = [this](const char* name)
    { return m_Context.Systems().m_pFontManager ? m_Context.Systems().m_pFontManager->GetFont(name) : nullptr; };
    // The challenger's small portrait stands at the button's left end.
    auto* portrait = new CSprite(
        CVec2(-halfW - 8.0f, -10.0f),
        m_Context.Systems().m_pTextureManager
            ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "challenge_opponent_portrait")
            : nullptr,
        false);
    portrait->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    portrait->SetParent(m_pChallengeButton);
    auto* caption = new CTextObject(CVec2(25.0f, 12.0f), font("vudadure_30_yellow_grey_stroke"), "Battle\nChallenge");
    caption->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    const float edge = TextEdge(*m_pChallengeButton);
    FitBeforeRightEdge(*caption, edge, 0.9f);
    caption->SetParent(m_pChallengeButton);
    m_pChallengeStopwatch =
        new CSprite(CVec2(-halfW + 52.0f, 20.0f),
                    m_Context.Systems().m_pTextureManager
                        ? m_Context.Systems().m_pTextureManager->GetSpriteInfoPtr("championship", "stopwatch")
                        : nullptr,
                    false);
    m_pChallengeStopwatch->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pChallengeStopwatch->SetScale(0.65f, 0.65f);
    m_pChallengeStopwatch->SetParent(m_pChallengeButton);
    m_pChallengeTimeText = new CTextObject(CVec2(-halfW + 75.0f, 25.0f), font("vudadure_30_black_stroke"), "2d 4h 12s");
    // The caption stands on its line and the clock hangs below it.
    m_pChallengeTimeText->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    FitBeforeRightEdge(*m_pChallengeTimeText, edge, 1.0f);
    m_pChallengeTimeText->SetParent(m_pChallengeButton);
    ScreenAnchors::RazeviChallengeButton = AnchoredPosition(
        AnchoredPosition::Left,
        CVec2(70.0f,
              MATHS::roundf(static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) / 2.0f - 40.0f)));
    m_pChallengeButton->SetXY(MATHS::roundf(ScreenAnchors::RazeviChallengeButton.m_x),
                              MATHS::roundf(ScreenAnchors::RazeviChallengeButton.m_y));
}

void CMainMenuChallengeButton::SetEvent(const CVornixSpecialEvents::BRRazeviChallenge* challenge)
{
    m_pChallenge = challenge ? std::make_shared<const CVornixSpecialEvents::BRRazeviChallenge>(*challenge) : nullptr;
}

void CMainMenuChallengeButton::Update()
{
    if (!m_pChallengeButton)
        Setup();
    if (!m_pChallenge || !m_pChallengeTimeText)
        return;
    const int64_t left = static_cast<int64_t>(m_pChallenge->end) - BRManager::GetTimeMS();
    if (left < 1000)
    {
        m_pChallengeTimeText->m_bVisible = false;
        if (m_pChallengeStopwatch)
            m_pChallengeStopwatch->m_bVisible = false;
        return;
    }
    const std::string text =
        m_Context.Systems().m_pLoc
            ? m_Context.Systems().m_pLoc->GetDurationDisplayFull(static_cast<int>(left / 1000), true, 2)
            : std::string();
    if (m_pChallengeTimeText->GetText() != text && m_pChallengeButton)
    {
        m_pChallengeTimeText->SetText(text);
        FitBeforeRightEdge(*m_pChallengeTimeText, TextEdge(*m_pChallengeButton), 1.0f);
    }
}

void CMainMenuChallengeButton::Remove()
{
    if (!m_pChallenge)
        return;
    m_pChallenge.reset();
    if (m_pChallengeButton)
    {
        m_pChallengeButton->DeleteChildren(); // its caption, stopwatch and timer
        delete m_pChallengeButton;
    }
    m_pChallengeButton = nullptr;
    m_pChallengeStopwatch = nullptr;
    m_pChallengeTimeText = nullptr;
}

void CMainMenuChallengeButton::Forget()
{
    m_pChallenge.reset();
    m_pChallengeButton = nullptr;
    m_pChallengeStopwatch = nullptr;
    m_pChallengeTimeText = nullptr;
}
