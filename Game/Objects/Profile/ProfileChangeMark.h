#pragma once

#include <cstdint>

// A point in the live profile's history: the saves it had written and the loads it had taken in.
// Whoever changes the record keeps one to learn later whether the change reached the file.
struct SProfileChangeMark
{
    uint64_t loads = 0;
    uint64_t writes = 0;
};

// What became of the changes made to the record after a mark.
enum eProfileChangeFate : int
{
    eProfileChange_Unsaved = 0, // still only in memory
    eProfileChange_Saved = 1,   // a save after the mark put them in the file
    eProfileChange_Dropped = 2, // a load replaced the record before any save held them
};
