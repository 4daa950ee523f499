// In the real window, against the services double that ./run starts (with the pack's catalogue):
// a real-money product bought in the store. The local account's Steam stand-in puts the order to
// the player in the game's confirmation, which says that no money is taken; YES ends the order at
// the double and the game's fulfilment grants the pack once, in the profile alone; NO cancels, and
// nothing is granted. Either way the store stays usable and can be left.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/Platform/Steam/SteamworksAPI.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/FlipCard.h"
#include "Game/Objects/UserInterface/Shop/ShopDisplayItem.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Store/ShopCategoryDisplayItem.h"
#include "Game/Screens/Generic/Menu/Store/ShopDisplayList.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"
#include "Game/Screens/Screens.h"
#include "tests/Support/CaptureLog.h"
#include "tests/Support/SceneSearch.h"
#include "tests/Support/TestDeadline.h"
#include "tests/Support/TestPrograms.h"
#include "tests/platform/Linux/ServicesWindowFixture.h"

namespace
{
// The shipped starter pack: its store product and the medallions it brings.
constexpr char kPack[] = "StarterPack";
constexpr char kPackProduct[] = "keshvornix_starterpack";
constexpr uint64_t kPackMedallions = 200;

class StoreTestPurchaseWindowTest : public match_window::CServicesWindowFixture
{
protected:
    std::vector<std::string> ServicesArguments() const override
    {
        std::vector<std::string> arguments = ShippedSettingsArguments();
        arguments.insert(arguments.end(), {"--store-catalogue", TestPrograms::StoreCatalogue()});
        return arguments;
    }

    // The player's orders on the double, oldest first.
    nlohmann::json OrdersOnTheDouble(const std::string& holder)
    {
        return ListOnTheDouble("/_double/payment/orders?holder=" + holder);
    }

    // Signed in, the store priced by the double and open on its tiles, the profile and its
    // medallions noted; the store, else null.
    CStoreScreen* OpenPricedStore()
    {
        player = SignInAndMakeWay();
        EXPECT_FALSE(player.empty());
        if (player.empty())
            return nullptr;
        CStoreInterface* platformStore = Game()->m_pStoreInterface;
        EXPECT_NE(platformStore, nullptr);
        if (platformStore == nullptr)
            return nullptr;
        // The prices are asked for again on the frame clock once the session is open.
        const bool priced = RunUntilAnswered(
            [platformStore] { return platformStore->IAPAvailability() == CStoreInterface::kAvailabilityReadyOnline; },
            120);
        EXPECT_TRUE(priced) << "the store never had the double's prices";
        if (!priced)
            return nullptr;
        CGameSystemPointers* pointers = Menu()->GetGamePointers();
        CQuibsBaseScreen* created = GetScreenForParadigm("StoreScreen", UIParadigm_Tablet, pointers);
        EXPECT_NE(created, nullptr);
        if (created == nullptr)
            return nullptr;
        SStoreScreenData data;
        Menu()->Load(created, &data, -1.0f, 0);
        auto* store = dynamic_cast<CStoreScreen*>(created);
        const bool shown =
            store != nullptr && RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600);
        EXPECT_TRUE(shown) << "the store never dropped in";
        profile = pointers->m_pPlayerProfile;
        EXPECT_NE(profile, nullptr);
        if (!shown || profile == nullptr)
            return nullptr;
        before = profile->Medallions;
        return store;
    }

    // The item (the pack unless another is named) bought from the store and the test purchase's
    // confirmation in, taking presses; the confirmation, else null.
    CConfirmationScreen* AskForThePack(CStoreScreen& store, const char* item = kPack)
    {
        store.Buy(item, nullptr);
        CConfirmationScreen* question = nullptr;
        const bool asked = RunUntilAnswered(
            [this, &question]
            {
                question = Screens()->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
                return question != nullptr && question->GetSubState() == SUBSTATE_SHOWN;
            },
            60);
        EXPECT_TRUE(asked) << "the started order was never put to the player";
        return asked ? question : nullptr;
    }

    // Once the question has gone, Escape leaves the store, which a press still waiting would hold.
    void LeaveTheStore(CStoreScreen& store)
    {
        EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("ConfirmationScreen") == nullptr; }, 600))
            << "the question never went";
        EXPECT_FALSE(store.IsBusy()) << "the store still waits for the purchase";
        PressEscape();
        EXPECT_TRUE(RunUntil([this] { return Screens()->GetScreenRecursive("StoreScreen") == nullptr; }, 900))
            << "Escape did not leave the store";
    }

    std::string player;
    CPlayerProfileV1* profile = nullptr;
    uint64_t before = 0; // the profile's medallions when the store opened
};
} // namespace

TEST_F(StoreTestPurchaseWindowTest, YesEndsTheOrderAndThePackIsGrantedOnceInTheProfileAlone)
{
    CStoreScreen* store = OpenPricedStore();
    ASSERT_NE(store, nullptr);

    CConfirmationScreen* question = AskForThePack(*store);
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetMessageText(), nullptr);
    EXPECT_EQ(question->GetMessageText()->GetText(), "Test purchase: no money is taken. Buy Starter Pack?");
    RunForGameSeconds(0.5, 300);
    EXPECT_FALSE(Screenshot("store_test_purchase_question").empty());
    const nlohmann::json started = OrdersOnTheDouble(player);
    ASSERT_EQ(started.size(), 1u) << started.dump();
    EXPECT_EQ(started[0].value("itemid", ""), kPackProduct);
    EXPECT_EQ(started[0].value("endedMs", int64_t{-1}), 0) << "the order ended before the player answered";
    EXPECT_EQ(profile->Medallions, before);

    ASSERT_NE(question->GetYesButton(), nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(question->GetYesButton()));
    ASSERT_TRUE(RunUntilAnswered([this] { return profile->Medallions != before; }, 60))
        << "the approved pack was never granted";
    RunForGameSeconds(2.0, 1200);

    // One order, ended once; the pack's medallions once, in the profile; the bank holds none.
    const nlohmann::json orders = OrdersOnTheDouble(player);
    ASSERT_EQ(orders.size(), 1u) << orders.dump();
    EXPECT_GT(orders[0].value("endedMs", int64_t{0}), 0);
    EXPECT_EQ(profile->Medallions, before + kPackMedallions);
    EXPECT_TRUE(profile->IsFeaturePurchased(kPack));
    EXPECT_TRUE(MedallionChanges(LedgerOnTheDouble(player)).empty()) << "the bank took a copy of the medallions";
    EXPECT_EQ(Screens()->GetScreenRecursive("ConfirmationScreen"), nullptr);
    LeaveTheStore(*store);
}

TEST_F(StoreTestPurchaseWindowTest, NoCancelsTheOrderGrantsNothingAndLeavesTheStoreUsable)
{
    CStoreScreen* store = OpenPricedStore();
    ASSERT_NE(store, nullptr);

    CConfirmationScreen* question = AskForThePack(*store);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(store->IsBusy()) << "the store did not wait for the answer";
    ASSERT_NE(question->GetNoButton(), nullptr);
    ClickAt(*dynamic_cast<CBasePositionableObject*>(question->GetNoButton()));
    ASSERT_TRUE(RunUntilAnswered([store] { return !store->IsBusy(); }, 60)) << "the store still waits after NO";
    RunForGameSeconds(2.0, 1200);

    const nlohmann::json orders = OrdersOnTheDouble(player);
    ASSERT_EQ(orders.size(), 1u) << orders.dump();
    EXPECT_EQ(orders[0].value("endedMs", int64_t{-1}), 0) << "a declined order was ended";
    EXPECT_EQ(profile->Medallions, before);
    EXPECT_FALSE(profile->IsFeaturePurchased(kPack));
    EXPECT_EQ(Screens()->GetScreenRecursive("ConfirmationScreen"), nullptr);

    // The store takes the next press: asked again, the back key answers NO as well.
    question = AskForThePack(*store);
    ASSERT_NE(question, nullptr);
    PressEscape();
    ASSERT_TRUE(RunUntilAnswered([store] { return !store->IsBusy(); }, 60)) << "the store still waits after Escape";
    EXPECT_EQ(profile->Medallions, before);
    LeaveTheStore(*store);
}

// The currencies sold for money, each bought as the pack is: the double prices the order from its
// own catalogue, whatever the client was shown, and the goods reach the profile once. An answer
// the Steam stand-in gives again for the paid order, and one for an order never started, grant
// nothing more and end nothing at the double.
struct SMoneyProduct
{
    const char* item;
    const char* product;
    const char* title;
    int64_t price; // in hundredths, from the pack's catalogue
    uint64_t medallions;
    uint64_t energy;
};

class StoreMoneyProductWindowTest : public StoreTestPurchaseWindowTest,
                                    public ::testing::WithParamInterface<SMoneyProduct>
{
protected:
    // Steam's word on the order, as its overlay gives it.
    static void DeliverAuthorisation(uint64_t order)
    {
        MicroTxnAuthorizationResponse_t response;
        response.m_unAppID = 0;
        response.m_ulOrderID = order;
        response.m_bAuthorized = 1;
        CSteamCallbackRegistry::Instance().DispatchCallback(MicroTxnAuthorizationResponse_t::k_iCallback, &response);
    }
};

TEST_P(StoreMoneyProductWindowTest, TheServicePricesTheOrderAndItsGoodsAreGrantedOnceHoweverOftenSteamAnswers)
{
    const SMoneyProduct& row = GetParam();
    CStoreScreen* store = OpenPricedStore();
    ASSERT_NE(store, nullptr);
    const uint64_t energyBefore = profile->m_uEnergy;

    CConfirmationScreen* question = AskForThePack(*store, row.item);
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->GetMessageText(), nullptr);
    EXPECT_EQ(question->GetMessageText()->GetText(),
              std::string("Test purchase: no money is taken. Buy ") + row.title + "?");
    const nlohmann::json started = OrdersOnTheDouble(player);
    ASSERT_EQ(started.size(), 1u) << started.dump();
    EXPECT_EQ(started[0].value("itemid", ""), row.product);
    EXPECT_EQ(started[0].value("price", int64_t{-1}), row.price) << "the double did not price the order itself";
    EXPECT_EQ(started[0].value("endedMs", int64_t{-1}), 0);

    ClickAt(*dynamic_cast<CBasePositionableObject*>(question->GetYesButton()));
    ASSERT_TRUE(
        RunUntilAnswered([&] { return profile->Medallions != before || profile->m_uEnergy != energyBefore; }, 60))
        << "the approved order was never granted";
    RunForGameSeconds(2.0, 1200);
    const nlohmann::json paid = OrdersOnTheDouble(player);
    ASSERT_EQ(paid.size(), 1u) << paid.dump();
    const int64_t endedMs = paid[0].value("endedMs", int64_t{0});
    EXPECT_GT(endedMs, 0);
    EXPECT_EQ(profile->Medallions, before + row.medallions);
    EXPECT_EQ(profile->m_uEnergy, energyBefore + row.energy);

    // Steam's answer again for the paid order, then one for an order nobody started.
    const uint64_t order = std::stoull(paid[0].value("orderid", std::string("0")));
    DeliverAuthorisation(order);
    DeliverAuthorisation(order + 1);
    RunForGameSeconds(2.0, 1200);
    EXPECT_EQ(profile->Medallions, before + row.medallions) << "granted again";
    EXPECT_EQ(profile->m_uEnergy, energyBefore + row.energy) << "granted again";
    const nlohmann::json after = OrdersOnTheDouble(player);
    ASSERT_EQ(after.size(), 1u) << after.dump();
    EXPECT_EQ(after[0].value("endedMs", int64_t{0}), endedMs) << "the order was ended again";
    EXPECT_TRUE(MedallionChanges(LedgerOnTheDouble(player)).empty()) << "the bank took a copy of the medallions";
    LeaveTheStore(*store);
}

INSTANTIATE_TEST_SUITE_P(Currencies, StoreMoneyProductWindowTest,
                         ::testing::Values(SMoneyProduct{"HandfulMedallions", "keshvornix_handfulmedallions",
                                                         "Handful of Medallions", 199, 200, 0},
                                           SMoneyProduct{"SmallEnergyPotion", "keshvornix_smallenergy",
                                                         "Small Energy Potion", 99, 0, 20}),
                         [](const ::testing::TestParamInfo<SMoneyProduct>& info) { return info.param.item; });

// Every real-money button of a category's cards pressed by a signed-in player, with the store priced
// by the double: each press ends, in the test purchase's question (answered NO by the back key) or
// in a message where no store sells it (the add-ons), nothing is bought, and the store can be left.
// The purchases the platform store reports failed, in order: the store screen hides its overlay
// and shows nothing else for one, so a press can end that way too.
class CFailedPurchases : public CStoreInterfaceDelegate
{
public:
    explicit CFailedPurchases(CStoreInterface* store) : m_pStore(store)
    {
        if (m_pStore != nullptr)
            m_pStore->AddDelegate(this);
    }
    ~CFailedPurchases() override
    {
        if (m_pStore != nullptr)
            m_pStore->RemoveDelegate(this);
    }
    void TransactionFailed(const STransactionFailure& failure) override
    {
        reasons.push_back(failure.m_sProductId + ": " + failure.m_sMessage + " (" + failure.m_sErrorType + ")");
    }

    std::vector<std::string> reasons;

private:
    CStoreInterface* m_pStore;
};

class StoreTestPurchasePressesWindowTest : public StoreTestPurchaseWindowTest,
                                           public ::testing::WithParamInterface<const char*>
{
protected:
    std::string WhereThePressWent(const CStoreScreen& store, const CCaptureLog& log);
};

// What a press that found no answer left behind: the store's state, the player's orders on the
// double and the game's last log lines.
std::string StoreTestPurchasePressesWindowTest::WhereThePressWent(const CStoreScreen& store, const CCaptureLog& log)
{
    std::string report = "store state " + std::to_string(store.GetState()) +
                         (store.IsBusy() ? ", busy" : ", not busy") +
                         (store.IsPressWaiting() ? ", a press waiting" : ", no press waiting") +
                         "\norders on the double: " + OrdersOnTheDouble(player).dump() + "\nlast log lines:\n";
    const size_t first = log.lines.size() > 40 ? log.lines.size() - 40 : 0;
    for (size_t line = first; line < log.lines.size(); ++line)
        report += "  " + log.lines[line] + "\n";
    return report;
}

TEST_P(StoreTestPurchasePressesWindowTest, EveryMoneyPressAsksOrIsRefusedAndTheStoreCanStillBeLeft)
{
    // Every press is a round trip to the double and a popup's slide in and out: a page of them is
    // long by design, and under a loaded machine longer than one ordinary test's deadline.
    TestDeadline::StretchForTheRunningTest(4);
    CStoreScreen* store = OpenPricedStore();
    ASSERT_NE(store, nullptr);
    CShopCategoryDisplayItem* tile = nullptr;
    for (CUIListItem* item : store->GetCategoryList()->GetItems())
    {
        auto* candidate = dynamic_cast<CShopCategoryDisplayItem*>(item);
        if (candidate != nullptr && candidate->GetCardButton()->GetName() == GetParam())
            tile = candidate;
    }
    ASSERT_NE(tile, nullptr) << "no tile " << GetParam();
    ClickAt(*tile->GetCardButton());
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_ITEMS; }, 600));
    ASSERT_TRUE(RunUntil([store] { return !store->IsAutoScrolling(); }, 600));

    size_t asked = 0;
    size_t refused = 0;
    CCaptureLog log;
    CFailedPurchases failures(Game()->m_pStoreInterface);
    CShopDisplayList* row = store->GetShopDisplayList();
    for (int index = 0; index < row->GetItemCount(); ++index)
    {
        if (index > 0)
        {
            ClickAt(*row->GetNextArrow());
            ASSERT_TRUE(RunUntil([row, index] { return row->GetCurrentItem() == index; }, 600));
            ASSERT_TRUE(RunUntil([store] { return !store->IsAutoScrolling(); }, 600));
        }
        auto* card = dynamic_cast<CShopDisplayItem*>(row->GetItems()[static_cast<size_t>(index)]);
        if (card == nullptr || card->GetItemData() == nullptr ||
            FindProductByName(card->GetItemData()->m_ProductID) == nullptr)
            continue;
        const std::string product = card->GetItemData()->m_ProductID;
        std::vector<CBaseButton*> buttons;
        CollectButtonsUnder(card, buttons);
        for (CBaseButton* button : buttons)
        {
            auto* node = dynamic_cast<CBasePositionableObject*>(button);
            if (button->GetName().rfind("Buy_", 0) != 0 || node == nullptr || button->IsDisabled() ||
                !node->GetVisibleConcat())
                continue;
            SCOPED_TRACE(product);
            // The store takes no press while the card turns (its press rule): wait for the card.
            RunUntil([card] { return card->m_pFlipCard == nullptr || !card->m_pFlipCard->m_bFlipping; }, 600);
            // The row stops its own scroll half a card short and eases the rest: a click on a
            // button still moving is released off it, and the store rightly takes no press.
            ASSERT_TRUE(RunUntilStill(*node, 600)) << "the button of " << product << " never stood still";
            const size_t failedBefore = failures.reasons.size();
            ClickAt(*node);
            CConfirmationScreen* question = nullptr;
            // The double answers the order's start on its own thread: waited for by the clock, not
            // by frames, which a loaded machine draws slowly. An order that could not start ends
            // the press with the store's overlay gone and nothing more.
            const auto answered = [this, &question, &failures, failedBefore, store]
            {
                question = Screens()->GetScreenRecursive<CConfirmationScreen>("ConfirmationScreen");
                return (question != nullptr && question->GetSubState() == SUBSTATE_SHOWN) ||
                       Screens()->GetScreenRecursive<CAlertScreen>("AlertScreen") != nullptr ||
                       (failures.reasons.size() > failedBefore && !store->IsBusy());
            };
            const bool ended = RunUntilAnswered(answered, 120);
            ASSERT_TRUE(ended) << "the press of " << product << " was neither asked nor refused\n"
                               << WhereThePressWent(*store, log);
            asked += question != nullptr ? 1 : 0;
            const bool shown =
                question != nullptr || Screens()->GetScreenRecursive<CAlertScreen>("AlertScreen") != nullptr;
            if (!shown)
                std::printf("the order of %s did not start: %s\n", product.c_str(), failures.reasons.back().c_str());
            if (question == nullptr && refused++ == 0 && shown)
            {
                RunForGameSeconds(1.5, 900); // the message's slide in
                EXPECT_FALSE(Screenshot(std::string("store_money_press_refused_") + GetParam()).empty());
            }
            // Escape closes what is shown; with nothing shown it would leave the items page.
            if (shown)
                PressEscape();
            ASSERT_TRUE(RunUntilAnswered(
                [this, store]
                {
                    return !store->IsBusy() && !store->IsPressWaiting() &&
                           Screens()->GetScreenRecursive("ConfirmationScreen") == nullptr &&
                           Screens()->GetScreenRecursive("AlertScreen") == nullptr;
                },
                60))
                << "the press of " << product << " never ended";
            ASSERT_EQ(store->GetState(), CStoreScreen::STATE_ITEMS) << "the store left its items page";
        }
    }
    EXPECT_GT(asked, 0u) << "no press of the category was put to the player";
    for (const nlohmann::json& order : OrdersOnTheDouble(player))
        EXPECT_EQ(order.value("endedMs", int64_t{-1}), 0) << order.dump();
    EXPECT_EQ(profile->Medallions, before);

    ClickAt(*store->GetHomeButton());
    ASSERT_TRUE(RunUntil([store] { return store->GetState() == CStoreScreen::STATE_CATEGORIES; }, 600));
    LeaveTheStore(*store);
}

INSTANTIATE_TEST_SUITE_P(MoneyCategories, StoreTestPurchasePressesWindowTest,
                         ::testing::Values("Category_club_access", "Category_packs"));
