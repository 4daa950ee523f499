#pragma once

#include <memory>
#include <string>

class BRMassUserLookup;
class C_AdHandler;
class C_AdManager;
class CAssetBag;
class CGameAnalytics;
class CGameSystemPointers;
class CGiftingManager;
class CLocalPurchaseQuestion;
class COnlineServicesLink;
class CProfileTowerNames;
class CStoreInterfaceDelegate;
class CTimerTrackerGraph;
class CTransitionHelper;
class CVornixSpecialEvents;
class IScreenData;

// What content loading makes for the application and the application keeps, as the owners it
// holds them in, with the parts and choices of the application that loading uses. Handed to the
// content loader and the bag builder for one content loading.
struct SLoadedObjects
{
    // --- Made by loading ---
    std::unique_ptr<CGameSystemPointers>& bag;
    std::shared_ptr<CAssetBag>& assetBag;
    std::unique_ptr<C_AdManager>& adManager;
    std::unique_ptr<C_AdHandler>& adHandler;
    std::unique_ptr<BRMassUserLookup>& massUserLookup;
    std::unique_ptr<CGiftingManager>& giftingManager;
    std::unique_ptr<CProfileTowerNames>& profileTowerNames;
    std::unique_ptr<CTransitionHelper>& transitionHelper;
    std::unique_ptr<CLocalPurchaseQuestion>& localPurchaseQuestion;
    std::unique_ptr<CVornixSpecialEvents>& specialEvents;
    std::unique_ptr<CTimerTrackerGraph>& timerGraph;

    // --- Used by loading ---
    // The first screen by its registry name, and its record.
    const std::string& firstScreen;
    const std::unique_ptr<IScreenData>& firstScreenData;
    CGameAnalytics& analytics;
    COnlineServicesLink& onlineLink;
    // The application as the store's delegate.
    CStoreInterfaceDelegate& storeDelegate;
};
