#pragma once

// A receiver of keyboard input in the node tree, such as a scroller item with a shortcut key.
// Nothing calls through it yet; the classes that listen to keys derive from it.
class IKeyboardInput
{
public:
    virtual ~IKeyboardInput() = default;
};
