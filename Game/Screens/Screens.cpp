#include "Game/Screens/Screens.h"

#include <map>
#include <set>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Objects/UserInterface/ScreenOpener.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "Game/Screens/WideLayout.h"

bool IsWidePhone()
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float scale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
    return static_cast<float>(globals->screenWidth.load()) / scale >= static_cast<float>(globals->wideLayoutWidth);
}

namespace
{
const char* ParadigmWord(eUserInterfaceParadigm paradigm)
{
    switch (paradigm)
    {
    case UIParadigm_Phone:
        return "Phone";
    case UIParadigm_Tablet:
        return "Tablet";
    default:
        return "Undefined";
    }
}

// The registry's tables, filled as the program's statics are made by the screens' own
// registrations; screens of other libraries (the map editor) join the common table through
// RegisterScreen.
struct SScreenTables
{
    std::map<std::string, ScreenMaker, std::less<>> tablet;
    std::map<std::string, ScreenMaker, std::less<>> phone;
    std::map<std::string, ScreenMaker, std::less<>> common;
};

SScreenTables& Tables()
{
    static SScreenTables tables;
    return tables;
}

// The layout table of the paradigm; null for a paradigm without layout screens.
const std::map<std::string, ScreenMaker, std::less<>>* LayoutTable(eUserInterfaceParadigm paradigm)
{
    if (paradigm == UIParadigm_Tablet)
        return &Tables().tablet;
    if (paradigm == UIParadigm_Phone)
        return &Tables().phone;
    return nullptr;
}

ScreenMaker FindMaker(const std::map<std::string, ScreenMaker, std::less<>>& table, const std::string& name)
{
    const auto found = table.find(name);
    return found == table.end() ? nullptr : found->second;
}
} // namespace

CScreenRegistration::CScreenRegistration(const char* name, ScreenMaker maker, eScreenTable table)
{
    SScreenTables& tables = Tables();
    auto& into = table == eScreenTable::Tablet  ? tables.tablet
                 : table == eScreenTable::Phone ? tables.phone
                                                : tables.common;
    into.emplace(name, maker);
}

void RegisterScreen(const std::string& name, ScreenMaker maker)
{
    if (maker == nullptr)
    {
        LOG_ERROR("No maker given for the screen %s", name.c_str());
        return;
    }
    Tables().common[name] = maker;
}

std::vector<std::string> GetRegisteredScreenNames(eUserInterfaceParadigm paradigm)
{
    std::set<std::string> names;
    if (const auto* layouts = LayoutTable(paradigm))
        for (const auto& [name, maker] : *layouts)
            names.insert(name);
    for (const auto& [name, maker] : Tables().common)
        names.insert(name);
    return {names.begin(), names.end()};
}

CQuibsBaseScreen* GetScreenForParadigm(const std::string& name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers* pointers)
{
    // The paradigm's word for the error line.
    const char* word = ParadigmWord(paradigm);

    // The layout screens of the paradigm, then the common screens, for any paradigm.
    ScreenMaker maker = nullptr;
    if (const auto* layouts = LayoutTable(paradigm))
        maker = FindMaker(*layouts, name);
    if (maker == nullptr)
        maker = FindMaker(Tables().common, name);

    // Found nowhere.
    if (maker == nullptr)
    {
        LOG_ERROR("No screen by name %s for paradigm %s", name.c_str(), word);
        return nullptr;
    }
    return maker(pointers);
}

namespace
{
// Screens opened by name from outside the screens come from this registry, for the layout of the
// moment they open.
CBaseScreen* MakeRegisteredScreen(const std::string& name, CGameSystemPointers* pointers)
{
    return GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, pointers);
}

// Installed as the program starts, before the first screen opens.
[[maybe_unused]] const bool kOpenerInstalled = (ScreenOpener::Install(MakeRegisteredScreen), true);
} // namespace
