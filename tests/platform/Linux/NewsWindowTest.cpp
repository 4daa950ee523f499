// In the real window: the news popup over the main menu shows its panels (still waiting for their
// images) with their countdowns, the event info popup shows a multiplier event's card, and a live
// news event the player has not seen opens its card over the idle menu.
#include <gtest/gtest.h>

#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Social/BREventsPanelManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/EventInfoPopup.h"
#include "Game/Screens/Generic/Menu/EventsPanelPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/platform/Linux/MenuWindowFixture.h"

namespace
{
using match_window::CMenuWindowFixture;

class NewsWindowTest : public CMenuWindowFixture
{
protected:
    // The share of pixels brighter than the dark backdrop.
    static double LitShare(const std::vector<unsigned char>& frame)
    {
        size_t lit = 0;
        for (size_t i = 0; i + 3 < frame.size(); i += 4)
            lit += frame[i] > 40 || frame[i + 1] > 40 || frame[i + 2] > 40 ? 1 : 0;
        return frame.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(frame.size() / 4);
    }
};
} // namespace

TEST_F(NewsWindowTest, TheNewsAndAnEventsCardAreDrawnOverTheMenu)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CGameSystemPointers* pointers = Menu()->GetGamePointers();
    ASSERT_NE(pointers->m_pEventsPanelManager, nullptr);
    const int64_t now = BRManager::GetTimeMS();
    BRManager::GetManager()->StoreServerTime(now);
    const uint64_t start = static_cast<uint64_t>(now - 60'000);
    pointers->m_pEventsPanelManager->AddPanel("news_a", "keshb_info", "http://127.0.0.1:1/a.png", "", "", 0, start,
                                              static_cast<uint64_t>(now + 5'400'000));
    pointers->m_pEventsPanelManager->AddPanel("news_b", "keshb_info", "http://127.0.0.1:1/b.png", "", "", 1, start,
                                              static_cast<uint64_t>(now + 90'000));

    CQuibsBaseScreen* news = GetScreenForParadigm("EventsPanelPopup", UIParadigm_Tablet, pointers);
    ASSERT_NE(news, nullptr);
    Menu()->Load(news, nullptr, -20.0f, 0);
    RunForGameSeconds(1.0, 600);
    auto* popup = dynamic_cast<CEventsPanelPopup*>(news);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetList()->GetItems().size(), 2u);
    const std::vector<unsigned char> newsFrame = Screenshot("news_popup");
    EXPECT_GT(LitShare(newsFrame), 0.05) << "the news drew next to nothing";
    popup->HandleBackButton();
    RunUntil([this] { return Screens()->GetScreenRecursive("EventsPanelPopup") == nullptr; }, 300);

    // A medallion multiplier of 3 as the info popup's card.
    ASSERT_NE(CSpecialEvents::Get(), nullptr);
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array({{{"id", "triple"},
                                                                        {"type", "keshb_multiplierMedallions"},
                                                                        {"start", now - 60'000},
                                                                        {"end", now + 9'000'000},
                                                                        {"rewards", nlohmann::json::array()},
                                                                        {"metadata", {{"multiplier", 3}}}}}));
    SEventInfoPopupData data;
    data.m_sEventType = "keshb_multiplierMedallions";
    data.m_sBackgroundFile = "event_info_popup_multiplierMedallions.json";
    data.m_sTitle = "TRIPLE MEDALLIONS";
    data.m_sMessage = "Every medallion pack<BR>gives three times as much!";
    CQuibsBaseScreen* info = GetScreenForParadigm("EventInfoPopup", UIParadigm_Tablet, pointers);
    ASSERT_NE(info, nullptr);
    Menu()->Load(info, &data, -20.0f, 0);
    RunForGameSeconds(1.0, 600);
    auto* card = dynamic_cast<CEventInfoPopup*>(info);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsBuilt());
    EXPECT_EQ(card->GetMultiplierText(), "x3");
    const std::vector<unsigned char> infoFrame = Screenshot("event_info_popup");
    EXPECT_GT(LitShare(infoFrame), 0.05) << "the card drew next to nothing";
}

TEST_F(NewsWindowTest, ALiveNewsEventTheMenuHasNotShownOpensItsCardOverTheIdleMenuOnce)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    // News that announces itself, live from a minute ago.
    ASSERT_NE(CSpecialEvents::Get(), nullptr);
    const int64_t now = BRManager::GetTimeMS();
    CSpecialEvents::Get()->LoadSpecialEventList(nlohmann::json::array(
        {{{"id", "new_rooms"},
          {"type", "keshb_info"},
          {"start", now - 60'000},
          {"end", now + 9'000'000},
          {"rewards", nlohmann::json::array()},
          {"metadata", {{"titleStr", "NEW ROOMS"}, {"messageStr", "Two arenas<BR>open today!"}}}}}));
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("EventInfoPopup") != nullptr; }, 300))
        << "the idle menu never showed the news card";
    RunForGameSeconds(1.0, 600);
    auto* card = Screens()->GetScreenRecursive<CEventInfoPopup>("EventInfoPopup");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->IsBuilt());
    EXPECT_TRUE(Menu()->GetGamePointers()->m_pPlayerProfile->HasSeenEvent("new_rooms"));
    const std::vector<unsigned char> frame = Screenshot("event_info_prompt");
    EXPECT_GT(LitShare(frame), 0.05) << "the card drew next to nothing";
    // Its title and message, inside the window.
    bool title = false;
    bool message = false;
    std::vector<const CBasePositionableObject*> nodes{card->GetRoot()};
    while (!nodes.empty())
    {
        const CBasePositionableObject* node = nodes.back();
        nodes.pop_back();
        for (const CBasePositionableObject& child : node->GetChildren())
            nodes.push_back(&child);
        const auto* text = dynamic_cast<const CTextObject*>(node);
        if (text == nullptr)
            continue;
        title = title || text->GetText() == "NEW ROOMS";
        message = message || text->GetText() == "Two arenas\nopen today!";
        const match_window::SDrawnBox box = match_window::DrawnBox(*const_cast<CTextObject*>(text));
        EXPECT_GE(box.left, 0.0f) << text->GetText();
        EXPECT_LE(box.right, static_cast<float>(CGlobalVariables::Instance()->screenWidth.load())) << text->GetText();
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(message);
    // Closed, it is not asked for again.
    card->HandleBackButton();
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("EventInfoPopup") == nullptr; }, 300));
    RunForGameSeconds(1.0, 600);
    EXPECT_EQ(Screens()->GetScreenRecursive("EventInfoPopup"), nullptr);
}
