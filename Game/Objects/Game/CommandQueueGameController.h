#pragma once

#include <string>

#include "Game/Objects/Game/GameController.h"

class INetworkEventDelegate;

// The opponent's side when the rules name a game controller: its actions come from a queue of
// commands rather than from the relay. It keeps the side, the delegate it reports to and the
// name the rules gave; the side is paid its income like any played side.
class CCommandQueueGameController : public CGameController
{
public:
    CCommandQueueGameController(int side, INetworkEventDelegate* delegate, std::string name)
        : m_Side(side), m_pDelegate(delegate), m_Name(std::move(name))
    {
    }

    void FixedProcess(const SGameTime& time) override { PayIncome(time); }

    int GetSide() const { return m_Side; }
    INetworkEventDelegate* GetDelegate() const { return m_pDelegate; }
    const std::string& GetName() const { return m_Name; }

private:
    int m_Side;
    INetworkEventDelegate* m_pDelegate; // not owned
    std::string m_Name;
};
