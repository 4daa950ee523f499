#pragma once

#include <memory>
#include <string>

#include "Game/Events/NetworkEvents.h"

class CEventManager;
class CNetworkMessage;
class JSON_PropertyReader;

// Turns one received relay message into what it stands for on the bus, delivered at once. The
// message classes are tried in a fixed order, each from the message's start, and the first whose
// tag and fields read wins. A "GT" tick is read on top of the last merged tick, which the caller
// keeps and replaces from the kind 38 event delivered here. True when the message was one of the
// match's kinds; false, with nothing delivered, for anything else, a "GE" whose kind cannot be
// read, and a played power cut short (it would fire from zeros).
bool NetworkMessageTranslator(CEventManager* events, const CNetworkMessage& message,
                              const LegacyNet::CGameNetTickMessage& tick);

// Builds the payload of one scripted command from its JSON record: "Type" and the kind's keys.
// Null, with the reason logged, for the tick's kind, a kind outside the table, or a record that
// lacks a key or holds one of the wrong type. The caller owns the payload.
SNetworkEventData* NetworkMessageTranslator(JSON_PropertyReader& reader);

// An empty payload of the class that carries the kind (all fields zero or empty, `type` set);
// null for the tick's kind and for kinds outside 1 to 65.
std::unique_ptr<SNetworkEventData> CreateNetworkEventPayload(uint32_t kind);

// The network event kind a message would be delivered as, without delivering it. False, with the
// kind left alone, when it maps to none (a forwarded "RPLYD" and a "PD" about the receiver's own
// player included).
bool GetEventTypeForMessage(eNetworkEventType& kind, const CNetworkMessage& message);

// The kind's name; "Unkown" (as peers' logs spell it), with an error logged, for the tick's kind
// and for kinds outside the table.
std::string GetNetworkEventName(const eNetworkEventType& kind);
