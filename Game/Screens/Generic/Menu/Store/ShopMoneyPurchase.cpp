#include "Game/Screens/Generic/Menu/Store/ShopMoneyPurchase.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

namespace ShopMoneyPurchase
{
bool IsStoreOnline(const CStoreInterface* store)
{
    return store != nullptr && store->IAPAvailability() == CStoreInterface::kAvailabilityReadyOnline;
}

bool Start(CStoreInterface* store, CPlayerProfileV1* profile, const std::string& platformId, const std::string& screen)
{
    if (!IsStoreOnline(store))
    {
        LOG_WARNING("%s: no store takes the purchase of %s now", screen.c_str(), platformId.c_str());
        CStoreInterface::ShowMessage(CStoreScreen::kStoreUnavailableTitle, CStoreScreen::kStoreUnavailableMessage);
        return false;
    }
    if (profile != nullptr)
        profile->AddAttemptedPurchase(platformId);
    store->BuyProduct(platformId, screen, platformId);
    return true;
}
} // namespace ShopMoneyPurchase
