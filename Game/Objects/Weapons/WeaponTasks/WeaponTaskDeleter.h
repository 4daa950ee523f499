#pragma once

#include <memory>

class CWeaponTask;
class CWeaponTaskPool;

// Gives a task back to where it came from: the pool of a side's task manager, or the heap for
// prototypes and tasks built with no pool.
struct SWeaponTaskDeleter
{
    void operator()(CWeaponTask* task) const;

    CWeaponTaskPool* pool = nullptr; // null: the heap
};

// Sole ownership of a task, wherever its memory came from.
using tWeaponTaskPtr = std::unique_ptr<CWeaponTask, SWeaponTaskDeleter>;
