// The road of a score to the online leaderboards: the list form, the reply and the retries.
#include <algorithm>
#include <memory>
#include <utility>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/Event_ReachabilityChanged_iOSOnly.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardInfo.h"
#include "Game/Objects/Leaderboards/LeaderboardUpdate.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/LeaderboardSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
namespace
{
constexpr char kSubmissionWeekPlaceholder[] = "{{EPOCH_WEEK}}";
constexpr double kSubmissionMaxRetryDelaySeconds = 60.0;

int32_t s_iNextSubmissionIndex = 0;

double SubmissionNow()
{
    return GetClock().GetMonotonicSeconds();
}

bool SubmissionIsClanKeyBoard(EType::Enum type)
{
    return type == EType::GUILD_OVERALL || type == EType::GUILD_STANDARD || type == EType::GUILD_CARD ||
           type == EType::GUILD_CLUB;
}

BRModules* SubmissionSignedInModules()
{
    BRManager* manager = BRManager::GetManager();
    BRSession* session = manager ? manager->GetSessionModule() : nullptr;
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    const bool open = session && session->GetState() == BRSessionStateOpen && modules && modules->Leaderboard();
    return open ? modules : nullptr;
}

bool SubmissionIsReachable(CGameSystemPointers* pointers)
{
    return pointers && pointers->m_pApp && pointers->m_pApp->GetGoogleReachable() != REACH_NOT_REACHABLE;
}

void SubmissionAnnounce(CGameSystemPointers* pointers, std::unique_ptr<CLeaderboardScoreSubmittedEvent> event)
{
    CEventManager::SendEvent(pointers != nullptr ? pointers->m_pEventManager : nullptr, std::move(event));
}

// The week placeholder of the id becomes the week the weekly record names, when that record is
// of the template's own form; otherwise it is left for the service to fill.
std::string SubmissionResolveWeek(const std::string& boardID, const CCurrentLeaderboardIDEvent& record)
{
    const size_t at = boardID.find(kSubmissionWeekPlaceholder);
    if (at == std::string::npos || !record.m_bSuccess || record.m_bExpired)
        return boardID;
    const std::string& current = record.GetBoardID();
    const std::string stem = SSettings::sTemplateID.substr(0, SSettings::sTemplateID.find(kSubmissionWeekPlaceholder));
    if (stem.empty() || current.size() <= stem.size() || current.compare(0, stem.size(), stem) != 0)
        return boardID;
    const std::string week = current.substr(stem.size());
    if (!std::all_of(week.begin(), week.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return boardID;
    std::string resolved = boardID;
    resolved.replace(at, std::string(kSubmissionWeekPlaceholder).size(), week);
    return resolved;
}

// Keeps a submission for later, after its back-off; the oldest goes when too many wait.
void SubmissionKeepFailed(SScoreSubmission submission)
{
    std::map<int32_t, SScoreSubmission>& failed = FailedSubmissions();
    while (failed.size() >= kMaxFailedSubmissions && failed.count(submission.index) == 0)
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/ScoreSubmission: too many submissions wait; the oldest, of "
                  "%u, is dropped",
                  static_cast<unsigned>(failed.begin()->second.score));
        failed.erase(failed.begin());
    }
    submission.retryAtSeconds = SubmissionNow() + GetRetryDelaySeconds(submission.numFailures);
    AddFailedSubmission(submission);
}

// A service error, or a request that never answered: counted, and given up at the limit.
void SubmissionCountFailure(SScoreSubmission submission)
{
    ++submission.numFailures;
    if (submission.numFailures >= kMaxSubmissionFailures)
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/ScoreSubmission: a submission of %u failed %d times and is "
                  "dropped",
                  static_cast<unsigned>(submission.score), static_cast<int>(submission.numFailures));
        return;
    }
    SubmissionKeepFailed(std::move(submission));
}

std::string SubmissionErrorText(const BRError& error)
{
    return "Code: " + std::to_string(static_cast<int>(error.m_type)) + "\nType: " + error.m_sTypeText +
           "\nReason: " + error.m_sReason + "\nFix: " + error.m_sFix;
}

// The keys and extra ids of the boards the failed request carried, each followed by ";" (the
// boards' own ids are empty for a match's result, which would tell nothing).
void SubmissionSendFailureAnalytics(CGameSystemPointers* pointers, const SScoreSubmission& submission,
                                    const std::string& text)
{
    REZodedudad* analytics = REZodedudad::Instance();
    if (!analytics)
        return;
    std::string boards;
    std::string codes;
    for (const SSubmittedBoard& board : GetSubmittedBoards(pointers, submission))
    {
        boards += board.key + ";";
        codes += board.extraID + ";";
    }
    REZodedudadData data("leaderboardSubmissionFailed");
    data.AddPair("leaderboards", boards);
    data.AddPair("specificCodes", codes);
    data.AddPair("score", static_cast<unsigned int>(submission.score));
    data.AddPair("error", text);
    analytics->SendDataEvent(data, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
}

// Requests that left more than the deadline ago are given up: their reply, should it still come,
// is ignored, and they wait for a retry like any failure.
void SubmissionAbandonOverdueRequests()
{
    std::map<int32_t, SScoreSubmission>& inProgress = InProgressSubmissions();
    const double now = SubmissionNow();
    for (auto it = inProgress.begin(); it != inProgress.end();)
    {
        if (now - it->second.sentAtSeconds < kSubmissionRequestDeadlineSeconds)
        {
            ++it;
            continue;
        }
        LOG_ERROR("Game/Objects/Profile/Leaderboards/ScoreSubmission: submission %d had no answer in %.0f s",
                  static_cast<int>(it->first), kSubmissionRequestDeadlineSeconds);
        SScoreSubmission overdue = std::move(it->second);
        it = inProgress.erase(it);
        SubmissionCountFailure(std::move(overdue));
    }
}
} // namespace

uint32_t GetBoardScore(EType::Enum type, uint32_t score)
{
    if (!SubmissionIsClanKeyBoard(type))
        return score;
    // Keys are earned by medallions: none for none, at least one for any.
    if (score == 0)
        return 0;
    const uint64_t perKey = NGuild::SSettings::uiMedallionsPerKey > 0 ? NGuild::SSettings::uiMedallionsPerKey : 100;
    return score < perKey ? 1 : static_cast<uint32_t>(score / perKey);
}

double GetRetryDelaySeconds(int32_t numFailures)
{
    if (numFailures <= 0)
        return 0.0;
    double delay = 1.0;
    for (int32_t i = 1; i < numFailures && delay < kSubmissionMaxRetryDelaySeconds; ++i)
        delay *= 2.0;
    return std::min(delay, kSubmissionMaxRetryDelaySeconds);
}

void AddFailedSubmission(const SScoreSubmission& submission)
{
    FailedSubmissions()[submission.index] = submission;
}

void ResetSubmissions()
{
    FailedSubmissions().clear();
    InProgressSubmissions().clear();
    s_iNextSubmissionIndex = 0;
}

std::vector<SSubmittedBoard> GetSubmittedBoards(CGameSystemPointers* pointers, const SScoreSubmission& submission)
{
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const std::string country = profile ? profile->LeaderboardCountryCode : std::string();
    const std::string clan = profile ? profile->GetActiveGuildID() : std::string();
    std::vector<SSubmittedBoard> sent;
    for (const SLeaderboardInfo& board : submission.boards)
    {
        std::string extraID;
        switch (board.type)
        {
        case EType::REGION:
            extraID = country;
            break;
        case EType::GUILD_WARCHEST_IAP_SPEND:
        case EType::GUILD_OVERALL:
        case EType::GUILD_STANDARD:
        case EType::GUILD_CARD:
        case EType::GUILD_CLUB:
            extraID = clan;
            break;
        case EType::OPEN_STAGE:
            extraID = board.extraID;
            break;
        case EType::WORLD:
        case EType::LADDER_RATING:
            break;
        default:
            continue; // friends and unknown kinds are never sent
        }
        const bool needsExtra = board.type != EType::WORLD && board.type != EType::LADDER_RATING;
        if (needsExtra && extraID.empty())
            continue;
        const uint32_t score = GetBoardScore(board.type, submission.score);
        if (SubmissionIsClanKeyBoard(board.type) && score == 0)
            continue;
        sent.push_back({GetLookupID(submission.boardID, board.type, extraID, false), extraID, score});
    }
    return sent;
}

BRMessageLeaderboardSetMulti BuildSubmissionRequest(CGameSystemPointers* pointers, const SScoreSubmission& submission)
{
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    const std::string name = profile ? profile->GetName() : std::string();
    BRMessageLeaderboardSetMulti message;
    for (const SSubmittedBoard& board : GetSubmittedBoards(pointers, submission))
        message.scores.push_back({board.key, FlagToString(submission.modifier), static_cast<uint64_t>(board.score),
                                  name, 2 * SSettings::uiCompetitionDuration, std::string()});
    return message;
}

void SubmitScore(CGameSystemPointers* pointers, const std::vector<SLeaderboardInfo>& boards, uint32_t score,
                 EModifier modifier, const std::string& boardID, int32_t index)
{
    // 1. The submission: a new one, or a failed one taken back.
    const CCurrentLeaderboardIDEvent record = GetLeaderboardInfo(pointers);
    SScoreSubmission submission;
    if (index == -1)
    {
        submission.index = s_iNextSubmissionIndex++;
        submission.boards = boards;
        submission.score = score;
        submission.modifier = modifier;
        submission.boardID = SubmissionResolveWeek(boardID.empty() ? SSettings::sTemplateID : boardID, record);
    }
    else
    {
        const auto found = FailedSubmissions().find(index);
        if (found == FailedSubmissions().end())
        {
            LOG_ERROR("Game/Objects/Profile/Leaderboards/ScoreSubmission: no failed submission %d to send again",
                      static_cast<int>(index));
            return;
        }
        submission = std::move(found->second);
        FailedSubmissions().erase(found);
        // One made before its week was known takes the week it is first sent in.
        submission.boardID = SubmissionResolveWeek(submission.boardID, record);
    }

    // 2. to 4. The weekly record must be valid and the week's board open.
    if (!record.m_bSuccess)
    {
        SubmissionKeepFailed(submission);
        SubmissionAnnounce(
            pointers, std::make_unique<CLeaderboardScoreSubmittedEvent>(false, record.m_iError, record.m_sMessage));
        return;
    }
    if (record.m_bDelayed)
    {
        SubmissionKeepFailed(submission);
        SubmissionAnnounce(pointers, std::make_unique<CLeaderboardScoreSubmittedEvent>(
                                         false, EError::LEADERBOARD_UNAVAILABLE, "LEADERBOARD_DELAYED"));
        return;
    }

    // 5. Send it.
    BRModules* modules = SubmissionSignedInModules();
    const bool reachable = SubmissionIsReachable(pointers);
    if (reachable && modules && !record.m_bOutageActive && SSettings::bSettingsInitialised)
    {
        BRMessageLeaderboardSetMulti message = BuildSubmissionRequest(pointers, submission);
        ++submission.attempt;
        submission.sentAtSeconds = SubmissionNow();
        InProgressSubmissions()[submission.index] = submission;
        modules->Leaderboard()->SetMulti(
            message, [pointers, submission](const BRError* error, BRResponseLeaderboardSetMulti response)
            { ScoreSubmittedCallback(pointers, submission, error, response); });
        return;
    }

    // 6. It fails at once; a later reason overrides an earlier one.
    int code = EError::NO_CONNECTION;
    const char* text = "OFFLINE";
    if (!modules)
    {
        code = EError::NOT_SIGNED_IN;
        text = "NO_ZELK";
    }
    if (record.m_bOutageActive)
    {
        code = EError::LEADERBOARD_UNAVAILABLE;
        text = "LEADERBOARD_OUTAGE";
    }
    if (!SSettings::bSettingsInitialised)
    {
        code = EError::INVALID_STATE;
        text = "LEADERBOARD_SETTINGS_NOT_INITIALISED";
    }
    // Without an account there is nobody to credit: the score is dropped.
    if (modules)
        SubmissionKeepFailed(submission);
    SubmissionAnnounce(pointers, std::make_unique<CLeaderboardScoreSubmittedEvent>(false, code, text));
}

void ScoreSubmittedCallback(CGameSystemPointers* pointers, const SScoreSubmission& submission, const BRError* error,
                            const BRResponseLeaderboardSetMulti& response)
{
    // 1. Only the send that is still waited for counts.
    std::map<int32_t, SScoreSubmission>& inProgress = InProgressSubmissions();
    const auto found = inProgress.find(submission.index);
    if (found == inProgress.end() || found->second.attempt != submission.attempt)
    {
        LOG_ERROR("Game/Objects/Profile/Leaderboards/ScoreSubmission: a late answer to submission %d is ignored",
                  static_cast<int>(submission.index));
        return;
    }
    inProgress.erase(found);

    // 2. An error reply: announced, counted and kept for a retry after its back-off.
    if (error)
    {
        const std::string text = SubmissionErrorText(*error);
        SubmissionAnnounce(
            pointers, std::make_unique<CLeaderboardScoreSubmittedEvent>(false, EError::SERVICE_ERROR, text, response));
        SubmissionSendFailureAnalytics(pointers, submission, text);
        SubmissionCountFailure(submission);
        return;
    }

    // 3. Success: the world board's week and the player's weekly total follow the reply.
    CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    // The world board's key: the template's, or the week it was fixed to when made.
    std::string worldKey = GetLookupID(SSettings::sTemplateID, EType::WORLD, "", false);
    if (response.results.count(worldKey) == 0)
        worldKey = GetLookupID(submission.boardID, EType::WORLD, "", false);
    const auto result = response.results.find(worldKey);
    const auto resolved = response.leaderboardIDs.find(worldKey);
    if (profile && result != response.results.end() && resolved != response.leaderboardIDs.end())
    {
        if (resolved->second != GetLeaderboardInfo(pointers).GetBoardID())
            UpdateCurrentID(pointers);
        profile->SetMedallionWinsWeekly(result->second.score, "");
    }
    SubmissionAnnounce(pointers, std::make_unique<CLeaderboardScoreSubmittedEvent>(true, EError::NONE,
                                                                                   "ERROR NOT AVAILABLE", response));
    if (profile && pointers->m_pFileIO)
        profile->Save(pointers->m_pFileIO, nullptr);
}

bool RetryScoreSubmission(CGameSystemPointers* pointers, SScoreSubmission& out)
{
    SubmissionAbandonOverdueRequests();
    // One at a time, the oldest first, once its back-off is over.
    if (FailedSubmissions().empty() || !InProgressSubmissions().empty())
        return false;
    const SScoreSubmission& oldest = FailedSubmissions().begin()->second;
    if (oldest.retryAtSeconds > SubmissionNow())
        return false;
    out = oldest;
    SubmitScore(pointers, out.boards, out.score, out.modifier, out.boardID, out.index);
    return true;
}
} // namespace NLeaderboard
