// In the real window: the currency bar over the idle main menu shows a buy button beside its
// medallions and its energy, each a picture inside the bar and clear of the counters' texts; a
// click on one opens the store on that currency's page, where the bar's buttons are gone, and
// BACK and Escape lead back to the menu, where they show again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/HideEarnMedallionsEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Events/ShowEarnMedallionsEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsOverlayScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "tests/platform/Linux/MenuWindowFixture.h"
#include "tests/platform/Linux/PanelBoxes.h"

namespace
{
using namespace panel_boxes;

class CurrencyOverlayWindowTest : public match_window::CMenuWindowFixture
{
protected:
    CPlayerStatsOverlayScreen* Overlay()
    {
        return Screens()->GetScreenRecursive<CPlayerStatsOverlayScreen>("PlayerStatsOverlayScreen");
    }
};
} // namespace

TEST_F(CurrencyOverlayWindowTest, EachBuyButtonStandsInTheBarAndOpensTheStoreOnItsCurrencyWhichLeadsBack)
{
    const struct
    {
        int counter;
        const char* product;
    } rows[] = {
        {CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS, "HandfulMedallions"},
        {CPlayerStatsOverlayScreen::COUNTER_ENERGY, "SmallEnergyPotion"},
    };
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CPlayerStatsOverlayScreen* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.product);
        CSpriteChangeButton* button = overlay->GetBuyButton(row.counter);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(RunUntil([button] { return button->GetVisibleConcat(); }, 100))
            << "no buy button over the idle menu";
        RunUntilStill(*button, 300);
        ASSERT_NE(button->GetSpriteInfoStruct(), nullptr);
        const SBox drawn = BoxOf(*button);
        EXPECT_GT(drawn.Width(), 8.0f) << "the buy button is no picture";
        // Inside the bar (30 points high, the window wide) and its counter's quarter.
        EXPECT_TRUE(Inside(drawn, SBox{0.0f, 0.0f, width, 30.0f})) << Describe(drawn) << " runs past the bar";
        EXPECT_LE(drawn.right, width * 0.25f * static_cast<float>(row.counter + 1));
        std::vector<const CTextObject*> texts;
        CollectShownTexts(*overlay->GetBuyButton(row.counter)->GetParent(), texts);
        ASSERT_FALSE(texts.empty());
        for (const CTextObject* text : texts)
            EXPECT_FALSE(Overlap(BoxOf(*text), drawn))
                << "\"" << text->GetText() << "\" " << Describe(BoxOf(*text)) << " lies under the button";

        // The click opens the store on the currency's page, at its offer, with the bar's buttons gone.
        ClickAt(*button);
        ASSERT_TRUE(RunUntil(
            [this]
            {
                auto* store = Screens()->GetScreenRecursive<CStoreScreen>("StoreScreen");
                return store != nullptr && store->GetState() == CStoreScreen::STATE_ITEMS;
            },
            900))
            << "the store never opened on a page of cards";
        auto* store = Screens()->GetScreenRecursive<CStoreScreen>("StoreScreen");
        ASSERT_NE(store, nullptr);
        EXPECT_NE(store->GetShopDisplayList()->GetShopItem(row.product), nullptr) << "its page lacks the offer";
        EXPECT_TRUE(RunUntil([&] { return !overlay->GetBuyButton(row.counter)->GetVisibleConcat(); }, 100))
            << "the bar still offers to buy";
        Screenshot(std::string("currency_overlay_store_") + row.product);

        // BACK to the tiles, Escape to the menu, where the buttons come back.
        ClickAt(*store->GetHomeButton());
        ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600))
            << "BACK on the items page did nothing";
        PressEscape();
        ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("StoreScreen") == nullptr; }, 900))
            << "Escape did not leave the store";
        ASSERT_TRUE(RunUntil([this] { return Menu()->GetState() == CMainMenuScreen::eMM_Idle; }, 900))
            << "the menu never came back";
        EXPECT_TRUE(RunUntil([&] { return overlay->GetBuyButton(row.counter)->GetVisibleConcat(); }, 100))
            << "the buttons did not come back";
    }
    Screenshot("currency_overlay_menu");
}

TEST_F(CurrencyOverlayWindowTest, TheEarnButtonsStandBesideTheBuyButtonsInTheBarAndAPressSaysNoAdvertIsAvailable)
{
    ASSERT_NO_FATAL_FAILURE(BringUpMenu());
    CPlayerStatsOverlayScreen* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    // As the play-mode and room screens ask for them when they show.
    CEventManager* events = Menu()->GetGamePointers()->m_pEventManager;
    events->SendEvent(std::make_unique<CShowEarnMedallionsEvent>());
    events->SendEvent(std::make_unique<CShowEarnEnergyEvent>());
    for (int counter : {CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS, CPlayerStatsOverlayScreen::COUNTER_ENERGY})
    {
        CSpriteChangeButton* earn = overlay->GetEarnButton(counter);
        ASSERT_NE(earn, nullptr);
        RunUntil([earn] { return earn->GetVisibleConcat(); }, 100);
        RunUntilStill(*earn, 300);
    }
    Screenshot("currency_overlay_earn_buttons");
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    for (int counter : {CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS, CPlayerStatsOverlayScreen::COUNTER_ENERGY})
    {
        SCOPED_TRACE(counter);
        CSpriteChangeButton* earn = overlay->GetEarnButton(counter);
        ASSERT_NE(earn, nullptr);
        ASSERT_TRUE(earn->GetVisibleConcat()) << "the shown earn button is not drawn";
        ASSERT_NE(earn->GetSpriteInfoStruct(), nullptr);
        const SBox drawn = BoxOf(*earn);
        EXPECT_GT(drawn.Width(), 8.0f) << "the earn button is no picture";
        EXPECT_TRUE(Inside(drawn, SBox{0.0f, 0.0f, width, 30.0f})) << Describe(drawn) << " runs past the bar";
        EXPECT_LE(drawn.right, width * 0.25f * static_cast<float>(counter + 1)) << "into the next counter";
        EXPECT_FALSE(Overlap(BoxOf(*overlay->GetBuyButton(counter)), drawn)) << "over the buy button";
        std::vector<const CTextObject*> texts;
        CollectShownTexts(*earn->GetParent(), texts);
        for (const CTextObject* text : texts)
            EXPECT_FALSE(Overlap(BoxOf(*text), drawn))
                << "\"" << text->GetText() << "\" " << Describe(BoxOf(*text)) << " lies under the button";
    }

    // A click asks for an advert; none is available here, and the player is told so.
    ClickAt(*overlay->GetEarnButton(CPlayerStatsOverlayScreen::COUNTER_ENERGY));
    ASSERT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("AlertScreen") != nullptr; }, 300))
        << "the press was not answered";
    RunForGameSeconds(1.0, 600);
    Screenshot("currency_overlay_no_advert");
    PressEscape();
    EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("AlertScreen") == nullptr; }, 600))
        << "the message could not be closed";

    // Hidden again, they are not drawn.
    events->SendEvent(std::make_unique<CHideEarnMedallionsEvent>());
    events->SendEvent(std::make_unique<CHideEarnEnergyEvent>());
    RunUntil(
        [overlay]
        {
            return !overlay->GetEarnButton(CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS)->GetVisibleConcat() &&
                   !overlay->GetEarnButton(CPlayerStatsOverlayScreen::COUNTER_ENERGY)->GetVisibleConcat();
        },
        50);
    EXPECT_FALSE(overlay->GetEarnButton(CPlayerStatsOverlayScreen::COUNTER_MEDALLIONS)->GetVisibleConcat());
    EXPECT_FALSE(overlay->GetEarnButton(CPlayerStatsOverlayScreen::COUNTER_ENERGY)->GetVisibleConcat());
}
