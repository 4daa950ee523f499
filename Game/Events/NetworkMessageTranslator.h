#pragma once

#include "Game/Events/NetworkEvents.h"

class CEventManager;
class CNetworkMessage;

// Turns one received relay message into what it stands for on the bus, delivered at once. The
// message classes are tried in a fixed order, each from the message's start, and the first whose
// tag and fields read wins. A "GT" tick is read on top of the last merged tick, which the caller
// keeps and replaces from the kind 38 event delivered here. True when the message was one of the
// match's kinds; false, with nothing delivered, for anything else.
bool NetworkMessageTranslator(CEventManager* events, const CNetworkMessage& message,
                              const LegacyNet::CGameNetTickMessage& tick);

// The network event kind a message would be delivered as, without delivering it. False, with the
// kind left alone, when it maps to none (a forwarded "RPLYD" and a "PD" about the receiver's own
// player included).
bool GetEventTypeForMessage(eNetworkEventType& kind, const CNetworkMessage& message);
