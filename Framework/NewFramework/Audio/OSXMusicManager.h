#pragma once

#include "Framework/NewFramework/Audio/MusicManager.h"

// The music manager over the platform's streaming player.
class OSXMusicManager : public CMusicManager
{
public:
    explicit OSXMusicManager(CBaseFileIO* fileIO) : CMusicManager(fileIO) {}

    void Load() override {}
    void Mute() override {}
    void Unmute() override {}
};
