#include "Game/Application/Purchases/PurchaseQueue.h"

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
#include "Framework/NewFramework/IAP/StoreInterfaceDelegate.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Utilities/Guid.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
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
#include "Game/Application/Purchases/PurchaseGrants.h"
#include "Game/GameContext.h"
#include "Game/GameHooks.h"
#include "Game/Managers/PremiumItemsManager.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Powers/PowerTreesModule.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Objects/Profile/Leaderboards/ScoreSubmission.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

#include "Game/Application/Purchases/PurchaseGrants.h"
namespace
{
// A confirmed order's grant is known by the order id.
constexpr const char kOrderGrantPrefix[] = "order:";

std::string OrderGrantId(const std::string& orderId)
{
    return kOrderGrantPrefix + orderId;
}

bool IsOrderGrantId(const std::string& grantId)
{
    return grantId.starts_with(kOrderGrantPrefix);
}

// Whether a grant of that id waits in the queue or was granted into the profile.
bool IsGrantKnown(const std::string& grantId, const std::vector<QueuedProductInfo>& queue,
                  const CPlayerProfileV1* profile)
{
    const bool queued = std::any_of(queue.begin(), queue.end(),
                                    [&](const QueuedProductInfo& record) { return record.m_sGrantId == grantId; });
    return queued || (profile && std::find(profile->GrantedPurchaseIds.begin(), profile->GrantedPurchaseIds.end(),
                                           grantId) != profile->GrantedPurchaseIds.end());
}

} // namespace

CPurchaseQueue::CPurchaseQueue(const CGameContext& context) : m_context(context) {}

CGameSystemPointers* CPurchaseQueue::Bag() const
{
    return m_context.Bag();
}

void CPurchaseQueue::AddCompletedPurchase(const std::string& productId, bool success, const std::string& text)
{
    if (success)
        LOG_WARNING("Purchase of %s completed", productId.c_str());
    else
        LOG_ERROR("Purchase of %s failed: %s", productId.c_str(), text.c_str());
}

bool CPurchaseQueue::WriteQueuedPurchases()
{
    if (!m_context.Engine().m_pFileIO)
        return false;
    std::unique_ptr<IFile> file = m_context.Engine().m_pFileIO->OpenFile(
        c_QueuedPurchasesFile, m_context.Engine().m_pFileIO->m_documentPolicy, eFileOpenMode_Write);
    if (!file || !encrypt_and_serialize(m_vRecords, file.get()))
    {
        LOG_ERROR("Could not write %s; the queued purchases live in memory only", c_QueuedPurchasesFile);
        return false;
    }
    file->Close(IFile::eWriteSync_Force);
    return true;
}

void CPurchaseQueue::RequestProductDataComplete()
{
    if (!m_context.Engine().m_pStoreInterface ||
        m_context.Engine().m_pStoreInterface->IAPAvailability() != CStoreInterface::kAvailabilityReadyOnline)
        return;
    m_bProductDataReady = true;
    m_context.Engine().m_pStoreInterface->RestorePurchases();
}

void CPurchaseQueue::ProductPurchased(std::string productId)
{
    // The store's record. A purchase it cannot describe is still paid for, so it is queued
    // all the same and granted from the game's own product table.
    const SProductInfo* info = m_context.Engine().m_pStoreInterface
                                   ? m_context.Engine().m_pStoreInterface->GetProductInfo(productId)
                                   : nullptr;
    const SKesh5Product* product = FindProductByPlatformID(productId);
    if (!info)
        LOG_ERROR("no product info found for id %s; it is queued and granted from the game's own table",
                  productId.c_str());
    const bool consumable = info ? info->m_bConsumable : product && product->consumable;

    // A non-consumable waits in the queue once.
    const auto queued = std::find_if(m_vRecords.begin(), m_vRecords.end(),
                                     [&](const QueuedProductInfo& record) { return record.m_sProductId == productId; });
    if (!consumable && queued != m_vRecords.end())
    {
        AddCompletedPurchase(productId, false,
                             StringHelper::Format("product '%s' has already been purchased and waiting in the queue",
                                                  productId.c_str()));
        return;
    }

    // A purchase the payment service confirmed is granted once per order, however often its
    // confirmation arrives: its grant is known by the order id, in the queue or, once granted,
    // in the profile.
    const std::string orderId = m_context.Engine().m_pStoreInterface
                                    ? m_context.Engine().m_pStoreInterface->GetReportedOrderId()
                                    : std::string();
    const std::string grantId = orderId.empty() ? Guid::Generate().asString() : OrderGrantId(orderId);
    const CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    if (!orderId.empty() && IsGrantKnown(grantId, m_vRecords, profile))
    {
        LOG_WARNING("Order %s of %s was already granted; it is not granted again", orderId.c_str(), productId.c_str());
        return;
    }

    // A purchase made now, not one restored.
    if (!m_bProductDataReady)
        AddCompletedPurchase(productId, true, "");

    // Into the queue and its file, under an id of its own that the grant will be recorded by.
    m_vRecords.push_back({productId, m_context.Hooks().GetSignedInUserId(), grantId});
    WriteQueuedPurchases();
}

void CPurchaseQueue::TransactionFailed(const STransactionFailure& failure)
{
    AddCompletedPurchase(failure.m_sProductId, false, failure.m_sMessage);
}

void CPurchaseQueue::TransactionCanceled(std::string productId)
{
    AddCompletedPurchase("unknown", false, StringHelper::Format("transaction canceled: %s", productId.c_str()));
}

void CPurchaseQueue::RestoreFailed()
{
    m_bProductDataReady = false;
}

bool CPurchaseQueue::CanGrantPurchase(const QueuedProductInfo& record) const
{
    // A purchase made by another account waits until that account signs in again.
    if (!record.m_sBuyer.empty() && record.m_sBuyer != m_context.Hooks().GetSignedInUserId())
        return false;
    return CPurchaseGrants::IsGrantable(record.m_sProductId);
}

bool CPurchaseQueue::RewriteQueueFile(CPlayerProfileV1& profile)
{
    bool written = false;
    if (m_vRecords.empty())
        written = m_context.Engine().m_pFileIO &&
                  (!m_context.Engine().m_pFileIO->FileExists(c_QueuedPurchasesFile,
                                                             m_context.Engine().m_pFileIO->m_documentPolicy) ||
                   m_context.Engine().m_pFileIO->FileDelete(c_QueuedPurchasesFile,
                                                            m_context.Engine().m_pFileIO->m_documentPolicy));
    else
        written = WriteQueuedPurchases();
    if (!written)
        return false;

    // The file lists no other purchase now: the profile need remember no other grant, except the
    // orders the payment service confirmed, which it remembers for good so that no order is
    // granted twice.
    std::erase_if(profile.GrantedPurchaseIds,
                  [this](const std::string& id)
                  {
                      return !IsOrderGrantId(id) &&
                             std::none_of(m_vRecords.begin(), m_vRecords.end(),
                                          [&](const QueuedProductInfo& record) { return record.m_sGrantId == id; });
                  });
    return true;
}

void CPurchaseQueue::DropGrantsTheProfileHolds(CPlayerProfileV1& profile)
{
    // A record waiting to be granted whose id the profile holds was granted and saved before the
    // game stopped, ahead of the queue's rewrite: it leaves the queue without a second grant.
    const auto held = [&profile](const QueuedProductInfo& record)
    {
        return !record.m_bGranted && !record.m_sGrantId.empty() &&
               std::find(profile.GrantedPurchaseIds.begin(), profile.GrantedPurchaseIds.end(), record.m_sGrantId) !=
                   profile.GrantedPurchaseIds.end();
    };
    if (std::erase_if(m_vRecords, held) == 0)
        return;
    LOG_WARNING("Purchases granted before the last stop left %s without being granted again", c_QueuedPurchasesFile);
    RewriteQueueFile(profile);
}

bool CPurchaseQueue::ForgetSavedGrants(CPlayerProfileV1& profile)
{
    const auto granted = [](const QueuedProductInfo& record) { return record.m_bGranted; };
    if (std::none_of(m_vRecords.begin(), m_vRecords.end(), granted))
        return true;
    switch (profile.GetChangeFate(m_GrantMark))
    {
    case eProfileChange_Unsaved:
        return false;
    case eProfileChange_Dropped:
        // The profile was loaded again before the grant was saved: the grant is owed again.
        for (QueuedProductInfo& record : m_vRecords)
            record.m_bGranted = false;
        return true;
    case eProfileChange_Saved:
        break;
    }

    // A save since the grant holds it: the records go, and the file with the last of them. Should
    // the file not be rewritten, the profile keeps their ids and a restart drops them unpaid.
    std::erase_if(m_vRecords, granted);
    RewriteQueueFile(profile);
    return true;
}

void CPurchaseQueue::ProcessQueuedPurchases()
{
    CPlayerProfileV1* profile = Bag() ? Bag()->m_pPlayerProfile : nullptr;
    if (!profile)
        return;

    DropGrantsTheProfileHolds(*profile);

    // Records granted by an earlier pass stay queued until a save holds them. While they wait,
    // the profile's own pending save repeats a failed write; a save it refused is asked for again.
    if (!ForgetSavedGrants(*profile) && !profile->SavePending)
    {
        profile->Save(m_context.Engine().m_pFileIO, {});
        ForgetSavedGrants(*profile);
    }

    // Only records that can be granted now count: the others stay queued, untouched, for a later
    // pass (their buyer signs in, or the game learns to grant them).
    const auto grantable = [this](const QueuedProductInfo& record)
    { return !record.m_bGranted && CanGrantPurchase(record); };
    if (std::none_of(m_vRecords.begin(), m_vRecords.end(), grantable))
        return;
    const auto send = [this](std::unique_ptr<IEvent> event)
    { CEventManager::SendEvent(m_context.Engine().m_pEventManager, std::move(event)); };

    // Restored non-consumables are counted again as they are granted.
    if (m_bProductDataReady)
    {
        profile->SpendNonConsumableInCents = 0;
        profile->UpdatePurchaseAnalyticStats();
    }

    // Each record in order; the ones that cannot be granted are kept untouched.
    for (QueuedProductInfo& record : m_vRecords)
    {
        if (!grantable(record))
            continue;
        record.m_bGranted = true;
        if (!record.m_sGrantId.empty())
            profile->GrantedPurchaseIds.push_back(record.m_sGrantId);
        m_context.PurchaseGrants().ProvidePurchaseContent(record.m_sProductId);
        send(std::make_unique<CQueuedPurchasesUpdated>());
    }

    // The new totals.
    send(std::make_unique<CEnergyUpdated>(profile->m_uEnergy));
    send(std::make_unique<CMedallionsUpdated>(profile->Medallions));

    // Enough spent turns ads off.
    if (profile->SpendConsumableInCents + profile->SpendNonConsumableInCents >= 299)
        profile->ShowAds = false;

    // Done.
    send(std::make_unique<CQueuedPurchasesCompleted>());

    // The profile goes up soon. A grant leaves the queue only once it is on disk; until then a
    // restart grants it again from the queue file, and this run does not. Once it is on disk, the
    // grant's id in it keeps a restart from granting it again before the queue is rewritten.
    profile->SetUploadMethod(eUpload_Buffered);
    m_GrantMark = profile->MarkChanges();
    profile->Save(m_context.Engine().m_pFileIO, {});
    m_bProductDataReady = false;
    if (!ForgetSavedGrants(*profile))
        LOG_ERROR("The profile could not be saved: granted purchases stay in %s until it is", c_QueuedPurchasesFile);

    // Purchases can complete achievements.
    profile->TestAchievementProgress(Bag()->m_pAchievementInterface, nullptr);
}
