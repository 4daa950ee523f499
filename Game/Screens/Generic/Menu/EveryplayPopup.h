#pragma once

#include <string>
#include <vector>

class CEveryplayInterface;
class CGameSystemPointers;

// The popup that offers to share a recorded match. Nothing records matches on this platform, so
// the popup never opens.
class CEveryplayPopup
{
public:
    // Once a frame: opens the popup when a new recording waits to be shared.
    static void ProcessEveryplayPopup(CGameSystemPointers* /*pointers*/) {}
    // Opens the sharing popup over the window kind, unloading the sheets while it shows. Without
    // a recording service it logs and shows nothing (false).
    static bool ShowEveryplayPopup(CGameSystemPointers* pointers, CEveryplayInterface* recorder, int window,
                                   const std::vector<std::string>& sheetsToUnload);
};
