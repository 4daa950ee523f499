#pragma once

#include <string>

class CPlayerProfileV1;
class CStoreInterface;

// What the shops and offers do alike when a product is bought with real money.
namespace ShopMoneyPurchase
{
// Whether the platform's store is online and so takes a purchase now.
bool IsStoreOnline(const CStoreInterface* store);

// Hands the store product to the platform's store for the screen named, the attempt recorded in
// the profile (when given); true when the store took it. A press always ends: with no store online
// the player is told so through the store's message and nothing is recorded.
bool Start(CStoreInterface* store, CPlayerProfileV1* profile, const std::string& platformId, const std::string& screen);
} // namespace ShopMoneyPurchase
