#pragma once

#include <string>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"

class CGameSystemPointers;
class CQuibsBaseScreen;

// The screen registry: a new screen of the class registered under the name (exact) for the layout
// paradigm, constructed with the bag; the caller owns it until it loads it as a child. A name
// with no screen for the paradigm (also a name whose screen is not built yet) logs
// "No screen by name %s for paradigm %s" and answers null.
CQuibsBaseScreen* GetScreenForParadigm(const std::string& name, eUserInterfaceParadigm paradigm,
                                       CGameSystemPointers* pointers);
