#include "Game/Match/MatchNetworkSwap.h"

#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Objects/Multiplayer/DisconnectHelper.h"

CMatchNetworkSwap::CMatchNetworkSwap(CKesh5Game& game) : m_game(game) {}

void CMatchNetworkSwap::Store()
{
    if (CGameSystemPointers* bag = m_game.GetGamePointers())
    {
        m_pSavedMatchmakingManager = bag->m_pMatchmakingManager;
        m_pSavedDisconnectHelper = bag->m_pDisconnectHelper;
    }
    m_pSavedNetworkQueue = m_game.m_pNetworkQueue;
}

void CMatchNetworkSwap::Set(CMatchmakingManager* matchmaking, CLegacyNetworkQueue* queue, CDisconnectHelper* helper)
{
    CGameSystemPointers* bag = m_game.GetGamePointers();
    if (!bag)
        return;
    if (matchmaking)
    {
        bag->m_pMatchmakingManager = matchmaking;
        matchmaking->SetEventManager(bag->m_pEventManager);
    }
    // A queue or a helper comes with its matchmaking manager.
    if (queue && matchmaking)
    {
        bag->m_pNetworkQueue = queue;
        m_game.m_pNetworkQueue = queue;
        matchmaking->SetLegacyNetworkQueue(queue);
    }
    if (helper && matchmaking)
    {
        helper->SetGameSystemPointers(bag);
        bag->m_pDisconnectHelper = helper;
        matchmaking->SetDisconnectHelper(helper);
    }
}

void CMatchNetworkSwap::Reset()
{
    CGameSystemPointers* bag = m_game.GetGamePointers();
    if (!bag)
        return;
    if (m_pSavedMatchmakingManager)
        bag->m_pMatchmakingManager = m_pSavedMatchmakingManager;
    if (m_pSavedNetworkQueue)
    {
        bag->m_pNetworkQueue = m_pSavedNetworkQueue;
        m_game.m_pNetworkQueue = m_pSavedNetworkQueue;
    }
    if (m_pSavedDisconnectHelper)
        bag->m_pDisconnectHelper = m_pSavedDisconnectHelper;
}
