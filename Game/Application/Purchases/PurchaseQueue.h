#pragma once

#include <string>
#include <vector>

#include "Game/Objects/Profile/ProfileChangeMark.h"
#include "Game/Application/Purchases/QueuedProductInfo.h"

class CGameContext;
class CGameSystemPointers;
class CPlayerProfileV1;
struct STransactionFailure;

// The paid purchases waiting to be granted: queued in a file ("purchase.queue") that survives a
// restart, granted (through the application's CPurchaseGrants) when a screen asks for the queue
// to be processed, and dropped once a profile save holds the grant. It answers the store's
// delegate calls the application forwards. Main thread only.
class CPurchaseQueue
{
public:
    explicit CPurchaseQueue(const CGameContext& context);

    // --- The store's delegate ---
    void RequestProductDataComplete();
    // Queues a paid purchase and writes the queue's file.
    void ProductPurchased(std::string productId);
    void TransactionFailed(const STransactionFailure& failure);
    void TransactionCanceled(std::string productId);
    void RestoreFailed();

    // --- The queue ---
    // Grants every queued purchase that can be granted now: bought by the signed-in player (or
    // by nobody signed in) and of a product the game knows how to grant. The others stay queued.
    void ProcessQueuedPurchases();
    // The queued records, oldest first; content loading reads the file into them.
    std::vector<QueuedProductInfo>& Records() { return m_vRecords; }
    const std::vector<QueuedProductInfo>& Records() const { return m_vRecords; }
    // Whether the store restores purchases now (they are not reported as made now).
    bool IsProductDataReady() const { return m_bProductDataReady; }
    bool& ProductDataReady() { return m_bProductDataReady; }

    // Records the outcome of a store transaction.
    static void AddCompletedPurchase(const std::string& productId, bool success, const std::string& text);

private:
    CGameSystemPointers* Bag() const;
    // Rewrites "purchase.queue" with the whole queue; false (logged) when it cannot be written.
    bool WriteQueuedPurchases();
    // Whether the record can be granted now (see ProcessQueuedPurchases).
    bool CanGrantPurchase(const QueuedProductInfo& record) const;
    // Drops the granted records from the queue and its file once a profile save holds them, and
    // grants again those a profile load threw away; true when none is left waiting for a save.
    bool ForgetSavedGrants(CPlayerProfileV1& profile);
    // Drops the records whose grant the profile already holds (a stop came between its save and
    // the queue's rewrite).
    void DropGrantsTheProfileHolds(CPlayerProfileV1& profile);
    // Writes the queue to its file (deletes the file when it is empty); once written, the
    // profile forgets the grant ids of records no longer queued. False when it cannot be written.
    bool RewriteQueueFile(CPlayerProfileV1& profile);

    const CGameContext& m_context;
    std::vector<QueuedProductInfo> m_vRecords;
    // The profile's history just before the save that follows the last grant of queued purchases.
    SProfileChangeMark m_GrantMark;
    bool m_bProductDataReady = false;
};
