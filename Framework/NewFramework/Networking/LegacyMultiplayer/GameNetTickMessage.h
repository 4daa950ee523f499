#pragma once

#include <cstdint>
#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

namespace LegacyNet
{
// "GT": the periodic status tick of a match. The first tick a side sends carries every field;
// later ones carry the time and only the fields that changed since the tick sent before, so a
// receiver reads each one on top of the last tick it merged. Every object keeps all fields.
class CGameNetTickMessage : public CNetworkMessage
{
public:
    // The bit of each field in the present-field flags; the time is always there.
    enum eField : uint32_t
    {
        ePing = 1u << 0,
        eSpeedMultiplier = 1u << 1,
        eRound = 1u << 2,
        eMoney = 1u << 3,
        eIncome = 1u << 4,
    };
    static constexpr uint32_t kAllFields = 0xFFFFFFFFu;

    // An empty tick: the base before the first one is received. No bytes.
    CGameNetTickMessage() = default;
    // The full form: every field, flags all set.
    CGameNetTickMessage(double time, uint32_t ping, float speedMultiplier, uint32_t round, double money, double income);
    // The delta form: the time and the fields that differ from the tick sent before. A NaN never
    // equals anything, so a NaN on either side is always sent.
    CGameNetTickMessage(const CGameNetTickMessage& previous, double time, uint32_t ping, float speedMultiplier,
                        uint32_t round, double money, double income);

    CGameNetTickMessage(const CGameNetTickMessage& other) = default;
    CGameNetTickMessage& operator=(const CGameNetTickMessage& other) = default;

    // Reads a received tick as a change to the base: every field starts as the base's and the
    // fields present overwrite it. False when the tag is not "GT" or a present field is cut short.
    bool Deserialize(const CNetworkMessage& received, const CGameNetTickMessage& base);

    std::string m_sTag = "GT";
    double m_dTime = 0.0;
    uint32_t m_uFlags = 0;
    uint32_t m_uPing = 0; // milliseconds
    float m_fSpeedMultiplier = 0.0f;
    uint32_t m_uRound = 0;
    double m_dMoney = 0.0;
    double m_dIncome = 0.0;

private:
    void SetValues(double time, uint32_t ping, float speedMultiplier, uint32_t round, double money, double income);
    // Appends the tag, the time, the flags and the fields whose bits are set, in bit order.
    void Write();
};
} // namespace LegacyNet
