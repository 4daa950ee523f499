#pragma once

#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Game/Screens/WideLayout.h"

class CGameSystemPointers;
class CQuibsBaseScreen;

// Makes a new screen with the bag; the caller owns it.
using ScreenMaker = CQuibsBaseScreen* (*)(CGameSystemPointers* pointers);

// The registry's maker for a screen class built from the bag alone.
template <typename Screen> CQuibsBaseScreen* MakeScreen(CGameSystemPointers* pointers)
{
    return new Screen(pointers);
}

// The wide-phone layout of a screen when the display is wide enough, else its phone layout.
template <typename Wide, typename Narrow> CQuibsBaseScreen* MakeWidePhoneScreen(CGameSystemPointers* pointers)
{
    if (IsWidePhone())
        return new Wide(pointers);
    return new Narrow(pointers);
}

// The tables a screen is found in: the tablet's or the phone's layouts, or every paradigm's.
enum class eScreenTable
{
    Tablet,
    Phone,
    Common,
};

// A screen registers itself at the end of its own source, with a constant of this type: the
// registry is complete once the program's statics are made, and adding a screen touches its own
// file only. (Every program links the whole game library, so no screen's object is left out.)
class CScreenRegistration
{
public:
    CScreenRegistration(const char* name, ScreenMaker maker, eScreenTable table = eScreenTable::Common);
};

// The screen registry: a new screen of the class registered under the name (exact) for the layout
// paradigm, constructed with the bag; the caller owns it until it loads it as a child. A name
// with no screen for the paradigm (also a name whose screen is not built yet) logs
// "No screen by name %s for paradigm %s" and answers null.
CQuibsBaseScreen* GetScreenForParadigm(const std::string& name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers* pointers);

// Adds a screen of another library (the map editor) for every paradigm, or replaces the one of
// that name. Libraries register their screens at start, before the first screen opens.
void RegisterScreen(const std::string& name, ScreenMaker maker);

// The names the registry builds for the paradigm (its layout screens and the common ones), sorted.
std::vector<std::string> GetRegisteredScreenNames(eUserInterfaceParadigm paradigm);
