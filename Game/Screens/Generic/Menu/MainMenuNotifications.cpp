#include "Game/Screens/Generic/Menu/MainMenuNotifications.h"

#include <ctime>
#include <memory>
#include <string>

#include <algorithm>
#include <ctime>
#include <list>
#include <memory>
#include <utility>
#include "Framework/NewFramework/BaseApplication/App.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRSession.h"
#include "Framework/NewFramework/Platform/NotificationManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Utilities/Version.h"
#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/IAP/StoreInterface.h"
#include "Game/Advertising/AdHandler.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Kesh5Game.h"
#include "Game/Events/HideEarnEnergyEvent.h"
#include "Game/Events/ShowEarnEnergyEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/ProfileSettings.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/StoreButton.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Screens/Generic/Menu/PlayerStats/PlayerStatsScreenData.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/InputBlockScreen.h"
#include "Game/Screens/Generic/Menu/InviteErrorText.h"
#include "Game/Screens/Generic/Menu/MainMenuSubScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/SupportMail.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Screens/Screens.h"
#include "Game/Screens/Generic/Menu/MainMenuPopupQueue.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"

void CMainMenuNotifications::Register()
{
    if (CMainMenuScreen::s_bNotificationsSetUp)
        return;
    if (m_Context.Systems().m_pApp)
        m_Context.Systems().m_pApp->NotesEnabled();
    CNotificationManager* notifications = CNotificationManager::GetInstance();
    notifications->Init();
    // Quiet outside midday to nine in the evening, four hours apart at least.
    // Today's local date at 12:00:00 and at 21:00:00.
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    today.tm_min = 0;
    today.tm_sec = 0;
    std::tm start = today;
    start.tm_hour = 12;
    std::tm end = today;
    end.tm_hour = 21;
    notifications->SetDaytimeSafeZone(start, end, 14400);
    m_tNextPushCheck = static_cast<int64_t>(now);
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    if (profile)
    {
        notifications->m_bPushRegistered = profile->RegisteredPushNotes;
        if (!notifications->GetRemoteNotificationsEnabled())
        {
            profile->RegisteredPushNotes = false;
            profile->Save(m_Context.Systems().m_pFileIO, nullptr);
        }
    }
    CMainMenuScreen::s_bNotificationsSetUp = true;
}

void CMainMenuNotifications::ProcessReceived(int64_t now)
{
    CPlayerProfileV1* profile = m_Context.m_pGamePointers ? m_Context.m_pGamePointers->m_pPlayerProfile : nullptr;
    CNotificationManager* notifications = CNotificationManager::GetInstance();
    if (profile && notifications->m_bPushRegistered && !profile->RegisteredPushNotes)
    {
        profile->RegisteredPushNotes = true;
        profile->Save(m_Context.Systems().m_pFileIO, nullptr);
    }
    if (now < m_tNextPushCheck)
        return;
    notifications->FindNotificationWithID("EnergyCharged", true);
    if (notifications->FindNotificationWithID("Update", false))
    {
        // A version that is not a number reads as 0 and shows nothing.
        const std::string text = notifications->GetNotificationKey("NewVersion", true);
        uint32_t version = 0;
        for (char c : text)
        {
            if (c < '0' || c > '9' || version > 429496728u)
            {
                version = 0;
                break;
            }
            version = version * 10u + static_cast<uint32_t>(c - '0');
        }
        const uint32_t ours =
            m_Context.Systems().m_pApp ? CVersion(m_Context.Systems().m_pApp->m_iVersion).ConstructIntVersion() : 0u;
        if (version > ours)
        {
            auto data = std::make_shared<SConfirmationScreenData>(
                &m_Context.m_Screen, nullptr, "NEW UPDATE!",
                "A new upadate is now available\nDownload the latest version!");
            data->buttonNameSuffix = "Update";
            if (CQuibsBaseScreen* confirm = GetScreenForParadigm(
                    "ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_Context.m_pGamePointers))
            {
                m_Context.m_pPopups->KeepOpenData(data);
                CBaseScreen* root = m_Context.Systems().m_pScreenManager
                                        ? static_cast<CBaseScreen*>(m_Context.Systems().m_pScreenManager)
                                        : &m_Context.m_Screen;
                root->Load(confirm, data.get(), -10.0f, 0);
            }
        }
    }
    m_tNextPushCheck = now + 10;
}
