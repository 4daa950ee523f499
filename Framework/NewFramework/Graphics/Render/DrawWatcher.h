#pragma once

class CBasePositionableObject;

// Hears every object that draws, as it asks the render manager for its batch: what a frame shows,
// object by object, for a tool that reads a screen as a player sees it. Main thread only.
class IDrawWatcher
{
public:
    virtual ~IDrawWatcher() = default;
    // The object is drawing now; its transform is up to date. Told again for each batch it asks
    // for within one draw (a text with a drop shadow asks twice).
    virtual void ObjectDrawn(CBasePositionableObject& object) = 0;
};
