#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// One live event of the server settings' "events" array.
struct SpecialEvent
{
    std::string type;
    uint64_t start = 0; // server milliseconds
    uint64_t end = 0;
};

// The live events the server settings carry. The last list constructed is the one Get answers.
// Main thread only.
class CSpecialEvents
{
public:
    CSpecialEvents();
    virtual ~CSpecialEvents();
    CSpecialEvents(const CSpecialEvents&) = delete;
    CSpecialEvents& operator=(const CSpecialEvents&) = delete;

    // The list, or null when none exists.
    static CSpecialEvents* Get();

    // Loads the events array; answers the names of the types whose events were added, removed or
    // changed since the last load (empty when the array is the same). An entry without a text
    // "type" is logged and skipped.
    std::set<std::string> LoadSpecialEventList(const nlohmann::json& value);
    // The events, by start time.
    const std::vector<SpecialEvent>& GetEvents() const { return m_vEvents; }

private:
    static CSpecialEvents* s_pInstance;

    std::vector<SpecialEvent> m_vEvents;
    std::string m_sListText;                        // the last array, as compact JSON text
    std::map<std::string, std::string> m_typeTexts; // each type's entries, as compact JSON text
};
