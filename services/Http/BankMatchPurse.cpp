// The bank's match purses: the record of a match's entry fees and of what it pays each player. The
// medallions themselves are the profile's: the game spends the fee there and applies what a settle
// answers it was paid; only the winner's open tokens land in a bank balance.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Http/BankService.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
const char kPurseKind[] = "purse";

// The purse's key and the text the ledger names it by.
bool ReadPurseKey(const nlohmann::json& request, std::string& key, SUserReply& refusal)
{
    std::string match;
    int64_t game = 0;
    if (!ServiceReply::ReadText(request, "matchID", match) || match.empty() ||
        match.size() > CBankService::kMaxMatchIDLength || !ServiceReply::ReadInteger(request, "game", game) ||
        game < 0 || game >= CBankService::kMaxGamesPerMatch)
    {
        refusal = ServiceReply::BadRequest("A purse needs a match id of 1 to 128 characters and a game from 0 to 999");
        return false;
    }
    key = match + "#" + std::to_string(game);
    return true;
}

// A purse's answer to one player. The bank keeps no medallions, so the balance the reply carries
// for older clients is none.
nlohmann::json PurseAnswer(nlohmann::json fields)
{
    fields["balance"] = 0;
    return {{"purse", std::move(fields)}};
}

int64_t ReadAmount(const nlohmann::json& room, const char* name)
{
    auto found = room.find(name);
    if (found == room.end() || !found->is_number_integer() || found->get<int64_t>() < 0 ||
        found->get<int64_t>() > CBankService::kMaxAmount)
        return -1;
    return found->get<int64_t>();
}
} // namespace

void CBankService::SetArenaRooms(const nlohmann::json& rooms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rooms.clear();
    if (!rooms.is_array())
        return;
    for (const nlohmann::json& room : rooms)
    {
        std::string name;
        if (!room.is_object() || !ServiceReply::ReadText(room, "name", name) || name.empty())
            continue;
        // A fee or pot that is not a whole amount in range makes the room unusable for purses.
        const int64_t entryCost = room.contains("entryCost") ? ReadAmount(room, "entryCost") : 0;
        const int64_t payout = room.contains("payout") ? ReadAmount(room, "payout") : 0;
        if (entryCost < 0 || payout < 0)
        {
            std::fprintf(stderr, "kesh5-services: the room %s has no usable fee or payout\n", name.c_str());
            continue;
        }
        // Tokens the game could not count are none.
        int64_t tokens = room.contains("tokens") ? ReadAmount(room, "tokens") : 0;
        if (tokens < 0 || tokens > kMaxTokenBalance)
        {
            std::fprintf(stderr, "kesh5-services: the room %s has no usable token reward; it pays none\n",
                         name.c_str());
            tokens = 0;
        }
        m_rooms[name] = SArenaRoom{entryCost, payout, tokens};
    }
}

void CBankService::SetSpecialEvents(const nlohmann::json& events)
{
    std::vector<STokenEvent> read;
    if (events.is_array())
    {
        for (const nlohmann::json& event : events)
        {
            // Each part must be there with its kind; an event that does not read scales nothing.
            const auto part = [](const nlohmann::json& object, const char* key) -> const nlohmann::json*
            {
                if (!object.is_object())
                    return nullptr;
                const auto found = object.find(key);
                return found != object.end() ? &*found : nullptr;
            };
            const nlohmann::json* type = part(event, "type");
            if (!type || !type->is_string() || type->get<std::string>() != kTokenEventType)
                continue;
            const nlohmann::json* metadata = part(event, "metadata");
            const nlohmann::json* rooms = metadata ? part(*metadata, "rooms") : nullptr;
            const nlohmann::json* multiplier = metadata ? part(*metadata, "multiplier") : nullptr;
            const nlohmann::json* start = part(event, "start");
            const nlohmann::json* end = part(event, "end");
            if (!rooms || !rooms->is_object() || !multiplier || !multiplier->is_number_unsigned() || !start ||
                !start->is_number_integer() || !end || !end->is_number_integer())
            {
                std::fprintf(stderr, "kesh5-services: skipped an unreadable open-token event\n");
                continue;
            }
            STokenEvent token{start->get<int64_t>(), end->get<int64_t>(), multiplier->get<uint64_t>(), {}};
            for (const auto& [name, listed] : rooms->items())
                if (listed.is_boolean() && listed.get<bool>())
                    token.rooms.push_back(name);
            read.push_back(std::move(token));
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tokenEvents = std::move(read);
}

int64_t CBankService::TokenGrantLocked(const SPurse& purse, int game) const
{
    // A rematch pays none of the first match's extras.
    if (game != 0 || purse.tokens <= 0)
        return 0;
    const int64_t now = m_nowMs();
    uint64_t multiplier = 1;
    for (const STokenEvent& event : m_tokenEvents)
        if (event.start <= now && now <= event.end &&
            std::find(event.rooms.begin(), event.rooms.end(), purse.room) != event.rooms.end())
            multiplier = std::max(multiplier, event.multiplier);
    if (multiplier > static_cast<uint64_t>(kMaxTokenBalance / purse.tokens))
        return kMaxTokenBalance + 1; // more than any balance may hold: refused at the payment
    return purse.tokens * static_cast<int64_t>(multiplier);
}

nlohmann::json CBankService::PurseRecord(const SPurse& purse)
{
    return {{"room", purse.room},       {"entryCost", purse.entryCost}, {"payout", purse.payout},
            {"stakes", purse.stakes},   {"reports", purse.reports},     {"paid", purse.paid},
            {"settled", purse.settled}, {"changedMs", purse.changedMs}, {"tokens", purse.tokens}};
}

bool CBankService::ReadPurse(const nlohmann::json& record, SPurse& purse)
{
    try
    {
        purse.room = record.at("room").get<std::string>();
        purse.entryCost = record.at("entryCost").get<int64_t>();
        purse.payout = record.at("payout").get<int64_t>();
        purse.stakes = record.at("stakes").get<std::map<std::string, int64_t>>();
        purse.reports = record.at("reports").get<std::map<std::string, std::string>>();
        purse.paid = record.at("paid").get<std::map<std::string, int64_t>>();
        purse.settled = record.at("settled").get<bool>();
        // Records from before purses were pruned count from their loading.
        purse.changedMs = record.value("changedMs", int64_t{-1});
        purse.tokens = record.value("tokens", int64_t{0});
        return true;
    }
    catch (const nlohmann::json::exception&)
    {
        return false;
    }
}

SUserReply CBankService::StakeMatch(const nlohmann::json& request, const std::string& brapiID)
{
    std::string key;
    std::string room;
    SUserReply refusal;
    if (!ReadPurseKey(request, key, refusal))
        return refusal;
    if (!ServiceReply::ReadText(request, "room", room))
        return ServiceReply::BadRequest("A stake names its room");
    // Asked before the bank's lock: the match-maker keeps its own.
    if (m_matchPlayers)
    {
        std::string matchID;
        ServiceReply::ReadText(request, "matchID", matchID);
        const std::optional<std::vector<std::string>> players = m_matchPlayers(matchID);
        if (!players)
            return ServiceReply::Refuse("ERR_BANK_UNKNOWN_MATCH", "No such match holds stakes");
        if (std::find(players->begin(), players->end(), brapiID) == players->end())
            return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only the match's players stake on it");
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    auto known = m_rooms.find(room);
    if (known == m_rooms.end())
        return ServiceReply::BadRequest("No arena room is called " + room.substr(0, kMaxNameLength));
    SPurse purse;
    if (auto found = m_purses.find(key); found != m_purses.end())
        purse = found->second;
    else
    {
        PruneLocked();
        if (m_purses.size() >= m_maxPurses)
        {
            std::fprintf(stderr, "kesh5-services: %zu match purses are open; the stake for %s is refused\n",
                         m_purses.size(), key.c_str());
            return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "Too many matches hold stakes", "Try again later");
        }
        purse = SPurse{room, known->second.entryCost, known->second.payout, {}, {}, {}, false, 0, known->second.tokens};
    }

    // A repeated stake is answered as the first was: the fee is recorded once.
    if (purse.stakes.count(brapiID) != 0)
        return ServiceReply::Ok(PurseAnswer({{"staked", purse.stakes[brapiID]}}));
    if (purse.settled)
        return ServiceReply::Refuse("ERR_BANK_PURSE_CLOSED", "This match's purse is already paid out");
    if (purse.room != room)
        return ServiceReply::BadRequest("This match is played in another room");
    if (purse.stakes.size() >= 2)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Two players already play this match");

    // The game took the fee from the profile; the purse records it against the match.
    purse.stakes[brapiID] = purse.entryCost;
    purse.changedMs = m_nowMs();

    CServiceWrite write;
    write.Put(kPurseKind, key, PurseRecord(purse).dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The stake could not be stored", "Try again shortly");
    m_purses[key] = purse;
    return ServiceReply::Ok(PurseAnswer({{"staked", purse.entryCost}}));
}

const char* CBankService::SettleLocked(SPurse& purse, int64_t tokens,
                                       std::map<std::string, std::map<std::string, Currencies>>& changed)
{
    // Medallions are only recorded as paid: the player's game adds them to the profile.
    const auto pay = [&](const std::string& player, int64_t amount)
    {
        if (amount <= 0)
            return;
        int64_t& paid = purse.paid[player];
        paid = std::min(kMaxAmount, paid + amount);
    };
    const auto refundAll = [&]
    {
        for (const auto& [player, stake] : purse.stakes)
            pay(player, stake);
    };

    // A concession names the other player the winner, at once.
    std::vector<std::string> conceded;
    for (const auto& [player, report] : purse.reports)
        if (report == "lost")
            conceded.push_back(player);
    if (purse.stakes.size() == 2 && conceded.size() == 1)
    {
        for (const auto& [player, stake] : purse.stakes)
        {
            if (player == conceded.front())
                continue;
            pay(player, purse.payout);
            // The open tokens of the win, once with the pot; a balance the game could not count
            // takes none.
            if (tokens <= 0)
                continue;
            int64_t& held = changed[player][kPurseWallet][kOpenTokensCurrency];
            if (held <= kMaxTokenBalance - tokens)
                held += tokens;
            else
                std::fprintf(stderr, "kesh5-services: %lld open tokens for %s would leave 32 bits; none given\n",
                             static_cast<long long>(tokens), player.c_str());
        }
        purse.settled = true;
        return "match payout ";
    }
    // Nobody else ever paid in: whatever its one player reports, its stake goes back.
    const bool alone = purse.stakes.size() == 1 && !purse.reports.empty();
    // Both players called it off.
    const bool drawn =
        purse.reports.size() == 2 && std::all_of(purse.reports.begin(), purse.reports.end(),
                                                 [](const auto& report) { return report.second == "draw"; });
    if (alone || drawn)
    {
        refundAll();
        purse.settled = true;
        return "match refund ";
    }
    // One claim, or a claim against a draw, waits for the other player's word.
    return nullptr;
}

void CBankService::PruneLocked()
{
    const int64_t now = m_nowMs();
    std::vector<std::string> forgotten;
    std::vector<std::string> refunded;
    for (auto& [key, purse] : m_purses)
    {
        if (purse.changedMs < 0)
            purse.changedMs = now;
        if (now - purse.changedMs < kPurseKeepMs)
            continue;
        (purse.settled ? forgotten : refunded).push_back(key);
    }
    if (forgotten.empty() && refunded.empty())
        return;

    // A purse nobody settled in its week gives every stake back; it is kept another week, so a
    // player's late report still learns the refund, then forgotten as a settled one.
    std::map<std::string, SPurse> settled;
    CServiceWrite write;
    for (const std::string& key : refunded)
    {
        SPurse purse = m_purses[key];
        for (const auto& [player, stake] : purse.stakes)
            purse.paid[player] = stake;
        purse.settled = true;
        purse.changedMs = now;
        write.Put(kPurseKind, key, PurseRecord(purse).dump());
        settled[key] = std::move(purse);
    }
    for (const std::string& key : forgotten)
        write.Erase(kPurseKind, key);
    if (!m_database.Commit(write))
    {
        std::fprintf(stderr, "kesh5-services: the expired match purses could not be stored\n");
        return;
    }
    for (auto& [key, purse] : settled)
        m_purses[key] = std::move(purse);
    for (const std::string& key : forgotten)
        m_purses.erase(key);
    std::fprintf(stderr, "kesh5-services: %zu match purses expired, %zu refunded\n", forgotten.size(), refunded.size());
}

void CBankService::SettleByRelay(const std::string& matchID, const std::string& defeated, const std::string& winner)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string prefix = matchID + "#";
    for (auto entry = m_purses.lower_bound(prefix);
         entry != m_purses.end() && entry->first.compare(0, prefix.size(), prefix) == 0; ++entry)
    {
        const std::string& key = entry->first;
        SPurse purse = entry->second;
        const bool bothStaked = purse.stakes.count(defeated) != 0 && purse.stakes.count(winner) != 0;
        if (purse.settled || (purse.stakes.size() == 2 ? !bothStaked : purse.stakes.empty()))
            continue;
        if (purse.stakes.size() == 1 && purse.stakes.count(defeated) == 0 && purse.stakes.count(winner) == 0)
            continue;
        // The relay's verdict stands for the loser's concession; a purse only one of them paid
        // into gives its stake back, as at its player's word.
        SPurse decided = purse;
        decided.reports = {{purse.stakes.count(defeated) != 0 ? defeated : winner, "lost"}};
        std::map<std::string, std::map<std::string, Currencies>> changed;
        for (const auto& [player, stake] : purse.stakes)
            changed[player] = m_wallets[player];
        const int game = std::atoi(key.substr(prefix.size()).c_str());
        const char* reason = SettleLocked(decided, TokenGrantLocked(purse, game), changed);
        if (!reason)
            continue;
        purse.settled = true;
        purse.paid = decided.paid;
        purse.changedMs = m_nowMs();
        CServiceWrite write;
        for (const auto& [player, wallets] : changed)
            AddWalletChanges(write, player, m_wallets[player], wallets, std::string(reason) + "by the relay " + key);
        write.Put(kPurseKind, key, PurseRecord(purse).dump());
        if (!m_database.Commit(write))
        {
            std::fprintf(stderr, "kesh5-services: the relay's result for %s could not be stored\n", key.c_str());
            continue;
        }
        for (auto& [player, wallets] : changed)
            m_wallets[player] = std::move(wallets);
        entry->second = purse;
    }
}

SUserReply CBankService::SettleMatch(const nlohmann::json& request, const std::string& brapiID)
{
    std::string key;
    std::string outcome;
    SUserReply refusal;
    if (!ReadPurseKey(request, key, refusal))
        return refusal;
    if (!ServiceReply::ReadText(request, "outcome", outcome) ||
        (outcome != "won" && outcome != "lost" && outcome != "draw"))
        return ServiceReply::BadRequest("The outcome is \"won\", \"lost\" or \"draw\"");

    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_purses.find(key);
    if (found == m_purses.end() || found->second.stakes.count(brapiID) == 0)
        return ServiceReply::Refuse("ERR_PERMISSION_DENIED", "Only a player who staked may report this match");
    SPurse purse = found->second;
    const auto answer = [&](const SPurse& now)
    {
        auto paid = now.paid.find(brapiID);
        return ServiceReply::Ok(
            PurseAnswer({{"settled", now.settled}, {"paid", paid == now.paid.end() ? 0 : paid->second}}));
    };
    // Each player's word counts once: the same word again is answered as it stands, another refused.
    if (auto said = purse.reports.find(brapiID); said != purse.reports.end())
    {
        if (said->second != outcome)
            return ServiceReply::Refuse("ERR_BANK_ALREADY_REPORTED", "This player already reported " + said->second);
        return answer(purse);
    }
    if (purse.settled)
        return answer(purse);
    purse.reports[brapiID] = outcome;
    purse.changedMs = m_nowMs();

    std::map<std::string, std::map<std::string, Currencies>> changed;
    for (const auto& [player, stake] : purse.stakes)
        changed[player] = m_wallets[player];
    int64_t game = 0;
    ServiceReply::ReadInteger(request, "game", game);
    const char* reason = SettleLocked(purse, TokenGrantLocked(purse, static_cast<int>(game)), changed);
    const bool settled = reason != nullptr;
    CServiceWrite write;
    if (settled)
        for (const auto& [player, wallets] : changed)
            AddWalletChanges(write, player, m_wallets[player], wallets, reason + key);
    write.Put(kPurseKind, key, PurseRecord(purse).dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_SERVICE_UNAVAILABLE", "The result could not be stored", "Try again shortly");
    if (settled)
        for (auto& [player, wallets] : changed)
            m_wallets[player] = std::move(wallets);
    found->second = purse;
    return answer(purse);
}
