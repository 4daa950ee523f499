#include "Game/Screens/Generic/Game/MatchClock.h"

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/Matchmaking/RelayMatchEvents.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Match/MatchRounds.h"
#include "Game/Screens/Generic/Game/MatchSideSet.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Menu/BlankScreen.h"

namespace
{
// The tips a practice and a defence match open with.
constexpr uint32_t kPracticeTip = 0x20000000;
constexpr uint32_t kDefenseTip = 0x10000000;
// The music's level while the match is paused.
constexpr float kPausedMusicLevel = 0.25f;
} // namespace

CMatchClock::CMatchClock(CMatchContext& match) : m_Match(match)
{
    // The server may move the duration reports and the wait-timer threshold.
    nlohmann::json settings;
    const BRSKUSettings* sku = BRSKUSettings::GetInstance();
    if (sku != nullptr && sku->HasCompleted())
        settings = sku->GetData("settings", false);
    m_Settings = ReadMatchSettings(settings);
}

CMatchClock::SMatchSettings CMatchClock::ReadMatchSettings(const nlohmann::json& settings)
{
    SMatchSettings read;
    if (settings.is_object())
    {
        const auto network = settings.find("network");
        if (network != settings.end() && network->is_object())
        {
            const auto thresholds = network->find("duration_update_thresholds");
            if (thresholds != network->end() && thresholds->is_array())
            {
                for (const nlohmann::json& value : *thresholds)
                {
                    if (value.is_number())
                        read.durationThresholds.push_back(value.get<float>());
                }
            }
        }
        const auto matchmaking = settings.find("matchmaking");
        if (matchmaking != settings.end() && matchmaking->is_object())
        {
            const auto wait = matchmaking->find("wait_timer_reset_threshold");
            if (wait != matchmaking->end() && wait->is_number())
                read.waitTimerResetThreshold = wait->get<float>();
        }
    }
    if (read.durationThresholds.empty())
        read.durationThresholds = {60.0f, 480.0f};
    return read;
}

void CMatchClock::MarkOpened()
{
    m_StartLocalTimeMs = BRManager::GetLocalTimeMS();
}

void CMatchClock::Start()
{
    m_bStarted = true;
    const CGameRules* rules = m_Match.GetGameRules();
    const CGameSystemPointers* first = m_Match.GetSidePointers(0);
    const CRoundManager* rounds = first != nullptr ? first->m_pRoundManager : nullptr;
    CMatchRounds::SRoundTimer timer;
    timer.delay = rules != nullptr ? static_cast<float>(rules->GetInfo().InitialRoundDelay) : 0.0f;
    timer.round = (rounds != nullptr ? rounds->GetCurrentRound() : 0) + 1;
    m_Match.parts.rounds->AddFirstTimer(timer);

    // Practice and defence matches open with their tip, once for a player; the match's start
    // times and the advertising scheduler.
    CGameSystemPointers* own = m_Match.pointers;
    if (!m_Match.IsSpectating() && rules != nullptr)
    {
        const std::string& tips = rules->GetInfo().TipsScreen;
        const uint32_t tip = tips == "Practice" ? kPracticeTip : (tips == "Defense" ? kDefenseTip : 0u);
        const CPlayerProfileV1* profile = own != nullptr ? own->m_pPlayerProfile : nullptr;
        if (tip != 0 && (profile == nullptr || (static_cast<uint32_t>(profile->TipsSeen) & tip) == 0))
            m_Match.parts.popups->GetQueue().Push(std::make_unique<CTipPopupEvent>(tip, std::vector<float>(), nullptr));
        if (BRManager::IsServerTimeAvailable())
        {
            m_StartServerTimeMs = BRManager::GetTimeMS();
            m_StartLocalTimeMs = BRManager::GetLocalTimeMS();
        }
        if (C_AdHandler* ads = own != nullptr ? own->m_pAdHandler : nullptr)
            ads->GameStarted();
    }
    LOG_WARNING("GameScreen: match started, first round in %g s", static_cast<double>(timer.delay));
}

void CMatchClock::Pause()
{
    if (IsPaused())
        return;
    // The music goes quiet while the match waits.
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->m_fBaseLevel = kPausedMusicLevel;
    m_Paused.fill(true);
    m_Match.parts.sides->SetPaused(true);
}

void CMatchClock::Resume()
{
    // The overlay that blocked the HUD while paused goes.
    CBaseScreen* hud = m_Match.GetScreenRoot()->GetScreenRecursive("GameHudScreen");
    if (auto* blank = hud != nullptr ? dynamic_cast<CBlankScreen*>(hud->GetScreenRecursive("BlankScreen")) : nullptr)
        hud->Unload(blank);
    m_Paused.fill(false);
    m_Match.parts.sides->SetPaused(false);
    if (C_GameMusicManager* music = C_GameMusicManager::Instance())
        music->m_fBaseLevel = 1.0f;
}

void CMatchClock::MarkFrame(const SGameTime& time)
{
    if (m_FirstStepTime == 0.0)
        m_FirstStepTime = time.dTotalTime;
    m_ElapsedSinceFirstStep = static_cast<float>(time.dTotalTime - m_FirstStepTime);
}

void CMatchClock::ProcessResumeCountdown(float delta)
{
    if (m_ResumeCountdown <= 0.0f)
        return;
    m_ResumeCountdown -= delta;
    if (m_ResumeCountdown <= 0.0f)
    {
        m_ResumeCountdown = -1.0f;
        m_Match.parts.clock->Resume();
    }
}

void CMatchClock::ProcessDurationReports(float delta)
{
    if (m_Match.localSide != 0 || m_NextThreshold >= m_Settings.durationThresholds.size())
        return;
    m_DurationTimer += delta;
    if (m_DurationTimer >= m_Settings.durationThresholds[m_NextThreshold])
    {
        ReportDuration();
        ++m_NextThreshold;
    }
}

void CMatchClock::ReportDuration() const
{
    CEventManager* events = m_Match.GetScreenEvents();
    if (events == nullptr)
        return;
    const double ms = std::max(0.0, static_cast<double>(static_cast<float>(m_Match.GetLocalGameTime()) * 1000.0f));
    events->SendEvent(std::make_unique<MatchmakingEvents::CSetMatchDurationEvent>(static_cast<uint64_t>(ms)));
}
