#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Framework/NewFramework/BaseApplication/ScreenData.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Screens/Generic/Menu/GenericInfo/GenericInfoSubScreen.h"

class CBasePositionableObject;
class CChatSystemManager;

// What opens the clan hub ("GuildInfoScreen").
struct SGuildInfoScreenData : public IScreenData
{
    SGuildInfoScreenData() = default;
    SGuildInfoScreenData(NGuild::SGuildInfo guild, bool fromGuildList)
        : sGuildInfo(std::move(guild)), bFromGuildList(fromGuildList)
    {
    }

    NGuild::SGuildInfo sGuildInfo; // only the id is needed to start
    // Opened from the clan list: a back button in place of home, no clan-list side button, and
    // the back button returns to the list.
    bool bFromGuildList = false;
};

// What the hub hands every sub-screen and popup it loads. The record and nodes stay the hub's.
struct SGuildInfoSubScreenData : public SGenericInfoSubScreenData
{
    SGuildInfoSubScreenData(NGuild::SGuildInfo& guild, CBasePositionableObject* root,
                            CBasePositionableObject* playerBox, CBasePositionableObject* stripInset,
                            std::vector<CBasePositionableObject*> overlays, ScreenPointMap points)
        : SGenericInfoSubScreenData(std::move(points)), pGuildInfo(&guild), pRootNode(root), pPlayerBox(playerBox),
          pStripInset(stripInset), vOverlayObjects(std::move(overlays))
    {
    }

    NGuild::SGuildInfo* pGuildInfo;
    CBasePositionableObject* pRootNode;
    CBasePositionableObject* pPlayerBox;
    CBasePositionableObject* pStripInset;
    std::vector<CBasePositionableObject*> vOverlayObjects;
};

// The hub's element groups, by the bits a sub-screen's mask is made of.
namespace GuildHubElements
{
inline constexpr uint32_t kHeader = 2;
inline constexpr uint32_t kStripInset = 4;
inline constexpr uint32_t kSideButtons = 8;
inline constexpr uint32_t kTitle = 16;
} // namespace GuildHubElements

// The second base of every clan sub-screen shown in the hub's content box.
class CGuildInfoSubScreen : public CGenericInfoSubScreen
{
public:
    uint32_t GetScreenElements() override { return GuildHubElements::kStripInset; }
    // The bits the player needs in the viewed clan for the hub to keep this screen after a refresh.
    virtual int32_t GetRequiredPermissions() { return 0; }
    // While a screen of one of these names is open below the hub, the hub ignores the back button.
    virtual std::vector<std::string> GetBackBlockingSubScreens();

    // Same as the free function.
    static void SendChatMessage(CChatSystemManager* chat, CChatMessage::eChatMessageType type,
                                const std::string& senderName, const std::string& text, int32_t rank);
};

// Sends a clan chat line (an announcement, mostly); whether it goes out is the chat's affair.
void SendChatMessage(CChatSystemManager* chat, CChatMessage::eChatMessageType type, const std::string& senderName,
                     const std::string& text, int32_t rank);
