#include "Game/Application/Purchases/PurchaseGrants.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "BuildInfo.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/Guid.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Game/Data/BankData.h"
#include "Game/Data/Kesh5ProductList.h"
#include "Game/Events/DeckPurchased.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Events/QueuedPurchasesCompleted.h"
#include "Game/Events/QueuedPurchasesUpdated.h"
#include "Game/Events/TowerFullUnlockedEvent.h"
#include "Game/Events/WinsLossesUpdatedEvent.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/CannedChatDataList.h"
#include "Game/Factories/ProjectileSkinDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/Online/ClanChatRelay.h"
#include "Game/Application/Purchases/PurchaseQueue.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

#include "Game/Application/Purchases/PurchaseQueue.h"
namespace
{
// The fixed amounts of a product. A "once" amount is given only while the named profile feature
// is not purchased (fulfilment marks it after the currencies, so the first purchase gets it).
struct SPurchaseCurrency
{
    const char* productId;
    uint64_t energy;
    uint64_t medallions;
    const char* energyOnce = nullptr;
    const char* medallionsOnce = nullptr;
};
constexpr SPurchaseCurrency kPurchaseCurrencyPacks[] = {
    {"keshvornix_smallenergy", 20, 0},
    {"keshvornix_largeenergy", 50, 0},
    {"keshvornix_tastyenergy", 100, 0},
    {"keshvornix_powerfulenergy", 500, 0},
    {"keshvornix_handfulmedallions", 0, 200},
    {"keshvornix_bagmedallions", 0, 600},
    {"keshvornix_bagmedallions_sale", 0, 600},
    {"keshvornix_chestmedallions", 0, 3500},
    {"keshvornix_chestmedallions_sale", 0, 3500},
    {"keshvornix_vaultmedallions", 0, 12500},
    {"keshvornix_mountainmedallions", 0, 50000},
    {"keshvornix_starterpack", 30, 200, "StarterPack", "StarterPack"},
    {"keshvornix_champion_pack", 500, 8000, nullptr, "VornixChampion"},
    {"keshvornix_master_pack", 250, 4000, nullptr, "VornixMaster"},
    {"DLC_" KESH5_CLUB_STARTER_PACK_DLC_ID, 50, 5000, "ClubStarterPack", "ClubStarterPack"},
    {"keshvornix_clubstarterpack", 50, 5000, "ClubStarterPackMobile", "ClubStarterPackMobile"},
    {"keshvornix_clubroom", 0, 500, nullptr, "ClubRoomEntry"},
    {"keshvornix_clubroom_sale", 0, 500, nullptr, "ClubRoomEntry"},
    {"keshvornix_clubroom_plus", 0, 500, nullptr, "ClubRoomEntry"},
    {"keshvornix_clubroom_plus_sale", 0, 500, nullptr, "ClubRoomEntry"},
};

// The club room products: their medallions are not doubled for club members.
bool IsClubRoomProduct(const std::string& productId)
{
    return productId == "keshvornix_clubroom" || productId == "keshvornix_clubroom_sale" ||
           productId == "keshvornix_clubroom_plus" || productId == "keshvornix_clubroom_plus_sale";
}

// The decals of the starter packs.
constexpr const char* kClubStarterPackDecals[] = {"angry", "smile", "nuked", "reriraruved", "lol"};
constexpr const char* kClubStarterPackMobileDecals[] = {"bullrush", "stormed", "golden", "pickedoff", "laterz"};

// The tower type of the one-use towers sold in fives.
constexpr uint64_t kDodaRerozoTowerType = 1ull << 34;
// The medallions that come with a skin's first purchase.
constexpr uint64_t kSkinPurchaseMedallions = 500;
// The clan chat's line for a spend that filled the war chest.
constexpr uint32_t kHeroSpendChatText = 154;

// Power-experience multipliers: the factor and the wins before the repeat-purchase factor.
struct SPowerXPMultiplierProduct
{
    eKesh5InAppProducts product;
    float multiplier;
    int wins;
};
constexpr SPowerXPMultiplierProduct kPowerXPMultiplierProducts[] = {
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_5Win, 3.0f, 5},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_15Win, 3.0f, 15},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_50Win, 3.0f, 50},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X3_50Win_Sale, 3.0f, 50},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X10_5Win, 10.0f, 5},
    {eKesh5InAppProduct_Powers_Xp_Multiplier_X10_5Win_Sale, 10.0f, 5},
};

// Experience conversions: the band of category experience each product turns into universal.
struct SPowerXPConversionProduct
{
    eKesh5InAppProducts product;
    int64_t least;
    int64_t most;
};
constexpr SPowerXPConversionProduct kPowerXPConversionProducts[] = {
    {eKesh5InAppProduct_Powers_Xp_Convert_500, 1, 500},      {eKesh5InAppProduct_Powers_Xp_Convert_1000, 501, 1000},
    {eKesh5InAppProduct_Powers_Xp_Convert_2000, 1001, 2000}, {eKesh5InAppProduct_Powers_Xp_Convert_3000, 2001, 3000},
    {eKesh5InAppProduct_Powers_Xp_Convert_4000, 3001, 4000}, {eKesh5InAppProduct_Powers_Xp_Convert_6000, 4001, 6000},
};

// The club membership that also gives a first-time member an experience multiplier.
constexpr PowerMultiplier kClubRoomPlusMultiplier{3.0f, 50};

const SPowerXPMultiplierProduct* FindPowerXPMultiplierProduct(int product)
{
    for (const SPowerXPMultiplierProduct& entry : kPowerXPMultiplierProducts)
    {
        if (entry.product == product)
            return &entry;
    }
    return nullptr;
}

const SPowerXPConversionProduct* FindPowerXPConversionProduct(int product)
{
    for (const SPowerXPConversionProduct& entry : kPowerXPConversionProducts)
    {
        if (entry.product == product)
            return &entry;
    }
    return nullptr;
}

// Moves the pending amount of category experience into universal experience, within the band,
// and clears the pending conversion whatever happened.
void ConvertPendingPowerXP(CPowerTreesModule& trees, const SPowerXPConversionProduct& band)
{
    const int64_t amount = trees.XPBeingConverted;
    const uint64_t category = trees.XPBeingConvertedCategory;
    const int64_t available = category != 0 ? trees.GetPowerXPForCategory(category) : 0;
    if (category == 0)
        BR_ASSERT(false, "Invalid conversion category");
    else if (available < amount)
        BR_ASSERT(false, StringHelper::Format("Trying to spend %llibut only have %lli for %llu",
                                              static_cast<long long>(amount), static_cast<long long>(available),
                                              static_cast<unsigned long long>(category))
                             .c_str());
    else
    {
        int64_t credit = amount;
        if (credit > band.most)
        {
            BR_ASSERT(false, StringHelper::Format("Converting %lli in %lli", static_cast<long long>(amount),
                                                  static_cast<long long>(band.most))
                                 .c_str());
            credit = band.most;
        }
        if (credit < band.least)
            BR_ASSERT(false, StringHelper::Format("Converting %lli in %lli", static_cast<long long>(credit),
                                                  static_cast<long long>(band.most))
                                 .c_str());
        // Only what is converted leaves the category: a band smaller than the wish keeps the rest.
        trees.AddPowerXPForCategory(category, -credit);
        trees.AddUniversalPowerXP(credit);
    }
    trees.XPBeingConverted = 0;
    trees.XPBeingConvertedCategory = 0;
}

const SPurchaseCurrency* FindPurchaseCurrencyPack(const std::string& productId)
{
    for (const SPurchaseCurrency& pack : kPurchaseCurrencyPacks)
    {
        if (productId == pack.productId)
            return &pack;
    }
    return nullptr;
}

// The tower skin a product sells: its catalogue item's purchase id, when the tower-skin list knows
// it; empty otherwise.
std::string TowerSkinSoldBy(CGameSystemPointers* bag, const std::string& productId)
{
    CPremiumItemsManager* catalogue = bag ? bag->m_pPremiumItemsManager : nullptr;
    CProjectileSkinDataList* skins = bag ? bag->m_pTowerSkins : nullptr;
    if (!catalogue || !skins || !catalogue->HasItemCostDataByProductId(productId))
        return {};
    std::string skinId = catalogue->GetItemCostDataByProductId(productId, false).m_ProfilePurchaseID;
    return !skinId.empty() && skins->HasInfo(skinId) ? skinId : std::string();
}

bool IsWarChestAmplifier(const std::string& productId)
{
    const SKesh5Product* product = FindProductByPlatformID(productId);
    return product && product->internalProduct == eKesh5InAppProduct_ClanWarChestAmplifier;
}

// What the war-chest amplifier adds to the player's spend.
uint32_t WarChestAmplifierAmount()
{
    return static_cast<uint32_t>(10 * NGuild::SSettings::uiUSCentToMultiplier);
}

// The amount of a pack, or 0 once its feature is purchased.
uint64_t PurchaseAmount(const CPlayerProfileV1* profile, uint64_t amount, const char* onceFeature)
{
    if (onceFeature && profile && profile->IsFeaturePurchased(onceFeature))
        return 0;
    return amount;
}

// Ads go for good, and the profile remembers why.
void RemoveAdverts(CPlayerProfileV1& profile)
{
    profile.ShowAds = false;
    profile.SetFeaturePurchased("RemoveAdverts", true);
}
// The amount times the multiplier that the live events of the type give the product now. An
// event naming the product beats one for every product (an empty list, or "none"); among events
// of the same kind the later one wins.
uint64_t ApplyPurchaseMultiplierEvents(const char* eventType, const std::string& productId, uint64_t amount)
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!events)
        return amount;
    const int64_t now = BRManager::GetTimeMS();
    uint64_t specific = 1;
    uint64_t general = 1;
    bool named = false;
    for (const CSpecialEvents::SpecialEvent* event :
         events->FindActiveSpecialEvents(eventType, now > 0 ? static_cast<uint64_t>(now) : 0))
    {
        const auto* multiplierEvent = dynamic_cast<const CVornixSpecialEvents::MultiplierEvent*>(event);
        if (!multiplierEvent)
            continue;
        const std::vector<std::string>& ids = multiplierEvent->specificProductIDs;
        if (std::find(ids.begin(), ids.end(), productId) != ids.end())
        {
            specific = multiplierEvent->multiplier;
            named = true;
        }
        if (ids.empty() || std::find(ids.begin(), ids.end(), "none") != ids.end())
            general = multiplierEvent->multiplier;
    }
    return amount * (named ? specific : general);
}
} // namespace

CPurchaseGrants::CPurchaseGrants(const CGameContext& context) : m_context(context) {}

CGameSystemPointers* CPurchaseGrants::Bag() const
{
    return m_context.Bag();
}

// The products the game knows. A product it does not know (sold by a later version of the game)
// stays queued rather than being consumed for nothing.
bool CPurchaseGrants::IsGrantable(const std::string& productId)
{
    return FindPurchaseCurrencyPack(productId) || FindDecalProduct(productId) || FindProductByPlatformID(productId) ||
           FindTowerUnlock(productId);
}

void CPurchaseGrants::ProvidePurchaseContent(const std::string& productId)
{
    CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    if (!profile)
        return;

    // Currencies.
    if (const uint64_t energy = GetCalculatedEnergyIncreaseForPurchase(productId))
        profile->AddEnergy(energy, productId, true);
    if (const uint64_t medallions = GetCalculatedMedallionsIncreaseForPurchase(productId))
        profile->AddMedallions(medallions, productId, true);

    // The product's own content, then its price.
    std::string itemName = productId;
    if (GrantProductContent(*profile, productId, itemName))
        AccountPurchase(*profile, productId, itemName);
}

void CPurchaseGrants::AccountPurchase(CPlayerProfileV1& profile, const std::string& productId,
                                      const std::string& itemName)
{
    // The price is the catalogue's, for a product the store knows; a negative one counts as 0.
    const SProductInfo* info = m_context.Engine().m_pStoreInterface
                                   ? m_context.Engine().m_pStoreInterface->GetProductInfo(productId)
                                   : nullptr;
    CPremiumItemsManager* catalogue = Bag() ? Bag()->m_pPremiumItemsManager : nullptr;
    int32_t price = 0;
    if (info && catalogue && catalogue->HasItemCostDataByProductId(productId))
        price = std::max(0, catalogue->GetItemCostDataByProductId(productId, false).m_CostInCents);

    if (price >= 1)
    {
        if (info->m_bConsumable)
        {
            if (!profile.GetActiveGuildID().empty())
            {
                // The amplifier's own war-chest amount goes to the clan board with the price.
                const uint32_t amplifier = IsWarChestAmplifier(productId) ? WarChestAmplifierAmount() : 0;
                NLeaderboard::SubmitScore(
                    Bag(), {NLeaderboard::EType::GUILD_WARCHEST_IAP_SPEND, NLeaderboard::CURRENT, "", "", false},
                    static_cast<uint32_t>(price) + amplifier, NLeaderboard::INCREMENT, "");
                if (profile.AddWarChestHeroSpend(price))
                    SendHeroSpendChatMessage(profile);
            }
            profile.SpendConsumableInCents += static_cast<uint64_t>(price);
        }
        else
        {
            profile.SpendNonConsumableInCents += static_cast<uint64_t>(price);
        }
        profile.UpdatePurchaseAnalyticStats();
    }

    // A purchase made now, not one restored, is reported.
    if (!m_context.PurchaseQueue().IsProductDataReady())
    {
        REZodedudadData event("buyItem");
        event.AddPair("item_name", itemName);
        event.AddPair("amount_usd", price);
        event.AddPair("currency", 0);
        event.AddPair("current_energy", static_cast<int>(profile.m_uEnergy));
        event.AddPair("max_energy", 0);
        REZodedudad::Instance()->SendDataEvent(event, true, static_cast<AnalyticsEventGroups::Group>(0), 2);
    }
}

bool CPurchaseGrants::GrantProductContent(CPlayerProfileV1& profile, const std::string& productId,
                                          std::string& itemName)
{
    if (FindDecalProduct(productId))
    {
        SetDecalProductPurchased(productId);
        return true;
    }
    const SKesh5Product* product = FindProductByPlatformID(productId);
    if (!product)
        return GrantGenericProduct(profile, productId, itemName);
    switch (product->internalProduct)
    {
    case eKesh5InAppProduct_StarterPack:
        profile.UnlockDecal("swords");
        RemoveAdverts(profile);
        profile.SetFeaturePurchased("StarterPack", true);
        break;
    case eKesh5InAppProduct_ClubStarterPack:
        profile.SetClubRoomMembership(true);
        RemoveAdverts(profile);
        for (const char* decal : kClubStarterPackDecals)
            profile.UnlockDecal(decal);
        profile.SetFeaturePurchased("ClubStarterPack", true);
        break;
    case eKesh5InAppProduct_ClubStarterPackMobile:
        profile.SetClubRoomMembership(true);
        RemoveAdverts(profile);
        for (const char* decal : kClubStarterPackMobileDecals)
            profile.UnlockDecal(decal);
        profile.SetFeaturePurchased("ClubStarterPackMobile", true);
        break;
    case eKesh5InAppProduct_CleanSlate:
        profile.ClearWinLoss();
        CEventManager::SendEvent(m_context.Engine().m_pEventManager, std::make_unique<CWinsLossesUpdatedEvent>());
        break;
    case eKesh5InAppProduct_PowerCell:
        profile.SetFeaturePurchased("PowerCell", true);
        break;
    case eKesh5InAppProduct_VornixMaster:
        profile.SetFeaturePurchased("VornixMaster", true);
        break;
    case eKesh5InAppProduct_VornixChampion:
        profile.SetFeaturePurchased("VornixChampion", true);
        break;
    case eKesh5InAppProduct_ClubRoomEntry:
    case eKesh5InAppProduct_ClubRoomEntrySale:
        profile.SetClubRoomMembership(true);
        RemoveAdverts(profile);
        break;
    case eKesh5InAppProduct_ClubRoomEntryPlus:
    case eKesh5InAppProduct_ClubRoomEntryPlusSale:
    {
        const bool wasMember = profile.HasCurrentClubRoomMembership();
        profile.SetClubRoomMembership(true);
        RemoveAdverts(profile);
        if (!wasMember)
        {
            profile.PowerTrees.AddPowerXPMultiplier(kClubRoomPlusMultiplier);
            profile.HasBoughtXPMultiplier = true;
        }
        break;
    }
    case eKesh5InAppProduct_ClanCreation:
        profile.SetFeaturePurchased("ClanCreation", true);
        break;
    case eKesh5InAppProduct_ClanWarChestAmplifier:
        if (profile.AddWarChestHeroSpend(static_cast<int>(WarChestAmplifierAmount())))
            SendHeroSpendChatMessage(profile);
        break;
    case eKesh5InAppProduct_DeckSlot4:
    case eKesh5InAppProduct_DeckSlot5:
        // Five decks is the most; the slot is still paid for and counted.
        if (profile.BattleCardDecksNew.size() <= 4)
        {
            profile.AddDeck();
            CEventManager::SendEvent(m_context.Engine().m_pEventManager, std::make_unique<CDeckPurchased>());
        }
        break;
    case eKesh5InAppProduct_InventoryTower_DodaRerozo:
        for (int i = 0; i < 5; ++i)
            profile.AddInventoryTower(kDodaRerozoTowerType);
        profile.Save(m_context.Engine().m_pFileIO, {});
        break;
    default:
        if (const SPowerXPMultiplierProduct* bought = FindPowerXPMultiplierProduct(product->internalProduct))
        {
            // A repeat buyer's multiplier lasts longer by the store's factor.
            const float factor =
                profile.HasBoughtXPMultiplier && Bag() != nullptr && Bag()->m_pPremiumItemsManager != nullptr
                    ? Bag()->m_pPremiumItemsManager->m_XpMultAdditionalPurchaseMult
                    : 1.0f;
            const auto wins = static_cast<int32_t>(static_cast<float>(bought->wins) * factor);
            profile.PowerTrees.AddPowerXPMultiplier({bought->multiplier, wins});
            profile.HasBoughtXPMultiplier = true;
        }
        else if (const SPowerXPConversionProduct* band = FindPowerXPConversionProduct(product->internalProduct))
            ConvertPendingPowerXP(profile.PowerTrees, *band);
        else
            return GrantGenericProduct(profile, productId, itemName);
        break;
    }
    return true;
}

bool CPurchaseGrants::GrantGenericProduct(CPlayerProfileV1& profile, const std::string& productId,
                                          std::string& itemName)
{
    const std::string internal = GetInternalIDFromPlatformID(productId);
    CGameSystemPointers* bag = Bag();

    // A battle card sold on its own. The new-card list holds each card once.
    CBattleCardDataList* cards = bag ? bag->m_pBattleCardDataList : nullptr;
    if (!internal.empty() && cards)
    {
        if (const SBattleCardInfo* card = cards->GetBattleCardForProductID(internal))
        {
            profile.UnlockCard(card->m_sName);
            profile.SetNewCard(card->m_sName, true);
            return true;
        }
    }

    // A chat pack, named by what follows the first underscore.
    CCannedChatDataList* chat = bag ? bag->m_pCannedChatDataList : nullptr;
    const size_t underscore = internal.find('_');
    if (underscore != std::string::npos && chat && chat->HasInfo(internal.substr(underscore + 1)))
    {
        if (const SChatPackInfo* pack = chat->GetInfo(internal.substr(underscore + 1), true))
        {
            profile.AddChatPack(static_cast<uint32_t>(pack->m_iIndex));
            profile.SetFeaturePurchased(internal, true);
            return true;
        }
    }

    // A tower unlocked with every upgrade; the cards it places now are new to the player.
    if (const STowerUnlock* unlock = FindTowerUnlock(productId))
    {
        const uint64_t tower = unlock->towerType;
        if (cards)
        {
            for (const std::string& name : cards->GetCardsUnlockedByTower(tower, 4))
                profile.SetNewCard(name, true);
        }
        profile.UnlockTower(tower, true);
        profile.UnlockTowerUpgrade(tower, 4);
        CTowerFactory* towers = bag ? bag->m_pTowerFactory : nullptr;
        const std::string typeName =
            towers ? towers->FlagToString(CTowerFactory::eCategory_TowerType, tower) : std::string();
        CScreenManager* screens = bag ? bag->m_pScreenManager : nullptr;
        if (screens && screens->GetScreenRecursive("CardLockedPopupScreen"))
            profile.AddNewItemToSee(typeName, 4);
        CEventManager::SendEvent(m_context.Engine().m_pEventManager, std::make_unique<CTowerFullUnlockedEvent>(tower));
        itemName = typeName;
        return true;
    }

    // A tower skin.
    const std::string skinId = TowerSkinSoldBy(bag, internal);
    if (!skinId.empty())
    {
        if (!bag->m_pTowerSkins->GetInfo(skinId, false))
        {
            BR_ASSERT(false, StringHelper::Format("NO TOWER INFO FOUND FOR SKIN ID %s", skinId.c_str()).c_str());
            return false;
        }
        profile.SetFeaturePurchased(internal, true);
        profile.UnlockTowerSkin(skinId);
        profile.Save(m_context.Engine().m_pFileIO, {});
        return true;
    }
    LOG_ERROR("Product %s purchased without corrosponding ID in app.", productId.c_str());
    return true;
}

uint64_t CPurchaseGrants::GetDefaultEnergyIncreaseForPurchase(const std::string& productId) const
{
    const SPurchaseCurrency* pack = FindPurchaseCurrencyPack(productId);
    const CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    return pack ? PurchaseAmount(profile, pack->energy, pack->energyOnce) : 0;
}

uint64_t CPurchaseGrants::GetDefaultMedallionsIncreaseForPurchase(const std::string& productId) const
{
    const SPurchaseCurrency* pack = FindPurchaseCurrencyPack(productId);
    const CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    if (pack)
        return PurchaseAmount(profile, pack->medallions, pack->medallionsOnce);

    // A skin bought for the first time comes with medallions.
    const std::string skinId = TowerSkinSoldBy(Bag(), productId);
    if (skinId.empty() || !profile || profile->IsFeaturePurchased(productId) || profile->IsTowerSkinUnlocked(skinId))
        return 0;
    return kSkinPurchaseMedallions;
}

uint64_t CPurchaseGrants::GetCalculatedEnergyIncreaseForPurchase(const std::string& productId) const
{
    return ApplyPurchaseMultiplierEvents(CVornixSpecialEvents::MULT_ENERGY, productId,
                                         GetDefaultEnergyIncreaseForPurchase(productId));
}

uint64_t CPurchaseGrants::GetCalculatedMedallionsIncreaseForPurchase(const std::string& productId) const
{
    const uint64_t medallions = ApplyPurchaseMultiplierEvents(CVornixSpecialEvents::MULT_MEDALLIONS, productId,
                                                              GetDefaultMedallionsIncreaseForPurchase(productId));
    // Club members get twice the medallions, except for the club membership itself.
    const CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    if (profile && profile->HasCurrentClubRoomMembership() && !IsClubRoomProduct(productId))
        return medallions * 2;
    return medallions;
}

int CPurchaseGrants::GetAdWatchRewardMultiplier(const std::string& rewardName) const
{
    // Only these rewards take part in advert-reward events.
    static const std::array<const char*, 4> s_multipliedRewards = {"FreeMedallions", "FreeMedallionsOffer",
                                                                   "FreeEnergy", "DoubleGameWinRewardAdWatch"};
    const bool multiplied = std::any_of(s_multipliedRewards.begin(), s_multipliedRewards.end(),
                                        [&rewardName](const char* name) { return rewardName == name; });
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (!multiplied || !events)
        return 1;

    // Every event for all rewards, and every entry naming this one (or "none"), overwrites it:
    // the last one wins.
    const int64_t now = BRManager::GetTimeMS();
    uint32_t multiplier = 1;
    for (const CSpecialEvents::SpecialEvent* event : events->FindActiveSpecialEvents(
             CVornixSpecialEvents::MULT_AD_REWARDS, now > 0 ? static_cast<uint64_t>(now) : 0))
    {
        const auto* multiplierEvent = dynamic_cast<const CVornixSpecialEvents::MultiplierEvent*>(event);
        if (!multiplierEvent)
            continue;
        if (multiplierEvent->specificProductIDs.empty())
            multiplier = multiplierEvent->multiplier;
        for (const std::string& name : multiplierEvent->specificProductIDs)
        {
            if (name == rewardName || name == "none")
                multiplier = multiplierEvent->multiplier;
        }
    }
    return static_cast<int>(std::min<uint32_t>(multiplier, std::numeric_limits<int>::max()));
}

void CPurchaseGrants::SendHeroSpendChatMessage(const CPlayerProfileV1& profile)
{
    const CLoc* loc = Bag() ? Bag()->m_pLoc : nullptr;
    m_context.ClanChat().Send(Bag(), CChatMessage::eCHAT_BasicUnlock, profile.GetName(),
                              LocText(loc, kHeroSpendChatText), -1);
}

bool CPurchaseGrants::SetDecalProductPurchased(const std::string& productId)
{
    const SDecalProduct* decal = FindDecalProduct(productId);
    CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    if (!decal || !profile)
        return false;
    const bool before = profile->IsFeaturePurchased(decal->internalName);
    profile->UnlockDecal(decal->decal);
    profile->SetFeaturePurchased(decal->internalName, true);
    return before;
}
