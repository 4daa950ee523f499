#pragma once

#include "Framework/NewFramework/Audio/SoundManager.h"

// The sound-effect manager over the platform's audio device (the name comes from the mobile
// platform it was first written for).
class iOSSoundManager : public CSoundManager
{
public:
    explicit iOSSoundManager(CBaseFileIO* fileIO) : CSoundManager(fileIO) {}

    bool Load() override { return true; }
    void ResumeActive() override {}
    void BecameInactive() override {}
};
