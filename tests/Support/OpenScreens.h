#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <string>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"

// How many screens of the name stand in the tree below the root, not counting those on their way
// out (a screen asked to unload stays in the tree until the manager's next pass).
inline size_t CountOpenScreens(CBaseScreen& root, const std::string& name)
{
    std::list<CBaseScreen*> all;
    root.GetScreenListRecursive(all);
    return static_cast<size_t>(std::count_if(all.begin(), all.end(),
                                             [&name](CBaseScreen* screen) {
                                                 return screen->GetName() == name &&
                                                        screen->GetState() != SCREEN_UNLOAD_REQUESTED;
                                             }));
}
