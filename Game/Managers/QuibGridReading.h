#pragma once

#include <cstdint>

#include "Game/Factories/QuibFactory.h"

// What the grid's parts read of a quib's definition, without a call.
namespace QuibGridReading
{
// CQuib::GetRBE, GetType, GetRadius and GetHitAddon.
inline uint32_t RbeOf(const SQuibInfo* info)
{
    return info != nullptr ? info->RBE : 0;
}
inline uint32_t TypeOf(const SQuibInfo* info)
{
    return info != nullptr ? info->type : 0;
}
inline float RadiusOf(const SQuibInfo* info)
{
    return info != nullptr ? info->radius : 0.0f;
}
inline float HitAddonOf(const SQuibInfo* info)
{
    return info != nullptr ? info->hitAddon : 0.0f;
}
} // namespace QuibGridReading
