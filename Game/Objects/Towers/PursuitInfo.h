#pragma once

#include "Framework/NewFramework/Events/Observer.h"
#include "Game/Events/QuibEscapedEvent.h"
#include "Game/Events/QuibMisdirectedEvent.h"
#include "Game/Events/QuibPoppedEvent.h"
#include "Game/Events/QuibUpgradedEvent.h"

class CAircraft;
class CEventManager;
class CQuib;

// The quib an aircraft in pursuit chases, kept valid while it changes or leaves: a popped or
// upgraded target is followed to the quib that takes its place, one that escapes or is sent back
// is forgotten (and an escaped one is also cleared from the aircraft's weapons). Active only
// between Init and Uninit.
struct SPursuitInfo : public CObserver<CQuibEscapedEvent>,
                      public CObserver<CQuibPoppedEvent>,
                      public CObserver<CQuibUpgradedEvent>,
                      public CObserver<CQuibMisdirectedEvent>
{
    SPursuitInfo() = default;

    void Init(CEventManager* events, CAircraft* owner);
    void Uninit(CEventManager* events);

    using CObserver<CQuibEscapedEvent>::HandleEvent;
    using CObserver<CQuibPoppedEvent>::HandleEvent;
    using CObserver<CQuibUpgradedEvent>::HandleEvent;
    using CObserver<CQuibMisdirectedEvent>::HandleEvent;
    void HandleEvent(CQuibEscapedEvent* event, bool& handled) override;
    void HandleEvent(CQuibPoppedEvent* event, bool& handled) override;
    void HandleEvent(CQuibUpgradedEvent* event, bool& handled) override;
    void HandleEvent(CQuibMisdirectedEvent* event, bool& handled) override;

    CQuib* target = nullptr;
    CAircraft* aircraft = nullptr; // the aircraft holding this record, while active
};
