#pragma once

#include <string>

// How buttons reach the game's sound effects without the engine knowing the game: the game
// installs one at start-up. With none installed buttons find no sound and play nothing.
class IButtonSoundPlayer
{
public:
    virtual ~IButtonSoundPlayer() = default;
    // The id of the named effect, −1 when unknown.
    virtual int GetSFXID(const std::string& name) = 0;
    virtual void Play(int id) = 0;
};
