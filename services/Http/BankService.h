#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;
class CServiceWrite;

// The bank: per account, named wallets of amounts per currency, and one global wallet. A player's
// update carries changes, not new balances, and may only spend from its own wallets: it is applied
// whole or not at all, refused when a change would take an amount below zero
// ("ERR_BANK_INSUFFICIENT_FUNDS") or add to one ("ERR_PERMISSION_DENIED"). Currency is granted
// only by the service itself for a reason it records. The global wallet holds the world's match
// totals: a signed-in player may only add to them, a bounded amount per request. Every change
// goes to the ledger with its reason, in the same transaction as the balance. Any thread.
//
// Match purses (BankMatchPurse.cpp): the record of a match's stakes and payouts. A player of a
// match stakes the entry fee of an arena room ("/bank/match/stake"), which the purse records against
// the match id; the game took the fee from the profile, where medallions are kept, so no bank
// balance changes. Who is paid what is the service's decision alone, answered to each player's
// report ("paid") for the game to add to the profile, by the match's result. A player may concede ("lost"),
// claim ("won") or call it off ("draw"); the first concession pays the other player, a claim alone
// pays nothing, two draws refund every stake, and a purse the other player never paid into refunds
// its one stake. Only the match's players stake, and only for a match the match-maker holds. The
// relay's view of the match (the loser's own "PD", or its failure to come back in time) settles a
// purse still open when it comes, whatever the players said or did not say.
// Fees and pots come from the published rooms, never from a request;
// each player stakes once and reports once, and a settled purse takes nothing more. Purses are
// kept a week after their last change (an unsettled one then refunds its stakes and is kept another
// week, so a late report learns it) and at most
// kMaxPurses at once. The winner of a pairing's first match (game 0) also gets the room's open
// tokens with the pot, scaled by the largest running token event of the room, into its "BR_OPEN"
// wallet: the game grants them on its side too, and its count is replaced by this one at its next
// fetch.
//
// Control route, only for tests: "/_double/bank/grant" {"holder","wallet","currency","amount",
// "reason"} (no holder: the global wallet) grants as the service's rewards and purchases do;
// "/_double/bank/ledger?holder=ID" lists the holder's ledger.
class CBankService
{
public:
    // The largest balance kept: amounts stay exact as JSON doubles.
    static constexpr int64_t kMaxAmount = static_cast<int64_t>(1) << 52;
    // The longest wallet or currency name taken.
    static constexpr size_t kMaxNameLength = 64;

    CBankService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);
    // Takes the wallets from the database.
    void Load();

    SUserReply Balances(const nlohmann::json& request, const std::string& brapiID);
    SUserReply Update(const nlohmann::json& request, const std::string& brapiID);
    SUserReply GlobalBalances();
    // A player's report of what its play added to the global totals: "currencies" maps each total
    // to an increment of 1 to kMaxGlobalIncrement, at most kMaxGlobalKeysPerUpdate of them, applied
    // whole or not at all; the ledger names the reporter.
    SUserReply GlobalUpdate(const nlohmann::json& request, const std::string& brapiID);
    // The most one request adds to one global total: well above a long match's pops or towers,
    // far below what would let one player swamp the world's count in a few requests.
    static constexpr int64_t kMaxGlobalIncrement = 100000;
    static constexpr size_t kMaxGlobalKeysPerUpdate = 256;
    // The most totals the global wallet holds; a request naming a new one beyond it is refused.
    static constexpr size_t kMaxGlobalTotals = 4096;

    // The arena rooms whose fees and pots the purses use: the "Rooms" array of the published
    // settings (objects with "name", "entryCost", "payout", "tokens"); entries without a name are
    // skipped.
    void SetArenaRooms(const nlohmann::json& rooms);
    // The published special events: those of type kTokenEventType scale the open tokens a match
    // pays ({"start", "end" in ms, "metadata": {"multiplier", "rooms": {name: listed}}}).
    void SetSpecialEvents(const nlohmann::json& events);
    static constexpr const char* kTokenEventType = "keshb_multiplierOpenTokens";
    // Open tokens are counted in 32 bits by the game: a grant beyond this balance is refused.
    static constexpr int64_t kMaxTokenBalance = 2147483647;
    SUserReply StakeMatch(const nlohmann::json& request, const std::string& brapiID);
    // Test seam: a smaller cap on the purses kept than kMaxPurses.
    void SetMaxPursesForTests(size_t most) { m_maxPurses = most; }
    SUserReply SettleMatch(const nlohmann::json& request, const std::string& brapiID);
    // Who plays a match: the accounts of its players, none for a match the match-maker does not
    // hold. Without it a stake is not checked against the match.
    using tMatchPlayers = std::function<std::optional<std::vector<std::string>>(const std::string& matchID)>;
    void SetMatchPlayers(tMatchPlayers players) { m_matchPlayers = std::move(players); }
    // The relay decided the match against `defeated`: each of its purses still open pays its pot
    // to `winner`, or gives its one stake back when only one of them paid in.
    void SettleByRelay(const std::string& matchID, const std::string& defeated, const std::string& winner);

    // The wallet that holds a player's open tokens, a purse winner's among them.
    static constexpr const char* kPurseWallet = "BR_OPEN";
    // The longest match id taken, and the most games (a lobby's rematches) of one match.
    static constexpr size_t kMaxMatchIDLength = 128;
    static constexpr int64_t kMaxGamesPerMatch = 1000;
    // How long a purse is kept after its last change. A settled purse is then forgotten; one still
    // waiting for a result refunds every stake instead, so no fee is held for ever.
    static constexpr int64_t kPurseKeepMs = 7LL * 24 * 60 * 60 * 1000;
    // The most purses kept at once; a new match's stake is refused beyond it.
    static constexpr size_t kMaxPurses = 20000;

    // Takes from a holder's wallet for the service's own reason, never below zero; false, with the
    // refusal (kInsufficientFunds when the balance falls short) and nothing changed, otherwise.
    bool Charge(const std::string& holder, const std::string& wallet, const std::string& currency, int64_t amount,
                const std::string& reason, std::string& refusal);
    static constexpr const char* kInsufficientFunds = "insufficient funds";
    // Adds to a wallet (the global one when the holder is empty) for the service's own reason;
    // false, with the refusal, when the reason is empty or the amount does not fit.
    bool Grant(const std::string& holder, const std::string& wallet, const std::string& currency, int64_t amount,
               const std::string& reason, std::string& refusal);
    // The same, committed together with `alongside` (the record the grant is made for), so that
    // the one is never kept without the other.
    bool Grant(const std::string& holder, const std::string& wallet, const std::string& currency, int64_t amount,
               const std::string& reason, std::string& refusal, CServiceWrite alongside);

    // Open tokens: the wallet "BR_OPEN", currency "Tokens". The game spends the entry price of an
    // open itself ("/bank/update") before it asks to join; what a holder spends of them waits as
    // its pay-in until a join takes it or a refused join gives it back, so a refund is never more
    // than was paid and never paid twice.
    static constexpr const char* kOpenTokensCurrency = "Tokens";
    // Pays an open's entry: from the pay-in first, the rest from the holder's tokens, committed
    // together with `alongside` (the entry itself); false, with the refusal and nothing changed,
    // when the two together fall short or the write fails.
    bool PayOpenEntry(const std::string& holder, int64_t cost, const std::string& reason, CServiceWrite alongside,
                      SUserReply& refusal);
    // Gives the holder's whole pay-in back to its tokens for the reason; what was given.
    int64_t RefundOpenPayIn(const std::string& holder, const std::string& reason);
    // The tokens the holder has spent that no join has taken yet.
    int64_t OpenPayIn(const std::string& holder);

private:
    using Currencies = std::map<std::string, int64_t>;
    struct SArenaRoom
    {
        int64_t entryCost = 0;
        int64_t payout = 0;
        int64_t tokens = 0; // open tokens for the first match of a pairing won here
    };
    struct STokenEvent
    {
        int64_t start = 0;
        int64_t end = 0;
        uint64_t multiplier = 1;
        std::vector<std::string> rooms; // those listed true
    };
    // One match's (or rematch's) pot: who staked what and what each reported.
    struct SPurse
    {
        std::string room;
        int64_t entryCost = 0;
        int64_t payout = 0;
        std::map<std::string, int64_t> stakes;      // by player
        std::map<std::string, std::string> reports; // by player: "won", "lost" or "draw"
        std::map<std::string, int64_t> paid;        // by player, what the purse paid out
        bool settled = false;
        int64_t changedMs = 0; // the service's time of the last stake or report
        int64_t tokens = 0;    // the room's open tokens when the purse opened
    };
    static nlohmann::json PurseRecord(const SPurse& purse);
    static bool ReadPurse(const nlohmann::json& record, SPurse& purse);
    // Records in the purse what the reports decide each player is paid; the ledger's reason when
    // the purse settled, null while it waits. A winner of the pairing's first match also gets
    // `tokens` open tokens (0: none) into `changed` (wallets by holder).
    static const char* SettleLocked(SPurse& purse, int64_t tokens,
                                    std::map<std::string, std::map<std::string, Currencies>>& changed);
    // The open tokens the purse's winner gets now: the room's, times the largest multiplier of the
    // token events running for its room; m_mutex held.
    int64_t TokenGrantLocked(const SPurse& purse, int game) const;
    // Forgets the settled purses unchanged for kPurseKeepMs and refunds the stakes of those never
    // settled, in one write; m_mutex held.
    void PruneLocked();
    // Adds the changed wallets and their ledger entries to the write.
    void AddWalletChanges(CServiceWrite& write, const std::string& holder,
                          const std::map<std::string, Currencies>& before,
                          const std::map<std::string, Currencies>& after, const std::string& reason);

    // Applies the changes to a copy of the amounts; false (and the refusal) when one is not a
    // whole number, would leave a negative amount, or adds where `spendOnly` is set.
    static bool ApplyChanges(Currencies& amounts, const nlohmann::json& changes, bool spendOnly, SUserReply& refusal);
    // Writes the changed wallets and their ledger entries in one transaction.
    bool CommitLocked(const std::string& holder, const std::map<std::string, Currencies>& before,
                      const std::map<std::string, Currencies>& after, const std::string& reason);

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex;                                                 // guards the wallets
    std::map<std::string, std::map<std::string, Currencies>> m_wallets; // by holder ("" global), then wallet
    std::map<std::string, SArenaRoom> m_rooms;                          // by name; guarded by m_mutex
    tMatchPlayers m_matchPlayers;                                       // set before serving
    std::vector<STokenEvent> m_tokenEvents;                             // guarded by m_mutex
    std::map<std::string, SPurse> m_purses;                             // by "<match>#<game>"
    std::map<std::string, int64_t> m_openPayIns;                        // by holder; guarded by m_mutex
    size_t m_maxPurses = kMaxPurses;
};
