#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Game/Objects/Guilds/GuildError.h"

using NGuild::EError;

TEST(GuildErrorTest, SerialiseNamesKnownValuesAndCallsTheRestInvalid)
{
    const struct
    {
        int value;
        const char* name;
    } cases[] = {
        {0, "ERR_GUILD_NO_ERROR"}, {12, "ERR_GUILD_FULL"}, {17, "ERR_GUILD_CANNOT_DISBAND"},
        {18, "INVALID"},           {-1, "INVALID"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EError::Serialise(c.value), c.name) << c.value;
}

TEST(GuildErrorTest, TryParseMatchesTheTypeTextExactly)
{
    const struct
    {
        const char* type;
        EError::Enum expected;
    } cases[] = {
        {"ERR_GUILD_FULL", EError::ERR_GUILD_FULL},
        {"err_guild_full", EError::ERR_GUILD_UNKNOWN},
        {"", EError::ERR_GUILD_UNKNOWN},
        {"ERR_GUILD_FULL ", EError::ERR_GUILD_UNKNOWN},
        {"ERR_FEATURE_UNAVAILABLE", EError::ERR_FEATURE_UNAVAILABLE},
    };
    for (const auto& c : cases)
    {
        const BRError error(BRERROR_SERVICE, "reason", c.type, "", 400);
        EXPECT_EQ(EError::TryParse(&error), c.expected) << c.type;
    }
    EXPECT_EQ(EError::TryParse(nullptr), EError::ERR_GUILD_NO_ERROR);
}

TEST(GuildErrorTest, MessagesShareSentencesWhereTheMeaningIsTheSame)
{
    EXPECT_EQ(EError::GetHumanReadableMessage(EError::ERR_GUILD_PERMISSION_DENIED),
              EError::GetHumanReadableMessage(EError::ERR_GUILD_CANNOT_UPDATE_GUILD_NOT_OWNER));
    for (int value : {0, 1, 5, 6, 10, 14, 17, 18, -3})
        EXPECT_EQ(EError::GetHumanReadableMessage(static_cast<EError::Enum>(value)), "Please try again later") << value;
    EXPECT_EQ(EError::GetHumanReadableMessage(EError::ERR_GUILD_FULL), "This clan is full.");
}
