#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"

#include <iterator>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace NLeaderboard
{
const char* FlagToString(ESession session)
{
    static constexpr const char* kNames[] = {"CURRENT", "PREVIOUS", "NEXT", "SPECIFIED"};
    const auto index = static_cast<int64_t>(session);
    return index >= 0 && index < static_cast<int64_t>(std::size(kNames)) ? kNames[index] : "INVALID";
}

const char* FlagToString(EModifier modifier)
{
    static constexpr const char* kNames[] = {"NONE", "NO_DECREASE", "INCREMENT", "DECREMENT"};
    const auto index = static_cast<int64_t>(modifier);
    return index >= 0 && index < static_cast<int64_t>(std::size(kNames)) ? kNames[index] : "INVALID";
}

SLeaderboardInfo::SLeaderboardInfo(EType::Enum boardType, ESession boardSession, std::string base, std::string extra,
                                   bool isCompiled)
    : type(boardType), session(boardSession), boardID(std::move(base)), extraID(std::move(extra)), compiled(isCompiled)
{
}

void SLeaderboardInfo::AddEntryLookup(const std::string& userID)
{
    entries.emplace_back(userID);
}

bool SLeaderboardInfo::IsEntryPresent(const std::string& userID) const
{
    for (const SEntry& entry : entries)
    {
        if (entry.userID == userID)
            return true;
    }
    return false;
}

SEntry* SLeaderboardInfo::GetEntryByID(const std::string& userID)
{
    for (SEntry& entry : entries)
    {
        if (entry.userID == userID)
            return &entry;
    }
    return nullptr;
}

void SubmitScore(CGameSystemPointers* pointers, const RoomInfo& room, uint32_t score, EModifier modifier,
                 const std::string& opponentClanID)
{
    // 1. The weekly boards.
    std::vector<SLeaderboardInfo> boards;
    boards.emplace_back(EType::WORLD, CURRENT, "", "", false);
    boards.emplace_back(EType::REGION, CURRENT, "", "", false);
    // 2. A match against a member of the player's own clan feeds no clan board.
    const CPlayerProfileV1* profile = pointers != nullptr ? pointers->m_pPlayerProfile : nullptr;
    const std::string clan = profile != nullptr ? profile->GetActiveGuildID() : std::string();
    if (!clan.empty() && clan != opponentClanID)
    {
        EType::Enum roomBoard = EType::GUILD_STANDARD;
        if (room.IsClubRoom())
            roomBoard = EType::GUILD_CLUB;
        else if (room.gameMode == GM_CardBattle)
            roomBoard = EType::GUILD_CARD;
        boards.emplace_back(EType::GUILD_OVERALL, CURRENT, "", "", false);
        boards.emplace_back(roomBoard, CURRENT, "", "", false);
    }
    // 3. The signed-in player's row on each.
    const std::string userID = SignedInUserID();
    for (SLeaderboardInfo& board : boards)
        board.AddEntryLookup(userID);
    // 4. The list form.
    SubmitScore(pointers, boards, score, modifier, "", -1);
}

void SubmitScore(CGameSystemPointers* pointers, EType::Enum type, uint32_t score, EModifier modifier,
                 const std::string& boardID, const std::string& extraID)
{
    SubmitScore(pointers, {SLeaderboardInfo(type, CURRENT, "", extraID, false)}, score, modifier, boardID, -1);
}

void SubmitScore(CGameSystemPointers* pointers, const SLeaderboardInfo& info, uint32_t score, EModifier modifier,
                 const std::string& boardID)
{
    SubmitScore(pointers, std::vector<SLeaderboardInfo>{info}, score, modifier, boardID, -1);
}

std::map<int32_t, SScoreSubmission>& FailedSubmissions()
{
    static std::map<int32_t, SScoreSubmission> failed;
    return failed;
}

std::map<int32_t, SScoreSubmission>& InProgressSubmissions()
{
    static std::map<int32_t, SScoreSubmission> inProgress;
    return inProgress;
}
} // namespace NLeaderboard
