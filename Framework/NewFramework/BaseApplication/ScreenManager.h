#pragma once

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"

struct SGameTime;

// The root of the screen tree. Its pointer record is a copy of the application's, with itself as
// the screen manager, so every screen loaded below it reaches it.
class CScreenManager : public CBaseScreen
{
public:
    explicit CScreenManager(IBasePointers* pointers);

    // One frame of the screen tree: transitions, input, processing, drawing and clean-up.
    void Tick(const SGameTime& time);
};
