#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Framework/NewFramework/Networking/BRAPI/Messages/BRMessageBank.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleCall.h"

class CEventManager;
struct BRError;

namespace Bank
{
// The wallets and currencies the game reads.
namespace Wallets
{
inline constexpr char Open[] = "BR_OPEN";
inline constexpr char Tapjoy[] = "tapjoy";
} // namespace Wallets
namespace Currencies
{
inline constexpr char OpenTokens[] = "Tokens";
inline constexpr char Medallions[] = "medallions";
inline constexpr char RewardsPending[] = "rewards_pending";
} // namespace Currencies
} // namespace Bank

// One change waiting for the online bank: always an increment. A global entry has no user or
// wallet. The id tells a request's entries from those queued after it left.
struct SBankDataNode
{
    SBankDataNode() = default;
    SBankDataNode(std::string user, std::string wallet, std::string key, int64_t amount);
    SBankDataNode(std::string key, int64_t amount, bool global);

    std::string user;
    std::string wallet;
    std::string key;
    int64_t amount = 0;
    bool global = false;
    uint64_t id = 0;
};

// The client's copy of balances on the online bank: per user, named wallets of 32-bit amounts per
// key, and global amounts per key. Local changes apply at once. The bank authorises every change:
// only the signed-in player's spends and its additions to the global totals go up, as increments,
// one request at a time, and a change it refuses is taken back here. Additions to wallets are the
// bank's own to make (it grants from what it knows of the match, the refund or the order); here
// they stay on this device until a fetch replaces them with the bank's balance, as do other
// players' counters, which the bank cannot check. Balances recorded before sign-in follow the
// player to the account id. Main thread only.
class CBankData
{
public:
    // What the bank needs of the online services; the defaults reach the real ones, tests replace
    // them.
    struct SLink
    {
        std::function<void(BRMessageBankBalances&, BRModuleCallback<BRResponseBankBalances>)> getBalances;
        std::function<void(BRMessageBankUpdate&, BRModuleCallback<BRResponseBankUpdate>)> update;
        std::function<void(BRMessageBankGlobalBalances&, BRModuleCallback<BRResponseBankGlobalBalances>)>
            getBalancesGlobal;
        std::function<void(BRMessageBankGlobalUpdate&, BRModuleCallback<BRResponseBankGlobalUpdate>)> updateGlobal;
        // The signed-in account's id, else the device's no-account id; and the latter alone.
        std::function<std::string()> userID;
        std::function<std::string()> nonAccountID;
        std::function<int64_t()> nowMS;
        // Whether the online bank can be reached at all; unset: whether its module exists.
        std::function<bool()> online;
    };

    static constexpr char kLocalUser[] = "LOCAL";
    // After a failed upload the next waits this long, doubling up to the cap.
    static constexpr int64_t kFirstRetryMS = 1000;
    static constexpr int64_t kMaxRetryMS = 60000;
    // What the bank takes in one global update: per total, and totals at once. A larger global
    // increment stays on this device.
    static constexpr int64_t kMaxGlobalIncrement = 100000;
    static constexpr size_t kMaxGlobalKeysPerUpdate = 256;

    explicit CBankData(bool advertisingId = false);
    virtual ~CBankData();
    CBankData(const CBankData&) = delete;
    CBankData& operator=(const CBankData&) = delete;

    // --- Who ---
    // The user whose wallets are the local player's: the account (or no-account) id, else
    // "LOCAL"; for the advertising bank the advertising id in upper case.
    virtual std::string GetLocalUserID() const;
    // Moves wallets kept under "LOCAL" or the no-account id to the current id.
    void UpdateBankLocalID();

    // --- Changes ---
    // Adds the name to the wallets fetched.
    void AddWallet(const std::string& wallet);
    bool HasWallet(const std::string& wallet) const { return m_wallets.count(wallet) != 0; }
    // Adds to a balance and, with `upload`, sends the increment when it is a spend of the signed-in
    // player's own wallet (see above). A sum outside 32 bits is refused and logged; false then, and
    // nothing changes.
    bool AddValue(const std::string& wallet, const std::string& key, int64_t amount, bool upload = true);
    bool AddValue(const std::string& user, const std::string& wallet, const std::string& key, int64_t amount,
                  bool upload);
    // Applies a queued change without uploading it.
    bool AddValue(const SBankDataNode& node);
    bool AddGlobalValue(const std::string& key, int64_t amount, bool upload = true);
    // Sets a balance; with `upload`, sends the difference when there is one.
    void SetValue(const std::string& user, const std::string& wallet, const std::string& key, int32_t value,
                  bool upload);
    void SetGlobalValue(const std::string& key, int32_t value, bool upload);

    // --- Reading (never creates entries) ---
    int32_t GetValue(const std::string& wallet, const std::string& key) const;
    int32_t GetValue(const std::string& user, const std::string& wallet, const std::string& key) const;
    int32_t GetValueGetExists(const std::string& wallet, const std::string& key, bool& exists) const;
    int32_t GetValueGetExists(const std::string& user, const std::string& wallet, const std::string& key,
                              bool& exists) const;
    // A global amount; 0 for one never set.
    int32_t GetGlobalValue(const std::string& key) const;

    // --- The online bank ---
    // Fetches every known wallet of the local player (or of the user); `CBankDataAvailable` goes
    // through the manager when they are in. Nothing while any fetch waits or for an empty id.
    virtual void GrabOnlineData(CEventManager* events);
    void GrabOnlineData(CEventManager* events, const std::string& user);
    // One wallet of a user, whether or not another fetch waits; the bank counts as fetching until
    // its reply.
    void GrabOnlineData(CEventManager* events, const std::string& user, const std::string& wallet);
    // The global balances; counts as a fetch until its reply, as the others do.
    void GrabGlobalOnlineData();
    // The start-up check's fetch: with nobody to fetch for, or no online services, what is held
    // here counts as received.
    void FetchOnlineBalances(CEventManager* events);
    // Sends the oldest queued change, unless a request is on its way or a failed one's pause has not
    // passed; when it is global, the queued global changes go with it in one update.
    void UploadValues();

    // --- State ---
    bool IsOnlineDataRequested() const { return m_bOnlineDataRequested; }
    // Balances arrived at least once.
    bool HasReceivedOnlineData() const { return m_bReceived; }
    // A balances fetch (of all wallets, one wallet or the global balances) waits for its reply.
    bool IsFetching() const { return m_iFetchesWaiting > 0; }
    bool IsUploading() const { return m_bUploading; }
    const std::list<SBankDataNode>& GetUploadQueue() const { return m_queue; }

    void SetLink(SLink link) { m_link = std::move(link); }

    bool m_bDevice = false; // the advertising-id flag

private:
    using Wallet = std::map<std::string, int32_t>;
    using Wallets = std::map<std::string, Wallet>;

    SLink DefaultLink();
    void Queue(SBankDataNode node);
    // Whether the bank takes this change from the client: a spend of the signed-in player's own
    // wallet, or the signed-in player's addition to a global total. Anything else is kept here, with a note logged once
    // per wallet and key.
    bool IsSentToBank(const SBankDataNode& node);
    // The move of UpdateBankLocalID, which reads run too.
    void MoveEarlierIDs() const;
    // Sends one balances request for the user's wallets, answered to BankBalancesResponse.
    void RequestBalances(CEventManager* events, const std::string& user, std::vector<std::string> wallets);
    // A balances reply has come: one fetch fewer waits.
    void EndFetch();
    // The reply to the update carrying the entries with these ids.
    void UpdateResponse(const BRError* error, const std::vector<uint64_t>& sent);
    void GlobalUpdateResponse(const BRError* error, const std::vector<uint64_t>& sent);
    // Sends the queued global changes that fit one update.
    void SendGlobalUpdate();
    void BankBalancesResponse(const BRError* error, const BRResponseBankBalances& reply, const std::string& user);
    void GlobalBankBalancesResponse(const BRError* error, const BRResponseBankGlobalBalances& reply);
    const int32_t* Find(const std::string& user, const std::string& wallet, const std::string& key) const;

    SLink m_link;
    // By user. Reads move earlier ids of the local player too, so the map is mutable.
    mutable std::map<std::string, Wallets> m_balances;
    std::list<SBankDataNode> m_queue; // oldest first
    std::set<std::string> m_wallets;
    std::map<std::string, int32_t> m_globalValues;
    bool m_bUploading = false;
    CEventManager* m_pEventManager = nullptr;
    bool m_bReceived = false;
    // Balances requests sent and not yet answered; a reply ends only its own request, so a
    // one-wallet reply never lets a second all-wallets fetch start beside the first.
    int m_iFetchesWaiting = 0;
    bool m_bOnlineDataRequested = false;
    uint64_t m_nextNodeID = 1;
    int64_t m_retryDelayMS = 0; // 0 after a success
    int64_t m_retryAtMS = 0;
    std::set<std::string> m_keptHereNoted; // "wallet/key" of changes already noted as kept here
    // Expires with this record, so a reply after it is gone is dropped.
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
};
