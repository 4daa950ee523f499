#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/Objects/Guilds/GuildSymbol.h"
#include "Game/Objects/Profile/Badges/BadgeWinData.h"
#include "Game/Objects/Profile/PlayerStats.h"

class JSONArchive;
struct BRResponseGuildInfo;
struct BRResponseGuildMemberInfo;

namespace NGuild
{
// Who may join a clan; the values are single bits, so a search can ask for several.
struct EStatus
{
    enum Enum : int32_t
    {
        OPEN = 1,
        FILTERED = 2,
        CLOSED = 4,
        DISBANDED = 8,
    };

    // Value to the service's name, filled on first use.
    static const std::map<int32_t, std::string>& GetStrings();
    // The value whose name is the text exactly; CLOSED for any other text.
    static Enum TryParse(const std::string& text);
    // The value's name; "CLOSED" for any value that has none.
    static std::string Serialise(int32_t value);
    // The text players see; empty for any value that has none.
    static std::string GetDisplayString(int32_t value);
};

// A member's level: a set of permission bits, each rank holding every bit of the one below.
struct EPermissions
{
    enum Enum : int32_t
    {
        PENDING = 4,
        MEMBER = 8,
        APPROVE = 0x10,
        KICK = 0x20,
        LEADER_ONLY = 0x40,
        DEMOTE = 0x80,
        PROMOTE = 0x100,
        CO_LEADER_BIT = 0x200,
        OFFICER = 440,
        CO_LEADER = 952,
        LEADER = 1016,
    };

    // The rank's name for exactly the five levels; "UNKNOWN" for any other value.
    static std::string GetGuildRankFromPermissions(int32_t level);
    // Whether the level holds every bit of the required set.
    static bool Meets(int32_t level, int32_t required) { return (level & required) == required; }
};

// A clan's motto, symbol and minimum badge; travels as JSON in the service's tagline.
struct SMetadata
{
    std::string Tagline;
    SGuildSymbol Symbol;
    NBadges::SBadgeWinData MinBadge;

    void Serialize(JSONArchive& archive, float version) const;
    void Deserialize(const JSONArchive& archive, float version);

    // The JSON text, written without a version; empty when the archive fails.
    std::string ToJSON() const;
    // Reads the text over the current values; false (values untouched or partly read) when it is
    // no JSON object.
    bool FromJSON(const std::string& text);
};

// One tier of the war chest.
struct SWarChestTier
{
    int32_t iLevel = -1; // position in the settings' tier list; -1 means no tier
    int64_t iKeys = 0;
    std::vector<std::string> vPrizes;
    std::string sGraphic = "no_chest.json";
    std::string sName;
};

// A clan's war chest for one week.
struct SWarChestInfo
{
    int64_t iMedallions = 0;
    int64_t iClanKeys = 0;
    int64_t iPlayerKeys = 0;
    int64_t iHeroBonus = 0; // in tenths: 15 means x1.5
    int64_t iSpend = 0;
    SWarChestTier sTier;
    std::vector<std::string> vHeroIDs;
};

// One member of a clan.
struct SMemberInfo
{
    SMemberInfo() = default;
    explicit SMemberInfo(const BRResponseGuildMemberInfo& record);

    std::string sMemberID;
    int32_t ePermissions = -1;
    int64_t iScore = 0; // keys of the week
    int64_t iSpend = 0; // war-chest spend of the week, in whole units
    SPlayerStats sStats{std::string()};

    // Equal in id, level, score, spend and display name; other statistics take no part.
    bool operator==(const SMemberInfo& other) const;
};

// A clan as the program sees it.
struct SGuildInfo
{
    SGuildInfo() = default;
    explicit SGuildInfo(const BRResponseGuildInfo& record);

    std::string sGuildID; // empty: no clan
    std::string sGuildName;
    std::string sOwnerID;
    int32_t eStatus = -1;
    uint64_t uiNumMembers = 0;
    SMetadata sMetadata;
    uint64_t uiMaxMembers = 0;
    bool bFull = false;
    std::map<std::string, SMemberInfo> mMembers;
    SWarChestInfo sWarChestInfo;
    int64_t iScore = 0;
};
} // namespace NGuild
