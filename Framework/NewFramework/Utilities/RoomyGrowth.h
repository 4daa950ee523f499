#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Room for a list whose size creeps up through a match (live tasks, observers): when it must grow
// it takes four times its room, at least `least`, instead of the library's double, so the
// list seldom reaches a new high, and allocates, in the middle of a match.
template <class T> void MakeRoomFourfold(std::vector<T>& list, std::size_t needed, std::size_t least = 64)
{
    if (needed <= list.capacity())
        return;
    list.reserve(std::max({least, needed, 4 * list.capacity()}));
}

// The same for several lists that never hold more than `needed` entries.
template <class... Lists> void MakeRoomFourfoldForEach(std::size_t needed, Lists&... lists)
{
    (MakeRoomFourfold(lists, needed), ...);
}
