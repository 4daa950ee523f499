#pragma once

#include <memory>
#include <vector>

#include "Game/Managers/QuibChildPool.h"

class CQuib;
class CQuibFactory;
class CQuibManager;

// A side's pops and replacements: a popped quib's children, generation by generation (children
// popped by the damage carried into them pop in turn), and a quib's replacement by its pending
// upgrade type. The children come from the side's pool of kept quibs. Main thread only.
//
// Ownership: the quibs made here are handed to the caller's list of those joining the side; the
// quibs that popped go to the caller's trash, which keeps them a step.
class CQuibPops
{
public:
    using tOwnedQuibs = std::vector<std::unique_ptr<CQuib>>;

    // Works for the side, whose decals, listeners and game pointers it uses.
    explicit CQuibPops(CQuibManager& side);
    CQuibPops(const CQuibPops&) = delete;
    CQuibPops& operator=(const CQuibPops&) = delete;

    // Pops a quib of the side's pass and every child that pops in turn, telling of each pop; the
    // children left join the list, the popped ones go to the trash. The popped quib itself stays
    // where it is owned.
    void Pop(CQuib* quib, tOwnedQuibs& joining, tOwnedQuibs& trash);
    // Replaces a quib by one of its pending upgrade type, appended to the list. False, logged,
    // when no quib of that type can be built: the quib then stays as it is.
    bool Upgrade(CQuib* quib, tOwnedQuibs& joining);

    // The kept quibs children are made of; quibs that left the side are handed to it.
    CQuibChildPool& GetChildPool() { return m_ChildPool; }

private:
    // Pops one quib into children (appended to the list) and tells of it.
    void PopQuib(CQuib* quib, tOwnedQuibs& children);
    // Pops, generation by generation, the quibs of the list that are already popped.
    void RecursivePop(tOwnedQuibs& list, tOwnedQuibs& trash);
    CQuibFactory* GetFactory() const;

    CQuibManager& m_Side;
    CQuibChildPool m_ChildPool;
    tOwnedQuibs m_Children;   // the children of one pop, all generations
    tOwnedQuibs m_Generation; // the next generation of a pop
};
