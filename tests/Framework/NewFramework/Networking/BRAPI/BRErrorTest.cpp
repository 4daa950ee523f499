#include <gtest/gtest.h>

#include "Framework/NewFramework/Networking/BRAPI/BRError.h"

TEST(BRError, DefaultIsNoErrorAndAnyTextMakesItValid)
{
    BRError none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.m_iCode, -1);

    BRError onlyFix;
    onlyFix.m_sFix = "try later";
    EXPECT_TRUE(onlyFix.IsValid());

    BRError full(BRERROR_SERVICE, "reason", "TYPE", "fix", 404);
    EXPECT_TRUE(full.IsValid());
    EXPECT_EQ(full.m_type, BRERROR_SERVICE);
    EXPECT_EQ(full.m_sReason, "reason");
    EXPECT_EQ(full.m_sTypeText, "TYPE");
    EXPECT_EQ(full.m_sFix, "fix");
    EXPECT_EQ(full.m_iCode, 404);
}

TEST(BRError, LoginServicesAreNamedAndFoundAsTheServicesSpellThem)
{
    const char* names[] = {"cache", "email", "gamecenter", "facebook", "googleplay", "gamecircle", "steam", "apple"};
    for (int i = 0; i < 8; ++i)
    {
        const eBRLoginService service = static_cast<eBRLoginService>(i);
        EXPECT_EQ(GetLoginServiceStringFromEnum(service), names[i]);
        EXPECT_EQ(GetLoginServiceEnumFromString(names[i]), service);
    }
    EXPECT_EQ(GetLoginServiceStringFromEnum(static_cast<eBRLoginService>(8)), "INVALID");
    EXPECT_EQ(GetLoginServiceStringFromEnum(BRLOGIN_INVALID), "INVALID");
    EXPECT_EQ(GetLoginServiceStringFromEnum(BRLOGIN_IN_BLACKBOARD), "In Blackboard");
    // Exact and case-sensitive.
    EXPECT_EQ(GetLoginServiceEnumFromString("Steam"), BRLOGIN_INVALID);
    EXPECT_EQ(GetLoginServiceEnumFromString("steam "), BRLOGIN_INVALID);
}

TEST(BRError, LoginServiceFoundInATextByNameOrShortPrefixInValueOrder)
{
    struct SCase
    {
        const char* text;
        eBRLoginService service;
    };
    const SCase cases[] = {
        {"fb_1", BRLOGIN_FACEBOOK},        {"steam_76561", BRLOGIN_STEAM},    {"apple and steam", BRLOGIN_STEAM},
        {"x cache_ steam", BRLOGIN_CACHE}, {"nimbo_42", BRLOGIN_EMAIL},       {"gcir_9", BRLOGIN_GAMECIRCLE},
        {"apl_3", BRLOGIN_APPLE},          {"nothing here", BRLOGIN_INVALID}, {"", BRLOGIN_INVALID},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(FindLoginServiceEnumInString(row.text), row.service) << row.text;
}

TEST(BRError, ASearchKeysProviderIsItsFirstPartByExactNameOrPrefixOnly)
{
    struct SCase
    {
        const char* key;
        eBRLoginService service;
    };
    const SCase cases[] = {
        {"steam_76561", BRLOGIN_STEAM}, {"steam", BRLOGIN_STEAM},
        {"nimbo_42", BRLOGIN_EMAIL},    {"email_42", BRLOGIN_EMAIL},
        {"fb_1", BRLOGIN_FACEBOOK},     {"steamer_1", BRLOGIN_INVALID},
        {"x_steam_1", BRLOGIN_INVALID}, {"apple and steam", BRLOGIN_INVALID},
        {"_steam", BRLOGIN_INVALID},    {"", BRLOGIN_INVALID},
        {"Steam_1", BRLOGIN_INVALID},
    };
    for (const SCase& row : cases)
        EXPECT_EQ(GetLoginServiceEnumFromKey(row.key), row.service) << row.key;
}

TEST(BRError, ServiceActionsAreNamed)
{
    EXPECT_EQ(GetServiceActionStringFromEnum(BRACTION_LOGIN), "login");
    EXPECT_EQ(GetServiceActionStringFromEnum(BRACTION_CREATE), "create");
    EXPECT_EQ(GetServiceActionStringFromEnum(BRACTION_ZELK), "zelk");
    EXPECT_EQ(GetServiceActionStringFromEnum(BRACTION_INVALID), "INVALID");
    EXPECT_EQ(GetServiceActionStringFromEnum(static_cast<eBRServiceAction>(3)), "INVALID");
    EXPECT_EQ(GetServiceActionStringFromEnum(BRACTION_IN_BLACKBOARD), "In Blackboard");
}
