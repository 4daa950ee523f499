// The store's product tables: ids, names, consumable flags, decals and tower unlocks.
#include "Game/Data/Kesh5ProductList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BuildInfo.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

TEST(Kesh5ProductListTest, RowsAreInEnumerationOrderWithUniqueNamesAndIds)
{
    std::set<std::string> names;
    std::set<std::string> ids;
    for (int i = 0; i < eKesh5InAppProduct_Count; ++i)
    {
        const SKesh5Product& row = Kesh5ProductList[i];
        EXPECT_EQ(row.internalProduct, i);
        ASSERT_NE(eKesh5InAppProductsStrings[i], nullptr) << i;
        EXPECT_TRUE(names.insert(eKesh5InAppProductsStrings[i]).second) << eKesh5InAppProductsStrings[i];
        EXPECT_TRUE(ids.insert(row.platformId).second) << row.platformId;
    }
    EXPECT_EQ(eKesh5InAppProductsStrings[eKesh5InAppProduct_Count], nullptr);
}

TEST(Kesh5ProductListTest, PlatformIdsMapToTheirInternalNamesAndConsumableFlags)
{
    struct SCase
    {
        std::string platformId;
        const char* internalName;
        bool consumable;
    };
    const SCase cases[] = {
        {"keshvornix_starterpack", "StarterPack", false},
        {"DLC_" KESH5_CLUB_STARTER_PACK_DLC_ID, "ClubStarterPack", false},
        {"keshvornix_clubstarterpack", "ClubStarterPackMobile", false},
        {"keshvornix_smallenergy", "SmallEnergyPotion", true},
        {"keshvornix_mountainmedallions", "MountainMedallions", true},
        {"keshvornix_champion_pack", "VornixChampion", true},
        {"keshvornix_clubroom_plus_sale", "ClubRoomEntryPlusSale", false},
        {"keshvornix_COBRA_full", "CobraTower", false},
        {"keshvornix_clancreation", "ClanCreation", true},
        {"keshvornix_chatpack_pack2", "ChatPack_Pack2", false},
        {"keshvornix_cleanslate", "CleanSlate", true},
        {"keshvornix_powercell", "PowerCell", false},
        {"keshvornix_decal_scalper", "DecalScalper", false},
        {"keshvornix_decal_reindeergames", "DecalReindeerGames", false},
        {"keshvornix_vet_rododiridi12_bluetight40", "Vet_RodoDiridi12_BlueTight40", false},
        {"keshvornix_vet_power_razevichill", "Vet_Power_RazeviChill", false},
        {"keshvornix_deckslot5", "DeckSlot5", false},
        {"keshvornix_dodarerozox5", "InventoryTower_DodaRerozo", true},
        {"keshvornix_powers_xp_multiplier_x10_5win_sale", "Powers_Xp_Multiplier_X10_5Win_Sale", true},
        {"keshvornix_powers_xp_convert_6000", "Powers_Xp_Convert_6000", true},
        {"keshvornix_towerskin_rododiridi_medieval", "MedievalRodoDiridi", false},
        {"keshvornix_towerskin_tacktower_mechanical_sale", "MechanicalTackTowerSale", false},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(GetInternalIDFromPlatformID(c.platformId), c.internalName) << c.platformId;
        const SKesh5Product* product = FindProductByPlatformID(c.platformId);
        ASSERT_NE(product, nullptr) << c.platformId;
        EXPECT_EQ(product->consumable, c.consumable) << c.platformId;
    }
    // The match is on the whole id, case and all.
    EXPECT_EQ(GetInternalIDFromPlatformID("keshvornix_cobra_full"), "");
    EXPECT_EQ(GetInternalIDFromPlatformID("keshvornix_smallenerg"), "");
    EXPECT_EQ(GetInternalIDFromPlatformID(""), "");
    EXPECT_EQ(Kesh5ProductList[eKesh5InAppProduct_Count - 1].platformId,
              std::string("keshvornix_towerskin_tacktower_mechanical_sale"));
}

TEST(Kesh5ProductListTest, EveryDecalProductIsSoldUnderItsFeatureName)
{
    for (size_t i = 0; i < kDecalProductCount; ++i)
    {
        const SDecalProduct& decal = kDecalProducts[i];
        EXPECT_EQ(GetInternalIDFromPlatformID(decal.platformId), decal.internalName) << decal.platformId;
        // The decal rows follow the fixed products in the same order.
        EXPECT_EQ(std::string(Kesh5ProductList[27 + i].platformId), decal.platformId);
        EXPECT_EQ(FindDecalProduct(decal.platformId), &decal);
    }
    EXPECT_STREQ(FindDecalProduct("keshvornix_decal_hohoho")->decal, "santahat");
    EXPECT_STREQ(FindDecalProduct("keshvornix_decal_trick_or_treats")->decal, "trick_or_treat");
    EXPECT_EQ(FindDecalProduct("keshvornix_starterpack"), nullptr);
}

TEST(Kesh5ProductListTest, TowerUnlockProductsNameTheirTower)
{
    struct SCase
    {
        const char* platformId;
        uint64_t towerType; // 0: no tower
    };
    const SCase cases[] = {
        {"keshvornix_ZiriroRive_full", 0x4000},
        {"keshvornix_Quibchipper_3_4", 0x100000},
        {"keshvornix_BoomerangThrower_fuller", 0x10},
        {"keshvornix_cobra_sale", 0x400000},
        {"keshvornix_COBRA_full", 0x400000},
        {"keshvornix_TackTower_3_4", 0x4},
        {"keshvornix_TackTower_full", 0},
        {"", 0},
        {"keshvornix_decal_boo", 0},
    };
    for (const SCase& c : cases)
    {
        const STowerUnlock* unlock = FindTowerUnlock(c.platformId);
        EXPECT_EQ(unlock ? unlock->towerType : 0u, c.towerType) << c.platformId;
    }
}

TEST(Kesh5ProductListTest, ProductNamesFindTheirStoreIdsExactly)
{
    struct SCase
    {
        const char* name;
        const char* platformId; // null: no row
        bool consumable;
    };
    const SCase cases[] = {
        {"BagMedallions", "keshvornix_bagmedallions", true},
        {"CobraTower", "keshvornix_COBRA_full", false},
        {"DecalTrickOrTreat", "keshvornix_decal_trick_or_treats", false},
        {"ClubRoomEntry", "keshvornix_clubroom", false},
        {"Powers_Xp_Convert_500", "keshvornix_powers_xp_convert_500", true},
        {"bagmedallions", nullptr, false},
        {"", nullptr, false},
    };
    for (const SCase& c : cases)
    {
        const SKesh5Product* row = FindProductByName(c.name);
        if (c.platformId == nullptr)
        {
            EXPECT_EQ(row, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_STREQ(row->platformId, c.platformId);
        EXPECT_EQ(row->consumable, c.consumable) << c.name;
        // And back: the one table answers both ways.
        EXPECT_EQ(GetInternalIDFromPlatformID(row->platformId), c.name);
    }
}

namespace
{
// A store that knows every tower-unlock product and is online unless told otherwise.
class CTowerUnlockStore : public CStoreInterface
{
public:
    CTowerUnlockStore()
    {
        std::vector<SProductInfo> products;
        for (const STowerUnlock& unlock : tower_unlocks)
        {
            for (const char* id : unlock.productIds)
            {
                if (*id != '\0')
                    products.emplace_back(id, id, false, "", false, 0);
            }
        }
        UpdateProductData(products);
    }
    int IAPAvailability() const override { return availability; }
    int availability = kAvailabilityReadyOnline;
};

std::string Offered(const SProductInfo* product)
{
    return product != nullptr ? product->m_sProductId : "(none)";
}
} // namespace

TEST(Kesh5ProductListTest, ATowerIsOfferedAllTiersWhileALowTierIsLockedElseTiersThreeAndFour)
{
    constexpr unsigned long long kIceTower = 0x80;
    CTowerUnlockStore store;
    CPlayerProfileV1 profile;
    profile.UnlockedTowerUpgrades.clear();
    EXPECT_EQ(Offered(tower_shop::get_product_id_for_tower_unlock(store, profile, kIceTower)),
              "keshvornix_IceTower_full");
    profile.UnlockTowerUpgrade(kIceTower, 2);
    EXPECT_EQ(Offered(tower_shop::get_product_id_for_tower_unlock(store, profile, kIceTower)),
              "keshvornix_IceTower_3_4");
    // A tower the store does not sell, or no tower, gets nothing whatever the profile holds.
    EXPECT_EQ(tower_shop::get_product_id_for_tower_unlock(store, profile, 0x1), nullptr);
    EXPECT_EQ(tower_shop::get_product_id_for_tower_unlock(store, profile, 0), nullptr);
    // A row without an all-tiers product offers nothing while a low tier is locked.
    EXPECT_EQ(tower_shop::get_product_id_for_tower_unlock(store, profile, 0x4), nullptr);
}

TEST(Kesh5ProductListTest, AnOfflineStoreIsOfferedOnlyTheTiersThreeAndFourProductEvenForALockedTower)
{
    constexpr unsigned long long kIceTower = 0x80;
    CTowerUnlockStore store;
    store.availability = CStoreInterface::kAvailabilityReadyOffline;
    CPlayerProfileV1 profile;
    profile.UnlockedTowerUpgrades.clear();
    ASSERT_TRUE(profile.IsTowerUpgradeLocked(kIceTower, 0));
    EXPECT_EQ(Offered(tower_shop::get_product_id_for_tower_unlock(store, profile, kIceTower)),
              "keshvornix_IceTower_3_4");
    // A product the store does not know is not offered.
    CStoreInterface empty;
    EXPECT_EQ(tower_shop::get_product_id_for_tower_unlock(empty, profile, kIceTower), nullptr);
}
