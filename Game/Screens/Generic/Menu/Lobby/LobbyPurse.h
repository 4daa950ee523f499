#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A paid room's purse in the online bank, as the lobby uses it: the entry fee is staked against
// the match, and each player reports how the match ended for it. The pot is paid by the bank alone,
// to the player the other conceded to; the client never grants itself medallions.
class ILobbyPurse
{
public:
    virtual ~ILobbyPurse() = default;

    // `done(accepted)`: false when the bank refused the stake, in which case nothing was taken.
    virtual void Stake(const std::string& matchID, int32_t game, const std::string& room,
                       std::function<void(bool accepted)> done) = 0;
    // `outcome` is "won", "lost" or "draw". `done(answered, settled, paid)`: settled is false while
    // the other player's word is awaited; paid is what the purse paid this player.
    virtual void Settle(const std::string& matchID, int32_t game, const std::string& outcome,
                        std::function<void(bool answered, bool settled, int64_t paid)> done) = 0;
};

// The purse through the signed-in session's bank module.
class CBankLobbyPurse : public ILobbyPurse
{
public:
    // Whether an account is signed in, so that the bank can hold a stake.
    static bool IsAvailable();

    void Stake(const std::string& matchID, int32_t game, const std::string& room,
               std::function<void(bool accepted)> done) override;
    void Settle(const std::string& matchID, int32_t game, const std::string& outcome,
                std::function<void(bool answered, bool settled, int64_t paid)> done) override;
};
