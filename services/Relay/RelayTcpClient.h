#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <string>

#include <boost/asio/ip/tcp.hpp>

#include "services/Relay/RelayClient.h"
#include "services/Relay/FrameDecoder.h"

namespace kesh5::relay
{
using boost::asio::ip::tcp;

class CRelayTcpClient : public CRelayClient
{
public:
    CRelayTcpClient(SState& state, tcp::socket socket, boost::asio::ip::address address);
    void Begin() { ReadMore(); }

    void Tick(std::chrono::steady_clock::time_point now) override;
    void SendBody(const std::string& body) override;
    void CloseAfterSending(const std::string& why) override;
    void Close(const std::string& why, bool quiet = false) override;

private:
    void Write(std::string bytes);
    void ReadMore();
    void OnRead(const boost::system::error_code& error, size_t length);
    bool CanSend() const override { return m_decoder.GetFraming() != EFraming::Unknown; }
    EFraming Framing() const override { return m_decoder.GetFraming(); }

    void ReadFrames();
    void ReadPackets();
    void HandlePacket(const SPacketV2& packet);
    void AnswerHandshake(const SPacketV2& packet);
    void WriteNext();

    tcp::socket m_socket;
    std::array<char, 4096> m_readBuffer{};
    CFrameDecoder m_decoder;
    std::deque<std::string> m_writes;
    size_t m_writeBytes = 0;
    std::chrono::steady_clock::time_point m_lastHeard;
    // A refused client: closed once its last write has left.
    bool m_closeAfterWrites = false;
    std::string m_closeReason;
};
} // namespace kesh5::relay
