// The age gate: an age is read as strtol reads it, 1 to 120 is recorded in the profile and saved,
// anything else gets an alert, and past three alerts the strictest age is recorded.
#include "Game/Screens/Generic/Menu/Account/AgeGatePromptPopup.h"

#include <algorithm>
#include <list>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/Profile/PublicStatsFile.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Objects/Profile/ProfileTestSupport.h"
#include "tests/Game/Screens/PopupTestSupport.h"

namespace
{
class AgeGatePromptPopupTest : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        player = world.MakeProfile(std::make_shared<CProfileFileStore>(world.m_pFileIO.get(), eFileLocation_Documents));
        bag->m_pPlayerProfile = player.get();
    }
    void TearDown() override
    {
        bag->m_pPlayerProfile = nullptr;
        PopupFixture::TearDown();
    }
    // Types the text into a fresh popup and accepts it.
    CAgeGatePromptPopup* Answer(const std::string& text)
    {
        auto* popup = Open<CAgeGatePromptPopup>("AgeGatePromptPopup", nullptr);
        if (!popup)
            return nullptr;
        popup->TextInput(text);
        popup->HandleButton(popup->GetAcceptButton());
        return popup;
    }
    // The text of the alert open over the popup; empty when none is.
    static std::string AlertText(CAgeGatePromptPopup* popup)
    {
        auto* alert = popup->GetScreenRecursive<CAlertScreen>("AlertScreen");
        return alert && alert->GetState() != SCREEN_UNLOAD_REQUESTED ? alert->GetMessageText()->GetText() : "";
    }
    // How many alerts have been opened over the popup.
    static size_t AlertCount(CAgeGatePromptPopup* popup)
    {
        std::list<CBaseScreen*> screens;
        popup->GetScreenListRecursive(screens);
        return static_cast<size_t>(std::count_if(screens.begin(), screens.end(),
                                                 [](CBaseScreen* s) { return s->GetName() == "AlertScreen"; }));
    }

    CProfileTestWorld world;
    std::unique_ptr<CPlayerProfileV1> player;
};
} // namespace

TEST_F(AgeGatePromptPopupTest, AnAgeIsReadAsStrtolReadsItAndOnlyOneToOneHundredAndTwentyIsRecorded)
{
    struct SCase
    {
        const char* typed;
        int recorded; // 0: not recorded
        const char* alert;
    };
    const SCase cases[] = {
        {"120", 120, ""},
        {"12A", 12, ""},
        {" 7", 7, ""},
        {"1", 1, ""},
        {"0", 0, "Invalid Age\n\nPlease enter your age"},
        {"-5", 0, "Invalid Age\n\nPlease enter your age"},
        {"121", 0, "Invalid Age\n\nPlease enter your age"},
        {"A12", 0, "Invalid Age\n\nPlease enter your age"},
        {"", 0, "No age entered\n\nPlease enter your age"},
        {"   ", 0, "No age entered\n\nPlease enter your age"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        player->SeenAgeGate = false;
        world.NextSecond();
        CAgeGatePromptPopup* popup = Answer(c.typed);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetAgeTextObject()->GetText(),
                  std::string(c.typed).find_first_not_of(' ') == std::string::npos ? "" : c.typed);
        EXPECT_EQ(AlertText(popup), c.alert);
        EXPECT_EQ(player->SeenAgeGate, c.recorded != 0);
        EXPECT_EQ(popup->GetSubState() == SUBSTATE_HIDING, c.recorded != 0);
        // The profile keeps at most thirty years of it.
        if (c.recorded != 0)
        {
            EXPECT_EQ(player->GetAge(), std::min(c.recorded, 30));
        }
        menu->Unload(popup);
        manager->Tick(SGameTime());
    }
}

TEST_F(AgeGatePromptPopupTest, ThreeAlertsThenTheFourthFailureRecordsTheStrictestAgeAndSavesIt)
{
    auto* popup = Open<CAgeGatePromptPopup>("AgeGatePromptPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    const char* tries[] = {"", "0", "200"};
    size_t alerts = 0;
    for (const char* typed : tries)
    {
        popup->TextInput(typed);
        popup->HandleButton(popup->GetAcceptButton());
        EXPECT_EQ(AlertCount(popup), ++alerts) << typed;
        EXPECT_FALSE(player->SeenAgeGate);
    }
    world.NextSecond();
    popup->TextInput("-1");
    popup->HandleButton(popup->GetAcceptButton());
    EXPECT_EQ(AlertCount(popup), 3u) << "no fourth alert";
    EXPECT_TRUE(player->SeenAgeGate);
    EXPECT_EQ(player->GetAge(), 1);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);

    // Saved with the profile: a fresh record read from the file has the age.
    auto reread =
        world.MakeProfile(std::make_shared<CProfileFileStore>(world.m_pFileIO.get(), eFileLocation_Documents));
    ASSERT_TRUE(reread->Load(world.m_pFileIO.get(), false));
    EXPECT_TRUE(reread->SeenAgeGate);
    EXPECT_EQ(reread->GetAge(), 1);
}

TEST_F(AgeGatePromptPopupTest, TheStrictAgeStaysInTheProfileAndReachesNeitherAnalyticsNorThePublicStatistics)
{
    CProfileAnalytics analytics;
    for (int group = 0; group < AnalyticsEventGroups::GroupCount; ++group)
        REZodedudad::Instance()->EnableAnalyticsGroup(true, static_cast<AnalyticsEventGroups::Group>(group));
    auto* popup = Open<CAgeGatePromptPopup>("AgeGatePromptPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    world.NextSecond();
    for (const char* typed : {"", "0", "200", "-1"})
    {
        popup->TextInput(typed);
        popup->HandleButton(popup->GetAcceptButton());
    }
    ASSERT_EQ(player->GetAge(), 1);
    ASSERT_NE(player->SyncClock, 0);
    const std::string clock = std::to_string(player->SyncClock);

    // The age gate's time is the player's own: nothing sent names it or carries its value.
    for (const CProfileAnalytics::SEvent& event : analytics.events)
    {
        for (const auto& [key, value] : event.pairs)
        {
            EXPECT_EQ(key.find("SyncClock"), std::string::npos) << event.name;
            EXPECT_EQ(value.find(clock), std::string::npos) << event.name << " " << key;
        }
    }
    // Other players read the public statistics: the age gate is not among them.
    const std::string published = NPlayerStats::WritePlayerStats(player->GetPlayerStats(true));
    EXPECT_EQ(published.find("SyncClock"), std::string::npos) << published;
    EXPECT_EQ(published.find("SeenAgeGate"), std::string::npos) << published;
    EXPECT_EQ(published.find(clock), std::string::npos) << published;
}

TEST_F(AgeGatePromptPopupTest, TheBackKeyDoesNothingAndTheEditButtonOpensTheEntry)
{
    auto* popup = Open<CAgeGatePromptPopup>("AgeGatePromptPopup", nullptr);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->HasScreenProperty(SCREEN_BLOCKS_INPUT));
    EXPECT_FALSE(popup->HandleBackButton());
    EXPECT_NE(popup->GetSubState(), SUBSTATE_HIDING);

    popup->TextInput("4");
    popup->HandleButton(popup->GetEditButton());
    auto* entry = popup->GetScreenRecursive<CTextInputScreen>("TextInputScreen");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetDelegate(), popup);
    // Cancelling keeps what was typed.
    popup->TextInputCancel();
    EXPECT_EQ(popup->GetAgeText(), "4");
}
