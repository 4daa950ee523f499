#include "Game/Objects/Tournaments/TournamentHelpers.h"

#include <algorithm>
#include <cstdint>

#include <json/value.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Data/BankData.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Tournaments/TournamentES.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"

namespace Tournament::Helpers
{
namespace
{
constexpr unsigned kOpenTokenDestinations = 2;

// The largest multiplier of the token events running now that list the room; 1 without a room
// or such an event. Several events do not add up.
uint64_t TokenMultiplier(const std::string& room)
{
    uint64_t multiplier = 1;
    const CSpecialEvents* events = CSpecialEvents::Get();
    if (room.empty() || events == nullptr)
        return multiplier;
    const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    for (const CSpecialEvents::SpecialEvent* event :
         events->FindActiveSpecialEvents(CVornixSpecialEvents::MULT_OPEN_TOKENS, now))
    {
        const auto* tokens = dynamic_cast<const CVornixSpecialEvents::TokenMultiplierEvent*>(event);
        if (tokens == nullptr || std::find(tokens->rooms.begin(), tokens->rooms.end(), room) == tokens->rooms.end())
            continue;
        multiplier = std::max<uint64_t>(multiplier, tokens->multiplier);
    }
    return multiplier;
}
} // namespace

void GiveTokens(int amount, const std::string& room, const std::string& description, CGameSystemPointers* pointers)
{
    // A grant of 0 or less changes and records nothing. The product is taken in 64 bits: a large
    // multiplier never wraps a grant into a negative one.
    if (amount <= 0)
        return;
    const int64_t tokens = static_cast<int64_t>(amount) * static_cast<int64_t>(TokenMultiplier(room));
    CBankData* bank = pointers != nullptr ? pointers->m_pBankData : nullptr;
    if (bank == nullptr)
    {
        LOG_ERROR("GiveTokens: no bank to give %lld open tokens to (%s)", static_cast<long long>(tokens),
                  description.c_str());
        return;
    }
    const int64_t previous = bank->GetValue(Bank::Wallets::Open, kOpenTokensCurrency);
    // The count is 32 bits: a grant it cannot hold is refused whole (the bank logs it) and
    // recorded nowhere.
    if (!bank->AddValue(Bank::Wallets::Open, kOpenTokensCurrency, tokens))
        return;
    const int64_t remaining = bank->GetValue(Bank::Wallets::Open, kOpenTokensCurrency);
    REZodedudadData data("CurrencyAdd");
    data.AddPair("Currency", "OpenTokens")
        .AddPair("Description", description)
        .AddPair("Cost", static_cast<long long>(tokens))
        .AddPair("Remaining", static_cast<long long>(remaining))
        .AddPair("Previous", static_cast<long long>(previous));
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
