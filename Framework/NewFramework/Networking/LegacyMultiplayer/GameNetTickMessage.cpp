#include "Framework/NewFramework/Networking/LegacyMultiplayer/GameNetTickMessage.h"

namespace LegacyNet
{
CGameNetTickMessage::CGameNetTickMessage(double time, uint32_t ping, float speedMultiplier, uint32_t round,
                                         double money, double income)
{
    SetValues(time, ping, speedMultiplier, round, money, income);
    m_uFlags = kAllFields;
    Write();
}

CGameNetTickMessage::CGameNetTickMessage(const CGameNetTickMessage& previous, double time, uint32_t ping,
                                         float speedMultiplier, uint32_t round, double money, double income)
{
    // Store all six new values.
    SetValues(time, ping, speedMultiplier, round, money, income);

    // One bit per field that changed; != is true whenever either side is a NaN.
    m_uFlags = 0;
    if (ping != previous.m_uPing)
        m_uFlags |= ePing;
    if (speedMultiplier != previous.m_fSpeedMultiplier)
        m_uFlags |= eSpeedMultiplier;
    if (round != previous.m_uRound)
        m_uFlags |= eRound;
    if (money != previous.m_dMoney)
        m_uFlags |= eMoney;
    if (income != previous.m_dIncome)
        m_uFlags |= eIncome;

    // The bytes.
    Write();
}

void CGameNetTickMessage::SetValues(double time, uint32_t ping, float speedMultiplier, uint32_t round, double money,
                                    double income)
{
    m_dTime = time;
    m_uPing = ping;
    m_fSpeedMultiplier = speedMultiplier;
    m_uRound = round;
    m_dMoney = money;
    m_dIncome = income;
}

void CGameNetTickMessage::Write()
{
    Add(m_sTag);
    Add(m_dTime);
    Add(m_uFlags);
    if (m_uFlags & ePing)
        Add(m_uPing);
    if (m_uFlags & eSpeedMultiplier)
        Add(m_fSpeedMultiplier);
    if (m_uFlags & eRound)
        Add(m_uRound);
    if (m_uFlags & eMoney)
        Add(m_dMoney);
    if (m_uFlags & eIncome)
        Add(m_dIncome);
}

bool CGameNetTickMessage::Deserialize(const CNetworkMessage& received, const CGameNetTickMessage& base)
{
    // Start from the base's fields (the base may be this very tick).
    if (&base != this)
    {
        m_dTime = base.m_dTime;
        m_uFlags = base.m_uFlags;
        m_uPing = base.m_uPing;
        m_fSpeedMultiplier = base.m_fSpeedMultiplier;
        m_uRound = base.m_uRound;
        m_dMoney = base.m_dMoney;
        m_dIncome = base.m_dIncome;
    }

    // The received bytes from the start; the tag must be "GT".
    CopyBytesFrom(received);
    if (!RetrieveTag(m_sTag.c_str()))
        return false;

    // The time and the flags.
    double time = 0.0;
    unsigned int flags = 0;
    if (!Retrieve(&time) || !Retrieve(&flags))
        return false;
    m_dTime = time;
    m_uFlags = flags;

    // The fields present, in bit order; higher bits mean nothing. A failed read writes nothing.
    if (flags & ePing)
        Retrieve(&m_uPing);
    if (flags & eSpeedMultiplier)
        Retrieve(&m_fSpeedMultiplier);
    if (flags & eRound)
        Retrieve(&m_uRound);
    if (flags & eMoney)
        Retrieve(&m_dMoney);
    if (flags & eIncome)
        Retrieve(&m_dIncome);

    // Only when every read succeeded.
    return !GetReadFailed();
}
} // namespace LegacyNet
