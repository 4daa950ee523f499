#include "Game/Objects/Powers/PowerTreesModule.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include <json/json.h>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Objects/Powers/PowerSettings.h"

#include "BuildInfo.h"

namespace
{
// Build setting: the key of the blobs written from module version 4; earlier ones use the base
// save module's key.
constexpr CSaveModule::Key c_PowerTreesKeyFrom4 = CSaveModule::KeyFromHex(KESH5_POWER_TREES_KEY);

// The five tree categories as the saved text names them, in the order the text is read.
struct SPowerTreesCategoryKeys
{
    uint64_t category;
    const char* xp;
    const char* unlocks;
    const char* selected;
};
constexpr SPowerTreesCategoryKeys kPowerTreesCategoryKeys[] = {
    {2, "track_power_xp", "track_power_unlocks", "track_power_selected"},
    {4, "quib_power_xp", "quib_power_unlocks", "quib_power_selected"},
    {3, "tower_power_xp", "tower_power_unlocks", "tower_power_selected"},
    {5, "sabotage_power_xp", "sabotage_power_unlocks", "sabotage_power_selected"},
    {6, "economy_power_xp", "economy_power_unlocks", "economy_power_selected"},
};

// A failed read of the saved text; its message is the one logged.
class CPowerTreesReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowPowerTreesReadError(const std::string& key, int expected, const Json::Value& found)
{
    char message[256];
    std::snprintf(message, sizeof message, "Failed to read %s, expected %d, got %d", key.c_str(), expected,
                  static_cast<int>(found.type()));
    throw CPowerTreesReadError(message);
}

bool IsPowerTreesInteger(const Json::Value& value)
{
    return value.type() == Json::intValue || value.type() == Json::uintValue;
}

int64_t ReadPowerTreesInt64(const Json::Value& value, const std::string& key)
{
    if (!IsPowerTreesInteger(value) || !value.isInt64())
        ThrowPowerTreesReadError(key, Json::intValue, value);
    return value.asInt64();
}

uint64_t ReadPowerTreesUInt64(const Json::Value& value, const std::string& key)
{
    if (!IsPowerTreesInteger(value) || !value.isUInt64())
        ThrowPowerTreesReadError(key, Json::uintValue, value);
    return value.asUInt64();
}

const Json::Value& PowerTreesMember(const Json::Value& object, const char* key)
{
    static const Json::Value kNull;
    const Json::Value* found = object.find(key, key + std::strlen(key));
    return found != nullptr ? *found : kNull;
}

// A float price term applied as the game has always done: truncated toward zero, and kept within
// 64 bits rather than overflowing.
int64_t TruncatePowerPrice(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2e18f)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18f)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

void AssertPowerCategory()
{
    BR_ASSERT(false, "Unhandled power category");
}
} // namespace

// A fresh module holds each base power, unlocked and selected, with slots Track, Tower, Quib; the
// profile's reset then orders the slots as a new player has them.
CPowerTreesModule::CPowerTreesModule() : CSaveModule("power_trees")
{
    for (const CategoryAndPower& base : GetBasePowers())
    {
        AddPowerUnlockedForCategory(base.category, base.power);
        SetPowerSelectedForCategory(base.category, base.power);
    }
}

// --- Set-up ---

void CPowerTreesModule::Reset()
{
    for (SCategoryState& state : m_State.categories)
        state.unlocked.clear();
    UnlockBasePowers();
    SelectBasePowers();
    UniversalXP = 0;
    for (SCategoryState& state : m_State.categories)
        state.xp = 0;
    DiscardKeptBlob();
}

void CPowerTreesModule::UnlockBasePowers()
{
    for (const CategoryAndPower& base : GetBasePowers())
        AddPowerUnlockedForCategory(base.category, base.power);
}

void CPowerTreesModule::SelectBasePowers()
{
    const std::vector<CategoryAndPower> bases = GetBasePowers();
    for (const CategoryAndPower& base : bases)
        SetPowerSelectedForCategory(base.category, base.power);
    SetPowerCategories({{0, bases[0].category}, {1, bases[1].category}, {2, bases[2].category}});
}

std::vector<CategoryAndPower> CPowerTreesModule::GetBasePowers() const
{
    return {{3, 38}, {2, 10}, {4, 24}, {5, 51}, {6, 64}};
}

// --- Experience ---

void CPowerTreesModule::AddPowerXPForCategory(uint64_t category, int64_t amount)
{
    if (SCategoryState* state = FindCategory(category))
        state->xp += amount;
}

int64_t CPowerTreesModule::GetPowerXPForCategory(uint64_t category) const
{
    const SCategoryState* state = FindCategory(category);
    return state != nullptr ? state->xp : 0;
}

// --- Multipliers ---

void CPowerTreesModule::AddPowerXPMultiplier(PowerMultiplier multiplier)
{
    auto& list = m_State.multipliers;
    const auto same =
        std::find_if(list.begin(), list.end(),
                     [&](const PowerMultiplier& entry) { return entry.multiplier == multiplier.multiplier; });
    if (same != list.end())
        same->remainingWins += multiplier.remainingWins;
    else
        list.push_back(multiplier);
    SortPowerXPMultipliers();
}

std::pair<bool, PowerMultiplier> CPowerTreesModule::ConsumeMultiplier()
{
    ValidateCurrentMultiplier();
    auto& list = m_State.multipliers;
    if (list.empty() || list.front().remainingWins <= 0)
        return {false, PowerMultiplier{}};
    const PowerMultiplier current = list.front();
    --list.front().remainingWins;
    ValidateCurrentMultiplier();
    return {true, current};
}

void CPowerTreesModule::ValidateCurrentMultiplier()
{
    auto& list = m_State.multipliers;
    if (!list.empty() && list.front().remainingWins <= 0)
        list.erase(list.begin());
}

void CPowerTreesModule::RemoveMultiplier()
{
    ValidateCurrentMultiplier();
    if (!m_State.multipliers.empty())
        m_State.multipliers.erase(m_State.multipliers.begin());
}

int32_t CPowerTreesModule::GetRemainingWinsForMultipliers(int value) const
{
    int32_t wins = 0;
    for (const PowerMultiplier& entry : m_State.multipliers)
    {
        // nearbyint rounds half to even under the default rounding mode.
        if (std::nearbyint(entry.multiplier) == static_cast<float>(value))
            wins += entry.remainingWins;
    }
    return wins;
}

void CPowerTreesModule::SortPowerXPMultipliers()
{
    std::stable_sort(m_State.multipliers.begin(), m_State.multipliers.end(),
                     [](const PowerMultiplier& a, const PowerMultiplier& b) { return a.multiplier > b.multiplier; });
}

// --- Unlocks and selection ---

void CPowerTreesModule::AddPowerUnlockedForCategory(uint64_t category, uint64_t power)
{
    SCategoryState* state = FindCategory(category);
    if (state == nullptr)
        return;
    if (std::find(state->unlocked.begin(), state->unlocked.end(), power) == state->unlocked.end())
        state->unlocked.push_back(power);
}

void CPowerTreesModule::SetPowersUnlockedForCategory(uint64_t category, const std::vector<uint64_t>& powers)
{
    if (SCategoryState* state = FindCategory(category))
        state->unlocked = powers;
}

std::vector<uint64_t> CPowerTreesModule::GetPowersUnlockedForCategory(uint64_t category) const
{
    const SCategoryState* state = FindCategory(category);
    return state != nullptr ? state->unlocked : std::vector<uint64_t>{};
}

std::vector<uint64_t> CPowerTreesModule::GetUnlockedPowers() const
{
    std::vector<uint64_t> all;
    for (const SCategoryState& state : m_State.categories)
        all.insert(all.end(), state.unlocked.begin(), state.unlocked.end());
    return all;
}

void CPowerTreesModule::UnlockAllPowersForCategory(uint64_t category, CPowerFactory* factory)
{
    std::vector<uint64_t> powers;
    if (factory != nullptr)
    {
        for (const SPowerInfo* info : factory->GetPowersOfCategory(category))
            powers.push_back(info->TypeName);
    }
    SetPowersUnlockedForCategory(category, powers);
}

void CPowerTreesModule::SetPowerSelectedForCategory(uint64_t category, uint64_t power)
{
    if (!BR_ASSERT(power != 0, "Bad power type"))
        return;
    if (SCategoryState* state = FindCategory(category))
        state->selected = power;
}

uint64_t CPowerTreesModule::GetPowerSelectedForCategory(uint64_t category) const
{
    if (category == 0)
        return 0;
    const SCategoryState* state = FindCategory(category);
    return state != nullptr ? state->selected : 0;
}

std::vector<uint64_t> CPowerTreesModule::GetSelectedPowers() const
{
    std::vector<uint64_t> selected;
    for (uint64_t category : m_State.slots)
    {
        if (category <= 1)
            continue;
        const uint64_t power = GetPowerSelectedForCategory(category);
        if (power != 0)
            selected.push_back(power);
    }
    return selected;
}

// --- Loadout slots ---

void CPowerTreesModule::SetPowerCategoryForSlot(uint64_t category, uint32_t slot)
{
    for (uint32_t other = 0; other < m_State.slots.size(); ++other)
    {
        if (other != slot && m_State.slots[other] == category)
        {
            LOG_ERROR("Bad power slot assignment would have resulted in two slots with the same category");
            return;
        }
    }
    if (slot > 2)
    {
        BR_ASSERT(false, ("slot_index out of range: " + std::to_string(slot) + " vs max 2").c_str());
        return;
    }
    m_State.slots[slot] = category;
}

uint64_t CPowerTreesModule::GetPowerCategoryForSlot(uint32_t slot) const
{
    if (slot > 2)
    {
        BR_ASSERT(false, ("slot_index out of range: " + std::to_string(slot) + " vs max 2").c_str());
        return 0;
    }
    return m_State.slots[slot];
}

std::optional<uint32_t> CPowerTreesModule::GetSlotForPowerCategory(uint64_t category) const
{
    for (uint32_t slot = 0; slot < m_State.slots.size(); ++slot)
    {
        if (m_State.slots[slot] == category)
            return slot;
    }
    return std::nullopt;
}

bool CPowerTreesModule::TryAddSelectedCategory(uint64_t category)
{
    for (uint64_t& slot : m_State.slots)
    {
        if (slot == category || slot == 0)
        {
            slot = category;
            return true;
        }
    }
    return false;
}

void CPowerTreesModule::SetPowerCategories(const std::map<uint32_t, uint64_t>& requests)
{
    std::array<uint64_t, 3> result{};
    std::array<bool, 3> taken{};
    std::set<uint64_t> assigned;
    for (const auto& [slot, category] : requests)
    {
        if (slot > 2 || assigned.contains(category) || taken[slot])
            continue;
        result[slot] = category;
        taken[slot] = true;
        assigned.insert(category);
    }
    // Slots without a request keep what is left of the current categories; with none left, empty.
    for (uint32_t slot = 0; slot < result.size(); ++slot)
    {
        if (taken[slot])
            continue;
        for (uint64_t current : m_State.slots)
        {
            if (!assigned.contains(current))
            {
                result[slot] = current;
                assigned.insert(current);
                break;
            }
        }
    }
    m_State.slots = result;
}

// --- Prices and availability ---

int64_t CPowerTreesModule::GetPowerUnlockCost(const SPowerInfo* info, CPowerFactory* factory) const
{
    if (info == nullptr)
        return 0;
    // The listed price and the growth terms.
    const int64_t listed = info->UnlockCost;
    const float m = Powers::Settings::xp_unlock_multiplier;
    const float i = Powers::Settings::xp_unlock_increase;

    // The category's base power; a category without one keeps the listed price.
    uint64_t base = 0;
    for (const CategoryAndPower& record : GetBasePowers())
    {
        if (record.category == info->Category)
            base = record.power;
    }
    if (base == 0)
        return listed;

    // The other powers of the same tier already unlocked.
    int64_t n = 0;
    if (info->TypeName != base && factory != nullptr)
    {
        const auto tierOf = [base](uint64_t power) { return (power - base - 1) % 4; };
        const uint64_t tier = tierOf(info->TypeName);
        std::vector<uint64_t> sameTier;
        for (const SPowerInfo* other : factory->GetPowersOfCategory(info->Category))
        {
            if (other->TypeName != info->TypeName && other->TypeName != base && tierOf(other->TypeName) == tier)
                sameTier.push_back(other->TypeName);
        }
        std::vector<uint64_t> unlocked = GetUnlockedPowers();
        std::sort(sameTier.begin(), sameTier.end());
        std::sort(unlocked.begin(), unlocked.end());
        std::vector<uint64_t> both;
        std::set_intersection(sameTier.begin(), sameTier.end(), unlocked.begin(), unlocked.end(),
                              std::back_inserter(both));
        n = static_cast<int64_t>(both.size());
    }

    // Single precision, as prices have always been worked out.
    const float first = (m * static_cast<float>(listed)) * static_cast<float>(n) + static_cast<float>(listed);
    const int64_t firstWhole = TruncatePowerPrice(first);
    return TruncatePowerPrice(static_cast<float>(firstWhole) + i * static_cast<float>(n));
}

int64_t CPowerTreesModule::GetPowerUnlockCost(uint64_t power, CPowerFactory* factory) const
{
    if (factory == nullptr)
        return 0;
    return GetPowerUnlockCost(factory->GetPowerInfo(power), factory);
}

std::vector<uint64_t> CPowerTreesModule::GetPowersAffordable(CPowerFactory* factory, uint64_t category) const
{
    std::vector<uint64_t> affordable;
    if (factory == nullptr)
        return affordable;
    const int64_t budget = GetPowerXPForCategory(category) + UniversalXP;
    for (const SPowerInfo* info : factory->GetPowersOfCategory(category))
    {
        if (GetPowerUnlockCost(info, factory) <= budget)
            affordable.push_back(info->TypeName);
    }
    return affordable;
}

std::vector<uint64_t> CPowerTreesModule::GetPowersAvailable(CPowerFactory* factory, uint64_t category) const
{
    std::vector<uint64_t> available;
    if (factory == nullptr)
        return available;
    const std::vector<uint64_t> unlocked = GetUnlockedPowers();
    for (const SPowerInfo* info : factory->GetPowersOfCategory(category))
    {
        const bool allUnlocked = std::all_of(
            info->RequiresUnlocked.begin(), info->RequiresUnlocked.end(),
            [&](uint64_t required) { return std::find(unlocked.begin(), unlocked.end(), required) != unlocked.end(); });
        if (allUnlocked)
            available.push_back(info->TypeName);
    }
    return available;
}

// --- Saving ---

std::string CPowerTreesModule::InternalSave() const
{
    Json::Value root(Json::objectValue);
    Json::Value slots(Json::arrayValue);
    for (uint64_t category : m_State.slots)
        slots.append(Json::UInt64(category));
    root["selected_power_categories"] = slots;

    Json::Value multipliers(Json::arrayValue);
    for (const PowerMultiplier& entry : m_State.multipliers)
    {
        Json::Value item(Json::objectValue);
        item["multiplier"] = static_cast<double>(entry.multiplier);
        item["remaining_wins"] = entry.remainingWins;
        multipliers.append(item);
    }
    root["power_xp_multipliers"] = multipliers;
    root["universal_xp"] = Json::Int64(UniversalXP);

    for (const SPowerTreesCategoryKeys& keys : kPowerTreesCategoryKeys)
    {
        const SCategoryState& state = *FindCategory(keys.category);
        root[keys.xp] = Json::Int64(state.xp);
        Json::Value unlocks(Json::arrayValue);
        for (uint64_t power : state.unlocked)
            unlocks.append(Json::UInt64(power));
        root[keys.unlocks] = unlocks;
        root[keys.selected] = Json::UInt64(state.selected);
    }
    root["xp_being_converted"] = Json::Int64(XPBeingConverted);
    root["xp_being_converted_category"] = Json::UInt64(XPBeingConvertedCategory);

    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, root);
}

bool CPowerTreesModule::InternalLoad(const std::string& text, int version)
{
    // Parse.
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
    {
        LOG_ERROR("Failed to parse %s", text.c_str());
        return false;
    }

    // Read and repair a copy; the module takes it only when the whole record was read.
    CPowerTreesModule next(*this);
    try
    {
        next.ReadRecord(root, version);
    }
    catch (const CPowerTreesReadError& error)
    {
        LOG_ERROR("%s", error.what());
        return false;
    }
    next.RepairAfterLoad();
    m_State = next.m_State;
    UniversalXP = next.UniversalXP;
    XPBeingConverted = next.XPBeingConverted;
    XPBeingConvertedCategory = next.XPBeingConvertedCategory;
    return true;
}

void CPowerTreesModule::ReadRecord(const Json::Value& root, int version)
{
    if (version < 3)
        return;

    // The multipliers.
    const Json::Value& multipliers = PowerTreesMember(root, "power_xp_multipliers");
    m_State.multipliers.clear();
    if (!multipliers.isNull())
    {
        if (!multipliers.isArray())
            ThrowPowerTreesReadError("power_xp_multipliers", Json::arrayValue, multipliers);
        for (const Json::Value& item : multipliers)
        {
            if (!item.isObject())
                ThrowPowerTreesReadError("power_xp_multipliers", Json::objectValue, item);
            PowerMultiplier entry{1.0f, 0};
            const Json::Value& factor = PowerTreesMember(item, "multiplier");
            if (!factor.isNull())
            {
                if (!factor.isNumeric() || factor.isBool())
                    ThrowPowerTreesReadError("multiplier", Json::realValue, factor);
                entry.multiplier = factor.asFloat();
            }
            const Json::Value& wins = PowerTreesMember(item, "remaining_wins");
            if (!wins.isNull())
            {
                if (!IsPowerTreesInteger(wins) || !wins.isInt())
                    ThrowPowerTreesReadError("remaining_wins", Json::intValue, wins);
                entry.remainingWins = wins.asInt();
            }
            m_State.multipliers.push_back(entry);
        }
        SortPowerXPMultipliers();
    }

    // The universal experience.
    UniversalXP = ReadPowerTreesInt64(PowerTreesMember(root, "universal_xp"), "universal_xp");

    // Each category's experience, unlocks and selection.
    for (const SPowerTreesCategoryKeys& keys : kPowerTreesCategoryKeys)
    {
        SCategoryState& state = *FindCategory(keys.category);
        state.xp = ReadPowerTreesInt64(PowerTreesMember(root, keys.xp), keys.xp);
        const Json::Value& unlocks = PowerTreesMember(root, keys.unlocks);
        if (!unlocks.isArray())
            ThrowPowerTreesReadError(keys.unlocks, Json::arrayValue, unlocks);
        state.unlocked.clear();
        for (const Json::Value& power : unlocks)
            state.unlocked.push_back(ReadPowerTreesUInt64(power, keys.unlocks));
        state.selected = ReadPowerTreesUInt64(PowerTreesMember(root, keys.selected), keys.selected);
    }

    // The pending conversion.
    if (version >= 4)
    {
        XPBeingConverted = ReadPowerTreesInt64(PowerTreesMember(root, "xp_being_converted"), "xp_being_converted");
        XPBeingConvertedCategory =
            ReadPowerTreesUInt64(PowerTreesMember(root, "xp_being_converted_category"), "xp_being_converted_category");
    }

    // The loadout slots.
    if (version >= 5)
    {
        const Json::Value& slots = PowerTreesMember(root, "selected_power_categories");
        if (slots.isNull())
            return;
        if (!slots.isArray())
            ThrowPowerTreesReadError("selected_power_categories", Json::arrayValue, slots);
        std::vector<uint64_t> categories;
        for (const Json::Value& category : slots)
            categories.push_back(ReadPowerTreesUInt64(category, "selected_power_categories"));
        if (!BR_ASSERT(categories.size() <= 3, "too many selecetd powers!"))
            return;
        for (size_t slot = 0; slot < categories.size(); ++slot)
            m_State.slots[slot] = categories[slot];
    }
}

void CPowerTreesModule::RepairAfterLoad()
{
    // A selection that is not unlocked becomes the category's first unlocked power. A category
    //    saved with no unlocks at all gets its base power back, so it always has one to select.
    const std::vector<uint64_t> unlocked = GetUnlockedPowers();
    for (uint64_t category : {4, 3, 2, 5, 6})
    {
        SCategoryState& state = *FindCategory(category);
        if (std::find(unlocked.begin(), unlocked.end(), state.selected) != unlocked.end())
            continue;
        if (state.unlocked.empty())
        {
            for (const CategoryAndPower& base : GetBasePowers())
            {
                if (base.category == category)
                    state.unlocked.push_back(base.power);
            }
        }
        state.selected = state.unlocked.front();
    }

    // A category already in an earlier slot leaves the later one.
    for (size_t slot = 1; slot < m_State.slots.size(); ++slot)
    {
        for (size_t earlier = 0; earlier < slot; ++earlier)
        {
            if (m_State.slots[slot] != 0 && m_State.slots[earlier] == m_State.slots[slot])
            {
                m_State.slots[slot] = 0;
                break;
            }
        }
    }

    // Empty slots take the categories that no slot holds, in table order.
    std::vector<uint64_t> spare;
    for (uint32_t category : VALID_POWER_CATEGORIES)
    {
        if (std::find(m_State.slots.begin(), m_State.slots.end(), category) == m_State.slots.end())
            spare.push_back(category);
    }
    size_t next = 0;
    for (uint64_t& slot : m_State.slots)
    {
        if (slot == 0 && next < spare.size())
            slot = spare[next++];
    }
}

CSaveModule::Key CPowerTreesModule::GetKey(int version) const
{
    return version < 4 ? CSaveModule::GetKey(version) : c_PowerTreesKeyFrom4;
}

// --- Helpers ---

CPowerTreesModule::SCategoryState* CPowerTreesModule::FindCategory(uint64_t category)
{
    if (category < 2 || category > 6)
    {
        AssertPowerCategory();
        return nullptr;
    }
    return &m_State.categories[category - 2];
}

const CPowerTreesModule::SCategoryState* CPowerTreesModule::FindCategory(uint64_t category) const
{
    if (category < 2 || category > 6)
    {
        AssertPowerCategory();
        return nullptr;
    }
    return &m_State.categories[category - 2];
}
