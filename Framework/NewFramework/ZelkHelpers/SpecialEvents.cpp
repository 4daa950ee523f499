#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"

CSpecialEvents* CSpecialEvents::s_pInstance = nullptr;

CSpecialEvents::CSpecialEvents()
{
    s_pInstance = this;
}

CSpecialEvents::~CSpecialEvents()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CSpecialEvents* CSpecialEvents::Get()
{
    return s_pInstance;
}

std::set<std::string> CSpecialEvents::LoadSpecialEventList(const nlohmann::json& value)
{
    if (!value.is_array())
    {
        LOG_ERROR("Special events: the list is not an array");
        return {};
    }
    // The same list as before changes nothing.
    const auto dump = [](const nlohmann::json& json)
    { return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    std::string listText = dump(value);
    if (listText == m_sListText)
        return {};

    // The events, and each type's entries in order.
    std::vector<SpecialEvent> events;
    std::map<std::string, nlohmann::json> typeEntries;
    for (const nlohmann::json& entry : value)
    {
        const auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || type == entry.end() || !type->is_string())
        {
            LOG_ERROR("Special events: an entry without a \"type\" is skipped");
            continue;
        }
        SpecialEvent event;
        event.type = type->get<std::string>();
        const auto readTime = [&entry](const char* key)
        {
            const auto found = entry.find(key);
            // A non-negative integer given as a signed one is still a time.
            const bool isTime = found != entry.end() && found->is_number_integer() &&
                                (found->is_number_unsigned() || found->get<int64_t>() >= 0);
            return isTime ? found->get<uint64_t>() : uint64_t{0};
        };
        event.start = readTime("start");
        event.end = readTime("end");
        typeEntries[event.type].push_back(entry);
        events.push_back(event);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const SpecialEvent& a, const SpecialEvent& b) { return a.start < b.start; });

    // The types whose entries differ, were added or went.
    std::map<std::string, std::string> typeTexts;
    for (const auto& [type, entries] : typeEntries)
        typeTexts[type] = dump(entries);
    std::set<std::string> changed;
    for (const auto& [type, text] : typeTexts)
    {
        const auto before = m_typeTexts.find(type);
        if (before == m_typeTexts.end() || before->second != text)
            changed.insert(type);
    }
    for (const auto& [type, text] : m_typeTexts)
    {
        if (typeTexts.count(type) == 0)
            changed.insert(type);
    }

    m_vEvents = std::move(events);
    m_sListText = std::move(listText);
    m_typeTexts = std::move(typeTexts);
    return changed;
}
