#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Http/UserStore.h"

class CApiServer;
class CServiceDatabase;

// The daily prize wheel: "/bank/daily/spin" spins it for the session's account once per period,
// and the service alone draws the prize from the published "DailySpinner" block ("Enabled",
// "SpinResetDurationMS", "Prizes": objects with "Name", "Type" and "Quantity"). The game keeps
// medallions, energy and spins in the profile, so the answer names what the game is to add there.
// A spin before the period since the account's last one has passed is refused
// ("ERR_DAILY_SPIN_NOT_READY"), as is any spin while the wheel is off or has no prize it can give
// ("ERR_DAILY_SPIN_DISABLED"). The spin's time and prize are committed before the answer, so a
// restart never gives a second spin in one period. Any thread.
class CDailySpinService
{
public:
    // The prize kinds the game can add to its profile, and the most of one a prize may give.
    // (No "Spins": the service's period alone decides when a spin is due.)
    static constexpr const char* kPrizeTypes[] = {"Medallions", "Energy"};
    static constexpr int64_t kMaxQuantity = 100000;
    // The longest period taken: a year.
    static constexpr int64_t kMaxPeriodMs = 366LL * 24 * 60 * 60 * 1000;

    CDailySpinService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs);
    void Register(CApiServer& server);

    // The published "DailySpinner" block; anything unreadable in it turns the wheel off or drops
    // the prize, with a line on standard error.
    void SetSettings(const nlohmann::json& block);
    SUserReply Spin(const std::string& brapiID);

private:
    struct SPrize
    {
        std::string name;
        std::string type;
        int64_t quantity = 0;
    };

    CUserStore& m_users;
    CServiceDatabase& m_database;
    std::function<int64_t()> m_nowMs;
    std::mutex m_mutex; // guards the settings, the draw and each account's spin
    bool m_bEnabled = false;
    int64_t m_periodMs = 0;
    std::vector<SPrize> m_prizes;
    std::mt19937_64 m_draw{std::random_device{}()};
};
