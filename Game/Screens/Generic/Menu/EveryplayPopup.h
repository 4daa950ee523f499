#pragma once

class CGameSystemPointers;

// The popup that offers to share a recorded match. Nothing records matches on this platform, so
// the popup never opens.
class CEveryplayPopup
{
public:
    // Once a frame: opens the popup when a new recording waits to be shared.
    static void ProcessEveryplayPopup(CGameSystemPointers* /*pointers*/) {}
};
