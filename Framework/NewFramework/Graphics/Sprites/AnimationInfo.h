#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SSpriteInfo;

// One frame of a sprite-sheet animation.
struct SAnimationFrame
{
    float fLength = 0.0f;           // display time in seconds
    SSpriteInfo* pSprite = nullptr; // registered in its texture's sheet; not owned
};

// A named sequence of frames cut from one texture, registered with the texture manager.
struct SAnimationInfo
{
    std::string name = "NoName";
    std::vector<std::unique_ptr<SAnimationFrame>> frames; // in play order
    bool loop = false;
    int32_t nLookups = 0; // raised by every successful lookup
};
