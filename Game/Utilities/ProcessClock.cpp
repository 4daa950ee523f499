#include "Game/Utilities/ProcessClock.h"

#include <ctime>

#include "Framework/NewFramework/Platform/Clock.h"

namespace
{
uint32_t ReadProgramClock()
{
    const double ticks = GetClock().GetMonotonicSeconds() * static_cast<double>(CLOCKS_PER_SEC);
    return static_cast<uint32_t>(static_cast<uint64_t>(ticks));
}

uint32_t (*s_Reader)() = &ReadProgramClock;
} // namespace

uint32_t ProcessClock::Read()
{
    return s_Reader();
}

void ProcessClock::SetReader(uint32_t (*reader)())
{
    s_Reader = reader != nullptr ? reader : &ReadProgramClock;
}
