#pragma once

#include <string>

#include "Framework/NewFramework/Networking/Core/Message/NetworkMessage.h"

// A relay message that is its tag and nothing else: the tag is written as one length-prefixed
// text, and reading it back succeeds only for exactly that text.
class CStringNetworkMessage : public CNetworkMessage
{
public:
    explicit CStringNetworkMessage(const std::string& tag);

    // True when the received message is this tag in full ("DC" does not read "DCD").
    bool Deserialize(const CNetworkMessage& source) override;

    const std::string& GetTag() const { return m_sTag; }

private:
    std::string m_sTag;
};
