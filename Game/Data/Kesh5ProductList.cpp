#include "Game/Data/Kesh5ProductList.h"

#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

#include "BuildInfo.h"

const char* const eKesh5InAppProductsStrings[eKesh5InAppProduct_Count + 1] = {
    "StarterPack",
    "ClubStarterPack",
    "ClubStarterPackMobile",
    "SmallEnergyPotion",
    "LargeEnergyPotion",
    "TastyEnergyPotion",
    "PowerfulEnergyPotion",
    "HandfulMedallions",
    "BagMedallions",
    "BagMedallionsSale",
    "ChestMedallions",
    "ChestMedallionsSale",
    "VaultMedallions",
    "MountainMedallions",
    "VornixChampion",
    "VornixMaster",
    "ClubRoomEntry",
    "ClubRoomEntrySale",
    "ClubRoomEntryPlus",
    "ClubRoomEntryPlusSale",
    "CobraTower",
    "CobraSale",
    "ClanCreation",
    "ClanWarChestAmplifier",
    "ChatPack_Pack2",
    "CleanSlate",
    "PowerCell",
    "DecalScalper",
    "DecalHeartBreaker",
    "DecalKing",
    "DecalQueen",
    "DecalMockery",
    "DecalScrooge",
    "DecalTrickOrTreat",
    "DecalFrankenrazevi",
    "DecalHoHoHo",
    "DecalNaughtyOrNice",
    "DecalStayFrosty",
    "DecalBurningLove",
    "DecalTwistedDesire",
    "DecalPoppinPaddy",
    "DecalLuckyCharm",
    "DecalEasterBunny",
    "DecalEggcellent",
    "DecalRazeviOfLiberty",
    "DecalFeatheredFreedom",
    "DecalBoo",
    "DecalCountDartula",
    "DecalVeskImposter",
    "DecalArcticRazevi",
    "DecalHoHoHo2",
    "DecalFestiveSurprise",
    "DecalCharge",
    "DecalGauntlet",
    "DecalLittleHelper",
    "DecalReindeerGames",
    "Vet_RodoDiridi12_BlueTight40",
    "Vet_RodoDiridi03_YellowTight48",
    "Vet_BombTower21_PinkTight25",
    "Vet_RazeviApprentice24_CamoBlackTight30",
    "Vet_ZizivRazevi22_YellowTight90",
    "Vet_ZiriroRive23_DIVUTight4",
    "Vet_RazeviSub23_CamoZebraTight24",
    "Vet_RazeviEngineer04_ZEZUSpaced2",
    "Vet_MortarTower22_RegenRainbowSpaced10",
    "Vet_MortarTower31_BlueTight180",
    "Vet_MortarTower04_YellowTight75",
    "Vet_Quibchipper20_RedTight80",
    "Vet_Quibchipper42_RegenZebraTight30",
    "Vet_IceTower22_WhiteSpaced30",
    "Vet_IceTower32_DIVUTight10",
    "Vet_GlueGunner20_RedTight40",
    "Vet_GlueGunner22_CamoYellowTight35",
    "Vet_GlueGunner42_CamoRegenPinkTight32",
    "Vet_SniperRazevi21_RegenLeadSpaced6",
    "Vet_SniperRazevi23_RegenBlackTight50",
    "Vet_SniperRazevi41_ZUDSpaced4",
    "Vet_Power_Juggerlanche",
    "Vet_Power_Bounty",
    "Vet_Power_Purge",
    "Vet_Power_Tax",
    "Vet_Power_Kidnap",
    "Vet_Power_ChainLightning",
    "Vet_Power_RazeviChill",
    "DeckSlot4",
    "DeckSlot5",
    "InventoryTower_DodaRerozo",
    "Powers_Xp_Multiplier_X3_5Win",
    "Powers_Xp_Multiplier_X3_15Win",
    "Powers_Xp_Multiplier_X3_50Win",
    "Powers_Xp_Multiplier_X10_5Win",
    "Powers_Xp_Multiplier_X3_50Win_Sale",
    "Powers_Xp_Multiplier_X10_5Win_Sale",
    "Powers_Xp_Convert_500",
    "Powers_Xp_Convert_1000",
    "Powers_Xp_Convert_2000",
    "Powers_Xp_Convert_3000",
    "Powers_Xp_Convert_4000",
    "Powers_Xp_Convert_6000",
    "MedievalRodoDiridi",
    "MedievalRodoDiridiSale",
    "SamuraiZizivRazevi",
    "SamuraiZizivRazeviSale",
    "SorcererRazeviApprentice",
    "SorcererRazeviApprenticeSale",
    "MilitaryBombTower",
    "MilitaryBombTowerSale",
    "HunterSniperRazevi",
    "HunterSniperRazeviSale",
    "TribalBoomerangThrower",
    "TribalBoomerangThrowerSale",
    "CandyZiriroRive",
    "CandyZiriroRiveSale",
    "TopgunRazeviAce",
    "TopgunRazeviAceSale",
    "NavyRazeviBuccaneer",
    "NavyRazeviBuccaneerSale",
    "SteampunkRazeviSub",
    "SteampunkRazeviSubSale",
    "FireworksMortarTower",
    "FireworksMortarTowerSale",
    "UFODazeZiraz",
    "UFODazeZirazSale",
    "DrRazeviEngineer",
    "DrRazeviEngineerSale",
    "EvilRerirAruved",
    "EvilRerirAruvedSale",
    "BazookaRozoroduDor",
    "BazookaRozoroduDorSale",
    "MechanicalTackTower",
    "MechanicalTackTowerSale",
    nullptr,
};

// The club starter pack of the Steam store is an add-on, known by its add-on id.
const SKesh5Product Kesh5ProductList[eKesh5InAppProduct_Count] = {
    {eKesh5InAppProduct_StarterPack, "keshvornix_starterpack", false},
    {eKesh5InAppProduct_ClubStarterPack, "DLC_" KESH5_CLUB_STARTER_PACK_DLC_ID, false},
    {eKesh5InAppProduct_ClubStarterPackMobile, "keshvornix_clubstarterpack", false},
    {eKesh5InAppProduct_SmallEnergyPotion, "keshvornix_smallenergy", true},
    {eKesh5InAppProduct_LargeEnergyPotion, "keshvornix_largeenergy", true},
    {eKesh5InAppProduct_TastyEnergyPotion, "keshvornix_tastyenergy", true},
    {eKesh5InAppProduct_PowerfulEnergyPotion, "keshvornix_powerfulenergy", true},
    {eKesh5InAppProduct_HandfulMedallions, "keshvornix_handfulmedallions", true},
    {eKesh5InAppProduct_BagMedallions, "keshvornix_bagmedallions", true},
    {eKesh5InAppProduct_BagMedallionsSale, "keshvornix_bagmedallions_sale", true},
    {eKesh5InAppProduct_ChestMedallions, "keshvornix_chestmedallions", true},
    {eKesh5InAppProduct_ChestMedallionsSale, "keshvornix_chestmedallions_sale", true},
    {eKesh5InAppProduct_VaultMedallions, "keshvornix_vaultmedallions", true},
    {eKesh5InAppProduct_MountainMedallions, "keshvornix_mountainmedallions", true},
    {eKesh5InAppProduct_VornixChampion, "keshvornix_champion_pack", true},
    {eKesh5InAppProduct_VornixMaster, "keshvornix_master_pack", true},
    {eKesh5InAppProduct_ClubRoomEntry, "keshvornix_clubroom", false},
    {eKesh5InAppProduct_ClubRoomEntrySale, "keshvornix_clubroom_sale", false},
    {eKesh5InAppProduct_ClubRoomEntryPlus, "keshvornix_clubroom_plus", false},
    {eKesh5InAppProduct_ClubRoomEntryPlusSale, "keshvornix_clubroom_plus_sale", false},
    {eKesh5InAppProduct_CobraTower, "keshvornix_COBRA_full", false},
    {eKesh5InAppProduct_CobraSale, "keshvornix_cobra_sale", false},
    {eKesh5InAppProduct_ClanCreation, "keshvornix_clancreation", true},
    {eKesh5InAppProduct_ClanWarChestAmplifier, "keshvornix_clanwarchestamplifier", true},
    {eKesh5InAppProduct_ChatPack_Pack2, "keshvornix_chatpack_pack2", false},
    {eKesh5InAppProduct_CleanSlate, "keshvornix_cleanslate", true},
    {eKesh5InAppProduct_PowerCell, "keshvornix_powercell", false},
    {eKesh5InAppProduct_DecalScalper, "keshvornix_decal_scalper", false},
    {eKesh5InAppProduct_DecalHeartBreaker, "keshvornix_decal_heartbreaker", false},
    {eKesh5InAppProduct_DecalKing, "keshvornix_decal_king", false},
    {eKesh5InAppProduct_DecalQueen, "keshvornix_decal_queen", false},
    {eKesh5InAppProduct_DecalMockery, "keshvornix_decal_mockery", false},
    {eKesh5InAppProduct_DecalScrooge, "keshvornix_decal_scrooge", false},
    {eKesh5InAppProduct_DecalTrickOrTreat, "keshvornix_decal_trick_or_treats", false},
    {eKesh5InAppProduct_DecalFrankenrazevi, "keshvornix_decal_frankenrazevis", false},
    {eKesh5InAppProduct_DecalHoHoHo, "keshvornix_decal_hohoho", false},
    {eKesh5InAppProduct_DecalNaughtyOrNice, "keshvornix_decal_naughtyornice", false},
    {eKesh5InAppProduct_DecalStayFrosty, "keshvornix_decal_stayfrosty", false},
    {eKesh5InAppProduct_DecalBurningLove, "keshvornix_decal_burninglove", false},
    {eKesh5InAppProduct_DecalTwistedDesire, "keshvornix_decal_twisteddesire", false},
    {eKesh5InAppProduct_DecalPoppinPaddy, "keshvornix_decal_poppinpaddy", false},
    {eKesh5InAppProduct_DecalLuckyCharm, "keshvornix_decal_luckycharm", false},
    {eKesh5InAppProduct_DecalEasterBunny, "keshvornix_decal_easterbunny", false},
    {eKesh5InAppProduct_DecalEggcellent, "keshvornix_decal_eggcellent", false},
    {eKesh5InAppProduct_DecalRazeviOfLiberty, "keshvornix_decal_razeviofliberty", false},
    {eKesh5InAppProduct_DecalFeatheredFreedom, "keshvornix_decal_featheredfreedom", false},
    {eKesh5InAppProduct_DecalBoo, "keshvornix_decal_boo", false},
    {eKesh5InAppProduct_DecalCountDartula, "keshvornix_decal_countdartula", false},
    {eKesh5InAppProduct_DecalVeskImposter, "keshvornix_decal_veskimposter", false},
    {eKesh5InAppProduct_DecalArcticRazevi, "keshvornix_decal_arcticrazevi", false},
    {eKesh5InAppProduct_DecalHoHoHo2, "keshvornix_decal_hohoho2", false},
    {eKesh5InAppProduct_DecalFestiveSurprise, "keshvornix_decal_festivesurprise", false},
    {eKesh5InAppProduct_DecalCharge, "keshvornix_decal_charge", false},
    {eKesh5InAppProduct_DecalGauntlet, "keshvornix_decal_gauntlet", false},
    {eKesh5InAppProduct_DecalLittleHelper, "keshvornix_decal_littlehelper", false},
    {eKesh5InAppProduct_DecalReindeerGames, "keshvornix_decal_reindeergames", false},
    {eKesh5InAppProduct_Vet_RodoDiridi12_BlueTight40, "keshvornix_vet_rododiridi12_bluetight40", false},
    {eKesh5InAppProduct_Vet_RodoDiridi03_YellowTight48, "keshvornix_vet_rododiridi03_yellowtight48", false},
    {eKesh5InAppProduct_Vet_BombTower21_PinkTight25, "keshvornix_vet_bombtower21_pinktight25", false},
    {eKesh5InAppProduct_Vet_RazeviApprentice24_CamoBlackTight30, "keshvornix_vet_razeviapprentice24_camoblacktight30",
     false},
    {eKesh5InAppProduct_Vet_ZizivRazevi22_YellowTight90, "keshvornix_vet_zizivrazevi22_yellowtight90", false},
    {eKesh5InAppProduct_Vet_ZiriroRive23_DIVUTight4, "keshvornix_vet_zirirorive23_divutight4", false},
    {eKesh5InAppProduct_Vet_RazeviSub23_CamoZebraTight24, "keshvornix_vet_razevisub23_camozebratight24", false},
    {eKesh5InAppProduct_Vet_RazeviEngineer04_ZEZUSpaced2, "keshvornix_vet_razeviengineer04_zezuspaced2", false},
    {eKesh5InAppProduct_Vet_MortarTower22_RegenRainbowSpaced10, "keshvornix_vet_mortartower22_regenrainbowspaced10",
     false},
    {eKesh5InAppProduct_Vet_MortarTower31_BlueTight180, "keshvornix_vet_mortartower31_bluetight180", false},
    {eKesh5InAppProduct_Vet_MortarTower04_YellowTight75, "keshvornix_vet_mortartower04_yellowtight75", false},
    {eKesh5InAppProduct_Vet_Quibchipper20_RedTight80, "keshvornix_vet_quibchipper20_redtight80", false},
    {eKesh5InAppProduct_Vet_Quibchipper42_RegenZebraTight30, "keshvornix_vet_quibchipper42_regenzebratight30", false},
    {eKesh5InAppProduct_Vet_IceTower22_WhiteSpaced30, "keshvornix_vet_icetower22_whitespaced30", false},
    {eKesh5InAppProduct_Vet_IceTower32_DIVUTight10, "keshvornix_vet_icetower32_divutight10", false},
    {eKesh5InAppProduct_Vet_GlueGunner20_RedTight40, "keshvornix_vet_gluegunner20_redtight40", false},
    {eKesh5InAppProduct_Vet_GlueGunner22_CamoYellowTight35, "keshvornix_vet_gluegunner22_camoyellowtight35", false},
    {eKesh5InAppProduct_Vet_GlueGunner42_CamoRegenPinkTight32, "keshvornix_vet_gluegunner42_camoregenpinktight32",
     false},
    {eKesh5InAppProduct_Vet_SniperRazevi21_RegenLeadSpaced6, "keshvornix_vet_sniperrazevi21_regenleadspaced6", false},
    {eKesh5InAppProduct_Vet_SniperRazevi23_RegenBlackTight50, "keshvornix_vet_sniperrazevi23_regenblacktight50", false},
    {eKesh5InAppProduct_Vet_SniperRazevi41_ZUDSpaced4, "keshvornix_vet_sniperrazevi41_zudspaced4", false},
    {eKesh5InAppProduct_Vet_Power_Juggerlanche, "keshvornix_vet_power_juggerlanche", false},
    {eKesh5InAppProduct_Vet_Power_Bounty, "keshvornix_vet_power_bounty", false},
    {eKesh5InAppProduct_Vet_Power_Purge, "keshvornix_vet_power_purge", false},
    {eKesh5InAppProduct_Vet_Power_Tax, "keshvornix_vet_power_tax", false},
    {eKesh5InAppProduct_Vet_Power_Kidnap, "keshvornix_vet_power_kidnap", false},
    {eKesh5InAppProduct_Vet_Power_ChainLightning, "keshvornix_vet_power_chainlightning", false},
    {eKesh5InAppProduct_Vet_Power_RazeviChill, "keshvornix_vet_power_razevichill", false},
    {eKesh5InAppProduct_DeckSlot4, "keshvornix_deckslot4", false},
    {eKesh5InAppProduct_DeckSlot5, "keshvornix_deckslot5", false},
    {eKesh5InAppProduct_InventoryTower_DodaRerozo, "keshvornix_dodarerozox5", true},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_5Win, "keshvornix_powers_xp_multiplier_x3_5win", true},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_15Win, "keshvornix_powers_xp_multiplier_x3_15win", true},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_50Win, "keshvornix_powers_xp_multiplier_x3_50win", true},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X10_5Win, "keshvornix_powers_xp_multiplier_x10_5win", true},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_50Win_Sale, "keshvornix_powers_xp_multiplier_x3_50win_sale", true},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X10_5Win_Sale, "keshvornix_powers_xp_multiplier_x10_5win_sale", true},
    {eKesh5InAppProduct_Powers_Xp_Convert_500, "keshvornix_powers_xp_convert_500", true},
    {eKesh5InAppProduct_Powers_Xp_Convert_1000, "keshvornix_powers_xp_convert_1000", true},
    {eKesh5InAppProduct_Powers_Xp_Convert_2000, "keshvornix_powers_xp_convert_2000", true},
    {eKesh5InAppProduct_Powers_Xp_Convert_3000, "keshvornix_powers_xp_convert_3000", true},
    {eKesh5InAppProduct_Powers_Xp_Convert_4000, "keshvornix_powers_xp_convert_4000", true},
    {eKesh5InAppProduct_Powers_Xp_Convert_6000, "keshvornix_powers_xp_convert_6000", true},
    {eKesh5InAppProduct_MedievalRodoDiridi, "keshvornix_towerskin_rododiridi_medieval", false},
    {eKesh5InAppProduct_MedievalRodoDiridiSale, "keshvornix_towerskin_rododiridi_medieval_sale", false},
    {eKesh5InAppProduct_SamuraiZizivRazevi, "keshvornix_towerskin_ninjarazevi_samurai", false},
    {eKesh5InAppProduct_SamuraiZizivRazeviSale, "keshvornix_towerskin_ninjarazevi_samurai_sale", false},
    {eKesh5InAppProduct_SorcererRazeviApprentice, "keshvornix_towerskin_razeviapprentice_sorcerer", false},
    {eKesh5InAppProduct_SorcererRazeviApprenticeSale, "keshvornix_towerskin_razeviapprentice_sorcerer_sale", false},
    {eKesh5InAppProduct_MilitaryBombTower, "keshvornix_towerskin_bombtower_military", false},
    {eKesh5InAppProduct_MilitaryBombTowerSale, "keshvornix_towerskin_bombtower_military_sale", false},
    {eKesh5InAppProduct_HunterSniperRazevi, "keshvornix_towerskin_sniperrazevi_hunter", false},
    {eKesh5InAppProduct_HunterSniperRazeviSale, "keshvornix_towerskin_sniperrazevi_hunter_sale", false},
    {eKesh5InAppProduct_TribalBoomerangThrower, "keshvornix_towerskin_boomerangthrower_tribal", false},
    {eKesh5InAppProduct_TribalBoomerangThrowerSale, "keshvornix_towerskin_boomerangthrower_tribal_sale", false},
    {eKesh5InAppProduct_CandyZiriroRive, "keshvornix_towerskin_zirirorive_candy", false},
    {eKesh5InAppProduct_CandyZiriroRiveSale, "keshvornix_towerskin_zirirorive_candy_sale", false},
    {eKesh5InAppProduct_TopgunRazeviAce, "keshvornix_towerskin_razeviace_topgun", false},
    {eKesh5InAppProduct_TopgunRazeviAceSale, "keshvornix_towerskin_razeviace_topgun_sale", false},
    {eKesh5InAppProduct_NavyRazeviBuccaneer, "keshvornix_towerskin_razevibuccaneer_navy", false},
    {eKesh5InAppProduct_NavyRazeviBuccaneerSale, "keshvornix_towerskin_razevibuccaneer_navy_sale", false},
    {eKesh5InAppProduct_SteampunkRazeviSub, "keshvornix_towerskin_razevisub_steampunk", false},
    {eKesh5InAppProduct_SteampunkRazeviSubSale, "keshvornix_towerskin_razevisub_steampunk_sale", false},
    {eKesh5InAppProduct_FireworksMortarTower, "keshvornix_towerskin_mortartower_fireworks", false},
    {eKesh5InAppProduct_FireworksMortarTowerSale, "keshvornix_towerskin_mortartower_fireworks_sale", false},
    {eKesh5InAppProduct_UFODazeZiraz, "keshvornix_towerskin_dazeziraz_ufo", false},
    {eKesh5InAppProduct_UFODazeZirazSale, "keshvornix_towerskin_dazeziraz_ufo_sale", false},
    {eKesh5InAppProduct_DrRazeviEngineer, "keshvornix_towerskin_razeviengineer_drrazevi", false},
    {eKesh5InAppProduct_DrRazeviEngineerSale, "keshvornix_towerskin_razeviengineer_drrazevi_sale", false},
    {eKesh5InAppProduct_EvilRerirAruved, "keshvornix_towerskin_reriraruved_evil", false},
    {eKesh5InAppProduct_EvilRerirAruvedSale, "keshvornix_towerskin_reriraruved_evil_sale", false},
    {eKesh5InAppProduct_BazookaRozoroduDor, "keshvornix_towerskin_dartlinggunner_bazooka", false},
    {eKesh5InAppProduct_BazookaRozoroduDorSale, "keshvornix_towerskin_dartlinggunner_bazooka_sale", false},
    {eKesh5InAppProduct_MechanicalTackTower, "keshvornix_towerskin_tacktower_mechanical", false},
    {eKesh5InAppProduct_MechanicalTackTowerSale, "keshvornix_towerskin_tacktower_mechanical_sale", false},
};

const SDecalProduct kDecalProducts[kDecalProductCount] = {
    {"keshvornix_decal_scalper", "scalper", "DecalScalper"},
    {"keshvornix_decal_heartbreaker", "heartbreaker", "DecalHeartBreaker"},
    {"keshvornix_decal_king", "king", "DecalKing"},
    {"keshvornix_decal_queen", "queen", "DecalQueen"},
    {"keshvornix_decal_mockery", "mockery", "DecalMockery"},
    {"keshvornix_decal_scrooge", "scrooge", "DecalScrooge"},
    {"keshvornix_decal_trick_or_treats", "trick_or_treat", "DecalTrickOrTreat"},
    {"keshvornix_decal_frankenrazevis", "frankenrazevi", "DecalFrankenrazevi"},
    {"keshvornix_decal_hohoho", "santahat", "DecalHoHoHo"},
    {"keshvornix_decal_naughtyornice", "skull", "DecalNaughtyOrNice"},
    {"keshvornix_decal_stayfrosty", "snowman", "DecalStayFrosty"},
    {"keshvornix_decal_burninglove", "burning_love", "DecalBurningLove"},
    {"keshvornix_decal_twisteddesire", "twisted_desire", "DecalTwistedDesire"},
    {"keshvornix_decal_poppinpaddy", "poppin_paddy", "DecalPoppinPaddy"},
    {"keshvornix_decal_luckycharm", "lucky_charm", "DecalLuckyCharm"},
    {"keshvornix_decal_easterbunny", "easter_bunny", "DecalEasterBunny"},
    {"keshvornix_decal_eggcellent", "eggcellent", "DecalEggcellent"},
    {"keshvornix_decal_razeviofliberty", "razevi_of_liberty", "DecalRazeviOfLiberty"},
    {"keshvornix_decal_featheredfreedom", "feathered_freedom", "DecalFeatheredFreedom"},
    {"keshvornix_decal_boo", "boo", "DecalBoo"},
    {"keshvornix_decal_countdartula", "count_dartula", "DecalCountDartula"},
    {"keshvornix_decal_veskimposter", "imposter", "DecalVeskImposter"},
    {"keshvornix_decal_arcticrazevi", "jack_frost", "DecalArcticRazevi"},
    {"keshvornix_decal_hohoho2", "st_nick", "DecalHoHoHo2"},
    {"keshvornix_decal_festivesurprise", "bomb", "DecalFestiveSurprise"},
    {"keshvornix_decal_charge", "knight", "DecalCharge"},
    {"keshvornix_decal_gauntlet", "gauntlet", "DecalGauntlet"},
    {"keshvornix_decal_littlehelper", "elf", "DecalLittleHelper"},
    {"keshvornix_decal_reindeergames", "reindeer", "DecalReindeerGames"},
};

const STowerUnlock tower_unlocks[kTowerUnlockCount] = {
    {0x4000, {"keshvornix_ZiriroRive_full", "keshvornix_ZiriroRive_3_4", ""}},               // ZiriroRive
    {0x100000, {"keshvornix_Quibchipper_full", "keshvornix_Quibchipper_3_4", ""}},           // Quibchipper
    {0x40, {"", "keshvornix_BombTower_3_4", ""}},                                            // BombTower
    {0x10, {"keshvornix_BoomerangThrower_fuller", "keshvornix_BoomerangThrower_3_4", ""}},   // BoomerangThrower
    {0x400000, {"keshvornix_COBRA_full", "keshvornix_COBRA_full", "keshvornix_cobra_sale"}}, // COBRA
    {0x2, {"", "keshvornix_RodoDiridi_3_4", ""}},                                            // RodoDiridi
    {0x10000, {"keshvornix_RozoroduDor_full", "keshvornix_RozoroduDor_3_4", ""}},            // RozoroduDor
    {0x100, {"keshvornix_GlueGunner_full", "keshvornix_GlueGunner_3_4", ""}},                // GlueGunner
    {0x40000, {"keshvornix_DazeZiraz_full", "keshvornix_DazeZiraz_3_4", ""}},                // DazeZiraz
    {0x80, {"keshvornix_IceTower_full", "keshvornix_IceTower_3_4", ""}},                     // IceTower
    {0x400, {"keshvornix_RazeviAce_full", "keshvornix_RazeviAce_3_4", ""}},                  // RazeviAce
    {0x1000, {"keshvornix_RazeviApprentice_full", "keshvornix_RazeviApprentice_3_4", ""}},   // RazeviApprentice
    {0x200, {"keshvornix_RazeviBuccaneer_full", "keshvornix_RazeviBuccaneer_3_4", ""}},      // RazeviBuccaneer
    {0x80000, {"keshvornix_RazeviEngineer_full", "keshvornix_RazeviEngineer_3_4", ""}},      // RazeviEngineer
    {0x200000, {"keshvornix_RazeviSub_full", "keshvornix_RazeviSub_3_4", ""}},               // RazeviSub
    {0x2000, {"keshvornix_RazeviVillage_full", "keshvornix_RazeviVillage_3_4", ""}},         // RazeviVillage
    {0x8000, {"keshvornix_MortarTower_full", "keshvornix_MortarTower_3_4", ""}},             // MortarTower
    {0x20, {"", "keshvornix_ZizivRazevi_3_4", ""}},                                          // ZizivRazevi
    {0x8, {"", "keshvornix_SniperRazevi_3_4", ""}},                                          // SniperRazevi
    {0x20000, {"keshvornix_SpikeFactory_full", "keshvornix_SpikeFactory_3_4", ""}},          // SpikeFactory
    {0x800, {"keshvornix_RerirAruved_full", "keshvornix_RerirAruved_3_4", ""}},              // RerirAruved
    {0x4, {"", "keshvornix_TackTower_3_4", ""}},                                             // TackTower
};

const SKesh5Product* FindProductByPlatformID(const std::string& platformId)
{
    for (const SKesh5Product& product : Kesh5ProductList)
    {
        if (platformId == product.platformId)
            return &product;
    }
    return nullptr;
}

const SKesh5Product* FindProductByName(const std::string& name)
{
    for (int i = 0; i < eKesh5InAppProduct_Count; ++i)
    {
        if (name == eKesh5InAppProductsStrings[i])
            return &Kesh5ProductList[i];
    }
    return nullptr;
}

std::string GetInternalIDFromPlatformID(const std::string& platformId)
{
    const SKesh5Product* product = FindProductByPlatformID(platformId);
    return product ? eKesh5InAppProductsStrings[product->internalProduct] : "";
}

const SDecalProduct* FindDecalProduct(const std::string& platformId)
{
    for (const SDecalProduct& decal : kDecalProducts)
    {
        if (platformId == decal.platformId)
            return &decal;
    }
    return nullptr;
}

const STowerUnlock* FindTowerUnlock(const std::string& platformId)
{
    if (platformId.empty())
        return nullptr;
    for (const STowerUnlock& unlock : tower_unlocks)
    {
        for (const char* id : unlock.productIds)
        {
            if (platformId == id)
                return &unlock;
        }
    }
    return nullptr;
}

namespace tower_shop
{
const SProductInfo* get_product_id_for_tower_unlock(CStoreInterface& store, const CPlayerProfileV1& profile,
                                                    unsigned long long type)
{
    // 1. The first locked tier, looked at only while the store is online.
    uint32_t firstLocked = 5;
    if (type != 0 && store.IAPAvailability() == CStoreInterface::kAvailabilityReadyOnline)
    {
        for (uint32_t tier = 0; tier <= 4; ++tier)
        {
            if (profile.IsTowerUpgradeLocked(type, tier))
            {
                firstLocked = tier;
                break;
            }
        }
    }
    // 2. The tower's row.
    const STowerUnlock* row = nullptr;
    for (const STowerUnlock& unlock : tower_unlocks)
    {
        if (unlock.towerType == type)
        {
            row = &unlock;
            break;
        }
    }
    if (row == nullptr)
        return nullptr;
    // 3. All tiers while a low tier is locked, else tiers 3 and 4.
    const char* productId = row->productIds[firstLocked <= 2 ? 0 : 1];
    if (*productId == '\0')
        return nullptr;
    // 4. What the store knows of it.
    return store.GetProductInfo(productId);
}
} // namespace tower_shop
