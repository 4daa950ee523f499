#include "services/Relay/RelayTcpClient.h"

#include <utility>

#include "services/Relay/RelayState.h"

namespace kesh5::relay
{
CRelayTcpClient::CRelayTcpClient(SState& state, tcp::socket socket, boost::asio::ip::address address)
    : CRelayClient(state, std::move(address)), m_socket(std::move(socket))
{
    m_lastHeard = std::chrono::steady_clock::now();
}

void CRelayTcpClient::Tick(std::chrono::steady_clock::time_point now)
{
    const auto idle = std::chrono::duration<double>(m_state.settings.tcpIdleTimeoutSeconds);
    if (!m_closed && now - m_lastHeard > idle)
        Close("idle connection");
}

void CRelayTcpClient::SendBody(const std::string& body)
{
    if (m_closed)
        return;
    std::optional<std::string> frame;
    if (m_decoder.GetFraming() == EFraming::RavoduzV2)
    {
        SPacketV2 packet;
        packet.type = SPacketV2::EType::Message;
        packet.body = body;
        frame = EncodePacketV2(packet);
    }
    else
    {
        EFraming framing = m_decoder.GetFraming() == EFraming::Unknown ? EFraming::Tarn : m_decoder.GetFraming();
        frame = EncodeFrame(framing, body);
    }
    if (!frame)
    {
        Close("a message this client's framing cannot carry");
        return;
    }
    NoteSent();
    Write(std::move(*frame));
}

void CRelayTcpClient::CloseAfterSending(const std::string& why)
{
    if (m_closed)
        return;
    if (m_writes.empty())
    {
        Close(why);
        return;
    }
    // Nothing more it sends is acted on; the last write completing closes it.
    m_closeAfterWrites = true;
    m_closeReason = why;
}

void CRelayTcpClient::Close(const std::string& why, bool quiet)
{
    if (m_closed)
        return;
    m_closed = true;
    if (!why.empty())
        m_state.Log("closing a client connection: " + why);
    boost::system::error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    auto self = shared_from_this();
    ForgetSession();
    LeaveMatch(quiet);
    ReleaseHeld();
    m_state.ReleaseBuffered(m_writeBytes);
    m_writeBytes = 0;
    m_state.clients.erase(self);
}

void CRelayTcpClient::Write(std::string bytes)
{
    if (bytes.size() > m_state.settings.maxWriteQueueBytes - m_writeBytes)
    {
        Close("the client does not read what it is sent");
        return;
    }
    if (!m_state.ReserveBuffered(bytes.size()))
    {
        Close("the relay holds all the bytes it can for slow readers");
        return;
    }
    m_writeBytes += bytes.size();
    m_writes.push_back(std::move(bytes));
    if (m_writes.size() == 1)
        WriteNext();
}

void CRelayTcpClient::ReadMore()
{
    auto self = std::static_pointer_cast<CRelayTcpClient>(shared_from_this());
    m_socket.async_read_some(boost::asio::buffer(m_readBuffer), [self](const boost::system::error_code& error,
                                                                       size_t length) { self->OnRead(error, length); });
}

void CRelayTcpClient::OnRead(const boost::system::error_code& error, size_t length)
{
    if (m_closed)
        return;
    if (error)
    {
        Close(error == boost::asio::error::eof ? std::string() : error.message());
        return;
    }
    if (m_closeAfterWrites)
    {
        ReadMore();
        return;
    }
    m_lastHeard = std::chrono::steady_clock::now();
    m_decoder.Feed(m_readBuffer.data(), length);
    if (m_decoder.DetectFraming() == CFrameDecoder::EResult::Error)
    {
        Close("framing error: " + m_decoder.GetError());
        return;
    }
    if (m_decoder.GetFraming() == EFraming::RavoduzV2)
        ReadPackets();
    else
        ReadFrames();
    if (!m_closed)
        ReadMore();
}

void CRelayTcpClient::ReadFrames()
{
    std::string body;
    while (!m_closed && !m_closeAfterWrites)
    {
        CFrameDecoder::EResult result = m_decoder.Next(body);
        if (result == CFrameDecoder::EResult::NeedMore)
            return;
        if (result == CFrameDecoder::EResult::Error)
        {
            Close("framing error: " + m_decoder.GetError());
            return;
        }
        HandleBody(body);
    }
}

void CRelayTcpClient::ReadPackets()
{
    SPacketV2 packet;
    while (!m_closed && !m_closeAfterWrites)
    {
        CFrameDecoder::EResult result = m_decoder.NextPacket(packet);
        if (result == CFrameDecoder::EResult::NeedMore)
            return;
        if (result == CFrameDecoder::EResult::Error)
        {
            Close("framing error: " + m_decoder.GetError());
            return;
        }
        HandlePacket(packet);
    }
}

void CRelayTcpClient::HandlePacket(const SPacketV2& packet)
{
    switch (packet.type)
    {
    case SPacketV2::EType::Handshake:
        AnswerHandshake(packet);
        return;
    case SPacketV2::EType::Message:
        HandleBody(packet.body);
        return;
    case SPacketV2::EType::Hangup: // over a stream the client simply closes
    case SPacketV2::EType::Ack:
        return;
    }
}

void CRelayTcpClient::AnswerHandshake(const SPacketV2& packet)
{
    SPacketV2 answer;
    answer.type = SPacketV2::EType::Handshake;
    answer.sessionId = packet.sessionId;
    answer.shortForm = packet.shortForm;
    std::shared_ptr<CRelayClient> earlier = FindEarlierSession(packet.sessionId);
    if (earlier && !MayUseSessionOf(*earlier))
    {
        Close("handshake for a session another address holds");
        return;
    }
    if (packet.shortForm)
    {
        // A reconnect: this connection takes the earlier session's place.
        if (!earlier)
        {
            Close("reconnect for an unknown session");
            return;
        }
        TakeOverMatchOf(*earlier);
        earlier->Close("replaced by its reconnected session", true);
    }
    RegisterSession(packet.sessionId);
    if (std::optional<std::string> bytes = EncodePacketV2(answer))
        Write(std::move(*bytes));
}

void CRelayTcpClient::WriteNext()
{
    auto self = std::static_pointer_cast<CRelayTcpClient>(shared_from_this());
    boost::asio::async_write(m_socket, boost::asio::buffer(m_writes.front()),
                             [self](const boost::system::error_code& error, size_t)
                             {
                                 if (self->m_closed)
                                     return;
                                 if (error)
                                 {
                                     self->Close(error.message());
                                     return;
                                 }
                                 self->m_writeBytes -= self->m_writes.front().size();
                                 self->m_state.ReleaseBuffered(self->m_writes.front().size());
                                 self->m_writes.pop_front();
                                 if (!self->m_writes.empty())
                                     self->WriteNext();
                                 else if (self->m_closeAfterWrites)
                                     self->Close(self->m_closeReason);
                             });
}

} // namespace kesh5::relay
