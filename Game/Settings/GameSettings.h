#pragma once

#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"

class CGameSystemPointers;

// Switches of game behaviour from the server settings' block "game_settings", kept process-wide.
namespace Game::Settings
{
// "spam_quibs_on_hold": holding a send button on the quib-sending screen keeps sending.
inline bool bSpamQuibsOnHold = false;
// Set once a block has been read without error.
inline bool bSettingsInitialised = false;

// Reads the block; true when a value changed. A mistyped key is logged and changes nothing.
bool ReadFromSKU(JSONObject block, CGameSystemPointers* pointers);
// Puts both values back to their start values; for tests.
void ResetForTests();
} // namespace Game::Settings
