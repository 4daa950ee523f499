#pragma once

struct SGameTime;
class CUIList;

// A pluggable piece of list behaviour (clicks, scrolling, dragging items off). A list calls its
// controllers in the order they were added; controllers may be shared between their creator and
// the list.
class IUIListControllerBase
{
public:
    virtual ~IUIListControllerBase() = default;

    // From the list's Input, when the list is enabled.
    virtual void Input(CUIList* /*list*/, const SGameTime& /*time*/) {}
    // From the list's processing, before any controller applies its effects.
    virtual void Process(CUIList* /*list*/, const SGameTime& /*time*/) {}
    // Moves the list's items as the controller wants them; also run after every layout.
    virtual void ApplyControllerEffects(CUIList* /*list*/) {}
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool GetEnabled() const = 0;
    virtual void SetDeceleration(float /*pointsPerSecondSquared*/) {}
};
