#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"

#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/SearchFilter.h"
#include "Game/Objects/Replays/WatchMatchEvent.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kReplayButtonPrefix = "Replay_";
}

CPlayerStatsScreen::CPlayerStatsScreen(CGameSystemPointers* pointers) : CAlertScreen(pointers, "PlayerStatsScreen") {}

CPlayerStatsScreen::~CPlayerStatsScreen()
{
    // A search still out must not answer into a popup that has gone.
    if (m_pReplays)
        m_pReplays->CancelRequests();
}

std::string CPlayerStatsScreen::DescribeStats(const SPlayerStats& stats, bool showWinsLosses)
{
    std::string text;
    if (showWinsLosses)
        text = StringHelper::Format("Wins: %llu\nLosses: %llu\n", stats.Wins, stats.Losses);
    return text + StringHelper::Format("Best streak: %llu\nBattle score: %llu", stats.BestWinStreak, stats.Battlescore);
}

std::string CPlayerStatsScreen::DescribeStats(const SPlayerStats& stats, bool showWinsLosses,
                                              const std::string& guildName)
{
    const std::string text = DescribeStats(stats, showWinsLosses);
    return guildName.empty() ? text : text + "\nClan: " + guildName;
}

void CPlayerStatsScreen::Init(IScreenData* data)
{
    // The record is ours from here on, whatever it is.
    std::unique_ptr<IScreenData> record(data);
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (const auto* stats = dynamic_cast<const SPlayerStatsScreenData*>(record.get()))
    {
        m_Stats = stats->sStats;
        m_bOwnProfile = stats->bOwnProfile;
        m_bShowWinsLosses = stats->bShowWinsLosses;
    }
    else
    {
        m_bOwnProfile = true;
        if (profile)
            m_Stats = profile->GetPlayerStats(false);
    }
    record.reset();

    SAlertScreenData alert(nullptr, m_Stats.Name.empty() ? "PLAYER" : m_Stats.Name,
                           DescribeStats(m_Stats, m_bShowWinsLosses));
    CAlertScreen::Init(&alert);

    // Replays are offered only while the front end is on, and only for a player the index knows.
    if (Replays::Settings::bFrontendEnabled && !m_Stats.BRID.empty())
        m_pReplays = std::make_unique<Replays::CReplayManager>(m_pGamePointers ? m_pGamePointers->m_pFileIO : nullptr);

    // A player in no clan finishes at the first poll without asking anything.
    m_pGuildFetch = std::make_unique<NGuild::CFetchGuildInfoWrapper>(m_pGamePointers, m_Stats.GuildID);
    m_pGuildFetch->Start();
}

void CPlayerStatsScreen::UpdateGuildFetch()
{
    if (!m_pGuildFetch || !m_pGuildFetch->Update())
        return;
    const std::unique_ptr<NGuild::CFetchGuildInfoWrapper> fetch = std::move(m_pGuildFetch);
    if (fetch->m_eError != NGuild::EError::ERR_GUILD_NO_ERROR || fetch->m_Guild.sGuildName.empty())
        return;
    if (CTextObject* message = GetMessageText())
        message->SetText(DescribeStats(m_Stats, m_bShowWinsLosses, fetch->m_Guild.sGuildName));
}

void CPlayerStatsScreen::SearchReplays()
{
    m_bSearchSent = true;
    Replays::CSearchFilter filter;
    filter.players = {m_Stats.BRID};
    filter.state = "finished";
    filter.sortField = "createdAt";
    filter.sortDescending = true;
    m_pReplays->SearchReplays(
        filter,
        [this](std::vector<Replays::tSharedReplay> replays)
        {
            for (const Replays::tSharedReplay& replay : replays)
            {
                if (m_ReplayMatchIDs.size() >= kMaxReplayButtons)
                    break;
                if (replay && Replays::CReplayManager::IsValidMatchID(replay->matchID))
                    AddReplayButton(replay->matchID);
            }
        },
        static_cast<unsigned int>(kMaxReplayButtons), 0, "PlayerStatsScreen");
}

void CPlayerStatsScreen::AddReplayButton(const std::string& matchID)
{
    const size_t index = m_ReplayMatchIDs.size();
    m_ReplayMatchIDs.push_back(matchID);
    CTextureManager* textures = m_pTextureManager;
    SCompoundSprite* look =
        textures ? textures->LoadCompound(PopupLayouts::kLobbyFolder, PopupLayouts::kReadyButton, false) : nullptr;
    auto* button = new CFlashingButton(m_pInput, kReplayButtonPrefix + matchID, CVec2(), look, true, "TAP");
    button->SetParent(GetRoot());
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetScale(CVec2(0.6f, 0.6f));
    // A row under the background's lower edge, centred, one slot per replay.
    const CCompoundSprite* background = GetBackground();
    const float bottom = background ? background->GetY() + background->GetH() * 0.5f * background->GetScale().y : 0.0f;
    // The width as drawn already holds the button's scale.
    const float step = button->GetW() + 10.0f;
    const float x = (static_cast<float>(index) - 0.5f * static_cast<float>(kMaxReplayButtons - 1)) * step;
    button->SetXY(x, bottom + 60.0f);
    PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), StringHelper::Format("REPLAY %d", int(index + 1)),
                           CVec2(-25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM, button);
    m_ReplayButtons.push_back(button);
}

void CPlayerStatsScreen::Process(const SGameTime& time)
{
    if (m_pReplays && !m_bSearchSent)
        SearchReplays();
    UpdateGuildFetch();
    CAlertScreen::Process(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingReplay))
    {
        const std::string matchID = button->GetName().substr(std::string(kReplayButtonPrefix).size());
        if (m_pEventManager)
            m_pEventManager->QueueEvent(std::make_unique<CWatchMatchEvent>(matchID, "PlayerStatsScreen"));
        HandleBackButton();
    }
}

void CPlayerStatsScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button && button->GetName().rfind(kReplayButtonPrefix, 0) == 0)
    {
        if (!m_pPendingReplay)
            m_pPendingReplay = button;
        return;
    }
    CAlertScreen::ButtonPressed(button, cb);
}

namespace
{
const CScreenRegistration kPlayerStatsScreenRegistration("PlayerStatsScreen", MakeScreen<CPlayerStatsScreen>);
} // namespace
