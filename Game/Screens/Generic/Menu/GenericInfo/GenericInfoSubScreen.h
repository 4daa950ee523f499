#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Framework/NewFramework/Math/Types/Rect.h"

class CBasePositionableObject;

// Area number to rectangle, in screen points (y grows downwards).
using ScreenPointMap = std::map<int32_t, SRect>;

// What a sub-screen of an information screen is handed when it is created.
struct SGenericInfoSubScreenData : public IScreenData
{
    SGenericInfoSubScreenData() = default;
    explicit SGenericInfoSubScreenData(ScreenPointMap points) : mScreenPoints(std::move(points)) {}

    ScreenPointMap mScreenPoints;
};

// The side of a screen that an information screen shows in its content area. The information
// screen itself is one too: its home view, shown while no other sub-screen is current.
class CGenericInfoSubScreen
{
public:
    virtual ~CGenericInfoSubScreen() = default;

    // The mask of the owner's element groups kept on show while this sub-screen is current.
    virtual uint32_t GetScreenElements() { return 0; }
    // Starts hiding.
    virtual void HideSubScreen() {}
    // True once hidden; a sub-screen that never says so is never replaced.
    virtual bool SubScreenHidden() { return false; }
    // The screen points changed.
    virtual void ResizeResponse() {}

    // Copies the screen points of SGenericInfoSubScreenData (or anything derived from it).
    void Init(IScreenData* data);

    std::vector<CBasePositionableObject*> vObjects;
    ScreenPointMap mScreenPoints;
    bool bHideOthers = false;
};
