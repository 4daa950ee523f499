#pragma once

#include "Framework/NewFramework/BaseApplication/ScreenData.h"

// How dark the login shade is: the alpha of every corner of its bands, then the alpha of their
// outer corners. Without data the shade is clear in the middle and half dark at the edges; web
// popups pass (1, 1) for an opaque cover.
struct CBlockingScreenData : public IScreenData
{
    CBlockingScreenData(float alpha, float outerAlpha) : fAlpha(alpha), fOuterAlpha(outerAlpha) {}

    float fAlpha = 0.0f;
    float fOuterAlpha = 0.5f;
};
