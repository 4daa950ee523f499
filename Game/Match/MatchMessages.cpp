#include "Game/Match/MatchMessages.h"

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"
#include "Framework/NewFramework/Networking/LegacyMultiplayer/LegacyNetworkQueue.h"
#include "Game/Events/NetworkMessageTranslator.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Framework/NewFramework/BaseApplication/BasePointers.h"
#include "Game/GameContext.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"

CMatchMessages::CMatchMessages(const CGameContext& context) : m_context(context) {}

CMatchMessages::~CMatchMessages() = default;

bool CMatchMessages::ShouldHold() const
{
    CScreenManager* screens = m_context.Engine().m_pScreenManager;
    if (!screens)
        return false;
    // Only a screen made under the registry's own name holds them. The match's loading screen
    // ("LoadingScreen") must not: it waits for the opponent's "loaded" message before it shows
    // the match, and holding that message would leave both players loading for ever.
    if (screens->GetScreenRecursive("TransitionScreen"))
        return true;
    // The matchmaking screen hands an in-game match over to the game screen.
    const CGameSystemPointers* bag = m_context.Bag();
    const CMatchmakingManager* matchmaking = bag ? bag->m_pMatchmakingManager : nullptr;
    return screens->GetScreenRecursive("ZelkMatchmakingScreen") && matchmaking &&
           matchmaking->GetCurrentState() == MatchmakingState::eInGame;
}

void CMatchMessages::Process()
{
    CLegacyNetworkQueue* queue = m_context.Engine().m_pNetworkQueue;
    // Only over a connected match queue.
    if (!queue || !queue->GetHasConnected())
        return;
    // The messages wait while screens change.
    if (ShouldHold())
        return;
    // One message record for the whole frame.
    LegacyNet::CGameNetTickMessage& tick = KeptTick();
    CNetworkMessage message;
    while (queue->Poll(message))
        NetworkMessageTranslator(m_context.Engine().m_pEventManager, message, tick);
    // The player's ping.
    double ping = 0.0;
    if (queue->DigestPlayerPing(ping))
        RecordPlayerPing(ping);
}

void CMatchMessages::KeepTick(const LegacyNet::CGameNetTickMessage& tick)
{
    if (!m_pTick)
        m_pTick = std::make_unique<LegacyNet::CGameNetTickMessage>(tick);
    else
        *m_pTick = tick;
}

LegacyNet::CGameNetTickMessage& CMatchMessages::KeptTick()
{
    if (!m_pTick)
        m_pTick = std::make_unique<LegacyNet::CGameNetTickMessage>();
    return *m_pTick;
}
