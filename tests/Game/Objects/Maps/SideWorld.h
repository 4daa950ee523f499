#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/PathManager.h"
#include "Game/Managers/RoundManager.h"
#include "tests/Game/Objects/Maps/MapFilesWorld.h"

// One side's pointer bag over level files in a temporary folder: the event bus, the round
// manager and the path manager, all owned here and only lent to the bag.
class CSideWorld : public CMapFilesWorld
{
public:
    CSideWorld() : pointers(std::make_unique<CGameSystemPointers>(IBasePointers()))
    {
        pointers->m_pFileIO = fileIO.get();
        pointers->m_pEventManager = &events;
        pointers->m_pRoundManager = &rounds;
        pointers->m_pPathManager = &paths;
        paths.SetGameSystemPointers(pointers.get());
        rounds.SetGameSystemPointers(pointers.get());
    }
    ~CSideWorld()
    {
        // The bag only lends what it holds; it must not delete it.
        pointers->Nullify();
    }
    CSideWorld(const CSideWorld&) = delete;
    CSideWorld& operator=(const CSideWorld&) = delete;

    CEventManager events;
    CRoundManager rounds;
    CPathManager paths;
    std::unique_ptr<CGameSystemPointers> pointers;
};
