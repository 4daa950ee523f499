#include <algorithm>
#include <memory>
#include <string>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Game/Events/ClubPurchased.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/BattleGearData.h"
#include "Game/Objects/Profile/DailySpinSettings.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileCounters.h"

using ProfileCounters::GuardedAdd;

namespace
{
uint64_t AllowanceNowMS()
{
    const int64_t now = BRManager::GetTimeMS();
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

// The time from now until start + period, 0 once it has passed.
uint64_t AllowanceTimeUntil(uint64_t start, uint64_t period, uint64_t now)
{
    const uint64_t due = start > UINT64_MAX - period ? UINT64_MAX : start + period;
    return due < now ? 0 : due - now;
}
} // namespace

// --- Daily prize-wheel spins ---

uint64_t CPlayerProfileV1::MSToNextSpin() const
{
    if (!BRManager::IsServerTimeAvailable())
        return SDailySpinSettings::SpinResetDuration;
    return AllowanceTimeUntil(LastDailySpin, SDailySpinSettings::SpinResetDuration, AllowanceNowMS());
}

bool CPlayerProfileV1::HasSpin() const
{
    if (DailySpins > 0)
        return true;
    if (SDailySpinSettings::SpinResetDuration == 0 || !BRManager::IsServerTimeAvailable())
        return false;
    return MSToNextSpin() == 0;
}

bool CPlayerProfileV1::UseSpin()
{
    // Extra spins go first and leave the free spin's clock alone.
    if (DailySpins > 0)
    {
        --DailySpins;
        return true;
    }
    if (HasSpin() && BRManager::IsServerTimeAvailable())
    {
        LastDailySpin = AllowanceNowMS();
        return true;
    }
    return false;
}

void CPlayerProfileV1::AddSpins(uint64_t count)
{
    GuardedAdd(DailySpins, count);
}

void CPlayerProfileV1::HurrySpin(int64_t ms)
{
    // Compared as unsigned: a hurry beyond the epoch makes the spin due at once.
    const uint64_t hurry = static_cast<uint64_t>(ms);
    LastDailySpin = LastDailySpin > hurry ? LastDailySpin - hurry : 0;
}

// --- Advertisement tokens for spins ---

void CPlayerProfileV1::CalculateAvailableSpinAds()
{
    const uint64_t period = SDailySpinSettings::SpinAdTokenResetDuration;
    if (period == 0)
        return;
    uint64_t earned = 0;
    if (BRManager::IsServerTimeAvailable())
    {
        const uint64_t now = AllowanceNowMS();
        // A server clock behind the last credit earns nothing until it catches up.
        if (now >= LastSpinAdTokenAddTime)
        {
            const uint64_t diff = now - LastSpinAdTokenAddTime;
            LastSpinAdTokenAddTime = now - diff % period;
            earned = diff / period;
        }
    }
    // Stored also without a server time, which cuts a count above the maximum down to it.
    uint64_t tokens = SpinAdTokens;
    GuardedAdd(tokens, earned);
    if (earned != 0 && tokens == SpinAdTokens)
        tokens = UINT64_MAX;
    SpinAdTokens = std::min(tokens, SDailySpinSettings::MaxAdTokens);
}

bool CPlayerProfileV1::HasSpinAdToken()
{
    CalculateAvailableSpinAds();
    return SpinAdTokens > 0;
}

bool CPlayerProfileV1::UseSpinAdToken()
{
    CalculateAvailableSpinAds();
    if (SpinAdTokens == 0)
        return false;
    --SpinAdTokens;
    return true;
}

uint64_t CPlayerProfileV1::MSToNextAdToken() const
{
    if (!BRManager::IsServerTimeAvailable())
        return SDailySpinSettings::SpinAdTokenResetDuration;
    return AllowanceTimeUntil(LastSpinAdTokenAddTime, SDailySpinSettings::SpinAdTokenResetDuration, AllowanceNowMS());
}

// --- Club membership and free entries ---

bool CPlayerProfileV1::HasCurrentClubRoomMembership() const
{
    return IsFeaturePurchased("ClubRoomEntry");
}

void CPlayerProfileV1::SetClubRoomMembership(bool member)
{
    // Membership belongs to the live record; for the live record itself that is this one.
    CPlayerProfileV1* live =
        m_pGamePointers && m_pGamePointers->m_pPlayerProfile ? m_pGamePointers->m_pPlayerProfile : this;
    live->SetFeaturePurchased("ClubRoomEntry", member);
    // Members get a head start on cards won by wins.
    UpdateCardUnlockProgress();
    CEventManager* events = m_pGamePointers ? m_pGamePointers->m_pEventManager : nullptr;
    if (events != nullptr)
        events->SendEvent(std::make_unique<CClubPurchased>());
}

bool CPlayerProfileV1::HasFreeClubMemberEntry() const
{
    if (FreeClubRoomEntries > 0)
        return true;
    if (!BRManager::IsServerTimeAvailable() || FreeClubEntryPeriodMS == 0)
        return false;
    // Periods are whole multiples of the period since the epoch; one free entry in each.
    const uint64_t now = AllowanceNowMS();
    if (now < LastFreeClubEntry)
        return false;
    return now % FreeClubEntryPeriodMS < now - LastFreeClubEntry;
}

uint64_t CPlayerProfileV1::MSToNextFreeClubEntry() const
{
    if (HasFreeClubMemberEntry() || FreeClubEntryPeriodMS == 0)
        return 0;
    return FreeClubEntryPeriodMS - AllowanceNowMS() % FreeClubEntryPeriodMS;
}

bool CPlayerProfileV1::UseFreeClubEntry()
{
    if (HasCurrentClubRoomMembership())
        return true;
    if (FreeClubRoomEntries > 0)
    {
        --FreeClubRoomEntries;
        return true;
    }
    if (HasFreeClubMemberEntry() && BRManager::IsServerTimeAvailable())
    {
        LastFreeClubEntry = AllowanceNowMS();
        return true;
    }
    return false;
}

void CPlayerProfileV1::AddFreeClubEntries(uint64_t count)
{
    GuardedAdd(FreeClubRoomEntries, count);
}

// --- Arena tickets ---
// A ticket key applies to every room whose text contains it; an empty key applies everywhere.

void CPlayerProfileV1::AddArenaTickets(const std::string& arena, uint32_t count)
{
    GuardedAdd(ArenaTickets[arena], count);
}

uint32_t CPlayerProfileV1::GetArenaTicketCount(const std::string& room) const
{
    uint32_t count = 0;
    for (const auto& [key, tickets] : ArenaTickets)
    {
        if (room.find(key) != std::string::npos)
            count = tickets;
    }
    return count;
}

void CPlayerProfileV1::UseArenaTicket(const std::string& room)
{
    const auto found = std::find_if(ArenaTickets.begin(), ArenaTickets.end(),
                                    [&room](const auto& entry) { return room.find(entry.first) != std::string::npos; });
    if (found == ArenaTickets.end())
        return;
    if (found->second > 1)
        --found->second;
    else
        ArenaTickets.erase(found);
}

// --- Battle gear ---

bool CPlayerProfileV1::IsBattleGearEquipped(const SBattleGearData* gear) const
{
    return std::any_of(EquippedBattleGear.begin(), EquippedBattleGear.end(),
                       [gear](const tBattleGearPtr& equipped) { return equipped.get() == gear; });
}

bool CPlayerProfileV1::IsBattleGearEquipped(const std::string& name, uint32_t level) const
{
    return std::any_of(EquippedBattleGear.begin(), EquippedBattleGear.end(),
                       [&](const tBattleGearPtr& equipped)
                       { return equipped->m_sName == name && equipped->m_iLevel == static_cast<int32_t>(level); });
}

bool CPlayerProfileV1::IsBattleGearEquipped(const std::string& name) const
{
    return std::any_of(EquippedBattleGear.begin(), EquippedBattleGear.end(),
                       [&](const tBattleGearPtr& equipped) { return equipped->m_sName == name; });
}

void CPlayerProfileV1::SetBattleGearEquipped(const tBattleGearPtr& gear, bool equip)
{
    if (gear == nullptr)
        return;
    if (equip && EquippedBattleGear.size() < NumBattleGearSlots && !IsBattleGearEquipped(gear->m_sName))
    {
        EquippedBattleGear.push_back(gear);
        return;
    }
    // Unequip, no free slot or a same-named item on: the item itself comes off, if it is on.
    const auto found = std::find(EquippedBattleGear.begin(), EquippedBattleGear.end(), gear);
    if (found != EquippedBattleGear.end())
        EquippedBattleGear.erase(found);
}

void CPlayerProfileV1::AddBattleGearToInventory(const SBattleGearData& gear)
{
    // Levels count from 1; anything else has no list to go to.
    if (gear.m_sName.empty() || gear.m_iLevel < 1)
        return;
    auto& levels = BattleGear[gear.m_sName];
    if (levels.size() < static_cast<size_t>(gear.m_iLevel))
        levels.resize(static_cast<size_t>(gear.m_iLevel));
    levels[static_cast<size_t>(gear.m_iLevel) - 1].push_back(std::make_shared<SBattleGearData>(gear));
}

void CPlayerProfileV1::RemoveBattleGearFromInventory(const SBattleGearData* gear)
{
    if (gear == nullptr || gear->m_sName.empty() || gear->m_iLevel < 1)
        return;
    const auto entry = BattleGear.find(gear->m_sName);
    if (entry == BattleGear.end() || static_cast<size_t>(gear->m_iLevel) > entry->second.size())
        return;
    auto& items = entry->second[static_cast<size_t>(gear->m_iLevel) - 1];
    const auto found =
        std::find_if(items.begin(), items.end(), [gear](const tBattleGearPtr& item) { return item.get() == gear; });
    if (found != items.end())
        items.erase(found);
}

uint32_t CPlayerProfileV1::GetNumBattleGearAtLevel(const std::string& name, uint32_t level) const
{
    if (name.empty() || level == 0)
        return 0;
    const auto entry = BattleGear.find(name);
    if (entry == BattleGear.end() || level > entry->second.size())
        return 0;
    return static_cast<uint32_t>(entry->second[level - 1].size());
}

CPlayerProfileV1::tBattleGearPtr CPlayerProfileV1::GetFirstBattleGearAtLevel(const std::string& name, uint32_t level)
{
    const std::vector<tBattleGearPtr> items = GetBattleGearAtLevel(name, level);
    return items.empty() ? nullptr : items.front();
}

std::vector<CPlayerProfileV1::tBattleGearPtr> CPlayerProfileV1::GetBattleGearAtLevel(const std::string& name,
                                                                                     uint32_t level)
{
    // Asking for a name makes its entry, as reading the inventory always has.
    const auto& levels = BattleGear[name];
    if (level == 0 || level > levels.size())
        return {};
    return levels[level - 1];
}
