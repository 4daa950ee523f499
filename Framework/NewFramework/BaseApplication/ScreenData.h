#pragma once

// The record a screen's creator hands to its Init. Each screen defines its own kind; the base
// screen neither keeps nor deletes it.
class IScreenData
{
public:
    virtual ~IScreenData() = default;
};
