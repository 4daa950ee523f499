// What a played match pays beyond its medallions and battle score: power experience, the ladder,
// room and clan boards, keys and tokens of a first win, cards won by wins, achievements, newly
// reachable tower ranks, the bank's play counters and the platform's score boards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Game/Data/BankData.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Events/PopupEvent.h"
#include "Game/Events/PowerXpMultsAllConsumedEvent.h"
#include "Game/Events/WonGameEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PlayerStats.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Match/MatchOutcome.h"
#include "Game/Match/MatchPurse.h"
#include "Game/Match/MatchRewards.h"
#include "Game/Match/MatchStatistics.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Game/MatchPopups.h"
#include "Game/Screens/Generic/Game/MatchStartReport.h"

namespace
{
constexpr unsigned kPowerXPDestinations = 2;
// Rounds before this one give a loser no power experience.
constexpr int32_t kLoserXPMinRound = 10;
// The power-type names end here: a name the factory does not know reads as the first.
constexpr uint64_t kRewardNoSuchPower = 77;
// Tower types are single bits from 2 up to this one.
constexpr uint64_t kRewardLastTowerType = 0x80000;
// The rank gateways that announce a new item; the second one never does.
constexpr uint32_t kAnnouncedGateways[] = {0, 2, 3};
// The card requirement that names a room by its own text instead of a game mode.
constexpr int kRoomTextRequirement = 6;
constexpr const char* kBattleScoreBoard = "battlescore_keshvornix";
constexpr const char* kWinsBoard = "battlewins_keshvornix";

void SendEarnedPowerXPEvent(const std::string& category, int64_t xp, bool won, int reason, float multiplier)
{
    REZodedudadData data("earnedPowerXP");
    data.AddPair("category", category);
    data.AddPair("xp", static_cast<long long>(xp));
    data.AddPair("win", won ? 1 : 0);
    data.AddPair("reason", CGameScreen::GetPowerXPReasonName(won, reason));
    data.AddPair("multiplier", static_cast<long long>(multiplier));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kPowerXPDestinations);
}
} // namespace

const char* CMatchRewards::GetPowerXPReasonName(bool won, int reason)
{
    if (won)
    {
        switch (reason)
        {
        case CWonGameEvent::OpponentLost:
            return "OpponentOutOfLives";
        case CWonGameEvent::OpponentDisconnected:
            return "OpponentDC";
        case CWonGameEvent::OpponentSurrendered:
            return "OpponentSurrender";
        default:
            return "unknown";
        }
    }
    // A defeat is named as the match's end names it; only the unknown reason is spelt in lower case.
    const char* lost = CGameScreen::GetLostReasonName(reason);
    return std::strcmp(lost, "Unknown") == 0 ? "unknown" : lost;
}

uint32_t CMatchRewards::ComputeRoundKeys(uint32_t round, float keysPerRound, uint32_t cap, uint32_t minRound)
{
    const uint32_t rounds = round < minRound ? 0 : round - minRound + 1;
    const float keys = std::min(std::round(keysPerRound * static_cast<float>(rounds)), static_cast<float>(cap));
    return keys > 0.0f ? static_cast<uint32_t>(keys) : 0;
}

void CMatchRewards::GivePowerXP(bool won, int reason, RoomInfo& room)
{
    CPlayerProfileV1* profile = m_Match.pointers->m_pPlayerProfile;
    CPowerFactory* powers = m_Match.pointers->m_pPowerFactory;

    // The universal experience, and one draw per category of the powers the player brought; a
    // later power of a category replaces the earlier draw.
    int64_t universal = room.universalXpWin.Generate();
    std::map<uint64_t, int64_t> byCategory;
    const SPlayerPacket& player = m_Match.packet.players[static_cast<size_t>(std::max(m_Match.localSide, 0))];
    for (const std::string& name : player.powers)
    {
        const uint64_t id = powers != nullptr ? powers->StringToFlag(CPowerFactory::eCategory_PowerType, name) : 0;
        const SPowerInfo* info =
            id != 0 && id < kRewardNoSuchPower ? powers->GetPowerInfo(static_cast<ePowerType>(id)) : nullptr;
        if (info == nullptr || std::find(VALID_POWER_CATEGORIES.begin(), VALID_POWER_CATEGORIES.end(),
                                         info->Category) == VALID_POWER_CATEGORIES.end())
        {
            LOG_WARNING("GameScreen: no power experience for the unknown power \"%s\"", name.c_str());
            continue;
        }
        byCategory[info->Category] = room.GetPowerXPWinRewardForCategory(info->Category).Generate();
    }
    const bool due = universal > 0 || std::any_of(byCategory.begin(), byCategory.end(),
                                                  [](const auto& entry) { return entry.second > 0; });

    // The factor: a won match spends one win of the current multiplier; a lost one pays a share
    // from the tenth round on.
    float factor = 1.0f;
    if (due && won)
    {
        CPowerTreesModule& trees = profile->PowerTrees;
        const auto [applied, multiplier] = trees.ConsumeMultiplier();
        if (applied)
        {
            factor = multiplier.multiplier;
            trees.ValidateCurrentMultiplier();
            if (CEventManager* events = m_Match.GetScreenEvents();
                trees.GetPowerXPMultipliers().empty() && events != nullptr)
                events->QueueEvent(std::make_unique<PowerXpMultsAllConsumedEvent>());
        }
        universal = static_cast<int64_t>(factor * static_cast<float>(universal));
        for (auto& [category, xp] : byCategory)
            xp = static_cast<int64_t>(factor * static_cast<float>(xp));
    }
    else if (due)
    {
        const CGameProfile* local = m_Match.GetLocalProfile();
        const float share = local != nullptr && local->m_CurrentRound >= kLoserXPMinRound ? room.loserXpMult : 0.0f;
        universal = static_cast<int64_t>(std::ceil(share * static_cast<float>(universal)));
        for (auto& [category, xp] : byCategory)
            xp = static_cast<int64_t>(std::ceil(share * static_cast<float>(xp)));
    }

    // The bonus-experience offer reads what the match gave.
    Powers::Session::last_universal_xp_change = {universal, factor};
    for (const auto& [category, xp] : byCategory)
        Powers::Session::SetLastXPChangeForCategory(category, {xp, factor});

    profile->PowerTrees.AddUniversalPowerXP(universal);
    SendEarnedPowerXPEvent("Universal", universal, won, reason, factor);
    for (const auto& [category, xp] : byCategory)
    {
        profile->PowerTrees.AddPowerXPForCategory(category, xp);
        SendEarnedPowerXPEvent(powers->FlagToString(CPowerFactory::eCategory_Category, category), xp, won, reason,
                               factor);
    }
}

void CMatchRewards::GiveFirstWinExtras(uint64_t medallions, const RoomInfo* room)
{
    CPlayerProfileV1* profile = m_Match.pointers->m_pPlayerProfile;
    const SPlayerStats& opponent =
        m_Match.packet.players[static_cast<size_t>(IMatchSides::OtherSide(m_Match.localSide))].stats;
    const std::string& opponentClan = opponent.GuildID;
    const auto score = static_cast<uint32_t>(std::min<uint64_t>(medallions, UINT32_MAX));

    // The ladder's rating board, while a season runs.
    if (const NLadder::SSeasonData* season = NLadder::GetActiveSeason())
    {
        const NLeaderboard::SLeaderboardInfo board(NLeaderboard::EType::LADDER_RATING, NLeaderboard::CURRENT, "", "",
                                                   false);
        NLeaderboard::SubmitScore(m_Match.pointers, board,
                                  score *
                                      static_cast<uint32_t>(std::max<int64_t>(NLadder::SSettings::iScoreMultiplier, 0)),
                                  NLeaderboard::INCREMENT, season->sID);
    }
    // The room's boards.
    if (room != nullptr)
        NLeaderboard::SubmitScore(m_Match.pointers, *room, score, NLeaderboard::INCREMENT, opponentClan);
    profile->AddMedallionWinsTotal(medallions);

    // Keys, and the clan's bonus for a long match against another clan.
    uint32_t keys = ComputeRewardKeys(medallions, NGuild::SSettings::uiMedallionsPerKey, false);
    const std::string clan = profile->GetActiveGuildID();
    const CGameRules* rules = m_Match.GetGameRules();
    const CGameProfile* local = m_Match.GetLocalProfile();
    if (!clan.empty() && clan != opponentClan && rules != nullptr && local != nullptr)
    {
        const SGameRulesInfo& info = rules->GetInfo();
        const uint32_t extra =
            ComputeRoundKeys(static_cast<uint32_t>(std::max(local->m_CurrentRound, 0)), info.RewardKeysPerRound,
                             info.RewardKeysPerRoundCap, info.RewardKeysPerRoundMinRound);
        if (extra != 0)
        {
            keys += extra;
            const auto clanScore = static_cast<uint32_t>(extra * NGuild::SSettings::uiMedallionsPerKey);
            for (const NLeaderboard::EType::Enum type :
                 {NLeaderboard::EType::GUILD_OVERALL, NLeaderboard::EType::GUILD_STANDARD})
            {
                const NLeaderboard::SLeaderboardInfo board(type, NLeaderboard::CURRENT, "", "", false);
                NLeaderboard::SubmitScore(m_Match.pointers, board, clanScore, NLeaderboard::INCREMENT, "");
            }
        }
    }

    m_Match.parts.outcome->SetKeysEarned(keys);

    // Open-tournament tokens of the room.
    if (room != nullptr)
        Tournament::Helpers::GiveTokens(static_cast<int>(room->tokens), room->name, "ingame", m_Match.pointers);
}

void CMatchRewards::UpdateLockedCardProgress(const RoomInfo& room)
{
    CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    const CBattleCardDataList* cards = m_Match.pointers != nullptr ? m_Match.pointers->m_pBattleCardDataList : nullptr;
    if (profile == nullptr || cards == nullptr)
        return;

    // 1.-2. The visible cards won by wins that count this room.
    for (const SBattleCardInfo* card : cards->GetCardsForUnlockMethod(BattleCardUnlockMethod::Win))
    {
        if (card == nullptr || !cards->IsCardVisible(card))
            continue;
        const SBattleCardInfo::WinUnlockRequirements& need = card->m_WinUnlock;
        const bool counts = need.type == room.gameMode ||
                            (need.type == kRoomTextRequirement &&
                             (need.typeName.empty() || room.name.find(need.typeName) != std::string::npos));
        if (counts && !profile->IsCardUnlocked(*card))
            profile->IncrementCardUnlockProgress(card->m_sName, 1);
    }

    // 3. The cards that reached their need unlock.
    profile->UpdateCardUnlockProgress();
    SaveProfileAfterMatch(*profile);
}

void CMatchRewards::TestAchievementProgress()
{
    CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    std::vector<SAchievementInfo> unlocked;
    profile->TestAchievementProgress(m_Match.pointers->m_pAchievementInterface, &unlocked);
    for (const SAchievementInfo& achievement : unlocked)
        m_Match.parts.popups->QueuePopup(
            std::make_unique<CAchievementUnlockedEvent>(achievement.id, achievement.value));
}

void CMatchRewards::CheckForNewUnlockableItems(const uint64_t& battleScoreBefore, const uint64_t& battleScoreAfter)
{
    CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    CTowerFactory* towers = m_Match.pointers != nullptr ? m_Match.pointers->m_pTowerFactory : nullptr;
    if (profile == nullptr || towers == nullptr)
        return;
    for (uint64_t type = 2; type <= kRewardLastTowerType; type <<= 1)
    {
        const STowerInfo* info = towers->GetTowerInfo(type);
        if (info == nullptr || info->absent)
            continue;
        const std::string name = towers->FlagToString(CTowerFactory::eCategory_TowerType, type);
        const auto& gateways = info->upgradeGateways[0];
        for (const uint32_t rank : kAnnouncedGateways)
        {
            if (rank >= gateways.size())
                continue;
            const uint64_t threshold = gateways[rank].second;
            if (battleScoreBefore < threshold && threshold <= battleScoreAfter &&
                profile->IsTowerUpgradeLocked(type, rank))
                profile->AddNewItemToSee(name, static_cast<int32_t>(rank));
        }
    }
}

void CMatchRewards::SendBankData()
{
    CBankData* bank = m_Match.pointers != nullptr ? m_Match.pointers->m_pBankData : nullptr;
    if (bank == nullptr || m_Match.IsSpectating())
        return;
    CRoomDataList* rooms = m_Match.pointers->m_pRoomDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Match.packet.roomName.empty() ? rooms->GetRoomByName(m_Match.packet.roomName) : nullptr;
    const std::string roomName = room != nullptr ? room->name : m_Match.packet.roomName;
    const std::string modeName = CMatchStartReport::GetGameModeString(
        room != nullptr ? room->gameMode : static_cast<int>(m_Match.packet.gameMode), m_Match.ghostMatch);
    const std::string ruleSet = room != nullptr ? room->ruleSet : m_Match.packet.ruleSetName;

    // 1. Plays and rounds are counted by the host's client only, so a match counts once.
    if (m_Match.localSide == 0)
    {
        const CGameProfile* local = m_Match.GetLocalProfile();
        const int64_t rounds = local != nullptr ? std::max(local->m_CurrentRound, 0) : 0;
        for (const auto& [prefix, value] : {std::pair<std::string, int64_t>{"PLAYS", 1}, {"ROUNDS", rounds}})
        {
            bank->AddGlobalValue(prefix, value);
            bank->AddGlobalValue(prefix + "_ROOM_" + roomName, value);
            bank->AddGlobalValue(prefix + "_MODE_" + modeName, value);
            bank->AddGlobalValue(prefix + "_RULESET_" + ruleSet, value);
        }
    }

    // 2. What this side popped, built and boosted.
    m_Match.parts.statistics->AddToBank(*bank, m_Match.pointers->m_pQuibFactory, m_Match.pointers->m_pTowerFactory);
}

void CMatchRewards::SendBattleScore()
{
    const CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        SubmitProfileScore(kBattleScoreBoard, static_cast<int64_t>(profile->BattleScore));
}

void CMatchRewards::SendWins()
{
    const CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        SubmitProfileScore(kWinsBoard, static_cast<int64_t>(profile->Wins));
}

void CMatchRewards::SubmitProfileScore(const char* board, int64_t score)
{
    CAchievementScoreInterface* scores =
        m_Match.pointers != nullptr ? m_Match.pointers->m_pAchievementInterface : nullptr;
    if (scores == nullptr)
        return;
    SScoreRecord record;
    record.board = board;
    record.score = score;
    scores->SubmitScore(record);
}

void CMatchRewards::GiveGameCompletedReward(bool won, uint64_t& medallions, uint64_t& battlePoints, int reason)
{
    // Counted for the settle-once rule: the finalising handlers call this once a match.
    m_Match.parts.outcome->CountRewardPaid();
    medallions = 0;
    battlePoints = 0;
    m_Match.parts.purse->SetPotCredited(0);
    if (m_Match.IsSpectating() || m_Match.pointers == nullptr)
        return;
    CPlayerProfileV1* profile = m_Match.pointers->m_pPlayerProfile;
    const CGameRules* rules = m_Match.GetGameRules();
    if (profile == nullptr || rules == nullptr)
        return;
    const SGameRulesInfo& info = rules->GetInfo();

    // 1. The result and the room.
    m_Match.parts.outcome->SetWon(won);
    CRoomDataList* rooms = m_Match.pointers->m_pRoomDataList;
    RoomInfo* room =
        rooms != nullptr && !m_Match.packet.roomName.empty() ? rooms->GetRoomByName(m_Match.packet.roomName) : nullptr;
    const std::string roomName = room != nullptr ? room->name : m_Match.packet.roomName;
    const bool tournament = m_Match.packet.tournament.HasId();
    const auto mode = static_cast<uint32_t>(m_Match.packet.gameMode);
    // An unknown room pays no payout and counts as no new-player room.
    const uint32_t payout = room != nullptr ? room->payout : 0;

    // 2. A ghost match pays its challenge reward on a win and nothing on a defeat.
    if (m_Match.ghostMatch && (room == nullptr || !room->IsNewPlayerGame()))
    {
        if (!won)
            return;
        medallions = m_Match.packet.challengeReward;
        const std::string& matchId = m_Match.packet.matchData.matchId;
        if (!profile->GetChallengeRewaardReceived(matchId))
            profile->ChallengeRewardsReceived.push_back(matchId);
        profile->AddMedallions(medallions, "GiveChallengeGameCompletedReward", false);
        m_Match.parts.outcome->SetMedallionsEarned(medallions);
        SaveProfileAfterMatch(*profile);
        return;
    }

    // 3. Private matches, training and the sandbox pay nothing; only a private match is counted.
    const bool training = m_Match.packet.gameMode == GM_Training;
    const bool sandbox = info.SandboxGame == 1;
    if (m_Match.packet.privateMatch || training || sandbox)
    {
        if (m_Match.packet.privateMatch && !training && !sandbox)
        {
            ++profile->PrivatePlayed;
            const BRSession* session = BRSession::GetActiveSession();
            if (session != nullptr && session->GetState() == BRSessionStateOpen)
                ++profile->PrivatePlayedZelk;
            // The lobby booked a loss when the match was entered: the result as it ended takes
            // its place, or a won private match would stand as lost.
            profile->RemovePregameLoss(mode, tournament);
            profile->AddWins(won ? 1 : 0, "GiveGameCompletedReward", mode, tournament, false);
            profile->AddLosses(won ? 0 : 1, "GiveGameCompletedReward", mode, tournament);
            SaveProfileAfterMatch(*profile);
        }
        return;
    }

    // 4. The battle score before the match, and the room's streak.
    const uint64_t battleScoreBefore = profile->BattleScore;
    if (won)
        profile->IncrementCurrentWinStreakForID(roomName);
    else
        profile->ResetCurrentWinStreakForID(roomName);

    // 5. A rematch pays the match but none of the first match's extras.
    const bool rematch = m_Match.packet.rematchWins + m_Match.packet.rematchLosses != 0;
    SPlayerStats& opponent =
        m_Match.packet.players[static_cast<size_t>(IMatchSides::OtherSide(m_Match.localSide))].stats;

    if (won)
    {
        // 6.1-6.4 A win: the rules' amounts and the room's payout, the multipliers, the bonus for
        // keeping every life.
        battlePoints = info.WinBattleScore;
        auto winMedallions = static_cast<uint64_t>(info.WinMedallions) + payout;
        winMedallions = static_cast<uint64_t>(info.WinMedallionsMod * static_cast<float>(winMedallions));
        const uint64_t streak = profile->GetCurrentWinStreakForID(roomName);
        if (info.WinStreakMedallionsMax == -1 || streak < static_cast<uint64_t>(info.WinStreakMedallionsMax))
            winMedallions = static_cast<uint64_t>(info.WinStreakMedallionsMod * static_cast<float>(winMedallions));
        const CGame* local = m_Match.GetSideGame(m_Match.localSide);
        if (reason == CWonGameEvent::OpponentLost && local != nullptr && !local->m_bLivesLost)
            winMedallions += info.WinMedallionsNoLivesLost;
        medallions = winMedallions;
        // The pot is the bank's to pay: its settlement replaces this part of the win.
        m_Match.parts.purse->SetPotCredited(payout);

        // 6.5 The cards won by wins.
        BR_ASSERT(room != nullptr, "we're expecting to have room info for this");
        if (room != nullptr && !rematch)
            UpdateLockedCardProgress(*room);

        // 6.6 The achievement counters.
        if (info.ApplyAchievementProgress)
        {
            profile->AddQuickplayBattlesWon(1, mode);
            ++profile->QuickPlayBattlesWonInRow;
            profile->QuickplayMaxBattlesWonInRow =
                std::max(profile->QuickplayMaxBattlesWonInRow, profile->QuickPlayBattlesWonInRow);
            profile->BattlesLostInRow = 0;
            if (m_Match.packet.randomLoadout)
                ++profile->BattlesWonWithRandomLoadout;
            if (!profile->QuibDecal.empty())
                ++profile->BattlesWonUsingDecals;
            if (opponent.Battlescore < battleScoreBefore)
                ++profile->BattlesWonAgainstLowerScore;
            else if (opponent.Battlescore > battleScoreBefore)
                ++profile->BattlesWonAgainstHigherScore;
        }

        // 6.7 The opponent's totals for the lobby's rematch.
        opponent.Losses += 1;
        opponent.Battlescore += info.LossBattleScore;
        opponent.MedallionsCurrent += info.LossMedallions;
    }
    else
    {
        // 7. A defeat: battle score only when the lives ran out.
        battlePoints =
            reason == CLostGameEvent::OutOfLives || reason == CLostGameEvent::RoundLimit ? info.LossBattleScore : 0;
        medallions = info.LossMedallions;
        opponent.Wins += 1;
        opponent.Battlescore += info.WinBattleScore;
        opponent.MedallionsCurrent += info.WinMedallions + payout;
        if (info.ApplyAchievementProgress)
        {
            profile->QuickPlayBattlesWonInRow = 0;
            profile->AddQuickplayBattlesLost(1, mode);
            ++profile->BattlesLostInRow;
        }
    }

    // 8. The profile's results; the loss booked at the start is taken back first.
    profile->RemovePregameLoss(mode, tournament);
    profile->AddWins(won ? 1 : 0, "GiveGameCompletedReward", mode, tournament, false);
    profile->AddLosses(won ? 0 : 1, "GiveGameCompletedReward", mode, tournament);
    profile->AddBattleScore(battlePoints, "GiveGameCompletedReward");
    profile->AddMedallions(medallions, "GiveGameCompletedReward", false);
    m_Match.parts.outcome->SetMedallionsEarned(medallions);

    // 9. The first match of a pairing: power experience, and a win's boards, keys and tokens.
    if (!rematch)
    {
        if (!tournament && !info.DisablePowers && room != nullptr)
            GivePowerXP(won, reason, *room);
        if (won && !tournament)
            GiveFirstWinExtras(medallions, room);
    }

    // 10.-12. Achievements, then what the new battle score unlocks.
    TestAchievementProgress();
    CheckForNewUnlockableItems(battleScoreBefore, profile->BattleScore);

    // 13.-14. Saved at once, and the platform's boards told.
    SaveProfileAfterMatch(*profile);
    SendBattleScore();
    SendWins();
}

void CMatchRewards::ReportPurse(bool won)
{
    // Only a match whose lobby's stake the bank took has a purse to report to.
    if (m_Match.parts.purse->HasReported() || m_Match.IsSpectating() || m_Match.packet.purseGame < 0 ||
        m_Match.packet.matchData.matchId.empty())
        return;
    m_Match.parts.purse->Report(won, m_Match.packet.matchData.matchId, m_Match.packet.purseGame,
                                [this](int64_t amount) { CorrectPurseCredit(amount); });
}

void CMatchRewards::CorrectPurseCredit(int64_t amount)
{
    CPlayerProfileV1* profile = m_Match.pointers != nullptr ? m_Match.pointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr || amount == 0)
        return;
    // The bank's word stands: a pot the opponent never paid into comes back as the stake alone.
    if (amount > 0)
        profile->AddMedallions(static_cast<uint64_t>(amount), "Arena Purse Settled", false);
    else
        profile->SpendMedallions(std::min<uint64_t>(static_cast<uint64_t>(-amount), profile->Medallions),
                                 "Arena Purse Settled");
    SaveProfileAfterMatch(*profile);
}

void CMatchRewards::SaveProfileAfterMatch(CPlayerProfileV1& profile)
{
    if (profile.UploadMethod < eUpload_Buffered)
        profile.SetUploadMethod(eUpload_Buffered);
    // A profile that may not be written (one not loaded from its file) keeps the results in memory.
    if (!profile.CanSave)
        return;
    profile.Save(m_Match.pointers != nullptr ? m_Match.pointers->m_pFileIO : nullptr, nullptr);
}

uint32_t CMatchRewards::ComputeRewardKeys(uint64_t medallions, uint64_t medallionsPerKey, bool rematch)
{
    if (rematch)
        return 0;
    if (medallionsPerKey == 0)
    {
        LOG_ERROR("GameScreen: the clan settings price a key at 0 medallions; no keys are paid");
        return 0;
    }
    if (medallions < medallionsPerKey)
        return 1;
    return static_cast<uint32_t>(std::min<uint64_t>(medallions / medallionsPerKey, UINT32_MAX));
}

int64_t CMatchRewards::LowestLadderPlacing(const std::vector<NBadges::SBadgeWinData>& badges)
{
    int64_t lowest = INT64_MAX;
    for (const NBadges::SBadgeWinData& badge : badges)
    {
        if (badge.type == "LADDER_RATING" && badge.rank >= 0)
            lowest = std::min(lowest, badge.rank);
    }
    return lowest;
}
