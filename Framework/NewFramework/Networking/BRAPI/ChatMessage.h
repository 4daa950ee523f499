#pragma once

#include <cstdint>
#include <string>

namespace BRChat
{
// One message of a chat room.
class CChatMessage
{
public:
    CChatMessage() = default;
    CChatMessage(const CChatMessage&) = default;
    CChatMessage& operator=(const CChatMessage&) = default;

    const std::string& GetMessageID() const { return m_sMessageID; }
    void SetMessageID(const std::string& id) { m_sMessageID = id; }
    // The user who posted it ("from" on the wire).
    const std::string& GetSender() const { return m_sSender; }
    void SetSender(const std::string& sender) { m_sSender = sender; }
    // The address it was posted to ("addr" on the wire).
    const std::string& GetReceiver() const { return m_sReceiver; }
    void SetReceiver(const std::string& receiver) { m_sReceiver = receiver; }
    const std::string& GetBody() const { return m_sBody; }
    void SetBody(const std::string& body) { m_sBody = body; }
    // The server's time of the message, in the unit of its cursor.
    uint64_t GetReceiveTime() const { return m_iReceiveTime; }
    void SetReceiveTime(uint64_t time) { m_iReceiveTime = time; }

    // Messages are ordered by receive time alone.
    bool operator<(const CChatMessage& other) const { return m_iReceiveTime < other.m_iReceiveTime; }

private:
    std::string m_sMessageID;
    std::string m_sSender;
    std::string m_sReceiver;
    std::string m_sBody;
    uint64_t m_iReceiveTime = 0;
};
} // namespace BRChat
