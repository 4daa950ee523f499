#pragma once

#include <cstdint>
#include <string>

class CGameContext;
class CGameSystemPointers;
class CPlayerProfileV1;

// What a purchased product gives: its currencies (with the live events' multipliers), then its
// own content, then its price is counted and reported. It holds no state of its own; the
// application's purchase queue asks it to grant. Main thread only.
class CPurchaseGrants
{
public:
    explicit CPurchaseGrants(const CGameContext& context);

    // Whether the game knows how to grant the product. One it does not know (sold by a later
    // version of the game) stays queued rather than being consumed for nothing.
    static bool IsGrantable(const std::string& productId);
    // Grants one product: its currencies, then its own content.
    void ProvidePurchaseContent(const std::string& productId);
    // The fixed energy and medallions of a product, and what granting it gives now.
    uint64_t GetDefaultEnergyIncreaseForPurchase(const std::string& productId) const;
    uint64_t GetDefaultMedallionsIncreaseForPurchase(const std::string& productId) const;
    uint64_t GetCalculatedEnergyIncreaseForPurchase(const std::string& productId) const;
    uint64_t GetCalculatedMedallionsIncreaseForPurchase(const std::string& productId) const;
    // The factor live events give the reward of watching an advert of that kind; 1 without one.
    int GetAdWatchRewardMultiplier(const std::string& rewardName) const;
    // Unlocks the decal of a decal product; whether it was unlocked before (false for any other id).
    bool SetDecalProductPurchased(const std::string& productId);

private:
    CGameSystemPointers* Bag() const;
    // Grants what a product holds besides its currencies; itemName becomes the name its purchase
    // is reported under. False when the purchase must not be counted (a skin without its record).
    bool GrantProductContent(CPlayerProfileV1& profile, const std::string& productId, std::string& itemName);
    // The products without a case of their own: battle cards, chat packs, tower unlocks, skins.
    bool GrantGenericProduct(CPlayerProfileV1& profile, const std::string& productId, std::string& itemName);
    // Tells the clan that the player's spend filled the war chest's multiplier.
    void SendHeroSpendChatMessage(const CPlayerProfileV1& profile);
    // Counts the purchase's price (spend, clan war chest) and reports it.
    void AccountPurchase(CPlayerProfileV1& profile, const std::string& productId, const std::string& itemName);

    const CGameContext& m_context;
};
