#pragma once

// Power definitions written into a power factory for the powers' menus and popups, and a
// recorder of the power tree's events in the order they arrive.
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/PowerClickedEvent.h"
#include "Game/Events/PowerDeselectedEvent.h"
#include "Game/Events/PowerSelectedEvent.h"
#include "Game/Factories/PowerFactory.h"

// Caches a definition of the type under its file name, as if read from its ".power" file.
inline SPowerInfo* DefinePower(CPowerFactory& factory, ePowerType type, const std::string& icon,
                               const std::string& description = "", nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json definition = {
        {"TypeName", factory.FlagToString(CPowerFactory::eCategory_PowerType, type)},
        {"Icon", icon},
        {"TargetingSide", "Self"},
        {"TargetingMode", "First"},
    };
    if (!description.empty())
        definition["Description"] = description;
    for (auto& [key, value] : extra.items())
        definition[key] = value;
    JSONObject object;
    for (auto& [key, value] : definition.items())
        object.emplace(key, value);
    return factory.GetInfo(object, factory.FlagToString(CPowerFactory::eCategory_PowerType, type) + ".power");
}

// The base power and the twelve of its paths, in one category, each with an icon named after it.
inline void DefineCategory(CPowerFactory& factory, ePowerType base, const std::string& category)
{
    for (ePowerType type = base; type <= base + 12; ++type)
    {
        DefinePower(factory, type, "icon_" + std::to_string(type), "About power " + std::to_string(type),
                    {{"Category", category}});
    }
}

// The tree's events as "clicked 12", "selected 12", "deselected 10", in order.
class CPowerTreeEventLog : public CObserver<PowerClickedEvent>,
                           public CObserver<PowerSelectedEvent>,
                           public CObserver<PowerDeselectedEvent>
{
public:
    explicit CPowerTreeEventLog(CEventManager* events)
    {
        CObserver<PowerClickedEvent>::Subscribe(events);
        CObserver<PowerSelectedEvent>::Subscribe(events);
        CObserver<PowerDeselectedEvent>::Subscribe(events);
    }

    void HandleEvent(PowerClickedEvent* event) override { lines.push_back("clicked " + Number(event->m_PowerType)); }
    void HandleEvent(PowerSelectedEvent* event) override { lines.push_back("selected " + Number(event->m_PowerType)); }
    void HandleEvent(PowerDeselectedEvent* event) override
    {
        lines.push_back("deselected " + Number(event->m_PowerType));
    }

    std::vector<std::string> lines;

private:
    static std::string Number(uint64_t value) { return std::to_string(value); }
};
