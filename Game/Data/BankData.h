#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

class CEventManager;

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
inline constexpr char Medallions[] = "medallions";
inline constexpr char RewardsPending[] = "rewards_pending";
} // namespace Currencies
} // namespace Bank

// The player's (or, with the flag, the device's) bank balances: wallets of named values.
class CBankData
{
public:
    explicit CBankData(bool device);
    virtual ~CBankData();
    CBankData(const CBankData&) = delete;
    CBankData& operator=(const CBankData&) = delete;

    // The user whose balances these are: the signed-in player's id, or for the device's bank the
    // advertising id in upper case.
    virtual std::string GetLocalUserID() const;
    // Adds a wallet to those fetched (once).
    void AddWallet(const std::string& wallet);
    bool HasWallet(const std::string& wallet) const { return m_wallets.count(wallet) != 0; }
    // A value of a wallet; 0 when unknown.
    int64_t GetValue(const std::string& wallet, const std::string& key) const;
    // Changes a value of a wallet by the amount.
    void AddValue(const std::string& wallet, const std::string& key, int64_t amount);
    // A balance of any user's wallet (another player's "replay_stats", say); the local player's
    // are those of GetLocalUserID(). The upload flag is kept for the online bank, not built yet.
    void AddValue(const std::string& user, const std::string& wallet, const std::string& key, int64_t amount,
                  bool upload);
    int64_t GetValue(const std::string& user, const std::string& wallet, const std::string& key) const;
    // Adds to one of the game's global play counters (plays, rounds, pops by kind), which the bank
    // sums over every player. They wait here until the online bank takes them.
    void AddGlobalValue(const std::string& name, int64_t value);
    // The global counters added and not yet sent; 0 for one never added.
    int64_t GetGlobalValue(const std::string& name) const;
    // Asks the bank for the wallets' balances; `CBankDataAvailable` tells when they are in. The
    // request stays recorded; FetchOnlineBalances sends it.
    virtual void GrabOnlineData(CEventManager* events);
    // Fetches the wallets' balances from the online bank. A failed fetch logs "Failed to download
    // wallets!" and leaves the balances not received. With nobody signed in there is nothing
    // online to fetch: the local values count as received.
    void FetchOnlineBalances(CEventManager* events);
    bool IsOnlineDataRequested() const { return m_bOnlineDataRequested; }
    // Balances arrived at least once.
    bool HasReceivedOnlineData() const { return m_bReceived; }
    // A fetch is in flight.
    bool IsFetching() const { return m_bFetching; }

    bool m_bDevice = false;

private:
    std::set<std::string> m_wallets;
    std::map<std::string, std::map<std::string, int64_t>> m_values; // wallet, key, value
    std::map<std::string, int64_t> m_globalValues;
    std::map<std::string, std::map<std::string, std::map<std::string, int64_t>>> m_userValues; // user, wallet, key
    CEventManager* m_pEventManager = nullptr;
    bool m_bOnlineDataRequested = false;
    bool m_bReceived = false;
    bool m_bFetching = false;
    // Expires with this record, so a reply after it is gone is dropped.
    std::shared_ptr<int> m_pToken = std::make_shared<int>(0);
};
