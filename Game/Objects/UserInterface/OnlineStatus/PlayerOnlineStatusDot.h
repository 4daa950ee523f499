#pragma once

#include <string>

#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatus.h"

struct SSpriteInfo;

// A player's online state as a light: either one sprite tinted red, amber or green, or a light of
// three sprites (available, busy, offline); a state without its sprite is shown by the tint.
class CPlayerOnlineStatusDot : public CSprite, public CPlayerOnlineStatus
{
public:
    // One sprite, tinted red until the first answer.
    CPlayerOnlineStatusDot(SSpriteInfo* sprite, std::string userId, CGameSystemPointers* pointers);
    // Three sprites; starts with the offline one, untinted.
    CPlayerOnlineStatusDot(SSpriteInfo* availableSprite, SSpriteInfo* busySprite, SSpriteInfo* offlineSprite,
                           std::string userId, CGameSystemPointers* pointers);

    // Only the status countdown.
    void Process(const SGameTime& time) override;
    void StatusChanged() override;

    // The sprite that stands for the state; null when the state is shown by the tint.
    SSpriteInfo* GetSpriteFor(eStatus status) const;

private:
    SSpriteInfo* m_pAvailableSprite = nullptr;
    SSpriteInfo* m_pBusySprite = nullptr;
    SSpriteInfo* m_pOfflineSprite = nullptr;
};
