// The news panels: the resolution tag, one panel per distinct add, their order, the checksum and
// the window whose end is excluded.
#include "Framework/NewFramework/Social/BREventsPanelManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "tests/Support/CaptureLog.h"

namespace
{
class BREventsPanelManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetClock(&clock);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_ULTRA, TEXTURE_SIZE_HIGH);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_TABLET, TEXTURE_SIZE_HIGH);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_HIGH, TEXTURE_SIZE_HIGH);
        panels.AddSupportedTextureSize(TEXTURE_SIZE_LOW, TEXTURE_SIZE_LOW);
        CGlobalVariables::Instance()->deviceScale = DeviceScale_Tablet;
    }
    void TearDown() override
    {
        BRManager::ResetForTests();
        CGlobalVariables::DestroyInstance();
        SetClock(nullptr);
    }

    // The server's time becomes `ms` now.
    void SetServerTime(int64_t ms) { BRManager::GetManager()->StoreServerTime(ms); }

    static std::vector<std::string> Ids(const std::vector<BREventPanelData>& list)
    {
        std::vector<std::string> ids;
        for (const BREventPanelData& panel : list)
            ids.push_back(panel.id);
        return ids;
    }

    CManualClock clock{100.0, 1'700'000'000};
    BREventsPanelManager panels{IBasePointers()};
};
} // namespace

TEST_F(BREventsPanelManagerTest, TheResolutionTagNamesTheSupportedClassOfTheDevice)
{
    struct SCase
    {
        int32_t deviceScale;
        const char* expected;
    };
    const SCase cases[] = {
        {DeviceScale_Low, "http://h/LOW/a_LOW.png"},
        {DeviceScale_High, "http://h/HIGH/a_HIGH.png"},
        {DeviceScale_Tablet, "http://h/HIGH/a_HIGH.png"},
        {DeviceScale_Ultra, "http://h/HIGH/a_HIGH.png"},
    };
    for (const SCase& c : cases)
    {
        CGlobalVariables::Instance()->deviceScale = c.deviceScale;
        EXPECT_EQ(panels.ReplaceResTag("http://h/{{RES}}/a_{{RES}}.png"), c.expected) << c.deviceScale;
    }
    EXPECT_EQ(panels.ReplaceResTag("http://h/a.png"), "http://h/a.png");
}

TEST_F(BREventsPanelManagerTest, TheSamePanelIsAddedOnceAndCountsInTheChecksumOnce)
{
    EXPECT_EQ(panels.GetPanelChecksum(), 0u);
    panels.AddPanel("e1", "kind", "http://h/{{RES}}/e1.jpng", "", "", 0, 100, 200);
    const uint32_t once = panels.GetPanelChecksum();
    EXPECT_NE(once, 0u);
    panels.AddPanel("e1", "kind", "http://h/{{RES}}/e1.jpng", "", "", 0, 100, 200);
    EXPECT_EQ(panels.GetPanelChecksum(), once);
    ASSERT_EQ(panels.GetPanels(10).size(), 1u);

    const std::optional<BREventPanelData> panel = panels.GetPanelById("e1");
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->imageURL, "http://h/HIGH/e1.jpng");
    EXPECT_EQ(panel->fileName, "e1.jpng");
    EXPECT_TRUE(panel->downloadPending);
    EXPECT_FALSE(panel->downloaded);
    EXPECT_TRUE(panel->textureName.empty());

    // Another start is another panel.
    panels.AddPanel("e1", "kind", "http://h/{{RES}}/e1.jpng", "", "", 0, 150, 200);
    EXPECT_EQ(panels.GetPanels(10).size(), 2u);
    EXPECT_NE(panels.GetPanelChecksum(), once);
}

TEST_F(BREventsPanelManagerTest, PanelsSortByPriorityThenTheLaterStartFirst)
{
    panels.AddPanel("early", "", "u1", "", "", 0, 100, 1000);
    panels.AddPanel("late", "", "u2", "", "", 0, 200, 1000);
    panels.AddPanel("urgent", "", "u3", "", "", -1, 50, 1000);
    EXPECT_EQ(Ids(panels.GetPanels(10)), (std::vector<std::string>{"urgent", "late", "early"}));
    EXPECT_EQ(Ids(panels.GetPanels(2)), (std::vector<std::string>{"urgent", "late"}));
}

TEST_F(BREventsPanelManagerTest, AnEmptyImageIsRefusedWithALoggedError)
{
    CCaptureLog log;
    panels.AddPanel("ClubStarterPack", "ClubStarterPack", "", "Store", "ClubStarterPack", 0, 1, 2);
    EXPECT_FALSE(panels.HasPanelsAvailable());
    EXPECT_EQ(panels.GetPanelChecksum(), 0u);
    EXPECT_TRUE(log.HasLineEndingWith(
        "Attempting to add event panel with empty url for event 'ClubStarterPack'(ClubStarterPack)"));
}

TEST_F(BREventsPanelManagerTest, APanelIsActiveFromItsStartUntilJustBeforeItsEnd)
{
    panels.AddPanel("ends-now", "", "u1", "", "", 0, 1000, 5000);
    panels.AddPanel("open", "", "u2", "", "", 1, 1000, 5001);
    panels.AddPanel("future", "", "u3", "", "", 2, 5001, 9000);
    SetServerTime(5000);
    EXPECT_TRUE(panels.HasPanelsAvailable());
    EXPECT_TRUE(panels.HasActivePanels());
    EXPECT_EQ(Ids(panels.GetActivePanels(10)), (std::vector<std::string>{"open"}));
    EXPECT_TRUE(panels.GetActivePanels(0).empty());
    SetServerTime(9000);
    EXPECT_FALSE(panels.HasActivePanels());
}
