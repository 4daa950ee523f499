#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Settings/SettingsBlock.h"

class CGameSystemPointers;
class CGuildSymbolComponentDataList;
class CPrizeDataList;

namespace NGuild
{
// The clan feature's tuning for the whole process, from the server settings' block
// "guildSettings"; every value has a default until a block arrives. The same unit owns the
// symbol component lists, built by the first read. Main thread only.
struct SSettings
{
    static inline bool bEnabled = false;
    static inline bool bGuildCreationEnabled = false;
    static inline bool bChatEnabled = false;
    static inline bool bClubAccessRequiredToCreateGuild = true;
    static inline uint64_t uiCostToCreateGuild = 100000;
    // US cents of purchases that make one unit of war-chest spend; never 0 (it divides).
    static inline uint64_t uiUSCentToMultiplier = 300;
    static inline uint64_t uiMaxMembers = 40;
    static inline uint64_t uiMaxApplicants = 50;
    // The clan hub's refresh period; never 0 (a poll of 0 would ask every frame).
    static inline uint64_t uiInfoPollMS = 60000;
    static inline uint64_t uiCreateGuildTimeoutMS = 60000;
    static inline uint64_t uiJoinGuildTimeoutMS = 60000;
    static inline uint64_t uiKickGuildTimeoutMS = 172800000;
    static inline uint64_t uiKickTimerMS = 30000;
    static inline int32_t iMaxKicksPerTimer = -1; // negative: no limit
    static inline int32_t iMaxLeaderKicksPerTimer = -1;
    // The medallions won that make one clan key; never 0 (a 0 from the server is refused).
    static inline uint64_t uiMedallionsPerKey = 100;
    // Digits of the random part of a clan search; at most kMaxRandGuildDigits.
    static inline uint32_t uiRandGuildDigits = 1;
    static inline std::vector<SWarChestTier> WarChestTiers;
    static std::unique_ptr<CPrizeDataList> pWarChestPrizes;
    // Prize-type flags of the prizes heroes receive: medallions and energy until a read, then
    // medallions only.
    static inline uint64_t uiHeroPrizes = 6;
    static inline bool bSettingsInitialised = false;
    // The symbol component lists of layers 0 to 3, built once by the first read.
    static std::array<std::unique_ptr<CGuildSymbolComponentDataList>, 4> pSymbolDataList;
    // Characters the text fields of searches refuse.
    static inline const std::vector<uint32_t> IllegalSearchCharacters = {0x22, 0x2A, 0x3F, 0x3C, 0x3E};
    // The last block read, as text.
    static inline CSettingsBlock block;

    // 10 to the power of the digits must fit the random number's range.
    static constexpr uint32_t kMaxRandGuildDigits = 9;

    // Reads the block's keys over the current values (an absent key keeps its value; a key of the
    // wrong kind ends the read there, logged); true when a compared value changed.
    static bool ReadFromSKU(const nlohmann::json& object, CGameSystemPointers* pointers);
    // The tier with the greatest positive threshold not above the keys; the empty tier below all.
    static SWarChestTier GetTier(int64_t keys);
    // The tier with the smallest threshold above the keys; the empty tier when there is none.
    static SWarChestTier GetNextTier(int64_t keys);
    // The start values again, symbol lists and prize list dropped; tests call it.
    static void ResetToDefaults();
};

namespace Session
{
// Kicks made since the program started: server time (ms) of the kick to the kicked member. Two
// kicks in one millisecond are both kept.
inline std::multimap<uint64_t, std::string> MembersKicked;
} // namespace Session
} // namespace NGuild
