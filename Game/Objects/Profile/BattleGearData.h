#pragma once

#include <cstdint>
#include <string>

// One item of battle gear: a name and a level counted from 1.
struct SBattleGearData
{
    std::string m_sName;
    int32_t m_iLevel = 1;
};
