// What the staging page does when the player acts and when the tournaments core answers.
#include <string>

#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/TrackList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Objects/Tournaments/TournamentOpenRequests.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreenRequests.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_StagingArea.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentTexts.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/TournamentSettings.h"

namespace
{
eREACH_Availability ReachabilityOf(CApp* app)
{
    return app != nullptr ? app->GetGoogleReachable() : static_cast<eREACH_Availability>(0);
}
} // namespace

void CTournamentScreen_StagingArea::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    // 1. Clicks only.
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    // 2. The press goes no further.
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    // 3. A flashing button acts once its flash is over.
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pDeferredButton = button;
        return;
    }
    HandleButton(button);
}

void CTournamentScreen_StagingArea::HandleButton(CBaseButton* button)
{
    if (!HasRecord())
        return;
    const std::string& name = button->GetName();
    CEventManager* events = m_pEventManager;
    if (name == "make_public")
    {
        const std::string delay =
            m_pLoc != nullptr
                ? m_pLoc->GetDurationDisplay(static_cast<int>(Tournament::Settings::uiTimeToStartPublic / 1000), false)
                : std::string();
        // The text is the language file's; its one "%s" takes the delay, nothing else is a format.
        std::string message = Tournament::ScreenText(m_pLoc, 252);
        if (const size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, delay);
        SConfirmationScreenData data(this, nullptr, Tournament::ScreenText(m_pLoc, 251), message);
        data.buttonNameSuffix = "_MakePublic";
        if (CQuibsBaseScreen* confirm =
                GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers))
            (GetParent() != nullptr ? GetParent() : this)->LoadWithData(confirm, data, -10.0f, 0);
    }
    else if (name == "ConfirmYes_MakePublic")
    {
        Tournament::STournamentState state = m_pTournament->state;
        state.isPublic = true;
        Tournament::ScreenRequests().modify(events, ReachabilityOf(m_pApp), *m_pTournament, state);
        m_pContainer->SetForwardButton("Assets/JSON/UILayout/Lobby Screen/", "leave_button.json", "QUIT");
        m_pContainer->ShowForwardButton(false, false);
        if (m_pMakePublicButton != nullptr)
            m_pMakePublicButton->SetInvisibleAndDisabled();
    }
    else if (name == "set_ready")
    {
        if (!IsListed())
            return;
        const auto flag = m_pTournament->readyStates.find(CTournamentScreen::LocalUserId());
        const bool ready = !(flag != m_pTournament->readyStates.end() && flag->second);
        Tournament::ScreenRequests().setReady(events, ReachabilityOf(m_pApp), *m_pTournament, ready);
        if (m_pReadyButton != nullptr)
            m_pReadyButton->SetInvisibleAndDisabled();
    }
    else if (name == "CopyCodeToClipboard")
        CCore::CopyToClipboard(m_pTournament->id);
}

void CTournamentScreen_StagingArea::HandleNext()
{
    if (!HasRecord())
        return;
    const Tournament::STournamentData& record = *m_pTournament;
    const bool creator = IsCreator();
    const bool listed = IsListed();
    const bool alone = IsAlone();
    // 1. The creator starts a private tournament once someone else is in.
    if (creator && !alone && record.state.startAt == 0 && !record.state.isPublic)
    {
        Tournament::ScreenRequests().start(m_pEventManager, ReachabilityOf(m_pApp), record, record.state.isPublic);
        m_pContainer->HideForwardButton(false, false);
        return;
    }
    // 2. A creator not in the roster joins when they play, else quits.
    if (creator && !listed)
    {
        if (!alone && record.rules.creatorIsPlayer)
            TryJoin();
        else
            m_pContainer->ShowLeaveConfirmation(false);
        return;
    }
    // 3. A creator alone quits.
    if (creator && alone)
    {
        m_pContainer->ShowLeaveConfirmation(false);
        return;
    }
    // 4. Anyone listed leaves: an open's stage after asking, a regular tournament at once.
    if (listed)
    {
        if (IsStage())
            m_pContainer->ShowLeaveConfirmation(false);
        else
            m_pContainer->LeaveTournament();
        return;
    }
    // 5. Everyone else joins.
    TryJoin();
}

void CTournamentScreen_StagingArea::TryJoin()
{
    const Tournament::STournamentData& record = *m_pTournament;
    // 1. Versions: a tournament of another game build cannot be played.
    const Tournament::SVersionComparison versions = Tournament::CompareVersions(m_pContainer->GetPublicData());
    if (versions.tournamentVersionLengthDiffers || versions.matchmakingVersionLengthDiffers)
    {
        OpenAlert(221, 222);
        return;
    }
    if (versions.tournamentVersionOrder < 0 || versions.matchmakingVersionOrder < 0)
    {
        OpenAlert(225, 226);
        return;
    }
    if (versions.tournamentVersionOrder > 0 || versions.matchmakingVersionOrder > 0)
    {
        OpenAlert(223, 224);
        return;
    }
    // 2. Towers: the player must own one the tournament allows on its maps.
    bool allMapsHaveWater = true;
    const CTrackList* tracks = m_pGamePointers != nullptr ? m_pGamePointers->m_pTrackList : nullptr;
    for (const std::string& map : record.rules.maps)
    {
        if (tracks == nullptr || !tracks->HasTrack(map))
        {
            BR_ASSERT(false, "Missing maps for tournament lookup");
            continue;
        }
        if (!tracks->GetTrack(map).water_state)
        {
            allMapsHaveWater = false;
            break;
        }
    }
    std::vector<unsigned long long> owned;
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
        owned.assign(m_pGamePointers->m_pPlayerProfile->UnlockedTowers.begin(),
                     m_pGamePointers->m_pPlayerProfile->UnlockedTowers.end());
    if (GetValidTowersForFilter(owned, record.rules.restrictedTowerMask, 0, allMapsHaveWater).towers.empty())
    {
        OpenAlert(263, 264);
        return;
    }
    // 3. The join.
    Tournament::ScreenRequests().join(m_pEventManager, ReachabilityOf(m_pApp), record);
}

void CTournamentScreen_StagingArea::OpenAlert(uint32_t title, uint32_t message)
{
    CQuibsBaseScreen* alert =
        GetScreenForParadigm("AlertScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (alert == nullptr)
        return;
    SAlertScreenData data(nullptr, Tournament::ScreenText(m_pLoc, title), Tournament::ScreenText(m_pLoc, message));
    (GetParent() != nullptr ? GetParent() : this)->LoadWithData(alert, data, -10.0f, 0);
}

// ---------------------------------------------------------------------------------------------
// Result events: the container took the record first.

void CTournamentScreen_StagingArea::HandleEvent(Tournament::JoinTournamentResultEvent* /*event*/)
{
    UpdateVisualisation();
}

void CTournamentScreen_StagingArea::HandleEvent(Tournament::LeaveTournamentResultEvent* event)
{
    if (!HasRecord() || !event->success || event->tournament.id != m_pContainer->GetPublicData().id)
        return;
    UpdateVisualisation();
    // The creator who left has nothing more to do here.
    const std::string me = CTournamentScreen::LocalUserId();
    if (!m_pTournament->creator.empty() && m_pTournament->creator == me)
        m_pContainer->HandleLeaveScreen();
}

void CTournamentScreen_StagingArea::HandleEvent(Tournament::UpdateTournamentResultEvent* event)
{
    if (!HasRecord() || !event->success || event->tournament.id != m_pContainer->GetPublicData().id)
        return;
    UpdateVisualisation();
}

void CTournamentScreen_StagingArea::HandleEvent(Tournament::StartTournamentResultEvent* /*event*/)
{
    UpdateVisualisation();
}

void CTournamentScreen_StagingArea::HandleEvent(Tournament::ModifyTournamentResultEvent* /*event*/)
{
    UpdateVisualisation();
}

void CTournamentScreen_StagingArea::HandleEvent(CPlayerStatsReceivedEvent* /*event*/)
{
    UpdateVisualisation();
}
