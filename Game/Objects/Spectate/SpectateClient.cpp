#include "Game/Objects/Spectate/SpectateClient.h"

#include "Framework/NewFramework/Events/EventManager.h"

namespace Replays
{
CSpectateClient::CSpectateClient() : m_pEvents(std::make_unique<CEventManager>()) {}

CSpectateClient::~CSpectateClient() = default;
} // namespace Replays
