// What a played match pays beyond its medallions and battle score: power experience, the ladder,
// room and clan boards, keys and tokens of a first win, cards won by wins, achievements, newly
// reachable tower ranks, the bank's play counters and the platform's score boards.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "Framework/NewFramework/AchievementsAndScores/AchievementScoreInterface.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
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
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardType.h"
#include "Game/Objects/Powers/PowerSession.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Ladder/LadderSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Tournaments/TournamentHelpers.h"
#include "Game/Screens/Generic/Game/GameScreen.h"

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

const char* CGameScreen::GetPowerXPReasonName(bool won, int reason)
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
    const char* lost = GetLostReasonName(reason);
    return std::strcmp(lost, "Unknown") == 0 ? "unknown" : lost;
}

uint32_t CGameScreen::ComputeRoundKeys(uint32_t round, float keysPerRound, uint32_t cap, uint32_t minRound)
{
    const uint32_t rounds = round < minRound ? 0 : round - minRound + 1;
    const float keys = std::min(std::round(keysPerRound * static_cast<float>(rounds)), static_cast<float>(cap));
    return keys > 0.0f ? static_cast<uint32_t>(keys) : 0;
}

void CGameScreen::GivePowerXP(bool won, int reason, RoomInfo& room)
{
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    CPowerFactory* powers = m_pGamePointers->m_pPowerFactory;

    // The universal experience, and one draw per category of the powers the player brought; a
    // later power of a category replaces the earlier draw.
    int64_t universal = room.universalXpWin.Generate();
    std::map<uint64_t, int64_t> byCategory;
    const SPlayerPacket& player = m_Packet.players[static_cast<size_t>(std::max(m_LocalSide, 0))];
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
            if (CEventManager* events = GetScreenEvents(); trees.GetPowerXPMultipliers().empty() && events != nullptr)
                events->QueueEvent(new PowerXpMultsAllConsumedEvent());
        }
        universal = static_cast<int64_t>(factor * static_cast<float>(universal));
        for (auto& [category, xp] : byCategory)
            xp = static_cast<int64_t>(factor * static_cast<float>(xp));
    }
    else if (due)
    {
        const CGameProfile* local = GetLocalProfile();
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

void CGameScreen::GiveFirstWinExtras(uint64_t medallions, const RoomInfo* room)
{
    CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const SPlayerStats& opponent = m_Packet.players[static_cast<size_t>(OtherSide(m_LocalSide))].stats;
    const std::string& opponentClan = opponent.GuildID;
    const auto score = static_cast<uint32_t>(std::min<uint64_t>(medallions, UINT32_MAX));

    // The ladder's rating board, while a season runs.
    if (const NLadder::SSeasonData* season = NLadder::GetActiveSeason())
    {
        const NLeaderboard::SLeaderboardInfo board(NLeaderboard::EType::LADDER_RATING, NLeaderboard::CURRENT, "", "",
                                                   false);
        NLeaderboard::SubmitScore(m_pGamePointers, board,
                                  score *
                                      static_cast<uint32_t>(std::max<int64_t>(NLadder::SSettings::iScoreMultiplier, 0)),
                                  NLeaderboard::INCREMENT, season->sID);
    }
    // The room's boards.
    if (room != nullptr)
        NLeaderboard::SubmitScore(m_pGamePointers, *room, score, NLeaderboard::INCREMENT, opponentClan);
    profile->AddMedallionWinsTotal(medallions);

    // Keys, and the clan's bonus for a long match against another clan.
    m_KeysEarned = ComputeRewardKeys(medallions, NGuild::SSettings::uiMedallionsPerKey, false);
    const std::string clan = profile->GetActiveGuildID();
    const CGameRules* rules = GetGameRules();
    const CGameProfile* local = GetLocalProfile();
    if (!clan.empty() && clan != opponentClan && rules != nullptr && local != nullptr)
    {
        const SGameRulesInfo& info = rules->GetInfo();
        const uint32_t extra =
            ComputeRoundKeys(static_cast<uint32_t>(std::max(local->m_CurrentRound, 0)), info.RewardKeysPerRound,
                             info.RewardKeysPerRoundCap, info.RewardKeysPerRoundMinRound);
        if (extra != 0)
        {
            m_KeysEarned += extra;
            const auto clanScore = static_cast<uint32_t>(extra * NGuild::SSettings::uiMedallionsPerKey);
            for (const NLeaderboard::EType::Enum type :
                 {NLeaderboard::EType::GUILD_OVERALL, NLeaderboard::EType::GUILD_STANDARD})
            {
                const NLeaderboard::SLeaderboardInfo board(type, NLeaderboard::CURRENT, "", "", false);
                NLeaderboard::SubmitScore(m_pGamePointers, board, clanScore, NLeaderboard::INCREMENT, "");
            }
        }
    }

    // Open-tournament tokens of the room.
    if (room != nullptr)
        Tournament::Helpers::GiveTokens(static_cast<int>(room->tokens), room->name, "ingame", m_pGamePointers);
}

void CGameScreen::UpdateLockedCardProgress(const RoomInfo& room)
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const CBattleCardDataList* cards = m_pGamePointers != nullptr ? m_pGamePointers->m_pBattleCardDataList : nullptr;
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

void CGameScreen::TestAchievementProgress()
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile == nullptr)
        return;
    std::vector<SAchievementInfo> unlocked;
    profile->TestAchievementProgress(m_pGamePointers->m_pAchievementInterface, &unlocked);
    for (const SAchievementInfo& achievement : unlocked)
        QueuePopup(new CAchievementUnlockedEvent(achievement.id, achievement.value));
}

void CGameScreen::CheckForNewUnlockableItems(const uint64_t& battleScoreBefore, const uint64_t& battleScoreAfter)
{
    CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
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

void CGameScreen::SendBankData()
{
    CBankData* bank = m_pGamePointers != nullptr ? m_pGamePointers->m_pBankData : nullptr;
    if (bank == nullptr || IsSpectating())
        return;
    CRoomDataList* rooms = m_pGamePointers->m_pRoomDataList;
    const RoomInfo* room =
        rooms != nullptr && !m_Packet.roomName.empty() ? rooms->GetRoomByName(m_Packet.roomName) : nullptr;
    const std::string roomName = room != nullptr ? room->name : m_Packet.roomName;
    const std::string modeName =
        GetGameModeString(room != nullptr ? room->gameMode : static_cast<int>(m_Packet.gameMode), m_bGhostMatch);
    const std::string ruleSet = room != nullptr ? room->ruleSet : m_Packet.ruleSetName;

    // 1. Plays and rounds are counted by the host's client only, so a match counts once.
    if (m_LocalSide == 0)
    {
        const CGameProfile* local = GetLocalProfile();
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
    CQuibFactory* quibs = m_pGamePointers->m_pQuibFactory;
    int64_t pops = 0;
    for (const auto& [type, count] : m_PopsByQuibType)
    {
        const std::string name =
            quibs != nullptr ? quibs->FlagToString(CQuibFactory::eCategory_QuibType, type) : std::to_string(type);
        bank->AddGlobalValue("POPS_TYPE_" + name, count);
        pops += count;
    }
    bank->AddGlobalValue("POPS", pops);
    CTowerFactory* towers = m_pGamePointers->m_pTowerFactory;
    int64_t built = 0;
    for (const auto& [type, count] : m_TowersByType)
    {
        const std::string name =
            towers != nullptr ? towers->FlagToString(CTowerFactory::eCategory_TowerType, type) : std::to_string(type);
        bank->AddGlobalValue("TOWERS_TYPE_" + name, count);
        built += count;
    }
    bank->AddGlobalValue("TOWERS", built);
    bank->AddGlobalValue("BOOSTS_TOWER", m_TowerBoostsFired);
    bank->AddGlobalValue("BOOSTS_QUIB", m_QuibBoostsFired);
}

void CGameScreen::SendBattleScore()
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        SubmitProfileScore(kBattleScoreBoard, static_cast<int64_t>(profile->BattleScore));
}

void CGameScreen::SendWins()
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile != nullptr)
        SubmitProfileScore(kWinsBoard, static_cast<int64_t>(profile->Wins));
}

void CGameScreen::SubmitProfileScore(const char* board, int64_t score)
{
    CAchievementScoreInterface* scores =
        m_pGamePointers != nullptr ? m_pGamePointers->m_pAchievementInterface : nullptr;
    if (scores == nullptr)
        return;
    SScoreRecord record;
    record.board = board;
    record.score = score;
    scores->SubmitScore(record);
}
