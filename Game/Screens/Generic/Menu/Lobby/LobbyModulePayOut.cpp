// The prize cup, and the pay-out step that hands the prize to the winner.
#include <algorithm>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudad_Redshift.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

using namespace LobbyDrawing;

void EnsurePrizeCup(SLobbyModuleData& data)
{
    if (data.pPayDisplay || !data.pRoom || data.pRoom->payout == 0 || !data.pTopPanel)
        return;
    // The cup sits where the map preview pops in, which it replaces while it plays.
    auto* holder = new CBasePositionableObject();
    const CVec2 at = data.pMapPopper ? CVec2(data.pMapPopper->GetX(), data.pMapPopper->GetY())
                                     : FromTopLeft(ScreenWidth() * 0.5f, 70.0f);
    holder->SetXY(at.x, at.y);
    holder->SetParent(data.pTopPanel);
    data.pPayPopper = data.pPointers ? new CPoppingObject(data.pPointers, POPPED_OUT, TRANSITION_TYPE(6),
                                                          TRANSITION_TYPE(1), CLobbyModule_PayIn::kPopSeconds)
                                     : nullptr;
    CBasePositionableObject* parent = holder;
    if (data.pPayPopper)
    {
        data.pPayPopper->SetParent(holder);
        parent = data.pPayPopper;
    }
    data.pPayDisplay = AddLayout(data, parent, kChampionshipFolder, "lobby_medallions_cup.json", CVec2());
}

namespace
{
// Loads the cup's layout afresh and plays it once to its end.
void PlayCup(const SLobbyModuleData& data, const std::string& layout)
{
    if (!data.pPayDisplay)
        return;
    CTextureManager* textures = data.pPointers ? data.pPointers->m_pTextureManager : nullptr;
    if (textures)
        data.pPayDisplay->Load(textures->LoadCompound(kChampionshipFolder, layout, true), true, true);
    if (CAnimationSystem* animation = data.pPayDisplay->GetAnimationSystem())
    {
        animation->SetTime(0.0f, true);
        animation->PlayTill(animation->GetLength() - 0.0001f);
    }
}
} // namespace

// --- Paying out ---

CLobbyModule_PayOut::~CLobbyModule_PayOut() = default;

std::string CLobbyModule_PayOut::GetPrizeMessage(bool localWon, uint32_t payout)
{
    return localWon ? StringHelper::Format("Lost connection to your opponent.\n\nYou win the %i Medallion prize\nfor "
                                           "this Arena game!",
                                           static_cast<int>(payout))
                    : StringHelper::Format("You have disconnected.\n\nYour opponent wins the %i Medallion prize\nfor "
                                           "this Arena game.",
                                           static_cast<int>(payout));
}

long long CLobbyModule_PayOut::GetCountUpStart(long long winnerMedallions, uint32_t payout)
{
    return std::max(0LL, winnerMedallions - static_cast<long long>(payout));
}

bool CLobbyModule_PayOut::OffersQuit() const
{
    const SLobbyData& lobby = *m_sData.pLobbyData;
    return !lobby.postGame && !lobby.localPlayerQuit;
}

CFlashingButton* CLobbyModule_PayOut::GetQuitButton() const
{
    return m_pQuitButton;
}

void CLobbyModule_PayOut::BuildQuitButton()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    if (m_pQuitButton || !m_sData.pLeftPanel || !pointers)
        return;
    const float width = ScreenWidth();
    m_pQuitContainer = new CBasePositionableObject();
    m_pQuitContainer->SetXY(-width, 0.0f);
    m_pQuitContainer->SetParent(m_sData.pLeftPanel);
    SCompoundSprite* layout =
        pointers->m_pTextureManager
            ? pointers->m_pTextureManager->LoadCompound(kLayoutFolder, PopupLayouts::kQuitButton, false)
            : nullptr;
    auto* button = new CFlashingButton(pointers->m_pInput, "Quit", CVec2(), layout, true, "TAP");
    if (m_sData.pLobbyScreen)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
    button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
    // The bottom-left corner, as the other lobby steps place their Quit.
    const float w = button->GetW() * button->GetScale().x;
    const float h = button->GetH() * button->GetScale().y;
    const CVec2 corner = FromTopLeft(w + 5.0f, ScreenHeight() + 2.0f - h);
    button->SetXY(corner.x, corner.y);
    button->SetParent(m_pQuitContainer);
    PopupLayouts::MakeText(Font(m_sData, kTitleFont), "QUIT", CVec2(20.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE,
                           SPRITE_ALIGNMENT_BOTTOM, button);
    m_pQuitButton = button;
}

void CLobbyModule_PayOut::Enter()
{
    if (m_iStatus != STATUS_FINISHED)
        return;
    SLobbyData& lobby = *m_sData.pLobbyData;
    const uint32_t payout = m_sData.pRoom ? m_sData.pRoom->payout : 0;
    EnsurePrizeCup(m_sData);
    if (OffersQuit())
        BuildQuitButton();

    // 1. The ready marks go.
    for (CPlayerCard* card : m_sData.pPlayerCards)
        if (card)
            card->HideReadyState();

    // 2. The cup pours towards the winner's side; the map preview makes way.
    m_sCupLayout =
        lobby.winnerIndex == 0 ? "lobby_medallions_cup_win_left.json" : "lobby_medallions_cup_win_right.json";
    PlayCup(m_sData, m_sCupLayout);
    C_GameSFXManager::PlayFromEnum(SFX_CUP_MEDALLIONS);
    if (m_sData.pMapPopper)
        m_sData.pMapPopper->PopOut();

    // 3. The winner's count runs up to its new value (the award has raised it already).
    const int local = lobby.LocalPlayerIndex();
    LOG_WARNING("Lobby: the %u medallion prize goes to the %s", payout,
                lobby.winnerIndex == local ? "local player" : "opponent");
    if (lobby.winnerIndex == 0 || lobby.winnerIndex == 1)
    {
        const CPlayerProfileV1* profile = m_sData.pPointers ? m_sData.pPointers->m_pPlayerProfile : nullptr;
        const long long winnerMedallions =
            lobby.winnerIndex == local
                ? static_cast<long long>(profile ? profile->Medallions : 0)
                : static_cast<long long>(lobby.players[lobby.opponentIndex].stats.MedallionsCurrent);
        for (CValueDisplay* display : m_sData.pCardMedallionDisplays)
            if (display)
                display->m_bVisible = true;
        if (CValueDisplay* display = m_sData.pCardMedallionDisplays[static_cast<size_t>(lobby.winnerIndex)])
        {
            display->SetValue(GetCountUpStart(winnerMedallions, payout));
            display->SetTargetValue(winnerMedallions, true, 0.8f * kCupSeconds, 0.0f);
        }
    }

    // 4. A lobby that ended by a departure says who won, and reports the game's end.
    if (!lobby.postGame)
    {
        const bool localWon = lobby.winnerIndex == local;
        if (m_sData.pMessageText)
            m_sData.pMessageText->SetText(GetPrizeMessage(localWon, payout));
        REZodedudadData data("endGame");
        data.AddPair("start_game_timestamp", REZodedudad_Redshift::GetTimeStamp());
        data.AddPair("won_game", localWon ? 1 : 0);
        data.AddPair("lives_left", 0);
        data.AddPair("num_disconnects", 1);
        data.AddPair("avg_latency", static_cast<long long>(GetPlayerPing() * 1000.0));
        data.AddPair("end_reason", "LobbyDisconnect");
        data.AddPair("round", 0);
        data.AddPair("match_id", lobby.matchData.matchId);
        data.AddPair("income", 0);
        data.AddPair("game_time", m_sData.pLobbyRules ? m_sData.pLobbyRules->Countdown : 0);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
    }

    // 5. In.
    m_fPhaseTime = 0.0f;
    if (m_sData.pPayPopper)
        m_sData.pPayPopper->PopIn();
    m_iStatus = STATUS_ENTERING;
}

void CLobbyModule_PayOut::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    m_iStatus = STATUS_LEAVING;
    m_Slide = m_pQuitContainer ? CLobbySlide(0.0f, 1.0f, kQuitSlideSeconds) : CLobbySlide();
}

void CLobbyModule_PayOut::Process(const SGameTime& time)
{
    const float dt = time.fDeltaTime;
    const float width = ScreenWidth();
    m_fPhaseTime += dt;
    switch (m_iStatus)
    {
    case STATUS_ENTERING:
        // The cup's holder pops in.
        if (m_fPhaseTime >= kPopSeconds)
        {
            m_fPhaseTime = 0.0f;
            m_iStatus = STATUS_INTERACTIVE;
        }
        break;
    case STATUS_INTERACTIVE:
        // The cup plays; then after a match, or when the local player quit, the step moves on.
        if (m_fPhaseTime < kCupSeconds)
            break;
        if (!OffersQuit())
        {
            Exit();
            break;
        }
        // Otherwise the Quit button slides in and waits.
        if (!m_Slide.IsActive() && m_pQuitContainer && m_pQuitContainer->GetX() != 0.0f)
            m_Slide = CLobbySlide(1.0f, 0.0f, kQuitSlideSeconds);
        if (m_Slide.IsActive())
        {
            const bool ended = m_Slide.Advance(dt);
            m_pQuitContainer->SetXY(-width * m_Slide.GetValue(), 0.0f);
            if (ended)
                m_Slide.Stop();
        }
        break;
    case STATUS_LEAVING:
        if (m_Slide.IsActive() && m_pQuitContainer)
        {
            const bool ended = m_Slide.Advance(dt);
            m_pQuitContainer->SetXY(-width * m_Slide.GetValue(), 0.0f);
            if (!ended)
                break;
            m_Slide.Stop();
        }
        m_iStatus = STATUS_FINISHED;
        break;
    default:
        break;
    }
}

void CLobbyModule_PayOut::Input(const SGameTime& time)
{
    if (m_sData.pLobbyScreen)
        m_sData.pLobbyScreen->InputAll(time);
}

void CLobbyModule_PayOut::HandleButton(CBaseButton* button)
{
    if (button && button->GetName() == "Quit")
        Exit();
}

bool CLobbyModule_PayOut::HandleBackButton()
{
    if (m_sData.pLobbyData->postGame)
        return false;
    Exit();
    return true;
}
