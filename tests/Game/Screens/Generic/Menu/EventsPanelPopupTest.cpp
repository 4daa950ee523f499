// The news popup over the shipped layouts: which panels it shows, their countdowns, taps and the
// back key, and the news recorded as seen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/EventsPanelPopup.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Game/Screens/Generic/Menu/BattleCards/CardScreenWorld.h"
#include "tests/Game/TestGame.h"

namespace
{
constexpr int64_t kNewsNowMs = 1'800'000'000'000;

class EventsPanelPopupTest : public CardScreenFixture
{
protected:
    void SetUp() override
    {
        CardScreenFixture::SetUp();
        clock.SetCalendarTime(kNewsNowMs / 1000);
        SetServerTime(kNewsNowMs);
        panels = std::make_unique<BREventsPanelManager>(*bag);
        bag->m_pEventsPanelManager = panels.get();
    }
    void TearDown() override
    {
        manager.reset();
        bag->m_pEventsPanelManager = nullptr;
        panels.reset();
        CardScreenFixture::TearDown();
    }

    // A running panel of the id and kind that ends the given seconds from now.
    void AddPanel(const std::string& id, const std::string& name, int priority, int64_t secondsLeft,
                  const std::string& target = std::string(), const std::string& targetInfo = std::string())
    {
        panels->AddPanel(id, name, "http://127.0.0.1/" + id + ".png", target, targetInfo, priority,
                         static_cast<uint64_t>(kNewsNowMs - 60'000),
                         static_cast<uint64_t>(kNewsNowMs + secondsLeft * 1000));
    }

    static nlohmann::json Event(const std::string& id, const std::string& type, nlohmann::json metadata)
    {
        return {{"id", id},
                {"type", type},
                {"start", kNewsNowMs - 60'000},
                {"end", kNewsNowMs + 3'600'000},
                {"rewards", nlohmann::json::array()},
                {"metadata", std::move(metadata)}};
    }

    CEventsPanelPopup* OpenNews() { return Open<CEventsPanelPopup>("EventsPanelPopup", nullptr); }

    const CEventsPanelScrollerItem* Item(CEventsPanelPopup* popup, int index)
    {
        return dynamic_cast<const CEventsPanelScrollerItem*>(popup->GetList()->GetItem(index));
    }
    static bool CountdownShown(const CEventsPanelScrollerItem* item)
    {
        return item->GetCountdown() != nullptr && item->GetCountdown()->GetParent() != nullptr &&
               item->GetCountdown()->GetParent()->m_bVisible;
    }
    void ShowFully(CEventsPanelPopup* popup)
    {
        for (int i = 0; i < 10 && popup->GetSubState() != SUBSTATE_SHOWN; ++i)
            Frame(popup, 0.1f);
        ASSERT_EQ(popup->GetSubState(), SUBSTATE_SHOWN);
    }

    CVornixSpecialEvents specialEvents;
    std::unique_ptr<BREventsPanelManager> panels;
};
} // namespace

TEST_F(EventsPanelPopupTest, ElevenActivePanelsShowTheFirstTenLessTheAdvertRewardMultipliers)
{
    for (int i = 0; i < 11; ++i)
        AddPanel("p" + std::to_string(i), i == 3 ? CVornixSpecialEvents::MULT_AD_REWARDS : "keshb_info", i, 600);
    // Not running yet: not shown, and not counted among the ten.
    panels->AddPanel("later", "keshb_info", "http://127.0.0.1/later.png", "", "", -5,
                     static_cast<uint64_t>(kNewsNowMs + 60'000), static_cast<uint64_t>(kNewsNowMs + 120'000));

    CEventsPanelPopup* popup = OpenNews();
    std::vector<std::string> ids;
    for (const BREventPanelData& panel : popup->GetPanels())
        ids.push_back(panel.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"p0", "p1", "p2", "p4", "p5", "p6", "p7", "p8", "p9"}));
    ASSERT_EQ(popup->GetList()->GetItems().size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Item(popup, i)->GetPanelId(), ids[static_cast<size_t>(i)]);
    // Every image still has to come: each keeps its overlay.
    EXPECT_EQ(popup->GetPendingImages().size(), 9u);
}

TEST_F(EventsPanelPopupTest, APanelEndingInNinetySecondsCountsDownAndTheClubStarterPackShowsNoCountdown)
{
    AddPanel("soon", "keshb_info", 0, 90);
    AddPanel("ClubStarterPack", "ClubStarterPack", 1, 3600, "Store", "ClubStarterPack");
    CEventsPanelPopup* popup = OpenNews();
    ASSERT_EQ(popup->GetList()->GetItems().size(), 2u);

    const CEventsPanelScrollerItem* soon = Item(popup, 0);
    ASSERT_EQ(soon->GetPanelId(), "soon");
    ASSERT_NE(soon->GetCountdown(), nullptr);
    EXPECT_EQ(soon->GetCountdown()->GetValue(), 90);
    EXPECT_TRUE(CountdownShown(soon));

    const CEventsPanelScrollerItem* club = Item(popup, 1);
    EXPECT_EQ(club->GetPanelId(), "ClubStarterPack");
    EXPECT_FALSE(CountdownShown(club));

    // Each frame shows the time left, and 0 once the end has passed.
    clock.Advance(1.0);
    Frame(popup, 0.1f);
    EXPECT_EQ(soon->GetCountdown()->GetValue(), 89);
    clock.Advance(100.0);
    Frame(popup, 0.1f);
    EXPECT_EQ(soon->GetCountdown()->GetValue(), 0);
}

TEST_F(EventsPanelPopupTest, AnEventThatHidesItsDurationShowsNoCountdown)
{
    specialEvents.LoadSpecialEventList(
        nlohmann::json::array({Event("quiet", "keshb_info", {{"ShowEventDuration", false}})}));
    AddPanel("quiet", "keshb_info", 0, 600);
    CEventsPanelPopup* popup = OpenNews();
    ASSERT_EQ(popup->GetList()->GetItems().size(), 1u);
    EXPECT_FALSE(CountdownShown(Item(popup, 0)));
}

TEST_F(EventsPanelPopupTest, OpeningRecordsTheNewsAsSeen)
{
    AddPanel("a", "keshb_info", 0, 600);
    CEventRecorder<CNewsSeen> seen(*events);
    ASSERT_NE(panels->GetPanelChecksum(), 0u);
    OpenNews();
    EXPECT_EQ(static_cast<uint32_t>(profile.NewsContentHash), panels->GetPanelChecksum());
    EXPECT_EQ(seen.seen.size(), 1u);
}

TEST_F(EventsPanelPopupTest, ATapActsOutThePanelsTargetOrItsEventsActionAndAnEmptyActionDoesNothing)
{
    specialEvents.LoadSpecialEventList(nlohmann::json::array(
        {Event("arena", "keshb_info", {{"EventAction", "ArenaMode"}, {"EventActionInfo", "Arena_1"}}),
         Event("plain", "keshb_info", nlohmann::json::object())}));
    AddPanel("plain", "keshb_info", 0, 600);
    AddPanel("arena", "keshb_info", 1, 600);
    AddPanel("ClubStarterPack", "ClubStarterPack", 2, 600, "Store", "ClubStarterPack");
    CEventRecorder<CSimulateMenuButtonPressEvent> presses(*events);

    struct SCase
    {
        int index;
        const char* screen; // empty: nothing happens
        const char* button;
    };
    const SCase cases[] = {{0, "", ""}, {1, "ArenaMode", "Arena_1"}, {2, "Store", "ClubStarterPack"}};
    for (const SCase& c : cases)
    {
        presses.seen.clear();
        CEventsPanelPopup* popup = OpenNews();
        ShowFully(popup);
        const size_t tapsBefore = TapsPlayed();
        popup->UIListClick(popup->GetList(), c.index);
        if (std::string(c.screen).empty())
        {
            EXPECT_TRUE(presses.seen.empty()) << c.index;
            EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << c.index;
            EXPECT_EQ(TapsPlayed(), tapsBefore) << c.index;
        }
        else
        {
            ASSERT_EQ(presses.seen.size(), 1u) << c.index;
            EXPECT_EQ(presses.seen[0].sName, c.screen);
            EXPECT_EQ(presses.seen[0].sArgument, c.button);
            EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING) << c.index;
            EXPECT_EQ(TapsPlayed(), tapsBefore + 1) << c.index;
        }
        // Taps outside the list do nothing.
        popup->UIListClick(popup->GetList(), 7);
        popup->UIListClick(popup->GetList(), -1);
        menu->Unload(popup);
    }
}

TEST_F(EventsPanelPopupTest, TheBackKeyClosesAtOnceAndTheBackButtonOnceItsFlashEnds)
{
    AddPanel("a", "keshb_info", 0, 600);
    CEventsPanelPopup* popup = OpenNews();
    ShowFully(popup);
    EXPECT_TRUE(popup->HandleBackButton());
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
    menu->Unload(popup);

    popup = OpenNews();
    ShowFully(popup);
    ASSERT_NE(popup->GetBackButton(), nullptr);
    SButtonCB cb;
    popup->ButtonPressed(popup->GetBackButton(), cb);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_SHOWN) << "waits for the button's flash";
    for (int i = 0; i < 20 && popup->GetSubState() == SUBSTATE_SHOWN; ++i)
        Frame(popup, 0.1f);
    EXPECT_EQ(popup->GetSubState(), SUBSTATE_HIDING);
}

TEST_F(EventsPanelPopupTest, WithNothingToShowThePopupLeavesInItsFirstFrame)
{
    AddPanel("ads", CVornixSpecialEvents::MULT_AD_REWARDS, 0, 600);
    CEventsPanelPopup* popup = OpenNews();
    EXPECT_TRUE(popup->GetList()->GetItems().empty());
    Frame(popup, 0.0f);
    EXPECT_EQ(popup->GetState(), SCREEN_UNLOAD_REQUESTED);
}

TEST_F(EventsPanelPopupTest, ADownloadedImageIsAskedForAndShownOnceItsSpriteIsReady)
{
    AddPanel("a", "keshb_info", 0, 600);
    CEventsPanelPopup* popup = OpenNews();
    ASSERT_EQ(popup->GetPendingImages().size(), 1u);
    Frame(popup, 0.1f);
    EXPECT_FALSE(popup->GetPendingImages()[0].requested) << "not downloaded yet";

    // The download ends: the popup asks for the texture; the loader reports it loaded.
    panels->EventImageDownloadCallback(true, "cache", "a.png", nullptr);
    Frame(popup, 0.1f);
    ASSERT_EQ(popup->GetPendingImages().size(), 1u);
    EXPECT_TRUE(popup->GetPendingImages()[0].requested);
    CTexture* texture = textures->GetTextureHandlePtr("a");
    ASSERT_NE(texture, nullptr);
    panels->TextureEvent(TEXTURE_ALREADY_LOADED, texture);
    Frame(popup, 0.1f);
    EXPECT_TRUE(popup->GetPendingImages().empty());
}
