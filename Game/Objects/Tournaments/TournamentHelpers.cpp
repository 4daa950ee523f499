#include "Game/Objects/Tournaments/TournamentHelpers.h"

#include <cstdint>

#include <json/value.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/BankData.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentES.h"

namespace Tournament::Helpers
{
namespace
{
constexpr unsigned kOpenTokenDestinations = 2;

// The largest multiplier of the running token events that list the key. The token-multiplier
// events are not read yet, so every grant counts once.
int64_t TokenMultiplier(const std::string& /*multiplierKey*/)
{
    return 1;
}
} // namespace

void GiveTokens(int amount, const std::string& multiplierKey, const std::string& description,
                CGameSystemPointers* pointers)
{
    const int64_t tokens = static_cast<int64_t>(amount) * TokenMultiplier(multiplierKey);
    if (tokens <= 0)
        return;
    CBankData* bank = pointers != nullptr ? pointers->m_pBankData : nullptr;
    if (bank == nullptr)
    {
        LOG_ERROR("GiveTokens: no bank to give %lld open tokens to (%s)", static_cast<long long>(tokens),
                  description.c_str());
        return;
    }
    const int64_t previous = bank->GetValue(Bank::Wallets::Open, kOpenTokensCurrency);
    bank->AddValue(Bank::Wallets::Open, kOpenTokensCurrency, tokens);
    REZodedudadData data("CurrencyAdd");
    data.AddPair("Currency", "OpenTokens")
        .AddPair("Description", description)
        .AddPair("Cost", static_cast<int>(tokens))
        .AddPair("Remaining", static_cast<int>(previous + tokens))
        .AddPair("Previous", static_cast<int>(previous));
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kOpenTokenDestinations);
}
} // namespace Tournament::Helpers

namespace Tournament
{
void ModifyTournamentViews(const std::string& tournamentId, int views)
{
    Json::Value modify(Json::objectValue);
    modify["views"] = StringHelper::Format("inc:%d", views);
    Tournament_ES::ModifyTournamentESEntry(tournamentId, modify, nullptr, 3);
}

void ModifyTournamentLikes(const std::string& tournamentId, int likes)
{
    Json::Value modify(Json::objectValue);
    modify["likes"] = StringHelper::Format("inc:%d", likes);
    Tournament_ES::ModifyTournamentESEntry(tournamentId, modify, nullptr, 3);
}
} // namespace Tournament
