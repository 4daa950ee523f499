// The screen registry: screens by name and layout paradigm.
#include "Game/Screens/Screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InfoBoxPopUp.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Generic/Menu/TipsScreen.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "Game/Screens/Splash/TQSplashScreen.h"
#include "Game/Screens/Tablet/GameHudScreen_Tablet.h"
#include "Game/Screens/Generic/Menu/PlayerStats/AchievementScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreen.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class ScreensTest : public ::testing::Test
{
protected:
    void TearDown() override { CLogging::DestroySingleton(); }

    static std::unique_ptr<CQuibsBaseScreen> Get(const std::string& name, int paradigm)
    {
        return std::unique_ptr<CQuibsBaseScreen>(
            GetScreenForParadigm(name, static_cast<eUserInterfaceParadigm>(paradigm), nullptr));
    }
};
} // namespace

TEST_F(ScreensTest, LayoutScreensFollowTheParadigm)
{
    auto tablet = Get("GameHudScreen", 1);
    EXPECT_NE(dynamic_cast<CGameHudScreen_Tablet*>(tablet.get()), nullptr);
    auto phone = Get("GameHudScreen", 0);
    EXPECT_NE(dynamic_cast<CGameHudScreen_Phone*>(phone.get()), nullptr);
    EXPECT_EQ(phone->GetName(), "GameHudScreen");

    CCaptureLog log;
    EXPECT_EQ(Get("GameHudScreen", 2), nullptr);
    EXPECT_TRUE(log.HasLineEndingWith("No screen by name GameHudScreen for paradigm Undefined"));
}

TEST_F(ScreensTest, CommonScreensAreTheSameForEveryParadigm)
{
    for (int paradigm : {0, 1, 2})
    {
        auto splash = Get("TQSplashScreen", paradigm);
        EXPECT_NE(dynamic_cast<CTQSplashScreen*>(splash.get()), nullptr) << paradigm;
    }
}

TEST_F(ScreensTest, NamesAreExactAndUnknownOnesAnswerNullWithTheErrorLine)
{
    struct SCase
    {
        const char* name;
        int paradigm;
        const char* line;
    };
    const SCase cases[] = {
        {"tqsplashscreen", 1, "No screen by name tqsplashscreen for paradigm Tablet"},
        {"", 0, "No screen by name  for paradigm Phone"},
        // A screen that is not built yet answers as an unknown one.
        {"TipsScreen", 1, "No screen by name TipsScreen for paradigm Tablet"},
    };
    for (const SCase& c : cases)
    {
        CCaptureLog log;
        EXPECT_EQ(Get(c.name, c.paradigm), nullptr) << c.name;
        EXPECT_TRUE(log.HasLineEndingWith(c.line)) << c.name;
    }
}

TEST_F(ScreensTest, CommonPopupsAreRegisteredUnderTheirNames)
{
    for (int paradigm : {0, 1})
    {
        auto alert = Get("AlertScreen", paradigm);
        ASSERT_NE(dynamic_cast<CAlertScreen*>(alert.get()), nullptr) << paradigm;
        EXPECT_EQ(alert->GetName(), "AlertScreen");
        auto confirmation = Get("ConfirmationScreen", paradigm);
        ASSERT_NE(dynamic_cast<CConfirmationScreen*>(confirmation.get()), nullptr) << paradigm;
        EXPECT_EQ(confirmation->GetName(), "ConfirmationScreen");
    }
}

TEST_F(ScreensTest, TheInformationTipsAndRulesPopupsAreCommonScreens)
{
    struct SCase
    {
        const char* name;
        const char* ownName;
    };
    // The rules popup answers to its registry name but carries a name of its own.
    const SCase cases[] = {
        {"InfoBoxPopUp", "InfoBoxPopUp"}, {"TipsPopup", "TipsPopup"}, {"RuleSetInfoScreen", "RuleSetPopup"}};
    for (int paradigm : {0, 1, 2})
    {
        for (const SCase& c : cases)
        {
            auto screen = Get(c.name, paradigm);
            ASSERT_NE(screen, nullptr) << c.name << paradigm;
            EXPECT_EQ(screen->GetName(), c.ownName);
        }
        EXPECT_NE(dynamic_cast<CInfoBoxPopUp*>(Get("InfoBoxPopUp", paradigm).get()), nullptr);
        EXPECT_NE(dynamic_cast<CTipsScreen*>(Get("TipsPopup", paradigm).get()), nullptr);
        EXPECT_NE(dynamic_cast<CRuleSetPopup*>(Get("RuleSetInfoScreen", paradigm).get()), nullptr);
    }
}

TEST_F(ScreensTest, EveryCallMakesANewScreen)
{
    auto first = Get("TQSplashScreen", 1);
    auto second = Get("TQSplashScreen", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
}

TEST_F(ScreensTest, ThePlayerStatisticsScreensAreBuiltUnderTheirNames)
{
    const struct
    {
        const char* name;
        std::function<bool(CQuibsBaseScreen*)> isItsClass;
    } rows[] = {
        {"PlayerStatsOverlayScreen", [](CQuibsBaseScreen* s) { return dynamic_cast<CPlayerStatsOverlayScreen*>(s); }},
        {"PlayerStatsScreen", [](CQuibsBaseScreen* s) { return dynamic_cast<CPlayerStatsScreen*>(s); }},
        {"AchievementScreen", [](CQuibsBaseScreen* s) { return dynamic_cast<CAchievementScreen*>(s); }},
    };
    for (const auto& row : rows)
    {
        for (int paradigm : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << row.name << " " << paradigm);
            auto screen = Get(row.name, paradigm);
            ASSERT_NE(screen, nullptr);
            EXPECT_TRUE(row.isItsClass(screen.get()));
            EXPECT_EQ(screen->GetName(), row.name);
        }
    }
}

TEST_F(ScreensTest, TheRegisteredNamesAreTheParadigmsLayoutScreensAndTheCommonOnesSorted)
{
    const auto Has = [](const std::vector<std::string>& names, const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    const std::vector<std::string> tablet = GetRegisteredScreenNames(UIParadigm_Tablet);
    const std::vector<std::string> undefined = GetRegisteredScreenNames(static_cast<eUserInterfaceParadigm>(2));
    EXPECT_TRUE(std::is_sorted(tablet.begin(), tablet.end()));
    EXPECT_EQ(std::adjacent_find(tablet.begin(), tablet.end()), tablet.end());
    EXPECT_TRUE(Has(tablet, "GameHudScreen"));
    EXPECT_TRUE(Has(tablet, "TowerUpgradeMenu"));
    EXPECT_TRUE(Has(tablet, "TQSplashScreen"));
    EXPECT_FALSE(Has(undefined, "GameHudScreen"));
    EXPECT_TRUE(Has(undefined, "TQSplashScreen"));
    // A name shared by a layout screen and a common one is listed once.
    EXPECT_TRUE(Has(undefined, "QuibSpawningScreen"));
    EXPECT_EQ(std::count(tablet.begin(), tablet.end(), "QuibSpawningScreen"), 1);
    // Every listed name builds its screen.
    for (const std::string& name : tablet)
        EXPECT_NE(Get(name, UIParadigm_Tablet), nullptr) << name;
}
