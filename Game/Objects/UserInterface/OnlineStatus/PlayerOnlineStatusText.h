#pragma once

#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatus.h"

class CFont;

// A player's online state as a coloured word: "OFFLINE" in red, "IN BATTLE" in amber, "ONLINE"
// in green.
class CPlayerOnlineStatusText : public CTextObject, public CPlayerOnlineStatus
{
public:
    CPlayerOnlineStatusText(const std::shared_ptr<CFont>& font, std::string userId, CGameSystemPointers* pointers);

    // Only the status countdown; the text itself does not move.
    void Process(const SGameTime& time) override;
    void StatusChanged() override;
};
