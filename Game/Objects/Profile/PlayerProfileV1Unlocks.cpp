#include <algorithm>
#include <ctime>
#include <string>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"

namespace
{
// The tower "CobraRazevi" (position 22) is also a store feature.
constexpr unsigned long long c_UnlockCobraTowerType = 0x400000;
constexpr uint32_t c_UnlockWelcomeTextId = 125;

bool UnlockListHas(const std::vector<std::string>& list, const std::string& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Seen appends the id when absent; not seen removes its first occurrence.
void UnlockListSet(std::vector<std::string>& list, const std::string& id, bool present)
{
    const auto found = std::find(list.begin(), list.end(), id);
    if (present && found == list.end())
        list.push_back(id);
    else if (!present && found != list.end())
        list.erase(found);
}

void UnlockSetSet(std::set<std::string>& set, const std::string& id, bool present)
{
    if (present)
        set.insert(id);
    else
        set.erase(id);
}

// A power feature counts among the new items while it is known and not seen.
bool UnlockIsUnseenFeature(const std::map<std::string, bool>& features, const char* name)
{
    const auto found = features.find(name);
    return found != features.end() && !found->second;
}
} // namespace

// --- Towers ---

bool CPlayerProfileV1::IsTowerLocked(unsigned long long type) const
{
    return std::find(UnlockedTowers.begin(), UnlockedTowers.end(), type) == UnlockedTowers.end();
}

void CPlayerProfileV1::UnlockTower(unsigned long long towerType, bool unlock)
{
    if (!BR_ASSERT(towerType != 0, "Bad tower type Unlock"))
        return;
    const auto found = std::find(UnlockedTowers.begin(), UnlockedTowers.end(), towerType);
    if (!unlock)
    {
        if (found != UnlockedTowers.end())
            UnlockedTowers.erase(found);
        return;
    }
    if (found != UnlockedTowers.end())
        return;
    UnlockedTowers.push_back(towerType);
    if (towerType == c_UnlockCobraTowerType)
        Premiums.insert("CobraTower");
}

void CPlayerProfileV1::UnlockTowerUpgrade(unsigned long long towerType, uint32_t tier)
{
    if (!BR_ASSERT(towerType != 0, "Bad tower type Unlock Upgrade"))
        return;
    for (auto& entry : UnlockedTowerUpgrades)
    {
        if (entry.first == towerType)
        {
            // A lower tier never lowers what was unlocked.
            entry.second = std::max(entry.second, tier);
            return;
        }
    }
    UnlockedTowerUpgrades.emplace_back(towerType, tier);
}

bool CPlayerProfileV1::IsTowerUpgradeLocked(unsigned long long towerType, uint32_t tier) const
{
    for (const auto& entry : UnlockedTowerUpgrades)
    {
        if (entry.first == towerType)
            return entry.second < tier;
    }
    return true;
}

// --- Decals and features bought ---

bool CPlayerProfileV1::IsDecalLocked(const std::string& name) const
{
    return Decals.count(name) == 0;
}

void CPlayerProfileV1::UnlockDecal(const std::string& name)
{
    Decals.insert(name);
}

bool CPlayerProfileV1::IsFeaturePurchased(const std::string& name) const
{
    return Premiums.count(name) != 0;
}

void CPlayerProfileV1::SetFeaturePurchased(const std::string& name, bool purchased)
{
    UnlockSetSet(Premiums, name, purchased);
}

// --- Offers, events and event gifts ---

bool CPlayerProfileV1::IsOfferSeen_Initial(const std::string& id) const
{
    return OfferSeen_Initial.count(id) != 0;
}

void CPlayerProfileV1::SetOfferSeen_Initial(const std::string& id, bool seen)
{
    UnlockSetSet(OfferSeen_Initial, id, seen);
}

bool CPlayerProfileV1::IsOfferSeen_24HRemain(const std::string& id) const
{
    return OfferSeen_24HRemain.count(id) != 0;
}

void CPlayerProfileV1::SetOfferSeen_24HRemain(const std::string& id, bool seen)
{
    UnlockSetSet(OfferSeen_24HRemain, id, seen);
}

bool CPlayerProfileV1::HasSeenEvent(const std::string& id) const
{
    return IsOfferSeen_Initial(StringHelper::Format("EventID_%s", id.c_str()));
}

void CPlayerProfileV1::SetSeenEvent(const std::string& id, bool seen)
{
    SetOfferSeen_Initial(StringHelper::Format("EventID_%s", id.c_str()), seen);
}

bool CPlayerProfileV1::HasReceivedEventGift(const std::string& id) const
{
    return IsOfferSeen_Initial(StringHelper::Format("EventGiftID_%s", id.c_str()));
}

void CPlayerProfileV1::SetReceivedEventGift(const std::string& id, bool received)
{
    SetOfferSeen_Initial(StringHelper::Format("EventGiftID_%s", id.c_str()), received);
}

// --- Help, rule sets and the welcome text ---

bool CPlayerProfileV1::HasSeenScreenHelp(const std::string& id) const
{
    return UnlockListHas(ViewedScreenHelp, id);
}

void CPlayerProfileV1::SetSeenScreenHelp(const std::string& id, bool seen)
{
    UnlockListSet(ViewedScreenHelp, id, seen);
}

bool CPlayerProfileV1::HasSeenRuleSet(const std::string& key) const
{
    return UnlockListHas(ViewedRuleSet, key);
}

void CPlayerProfileV1::SetSeenRuleSet(const std::string& key, bool seen)
{
    UnlockListSet(ViewedRuleSet, key, seen);
}

bool CPlayerProfileV1::HasSeenWelcomeScreen() const
{
    // A changed welcome text counts as unseen without any other bookkeeping.
    const CLoc* loc = m_pGamePointers ? m_pGamePointers->m_pLoc : nullptr;
    return loc != nullptr && LastWelcomeSeen == loc->GetText(c_UnlockWelcomeTextId);
}

// --- Full-screen advertisement spacing ---

bool CPlayerProfileV1::CheckFullscreenAdTime() const
{
    return AdTimer < static_cast<int64_t>(GetClock().GetCalendarTime());
}

int64_t CPlayerProfileV1::UpdateFullscreenAdTime()
{
    // Today's local date.
    const std::time_t now = GetClock().GetCalendarTime();
    std::tm local{};
    localtime_r(&now, &local);

    // The next day at 00:00:00 on the local wall clock. The date arithmetic runs in UTC, where a
    //    day past the end of the month rolls into the next month and no daylight rule interferes.
    std::tm midnight{};
    midnight.tm_year = local.tm_year;
    midnight.tm_mon = local.tm_mon;
    midnight.tm_mday = local.tm_mday + 1;
    const std::time_t wallClock = timegm(&midnight);

    // Back to calendar time with the zone's offset at that midnight, which differs from today's
    //    across a daylight-saving change.
    std::time_t result = wallClock - local.tm_gmtoff;
    std::tm atResult{};
    localtime_r(&result, &atResult);
    result = wallClock - atResult.tm_gmtoff;

    AdTimer = static_cast<int64_t>(result);
    return AdTimer;
}

// --- Time-limit items ---

void CPlayerProfileV1::SetTimeLimitItemFirstSeen(const std::string& id, int64_t time)
{
    TimeLimitItemFirstSeen[id] = time;
}

int64_t CPlayerProfileV1::GetTimeLimitItemFirstSeen(const std::string& id) const
{
    const auto found = TimeLimitItemFirstSeen.find(id);
    return found == TimeLimitItemFirstSeen.end() ? 0 : found->second;
}

// --- Features known and seen ---

void CPlayerProfileV1::AddFeature(const std::string& name, bool seen)
{
    NewFeatures[name] = seen;
}

bool CPlayerProfileV1::KnowsAboutFeature(const std::string& name) const
{
    return NewFeatures.count(name) != 0;
}

bool CPlayerProfileV1::HasSeenFeature(const std::string& name) const
{
    const auto found = NewFeatures.find(name);
    return found == NewFeatures.end() || found->second;
}

bool CPlayerProfileV1::KnowsAboutAndHasSeenFeature(const std::string& name) const
{
    const auto found = NewFeatures.find(name);
    return found != NewFeatures.end() && found->second;
}

void CPlayerProfileV1::SeenNewFeature(const std::string& name)
{
    NewFeatures[name] = true;
}

void CPlayerProfileV1::AddNewFeatureToSee(const std::string& name)
{
    NewFeatures[name] = false;
}

// --- New items to view ---

void CPlayerProfileV1::AddNewItemToSee(const std::string& item, int32_t number)
{
    std::vector<int32_t>& numbers = New[item];
    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
        numbers.push_back(number);
}

void CPlayerProfileV1::SeenNewItem(const std::string& item, int32_t number)
{
    const auto entry = New.find(item);
    if (entry == New.end())
        return;
    std::vector<int32_t>& numbers = entry->second;
    const auto found = std::find(numbers.begin(), numbers.end(), number);
    if (found != numbers.end())
        numbers.erase(found);
    if (numbers.empty())
        New.erase(entry);
}

bool CPlayerProfileV1::HasNewItemToView(const std::string& item, int32_t number) const
{
    const auto entry = New.find(item);
    return entry != New.end() && std::find(entry->second.begin(), entry->second.end(), number) != entry->second.end();
}

bool CPlayerProfileV1::HasNewItemsToView() const
{
    if (UnlockIsUnseenFeature(NewFeatures, "POWERS_ECONOMY_FEATURE") ||
        UnlockIsUnseenFeature(NewFeatures, "POWERS_SABOTAGE_FEATURE"))
        return true;
    return std::any_of(New.begin(), New.end(), [](const auto& entry) { return !entry.second.empty(); });
}

uint32_t CPlayerProfileV1::GetNewItemsToViewCount() const
{
    uint32_t count = 0;
    for (const auto& entry : New)
        count += static_cast<uint32_t>(entry.second.size());
    if (UnlockIsUnseenFeature(NewFeatures, "POWERS_ECONOMY_FEATURE"))
        ++count;
    if (UnlockIsUnseenFeature(NewFeatures, "POWERS_SABOTAGE_FEATURE"))
        ++count;
    return count;
}
