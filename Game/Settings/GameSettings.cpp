#include "Game/Settings/GameSettings.h"

#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"

namespace Game::Settings
{
bool ReadFromSKU(JSONObject block, CGameSystemPointers* /*pointers*/)
{
    try
    {
        // Start from the current value.
        bool spamQuibsOnHold = bSpamQuibsOnHold;

        // Read the key when the block has it. The reader is strict: a value of another kind
        // throws rather than reading as false.
        JSON_PropertyReader reader;
        reader.m_pObject = &block;
        if (block.count("spam_quibs_on_hold") != 0)
            reader.Read(spamQuibsOnHold, "spam_quibs_on_hold");

        // Compare, store, and mark the settings read.
        const bool changed = spamQuibsOnHold != bSpamQuibsOnHold;
        bSpamQuibsOnHold = spamQuibsOnHold;
        bSettingsInitialised = true;
        return changed;
    }
    catch (const JSON_PropertyException& error)
    {
        CLogging::GetSingletonPtr()->PrintError("GameSettings", __FUNCTION__, 35, "%s", error.what());
        return false;
    }
}

void ResetForTests()
{
    bSpamQuibsOnHold = false;
    bSettingsInitialised = false;
}
} // namespace Game::Settings
