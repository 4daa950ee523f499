#pragma once

#include <boost/container/small_vector.hpp>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"

// The tasks one firing or one hit builds: few, so they live inline and building them does not
// allocate a list.
using tWeaponTaskList = boost::container::small_vector<tWeaponTaskPtr, 4>;
