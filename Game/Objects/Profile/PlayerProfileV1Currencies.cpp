#include <algorithm>
#include <cstdint>
#include <string>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileCounters.h"

using ProfileCounters::ClampedSubtract;
using ProfileCounters::GuardedAdd;

namespace
{
constexpr uint32_t c_CurrencyCardBattleMode = 3;
// The collector passes only filters with bit 2; currency events go to it.
constexpr unsigned int c_CurrencyCollectorFilter = 2;
// Recorded as a checkpoint, never posted to the collector.
constexpr unsigned int c_CurrencyCheckpointOnlyFilter = 16;

// Amounts are reported as the low 32 bits read as a signed number, as the collector expects.
int CurrencyReportValue(uint64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// "CurrencyAdd" or "CurrencySpend" with its pairs; recentPurchase only where one is reported.
void SendCurrencyEvent(bool add, const char* currency, const std::string& description, uint64_t cost,
                       uint64_t remaining, uint64_t previous, const std::string* recentPurchase = nullptr)
{
    REZodedudadData data(add ? "CurrencyAdd" : "CurrencySpend");
    data.AddPair("Currency", currency)
        .AddPair("Description", description)
        .AddPair("Cost", CurrencyReportValue(cost))
        .AddPair("Remaining", CurrencyReportValue(remaining))
        .AddPair("Previous", CurrencyReportValue(previous));
    if (recentPurchase)
        data.AddPair("RecentPurchase", *recentPurchase);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, c_CurrencyCollectorFilter);
}

// The counters of one scope of results: its total and its split by mode.
struct SCurrencyScope
{
    uint64_t& total;
    uint64_t& card;
    uint64_t& standard;
    uint64_t& ByMode(uint32_t mode) const { return mode == c_CurrencyCardBattleMode ? card : standard; }
};
} // namespace

// --- Battle score ---

void CPlayerProfileV1::AddBattleScore(uint64_t amount, const std::string& description)
{
    // The add, reported also when it did not change the value.
    const uint64_t previous = BattleScore;
    GuardedAdd(BattleScore, amount);
    SendCurrencyEvent(true, "BattleScore", description, amount, BattleScore, previous);

    // Crossing a hundred; an add refused for wrapping crosses nothing.
    if (previous < 100 && BattleScore >= 100)
    {
        REZodedudadData data("battlescore_reached_hundred");
        data.AddPair("Current", static_cast<unsigned long long>(BattleScore))
            .AddPair("Previous", static_cast<unsigned long long>(previous))
            .AddPair("Source", description);
        REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global,
                                               c_CurrencyCheckpointOnlyFilter);
    }

    // Battle score is public.
    PublicStatsChanged = true;
}

void CPlayerProfileV1::ZeroBattlescore()
{
    BattleScore = 0;
    PublicStatsChanged = true;
}

// --- Energy ---

void CPlayerProfileV1::AddEnergy(uint64_t amount, const std::string& description, bool isPurchase)
{
    const uint64_t previous = m_uEnergy;
    GuardedAdd<unsigned long long>(m_uEnergy, amount);
    if (isPurchase)
        RecentEnergyPurchase = description;
    SendCurrencyEvent(true, "Energy", description, amount, m_uEnergy, previous);
}

void CPlayerProfileV1::SpendEnergy(uint64_t amount, const std::string& description)
{
    if (amount == 0)
        return;
    const uint64_t previous = m_uEnergy;
    ClampedSubtract<unsigned long long>(m_uEnergy, amount);
    // The recharge clock starts when energy first drops below the maximum.
    if (previous >= m_uEnergyCap && m_uEnergy < m_uEnergyCap)
        m_iEnergyRechargeBaseTime = BRManager::GetTimeMS() / 1000;
    SendCurrencyEvent(false, "Energy", description, amount, m_uEnergy, previous, &RecentEnergyPurchase);
    RecentEnergyPurchase = "NONE";
}

uint64_t CPlayerProfileV1::CalcEnergyRechargeRate() const
{
    const uint64_t rate = m_dEnergyRechargeRate > 0.0 ? static_cast<uint64_t>(m_dEnergyRechargeRate) : 0;
    // A divisor of 0 would not divide; it leaves the plain rate.
    if (IsFeaturePurchased("PowerCell") && PowerCellRechargeDivisor != 0)
        return rate / PowerCellRechargeDivisor;
    return rate;
}

// --- Medallions ---

void CPlayerProfileV1::AddMedallions(uint64_t amount, const std::string& description, bool isPurchase)
{
    const uint64_t previous = Medallions;
    GuardedAdd(Medallions, amount);
    PublicStatsChanged = true;
    if (isPurchase)
        RecentMedallionPurchase = description;
    SendCurrencyEvent(true, "Medallions", description, amount, Medallions, previous);
}

void CPlayerProfileV1::SpendMedallions(uint64_t amount, const std::string& description)
{
    if (amount == 0)
        return;
    const uint64_t previous = Medallions;
    ClampedSubtract(Medallions, amount);
    SendCurrencyEvent(false, "Medallions", description, amount, Medallions, previous, &RecentMedallionPurchase);
    RecentMedallionPurchase = "NONE";
    PublicStatsChanged = true;
}

void CPlayerProfileV1::AddMedallionWinsTotal(uint64_t amount)
{
    GuardedAdd(MedallionWinsTotal, amount);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::SetMedallionWinsWeekly(uint64_t value, const std::string& description)
{
    if (MedallionWinsWeekly == value)
        return;
    const uint64_t previous = MedallionWinsWeekly;
    MedallionWinsWeekly = value;
    PublicStatsChanged = true;
    if (value > previous)
        SendCurrencyEvent(true, "MedallionWinsWeekly", description, value - previous, value, previous);
    else
        SendCurrencyEvent(false, "MedallionWinsWeekly", description, previous - value, value, previous,
                          &RecentMedallionPurchase);
}

// --- Wins and losses ---

void CPlayerProfileV1::AddWins(uint32_t count, const std::string& description, uint32_t mode, bool tournament,
                               bool keepStreak)
{
    // The scope's total, and its split only when the total grew.
    const SCurrencyScope scope = tournament ? SCurrencyScope{TournamentWins, TournamentWinsCard, TournamentWinsStandard}
                                            : SCurrencyScope{Wins, WinsCard, WinsStandard};
    const uint64_t previous = scope.total;
    if (GuardedAdd<uint64_t>(scope.total, count))
        GuardedAdd<uint64_t>(scope.ByMode(mode), count);

    // Reported only for a count.
    if (count != 0)
        SendCurrencyEvent(true, tournament ? "TournamentWins" : "Wins", description, count, scope.total, previous);

    // Every win counts towards the pacing counters.
    GuardedAdd<uint64_t>(BattlesWon, count);
    GuardedAdd<uint64_t>(BattlesSinceAd, count);
    GuardedAdd<uint64_t>(BattlesSinceSignInPrompt, count);
    GuardedAdd<uint64_t>(Played, count);

    // Only ordinary wins build a streak.
    if (!tournament && !keepStreak)
    {
        GuardedAdd<uint64_t>(CurrentWinStreak, count);
        if (CurrentWinStreak > BestWinStreak)
            BestWinStreak = CurrentWinStreak;
    }

    // Results are public.
    PublicStatsChanged = true;
}

void CPlayerProfileV1::AddLosses(uint32_t count, const std::string& description, uint32_t mode, bool tournament)
{
    // The scope's total, and its split only when the total grew.
    const SCurrencyScope scope = tournament
                                     ? SCurrencyScope{TournamentLosses, TournamentLossesCard, TournamentLossesStandard}
                                     : SCurrencyScope{Losses, LossesCard, LossesStandard};
    const uint64_t previous = scope.total;
    if (GuardedAdd<uint64_t>(scope.total, count))
        GuardedAdd<uint64_t>(scope.ByMode(mode), count);

    // An ordinary loss ends the streak, which is kept in case the loss is taken back.
    if (count != 0)
    {
        SendCurrencyEvent(true, tournament ? "TournamentLosses" : "Losses", description, count, scope.total, previous);
        if (!tournament)
        {
            PreviousWinStreak = CurrentWinStreak;
            CurrentWinStreak = 0;
        }
    }

    // Losses count towards the pacing counters, not towards battles won.
    GuardedAdd<uint64_t>(BattlesSinceAd, count);
    GuardedAdd<uint64_t>(BattlesSinceSignInPrompt, count);
    GuardedAdd<uint64_t>(Played, count);

    // Results are public.
    PublicStatsChanged = true;
}

void CPlayerProfileV1::RemovePregameLoss(uint32_t mode, bool tournament)
{
    // One loss off the scope's total and its split, never below 0.
    const SCurrencyScope scope = tournament
                                     ? SCurrencyScope{TournamentLosses, TournamentLossesCard, TournamentLossesStandard}
                                     : SCurrencyScope{Losses, LossesCard, LossesStandard};
    const uint64_t previous = scope.total;
    ClampedSubtract<uint64_t>(scope.total, 1);
    ClampedSubtract<uint64_t>(scope.ByMode(mode), 1);

    // The streak the loss ended comes back.
    if (!tournament)
    {
        CurrentWinStreak = PreviousWinStreak;
        PreviousWinStreak = 0;
    }

    // The counters the loss raised; a counter already at 0 stays there.
    ClampedSubtract<uint64_t>(BattlesSinceAd, 1);
    ClampedSubtract<uint64_t>(BattlesSinceSignInPrompt, 1);
    ClampedSubtract<uint64_t>(Played, 1);

    // Reported also when there was nothing to take back.
    SendCurrencyEvent(false, tournament ? "TournamentLosses" : "Losses", "TemporaryLoss", 1, scope.total, previous);

    // Results are public.
    PublicStatsChanged = true;
}

void CPlayerProfileV1::RemoveLosses(uint32_t count, const std::string& description)
{
    // Each counter loses the count or all it has, whichever is less.
    const auto deduct = [count](uint64_t& counter)
    {
        const uint64_t taken = std::min<uint64_t>(count, counter);
        if (taken != 0)
            counter -= taken;
        return taken;
    };
    const uint64_t previous = Losses;
    const uint64_t taken = deduct(Losses);
    deduct(LossesCard);
    deduct(LossesStandard);
    if (taken != 0)
        SendCurrencyEvent(false, "Losses", description, taken, Losses, previous);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::AddWholeTournamentWins(uint32_t count, const std::string& description, uint32_t mode)
{
    const SCurrencyScope scope{WholeTournamentWins, WholeTournamentWinsCard, WholeTournamentWinsStandard};
    const uint64_t previous = scope.total;
    if (GuardedAdd<uint64_t>(scope.total, count))
        GuardedAdd<uint64_t>(scope.ByMode(mode), count);
    if (count != 0)
        SendCurrencyEvent(true, "WholeTournamentWins", description, count, scope.total, previous);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::AddWholeTournamentLosses(uint32_t count, const std::string& description, uint32_t mode)
{
    const SCurrencyScope scope{WholeTournamentLosses, WholeTournamentLossesCard, WholeTournamentLossesStandard};
    const uint64_t previous = scope.total;
    if (GuardedAdd<uint64_t>(scope.total, count))
        GuardedAdd<uint64_t>(scope.ByMode(mode), count);
    if (count != 0)
        SendCurrencyEvent(true, "WholeTournamentLosses", description, count, scope.total, previous);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::RemovePreWholeTournamentLoss(const std::string& description, uint32_t mode)
{
    const SCurrencyScope scope{WholeTournamentLosses, WholeTournamentLossesCard, WholeTournamentLossesStandard};
    const uint64_t previous = scope.total;
    ClampedSubtract<uint64_t>(scope.total, 1);
    ClampedSubtract<uint64_t>(scope.ByMode(mode), 1);
    SendCurrencyEvent(false, "WholeTournamentLosses", description, 1, scope.total, previous);
    PublicStatsChanged = true;
}

void CPlayerProfileV1::ClearWinLoss()
{
    Wins = WinsCard = WinsStandard = Losses = LossesCard = LossesStandard = 0;
    TournamentWins = TournamentWinsCard = TournamentWinsStandard = 0;
    TournamentLosses = TournamentLossesCard = TournamentLossesStandard = 0;
    WholeTournamentWins = WholeTournamentWinsCard = WholeTournamentWinsStandard = 0;
    WholeTournamentLosses = WholeTournamentLossesCard = WholeTournamentLossesStandard = 0;
    PublicStatsChanged = true;
}

uint64_t CPlayerProfileV1::GetWins(uint32_t mode) const
{
    return mode == c_CurrencyCardBattleMode ? WinsCard : WinsStandard;
}

uint64_t CPlayerProfileV1::GetLosses(uint32_t mode) const
{
    return mode == c_CurrencyCardBattleMode ? LossesCard : LossesStandard;
}

uint64_t CPlayerProfileV1::GetTournamentWins(uint32_t mode) const
{
    return mode == c_CurrencyCardBattleMode ? TournamentWinsCard : TournamentWinsStandard;
}

uint64_t CPlayerProfileV1::GetTournamentLosses(uint32_t mode) const
{
    return mode == c_CurrencyCardBattleMode ? TournamentLossesCard : TournamentLossesStandard;
}

uint64_t CPlayerProfileV1::GetWholeTournamentWins(uint32_t mode) const
{
    return mode == c_CurrencyCardBattleMode ? WholeTournamentWinsCard : WholeTournamentWinsStandard;
}

uint64_t CPlayerProfileV1::GetWholeTournamentLosses(uint32_t mode) const
{
    return mode == c_CurrencyCardBattleMode ? WholeTournamentLossesCard : WholeTournamentLossesStandard;
}

float CPlayerProfileV1::GetWinLossRatio() const
{
    return GetWinLossRatio(Wins, Losses);
}

float CPlayerProfileV1::GetWinLossRatio(uint32_t mode) const
{
    return GetWinLossRatio(GetWins(mode), GetLosses(mode));
}

float CPlayerProfileV1::GetWinLossRatio(uint64_t wins, uint64_t losses)
{
    // A zero on either side counts as 1, so the ratio is always defined.
    return static_cast<float>(wins == 0 ? 1 : wins) / static_cast<float>(losses == 0 ? 1 : losses);
}

void CPlayerProfileV1::AddQuickplayBattlesWon(uint32_t count, uint32_t mode)
{
    GuardedAdd<uint64_t>(QuickPlayBattlesWon, count);
    GuardedAdd<uint64_t>(QuickPlayBattlesWonByMode[mode], count);
}

void CPlayerProfileV1::AddQuickplayBattlesLost(uint32_t count, uint32_t mode)
{
    GuardedAdd<uint64_t>(QuickPlayBattlesLostByMode[mode], count);
}

// --- One-use towers ---

void CPlayerProfileV1::AddInventoryTower(uint64_t type)
{
    if (type == 0)
        return;
    GuardedAdd<uint32_t>(TowerInventory[type], 1);
}

uint32_t CPlayerProfileV1::GetInventoryTowerCount(uint64_t type) const
{
    const auto found = TowerInventory.find(type);
    return found == TowerInventory.end() ? 0 : found->second;
}

bool CPlayerProfileV1::TryUseInventoryTower(uint64_t type)
{
    const auto found = TowerInventory.find(type);
    if (found == TowerInventory.end() || found->second == 0)
        return false;
    --found->second;
    return true;
}

void CPlayerProfileV1::ConvertInventoryTowerTo(uint64_t from, uint64_t to)
{
    const uint32_t count = GetInventoryTowerCount(from);
    // Converting a type into itself or into no tower would only lose the towers held.
    if (count == 0 || from == to || to == 0)
        return;
    for (uint32_t i = 0; i < count; ++i)
        AddInventoryTower(to);
    TowerInventory.erase(from);
}

// --- Purchase analytics ---

void CPlayerProfileV1::UpdatePurchaseAnalyticStats() const
{
    REZodedudad* analytics = REZodedudad::Instance();
    analytics->SetKey("total_spent_in_usd",
                      static_cast<double>(SpendConsumableInCents + SpendNonConsumableInCents) * 0.01);
    analytics->SetKey("num_purchases", static_cast<unsigned long long>(PurchaseCount));
}
