#include "Game/Objects/Powers/PowerXPGain.h"

#include <random>
#include <utility>

#include "Framework/NewFramework/Debug/Logging.h"

namespace
{
// XP rewards are no part of the match simulation, so they need not be reproducible.
uint32_t SeedFromRandomDevice()
{
    std::random_device device("/dev/urandom");
    return device();
}

SPowerXPGain::SeedSource& CurrentSeedSource()
{
    static SPowerXPGain::SeedSource source = SeedFromRandomDevice;
    return source;
}
} // namespace

int64_t SPowerXPGain::Generate() const
{
    if (AddMin > AddMax)
    {
        LOG_ERROR("Power XP gain with its least addition %lld above its greatest %lld: only the base %lld is given",
                  static_cast<long long>(AddMin), static_cast<long long>(AddMax), static_cast<long long>(Base));
        return Base;
    }
    std::mt19937 generator(CurrentSeedSource()());
    std::uniform_int_distribution<int64_t> addition(AddMin, AddMax);
    return Base + addition(generator);
}

void SPowerXPGain::SetSeedSource(SeedSource source)
{
    CurrentSeedSource() = source ? std::move(source) : SeedSource(SeedFromRandomDevice);
}

void SPowerXPGain::ResetSeedSource()
{
    CurrentSeedSource() = SeedFromRandomDevice;
}
