#include "Http/DailySpinService.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Http/ApiServer.h"
#include "Http/ServiceDatabase.h"
#include "Http/ServiceReplies.h"

namespace
{
constexpr const char* kSpinKind = "daily_spin";
} // namespace

CDailySpinService::CDailySpinService(CUserStore& users, CServiceDatabase& database, std::function<int64_t()> nowMs)
    : m_users(users), m_database(database), m_nowMs(std::move(nowMs))
{
}

void CDailySpinService::Register(CApiServer& server)
{
    server.AddSessionOperation("/bank/daily/spin",
                               [this](const nlohmann::json&, const std::string& session)
                               {
                                   const std::string brapiID = m_users.SessionUserID(session);
                                   return brapiID.empty() ? ServiceReply::NeedsSession() : Spin(brapiID);
                               });
}

void CDailySpinService::SetSettings(const nlohmann::json& block)
{
    std::vector<SPrize> prizes;
    const nlohmann::json* list = block.is_object() && block.contains("Prizes") ? &block["Prizes"] : nullptr;
    if (list && list->is_array())
    {
        for (const nlohmann::json& entry : *list)
        {
            SPrize prize;
            const bool known =
                entry.is_object() && ServiceReply::ReadText(entry, "Name", prize.name) &&
                ServiceReply::ReadText(entry, "Type", prize.type) &&
                ServiceReply::ReadInteger(entry, "Quantity", prize.quantity) &&
                std::find(std::begin(kPrizeTypes), std::end(kPrizeTypes), prize.type) != std::end(kPrizeTypes);
            if (!known || prize.name.empty() || prize.quantity <= 0 || prize.quantity > kMaxQuantity)
            {
                std::fprintf(stderr, "kesh5-services: the daily spin's prize %s is not one it can give\n",
                             entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
                continue;
            }
            prizes.push_back(std::move(prize));
        }
    }
    const auto flag = block.is_object() && block.contains("Enabled") ? block["Enabled"] : nlohmann::json();
    const auto period =
        block.is_object() && block.contains("SpinResetDurationMS") ? block["SpinResetDurationMS"] : nlohmann::json();
    const bool periodOk =
        period.is_number_integer() && period.get<int64_t>() > 0 && period.get<int64_t>() <= kMaxPeriodMs;

    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnabled = flag.is_boolean() && flag.get<bool>() && periodOk;
    m_periodMs = periodOk ? period.get<int64_t>() : 0;
    m_prizes = std::move(prizes);
}

SUserReply CDailySpinService::Spin(const std::string& brapiID)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // 1. A wheel that is on and has something to give.
    if (!m_bEnabled || m_prizes.empty())
        return ServiceReply::Refuse("ERR_DAILY_SPIN_DISABLED", "The daily spin is not running");

    // 2. One spin a period, counted from the account's last.
    const int64_t now = m_nowMs();
    const nlohmann::json last = nlohmann::json::parse(m_database.Record(kSpinKind, brapiID), nullptr, false);
    const int64_t lastMs = last.is_object() && last.contains("lastMs") && last["lastMs"].is_number_integer()
                               ? last["lastMs"].get<int64_t>()
                               : 0;
    if (last.is_object() && now < lastMs + m_periodMs)
        return ServiceReply::Refuse("ERR_DAILY_SPIN_NOT_READY", "The next spin is not due yet",
                                    "Spin again in " + std::to_string((lastMs + m_periodMs - now + 999) / 1000) +
                                        " seconds");

    // 3. The service's own draw, kept with the spin's time before it is told.
    const SPrize& prize = m_prizes[std::uniform_int_distribution<size_t>(0, m_prizes.size() - 1)(m_draw)];
    CServiceWrite write;
    write.Put(kSpinKind, brapiID,
              nlohmann::json{{"lastMs", now}, {"prize", prize.name}, {"type", prize.type}, {"quantity", prize.quantity}}
                  .dump());
    if (!m_database.Commit(write))
        return ServiceReply::Refuse("ERR_INTERNAL", "The spin could not be kept", "Try again later");
    return ServiceReply::Ok({{"spin",
                              {{"prize", prize.name},
                               {"type", prize.type},
                               {"quantity", prize.quantity},
                               {"spunMs", now},
                               {"nextSpinMs", now + m_periodMs}}}});
}
