#pragma once

#include <string>

class CBaseScreen;
class CGameSystemPointers;
class IScreenData;

// Opens a screen by the name it is registered under, for code that must not know the screen
// classes (invitations, services). The screen registry installs its maker when the program starts.
namespace ScreenOpener
{
// Makes the screen of the name for the current layout; the caller owns it. Null (logged) for a
// name with no screen.
using Maker = CBaseScreen* (*)(const std::string& name, CGameSystemPointers* pointers);
void Install(Maker maker);

// Loads the screen of the name under the parent, with the data and the depth. False without a
// parent, or when no screen of the name can be made.
bool Open(CGameSystemPointers* pointers, CBaseScreen* parent, const std::string& name, IScreenData* data, float depth);
} // namespace ScreenOpener
