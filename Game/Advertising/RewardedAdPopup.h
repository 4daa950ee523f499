#pragma once

#include <string>

class CGameSystemPointers;

// The popup that plays an advert, rewarded or not. This platform has no advert provider, so every
// request is answered "no advert available": logged, and a CAdWillNotShow is queued so that
// whoever waits for the advert's end goes on.
class CRewardedAdPopup
{
public:
    // False: nothing is shown.
    static bool ShowAdPopup(CGameSystemPointers* pointers, const std::string& kind, const std::string& reward,
                            const std::string& origin);
};
