#include "Framework/NewFramework/BaseApplication/GameTime.h"

#include "Framework/NewFramework/Platform/Clock.h"

SGameTime::SGameTime() : tWallClock(GetClock().GetCalendarTime()) {}
