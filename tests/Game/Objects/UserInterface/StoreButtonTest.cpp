// The store button's badges: the club's doubled medallions, multiplier events, store sales, and
// redrawing only when what it advertises changes.
#include "Game/Objects/UserInterface/StoreButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "tests/Support/ScopedClock.h"

using nlohmann::json;

namespace
{
constexpr int64_t kNowSeconds = 1700000000;

class StoreButtonTest : public ::testing::Test
{
protected:
    StoreButtonTest() : clock(0.0, kNowSeconds) { pointers.m_pPlayerProfile = &profile; }
    ~StoreButtonTest() override
    {
        button.reset();
        pointers.m_pPlayerProfile = nullptr;
        BRManager::ResetForTests();
    }

    void ServerTimeKnown() { BRManager::GetManager()->StoreServerTime(kNowSeconds * 1000); }
    static json Event(const char* type, const std::string& id, json metadata)
    {
        return {{"type", type},
                {"id", id},
                {"start", (kNowSeconds - 60) * 1000},
                {"end", (kNowSeconds + 3600) * 1000},
                {"rewards", json::array()},
                {"metadata", metadata}};
    }
    static json Boost(const char* type, const std::string& id, unsigned multiplier)
    {
        return Event(type, id, {{"multiplier", multiplier}});
    }
    CStoreButton& Make(bool plain = false)
    {
        button = std::make_unique<CStoreButton>(&pointers, nullptr, "Store", CVec2(), nullptr, "TAP", true);
        button->plainMode = plain;
        button->Update(true);
        return *button;
    }

    CManualClock clock;
    CScopedClock scopedClock{clock};
    CPlayerProfileV1 profile;
    CVornixSpecialEvents events;
    CGameSystemPointers pointers{IBasePointers()};
    std::unique_ptr<CStoreButton> button;
};
} // namespace

TEST_F(StoreButtonTest, BeforeTheServerTimeOnlyTheIconAndLabelShowEvenForAMember)
{
    profile.SetClubRoomMembership(true);
    events.LoadSpecialEventList(json::array({Boost(CVornixSpecialEvents::MULT_MEDALLIONS, "m", 3)}));
    CStoreButton& store = Make();
    EXPECT_TRUE(store.HasStoreIcon());
    EXPECT_EQ(store.GetBadgeLayout(), "");
    EXPECT_EQ(store.GetBadgeText(), "");
    ASSERT_NE(store.GetLabel(), nullptr);
    EXPECT_EQ(store.GetLabel()->GetText(), "STORE");
}

TEST_F(StoreButtonTest, TheMedallionBadgeShowsTheLargestMultiplierDoubledForAMember)
{
    ServerTimeKnown();
    const struct
    {
        const char* name;
        bool member;
        json events;
        const char* badge;
        const char* text;
    } rows[] = {
        {"a member without events", true, json::array(), "frontend_boost_club_medallions.json", "x2"},
        {"a member with a multiplier of 3", true, json::array({Boost(CVornixSpecialEvents::MULT_MEDALLIONS, "a", 3)}),
         "frontend_boost_club_medallions.json", "x6"},
        {"multipliers 2 and 4", false,
         json::array({Boost(CVornixSpecialEvents::MULT_MEDALLIONS, "a", 2),
                      Boost(CVornixSpecialEvents::MULT_MEDALLIONS, "b", 4)}),
         "frontend_boost_medallions.json", "x4"},
        {"only an energy multiplier", false, json::array({Boost(CVornixSpecialEvents::MULT_ENERGY, "e", 3)}),
         "frontend_boost_energy.json", "x3"},
        {"nothing at all", false, json::array(), "", ""},
    };
    for (const auto& row : rows)
    {
        profile.SetClubRoomMembership(row.member);
        events.LoadSpecialEventList(row.events);
        CStoreButton& store = Make();
        EXPECT_EQ(store.GetBadgeLayout(), row.badge) << row.name;
        EXPECT_EQ(store.GetBadgeText(), row.text) << row.name;
        EXPECT_EQ(store.HasStoreIcon(), std::string(row.badge).empty()) << row.name;
    }
    // The energy badge leaves the medallion flag down.
    events.LoadSpecialEventList(json::array({Boost(CVornixSpecialEvents::MULT_ENERGY, "e", 3)}));
    profile.SetClubRoomMembership(false);
    EXPECT_FALSE(Make().IsDrawnMedallionMultiplier());
    EXPECT_TRUE(button->IsDrawnEnergyMultiplier());
}

TEST_F(StoreButtonTest, SalesBeatMultipliersExceptTheCobrasAndAClubSaleForMembers)
{
    ServerTimeKnown();
    const json medallions = Boost(CVornixSpecialEvents::MULT_MEDALLIONS, "m", 2);
    const struct
    {
        const char* name;
        bool member;
        json events;
        bool sale;
    } rows[] = {
        {"a store-item sale", false,
         json::array(
             {Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "s", {{"storeID", "BagMedallions"}}), medallions}),
         true},
        {"the cobra's sale", false,
         json::array({Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "s", {{"storeID", "CobraSale"}})}), false},
        {"a club sale for a player outside the club", false,
         json::array({Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "s", {{"storeID", "ClubRoomEntrySale"}})}), true},
        {"a club sale for a member", true,
         json::array({Event(CVornixSpecialEvents::STOREITEM_IAP_SALE, "s", {{"storeID", "ClubRoomEntrySale"}})}),
         false},
        {"a general sale over a multiplier", false,
         json::array({Event(CVornixSpecialEvents::IAP_SALE, "g", json::object()), medallions}), true},
    };
    for (const auto& row : rows)
    {
        profile.SetClubRoomMembership(row.member);
        events.LoadSpecialEventList(row.events);
        CStoreButton& store = Make();
        EXPECT_EQ(store.IsDrawnSale(), row.sale) << row.name;
        EXPECT_EQ(store.GetBadgeText() == "SALE!", row.sale) << row.name;
        if (row.sale)
        {
            EXPECT_EQ(store.GetBadgeLayout(), "frontend_boost_sale.json") << row.name;
        }
    }
}

TEST_F(StoreButtonTest, UpdateRedrawsOnlyOnAChangeUnlessForced)
{
    ServerTimeKnown();
    CStoreButton& store = Make();
    const int first = store.GetUpdateCount();
    store.Update(false);
    store.Update(false);
    EXPECT_EQ(store.GetUpdateCount(), first) << "nothing changed";
    // A membership bought while the menu shows redraws within a frame, once.
    profile.SetClubRoomMembership(true);
    store.Process(SGameTime());
    EXPECT_EQ(store.GetUpdateCount(), first + 1);
    EXPECT_EQ(store.GetBadgeText(), "x2");
    store.Process(SGameTime());
    EXPECT_EQ(store.GetUpdateCount(), first + 1);
    store.Update(true);
    EXPECT_EQ(store.GetUpdateCount(), first + 2);
}

TEST_F(StoreButtonTest, APlainButtonShowsOnlyItsLabelAtItsPlace)
{
    ServerTimeKnown();
    profile.SetClubRoomMembership(true);
    events.LoadSpecialEventList(json::array({Event(CVornixSpecialEvents::IAP_SALE, "g", json::object())}));
    CStoreButton& store = Make(true);
    EXPECT_FALSE(store.HasStoreIcon());
    EXPECT_EQ(store.GetBadgeLayout(), "");
    EXPECT_EQ(store.GetBadgeText(), "");
    ASSERT_NE(store.GetLabel(), nullptr);
    EXPECT_EQ(store.GetLabel()->GetXY(), CVec2(0.0f, -5.0f));
}
