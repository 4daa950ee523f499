#pragma once

// The card screens over the shipped layouts, sheets and fonts without a window: the popup fixture
// with a battle-card list built from card objects, towers whose tiers have battle-score and
// medallion prices, the player's profile, a scripted store, analytics recorded and the server
// time under the test's control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "tests/Game/FakeStore.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/ScopedClock.h"

class CardScreenFixture : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        BRManager::ResetForTests();
        CPlayerProfileV1::ResetSaveState();
        bag->m_pPlayerProfile = &profile;
        bag->Own(bag->m_OwnedTowerFactory, std::make_unique<CTowerFactory>());
        bag->Own(bag->m_OwnedBattleCardDataList, std::make_unique<CBattleCardDataList>(bag.get()));
        bag->m_pStoreInterface = &store;
        menu->m_pStoreInterface = &store; // screens take their pointers from the menu they open on
        profile.SetGameSystemPointers(bag.get());
        profile.CanSave = false;
        for (const char* font : {"vudadure_44", "vudadure_20", "vudadure_36", "vudadure_24_black_stroke"})
            fonts->AddFont(SLocalisedFontInfo(font, font, 1.0f, false, false, false, CRGBA(0, 0, 0, 255), 0.1f));
    }

    void TearDown() override
    {
        manager.reset();
        profile.SetGameSystemPointers(nullptr);
        bag->m_pPlayerProfile = nullptr;
        bag->m_pStoreInterface = nullptr;
        BRManager::ResetForTests();
        CPlayerProfileV1::ResetSaveState();
        PopupFixture::TearDown();
    }

    CBattleCardDataList& Cards() { return *bag->m_pBattleCardDataList; }

    // Builds the card list from card objects; the profile's decks follow it.
    void LoadCards(const nlohmann::json& cards)
    {
        JSONArray array(cards.begin(), cards.end());
        Cards().RebuildCache(array, true);
        profile.BattleCardDecksNew.clear();
        profile.SetupDefaultDecks();
    }

    // A tower whose tiers 1 (and 2), 3 and 4 cost the battle scores and medallions given.
    void DefineTower(const std::string& name, std::pair<uint32_t, uint32_t> tier1, std::pair<uint32_t, uint32_t> tier3,
                     std::pair<uint32_t, uint32_t> tier4)
    {
        auto info = std::make_shared<STowerInfo>();
        info->upgradeGateways[0] = {tier1, {0, 0}, tier3, tier4};
        bag->m_pTowerFactory->GetFactoryData()->m_Cache[name + ".tower"] = info;
    }

    // The server knows the time from now on.
    void SetServerTime(int64_t ms) { BRManager::GetManager()->StoreServerTime(ms); }

    CManualClock clock{100.0, 1700000000};
    CScopedClock scopedClock{clock};
    CFakeStore store;
    CProfileAnalytics analytics;
};

// A starting card named s<n>: free, a tower card of the cost.
inline nlohmann::json StartingTowerCard(int n, int cost)
{
    return {{"Name", "s" + std::to_string(n)},
            {"StartingCard", true},
            {"UnlockMethod", "Unlocked"},
            {"Visible", true},
            {"Tower", {{"Type", "TackTower"}, {"Cost", cost}, {"Upgrades", {0, 0}}}}};
}

// Fifteen starting cards s0 to s14 of tower cost 100, then the cards given.
inline nlohmann::json WithStarterDeck(const nlohmann::json& more)
{
    nlohmann::json cards = nlohmann::json::array();
    for (int i = 0; i < 15; ++i)
        cards.push_back(StartingTowerCard(i, 100));
    for (const auto& card : more)
        cards.push_back(card);
    return cards;
}
