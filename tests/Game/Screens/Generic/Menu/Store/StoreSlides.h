#pragma once

// Runs a store through its slides in tests: the pages drop in after the home button, swap
// sideways and rise out, each over a few tenths of a second.
#include <functional>

#include "Framework/NewFramework/BaseApplication/BaseScreen.h"
#include "Game/Screens/Generic/Menu/Store/StoreScreen.h"

// Frames of this length, each stepping the transitions before the store, until the condition holds;
// false when it never does within the frames allowed.
inline bool RunStoreFrames(const std::function<void(float seconds)>& frame, const std::function<bool()>& done,
                           int maxFrames = 300)
{
    for (int i = 0; i < maxFrames; ++i)
    {
        if (done())
            return true;
        frame(1.0f / 30.0f);
    }
    return done();
}

// Shows the store when the screen tree has not (nothing headless loads its sheets), then runs it
// until it rests on a page.
inline bool SettleStore(CStoreScreen* store, const std::function<void(float seconds)>& frame)
{
    if (store->CBaseScreen::GetState() != SCREEN_RUNNING)
        store->Show();
    return RunStoreFrames(frame,
                          [store] {
                              return store->GetState() == CStoreScreen::STATE_CATEGORIES ||
                                     store->GetState() == CStoreScreen::STATE_ITEMS;
                          });
}
