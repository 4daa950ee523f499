#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The store's products: every platform product id the game sells, with the game's own name for
// it (also the profile feature a non-consumable marks purchased) and whether it can be bought
// again; the decal each decal product unlocks; and the towers that tower products unlock.
// Constant; nothing changes them at run time.

// The game's products, in table order.
enum eKesh5InAppProducts : int32_t
{
    eKesh5InAppProduct_StarterPack = 0,
    eKesh5InAppProduct_ClubStarterPack = 1,
    eKesh5InAppProduct_ClubStarterPackMobile = 2,
    eKesh5InAppProduct_SmallEnergyPotion = 3,
    eKesh5InAppProduct_LargeEnergyPotion = 4,
    eKesh5InAppProduct_TastyEnergyPotion = 5,
    eKesh5InAppProduct_PowerfulEnergyPotion = 6,
    eKesh5InAppProduct_HandfulMedallions = 7,
    eKesh5InAppProduct_BagMedallions = 8,
    eKesh5InAppProduct_BagMedallionsSale = 9,
    eKesh5InAppProduct_ChestMedallions = 10,
    eKesh5InAppProduct_ChestMedallionsSale = 11,
    eKesh5InAppProduct_VaultMedallions = 12,
    eKesh5InAppProduct_MountainMedallions = 13,
    eKesh5InAppProduct_VornixChampion = 14,
    eKesh5InAppProduct_VornixMaster = 15,
    eKesh5InAppProduct_ClubRoomEntry = 16,
    eKesh5InAppProduct_ClubRoomEntrySale = 17,
    eKesh5InAppProduct_ClubRoomEntryPlus = 18,
    eKesh5InAppProduct_ClubRoomEntryPlusSale = 19,
    eKesh5InAppProduct_CobraTower = 20,
    eKesh5InAppProduct_CobraSale = 21,
    eKesh5InAppProduct_ClanCreation = 22,
    eKesh5InAppProduct_ClanWarChestAmplifier = 23,
    eKesh5InAppProduct_ChatPack_Pack2 = 24,
    eKesh5InAppProduct_CleanSlate = 25,
    eKesh5InAppProduct_PowerCell = 26,
    eKesh5InAppProduct_DecalScalper = 27,
    eKesh5InAppProduct_DecalHeartBreaker = 28,
    eKesh5InAppProduct_DecalKing = 29,
    eKesh5InAppProduct_DecalQueen = 30,
    eKesh5InAppProduct_DecalMockery = 31,
    eKesh5InAppProduct_DecalScrooge = 32,
    eKesh5InAppProduct_DecalTrickOrTreat = 33,
    eKesh5InAppProduct_DecalFrankenrazevi = 34,
    eKesh5InAppProduct_DecalHoHoHo = 35,
    eKesh5InAppProduct_DecalNaughtyOrNice = 36,
    eKesh5InAppProduct_DecalStayFrosty = 37,
    eKesh5InAppProduct_DecalBurningLove = 38,
    eKesh5InAppProduct_DecalTwistedDesire = 39,
    eKesh5InAppProduct_DecalPoppinPaddy = 40,
    eKesh5InAppProduct_DecalLuckyCharm = 41,
    eKesh5InAppProduct_DecalEasterBunny = 42,
    eKesh5InAppProduct_DecalEggcellent = 43,
    eKesh5InAppProduct_DecalRazeviOfLiberty = 44,
    eKesh5InAppProduct_DecalFeatheredFreedom = 45,
    eKesh5InAppProduct_DecalBoo = 46,
    eKesh5InAppProduct_DecalCountDartula = 47,
    eKesh5InAppProduct_DecalVeskImposter = 48,
    eKesh5InAppProduct_DecalArcticRazevi = 49,
    eKesh5InAppProduct_DecalHoHoHo2 = 50,
    eKesh5InAppProduct_DecalFestiveSurprise = 51,
    eKesh5InAppProduct_DecalCharge = 52,
    eKesh5InAppProduct_DecalGauntlet = 53,
    eKesh5InAppProduct_DecalLittleHelper = 54,
    eKesh5InAppProduct_DecalReindeerGames = 55,
    eKesh5InAppProduct_Vet_RodoDiridi12_BlueTight40 = 56,
    eKesh5InAppProduct_Vet_RodoDiridi03_YellowTight48 = 57,
    eKesh5InAppProduct_Vet_BombTower21_PinkTight25 = 58,
    eKesh5InAppProduct_Vet_RazeviApprentice24_CamoBlackTight30 = 59,
    eKesh5InAppProduct_Vet_ZizivRazevi22_YellowTight90 = 60,
    eKesh5InAppProduct_Vet_ZiriroRive23_DIVUTight4 = 61,
    eKesh5InAppProduct_Vet_RazeviSub23_CamoZebraTight24 = 62,
    eKesh5InAppProduct_Vet_RazeviEngineer04_ZEZUSpaced2 = 63,
    eKesh5InAppProduct_Vet_MortarTower22_RegenRainbowSpaced10 = 64,
    eKesh5InAppProduct_Vet_MortarTower31_BlueTight180 = 65,
    eKesh5InAppProduct_Vet_MortarTower04_YellowTight75 = 66,
    eKesh5InAppProduct_Vet_Quibchipper20_RedTight80 = 67,
    eKesh5InAppProduct_Vet_Quibchipper42_RegenZebraTight30 = 68,
    eKesh5InAppProduct_Vet_IceTower22_WhiteSpaced30 = 69,
    eKesh5InAppProduct_Vet_IceTower32_DIVUTight10 = 70,
    eKesh5InAppProduct_Vet_GlueGunner20_RedTight40 = 71,
    eKesh5InAppProduct_Vet_GlueGunner22_CamoYellowTight35 = 72,
    eKesh5InAppProduct_Vet_GlueGunner42_CamoRegenPinkTight32 = 73,
    eKesh5InAppProduct_Vet_SniperRazevi21_RegenLeadSpaced6 = 74,
    eKesh5InAppProduct_Vet_SniperRazevi23_RegenBlackTight50 = 75,
    eKesh5InAppProduct_Vet_SniperRazevi41_ZUDSpaced4 = 76,
    eKesh5InAppProduct_Vet_Power_Juggerlanche = 77,
    eKesh5InAppProduct_Vet_Power_Bounty = 78,
    eKesh5InAppProduct_Vet_Power_Purge = 79,
    eKesh5InAppProduct_Vet_Power_Tax = 80,
    eKesh5InAppProduct_Vet_Power_Kidnap = 81,
    eKesh5InAppProduct_Vet_Power_ChainLightning = 82,
    eKesh5InAppProduct_Vet_Power_RazeviChill = 83,
    eKesh5InAppProduct_DeckSlot4 = 84,
    eKesh5InAppProduct_DeckSlot5 = 85,
    eKesh5InAppProduct_InventoryTower_DodaRerozo = 86,
    eKesh5InAppProduct_Powers_Xp_Multiplier_X3_5Win = 87,
    eKesh5InAppProduct_Powers_Xp_Multiplier_X3_15Win = 88,
    eKesh5InAppProduct_Powers_Xp_Multiplier_X3_50Win = 89,
    eKesh5InAppProduct_Powers_Xp_Multiplier_X10_5Win = 90,
    eKesh5InAppProduct_Powers_Xp_Multiplier_X3_50Win_Sale = 91,
    eKesh5InAppProduct_Powers_Xp_Multiplier_X10_5Win_Sale = 92,
    eKesh5InAppProduct_Powers_Xp_Convert_500 = 93,
    eKesh5InAppProduct_Powers_Xp_Convert_1000 = 94,
    eKesh5InAppProduct_Powers_Xp_Convert_2000 = 95,
    eKesh5InAppProduct_Powers_Xp_Convert_3000 = 96,
    eKesh5InAppProduct_Powers_Xp_Convert_4000 = 97,
    eKesh5InAppProduct_Powers_Xp_Convert_6000 = 98,
    eKesh5InAppProduct_MedievalRodoDiridi = 99,
    eKesh5InAppProduct_MedievalRodoDiridiSale = 100,
    eKesh5InAppProduct_SamuraiZizivRazevi = 101,
    eKesh5InAppProduct_SamuraiZizivRazeviSale = 102,
    eKesh5InAppProduct_SorcererRazeviApprentice = 103,
    eKesh5InAppProduct_SorcererRazeviApprenticeSale = 104,
    eKesh5InAppProduct_MilitaryBombTower = 105,
    eKesh5InAppProduct_MilitaryBombTowerSale = 106,
    eKesh5InAppProduct_HunterSniperRazevi = 107,
    eKesh5InAppProduct_HunterSniperRazeviSale = 108,
    eKesh5InAppProduct_TribalBoomerangThrower = 109,
    eKesh5InAppProduct_TribalBoomerangThrowerSale = 110,
    eKesh5InAppProduct_CandyZiriroRive = 111,
    eKesh5InAppProduct_CandyZiriroRiveSale = 112,
    eKesh5InAppProduct_TopgunRazeviAce = 113,
    eKesh5InAppProduct_TopgunRazeviAceSale = 114,
    eKesh5InAppProduct_NavyRazeviBuccaneer = 115,
    eKesh5InAppProduct_NavyRazeviBuccaneerSale = 116,
    eKesh5InAppProduct_SteampunkRazeviSub = 117,
    eKesh5InAppProduct_SteampunkRazeviSubSale = 118,
    eKesh5InAppProduct_FireworksMortarTower = 119,
    eKesh5InAppProduct_FireworksMortarTowerSale = 120,
    eKesh5InAppProduct_UFODazeZiraz = 121,
    eKesh5InAppProduct_UFODazeZirazSale = 122,
    eKesh5InAppProduct_DrRazeviEngineer = 123,
    eKesh5InAppProduct_DrRazeviEngineerSale = 124,
    eKesh5InAppProduct_EvilRerirAruved = 125,
    eKesh5InAppProduct_EvilRerirAruvedSale = 126,
    eKesh5InAppProduct_BazookaRozoroduDor = 127,
    eKesh5InAppProduct_BazookaRozoroduDorSale = 128,
    eKesh5InAppProduct_MechanicalTackTower = 129,
    eKesh5InAppProduct_MechanicalTackTowerSale = 130,
    eKesh5InAppProduct_Count = 131
};

// The internal names of eKesh5InAppProducts in order, then a null entry.
extern const char* const eKesh5InAppProductsStrings[eKesh5InAppProduct_Count + 1];

// One product the store sells.
struct SKesh5Product
{
    eKesh5InAppProducts internalProduct;
    const char* platformId; // the id the store knows
    bool consumable;        // may be bought again, and counts as consumable spend
};
extern const SKesh5Product Kesh5ProductList[eKesh5InAppProduct_Count];

// A decal product and the decal it unlocks.
struct SDecalProduct
{
    const char* platformId;
    const char* decal;
    const char* internalName; // also the profile feature marked purchased
};
constexpr size_t kDecalProductCount = 29;
extern const SDecalProduct kDecalProducts[kDecalProductCount];

// A tower and the products that unlock it fully; an empty id matches nothing.
struct STowerUnlock
{
    uint64_t towerType; // the tower-type flag
    // The product of all tiers, the product of tiers 3 and 4, and a sale product.
    const char* productIds[3];
};
constexpr size_t kTowerUnlockCount = 22;
extern const STowerUnlock tower_unlocks[kTowerUnlockCount];

// The row of the product whose name is exactly `name` (the first, in table order), or null.
const SKesh5Product* FindProductByName(const std::string& name);
// The internal name of the first product whose platform id is `platformId`; "" when none is.
std::string GetInternalIDFromPlatformID(const std::string& platformId);
// The product row for the platform id, or null.
const SKesh5Product* FindProductByPlatformID(const std::string& platformId);
// The decal product for the platform id, or null.
const SDecalProduct* FindDecalProduct(const std::string& platformId);
// The tower unlocked by the platform id (an empty id unlocks none), or null.
const STowerUnlock* FindTowerUnlock(const std::string& platformId);

class CPlayerProfileV1;
class CStoreInterface;
struct SProductInfo;

namespace tower_shop
{
// The store product that sells the rest of the tower's tiers: its all-tiers product while a tier
// below 3 is locked, else its tiers-3-and-4 product; null for a tower the table does not sell or a
// product the store does not know. The tiers are only looked at while the store is online, so an
// offline store is offered the tiers-3-and-4 product even for a wholly locked tower: callers
// label the offer by the product they get, never as a full unlock (that product grants tiers 3
// and 4 only).
const SProductInfo* get_product_id_for_tower_unlock(CStoreInterface& store, const CPlayerProfileV1& profile,
                                                    unsigned long long type);
} // namespace tower_shop
