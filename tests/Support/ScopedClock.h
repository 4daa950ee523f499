#pragma once

#include "Framework/NewFramework/Platform/Clock.h"

// Makes a test's clock the one the whole program reads for as long as this lives, and the
// system's again after, so no test leaves its clock behind for the next. The clock must outlive
// this: declare it first.
class CScopedClock
{
public:
    explicit CScopedClock(IClock& clock) { SetClock(&clock); }
    ~CScopedClock() { SetClock(nullptr); }
    CScopedClock(const CScopedClock&) = delete;
    CScopedClock& operator=(const CScopedClock&) = delete;
};
