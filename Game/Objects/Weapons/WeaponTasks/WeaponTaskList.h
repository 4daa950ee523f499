#pragma once

#include <boost/container/small_vector.hpp>

#include "Game/Objects/Weapons/WeaponTasks/WeaponTaskDeleter.h"

class CWeaponTask;

// The tasks one firing or one hit builds: few, so they live inline and building them does not
// allocate a list.
using tWeaponTaskList = boost::container::small_vector<tWeaponTaskPtr, 4>;
// Tasks looked at where they are (a definition's own), as many as a list holds inline.
using tWeaponTaskViews = boost::container::small_vector<const CWeaponTask*, 4>;
