#pragma once

// The clan hub and its sub-screens over the shipped layouts, without a window: the hub of
// GuildHubDoubles.h, a recording clan chat, the shipped texts, and the player "me" with a profile
// that is never written to disk.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/ChatClient.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Guilds/FetchDetailedGuildInfoTask.h"
#include "Game/Objects/Guilds/GuildStorage.h"
#include "Game/Objects/Profile/Guilds/GuildSettings.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoSubScreen.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Tasks/TaskBase.h"
#include "tests/Game/Screens/Generic/Menu/Guilds/GuildHubDoubles.h"
#include "tests/Game/Objects/Profile/ProfileAnalytics.h"
#include "tests/Game/Screens/PopupTestSupport.h"
#include "tests/Support/ScopedClock.h"

namespace GuildHubTest
{
// A clan chat that sends nothing anywhere: it writes down what it is asked.
class CRecordingChat : public CChatSystemManager
{
public:
    using CChatSystemManager::CChatSystemManager;
    bool SendChatMessage(std::string& id, CChatMessage message) override
    {
        sent.push_back(message);
        id = "sent";
        return true;
    }
    void Unload() override
    {
        ++unloads;
        CChatSystemManager::Unload();
    }

    std::vector<CChatMessage> sent;
    int unloads = 0;

protected:
    std::unique_ptr<BRChat::CChatClient> MakeClient(const std::string& /*clanID*/, const std::string& /*room*/,
                                                    const std::string& /*userID*/) override
    {
        return nullptr;
    }
};

class GuildHubFixture : public PopupFixture
{
protected:
    void SetUp() override
    {
        PopupFixture::SetUp();
        NGuild::SSettings::ResetToDefaults();
        NGuild::SStorage::ResetToDefaults();
        NGuild::Session::MembersKicked.clear();
        loc = std::make_unique<CLoc>(files.get());
        bag->m_pLoc = loc.get();
        menu->m_pLoc = loc.get();
        bag->m_pPlayerProfile = &profile;
        chat = std::make_unique<CRecordingChat>(events);
        bag->m_pChatSystemManager = chat.get();
        profile.Name = "Tester";
    }
    void TearDown() override
    {
        UIHelpers::ResetBGInsets();
        manager.reset();
        bag->m_pChatSystemManager = nullptr;
        bag->m_pPlayerProfile = nullptr;
        bag->m_pLoc = nullptr;
        chat.reset();
        loc.reset();
        NGuild::SSettings::ResetToDefaults();
        NGuild::SStorage::ResetToDefaults();
        NGuild::Session::MembersKicked.clear();
        PopupFixture::TearDown();
    }

    // Opens the hub on the clan the fetch serves; the profile is never saved from it.
    CTestHub* OpenHub(const NGuild::SGuildInfo& served, bool fromGuildList = false)
    {
        auto* hub = new CTestHub(bag.get());
        hub->served = served;
        SGuildInfoScreenData data(NGuild::SGuildInfo(), fromGuildList);
        data.sGuildInfo.sGuildID = served.sGuildID;
        menu->Load(hub, &data, -10, 0);
        hub->m_pFileIO = nullptr;
        hub->Show();
        return hub;
    }

    // The alert the screen opened last, or null.
    static CAlertScreen* Alert(CBaseScreen* screen)
    {
        CAlertScreen* last = nullptr;
        for (CBaseScreen* child : screen->GetChildren())
        {
            if (child->GetState() != SCREEN_UNLOAD_REQUESTED)
                last = dynamic_cast<CAlertScreen*>(child) ? dynamic_cast<CAlertScreen*>(child) : last;
        }
        return last;
    }
    // Closes every open popup of the screen, for the next step of a test.
    static void CloseAlerts(CBaseScreen* screen)
    {
        for (CBaseScreen* child : screen->GetChildren())
        {
            if (dynamic_cast<CAlertScreen*>(child) != nullptr)
                screen->Unload(child);
        }
    }

    // The button's own label lies on its face, measured as laid out.
    static void ExpectLabelOnItsButton(const CBasePositionableObject& button)
    {
        CTextObject* label = nullptr;
        for (const CBasePositionableObject& child : button.GetChildren())
        {
            if (auto* text = dynamic_cast<const CTextObject*>(&child))
                label = const_cast<CTextObject*>(text);
        }
        ASSERT_NE(label, nullptr) << "the button has no label";
        label->RefreshVertices();
        ASSERT_GT(label->GetW(), 0.0f) << "the label was laid out";
        EXPECT_LE(std::abs(label->GetX()) + label->GetW() / 2.0f, button.GetW() / 2.0f) << label->GetText();
    }

    uint64_t NowMS() const { return static_cast<uint64_t>(clock.GetCalendarTimeMS()); }

    CManualClock clock{0.0, 1700000000};
    CScopedClock scopedClock{clock};
    std::unique_ptr<CLoc> loc;
    std::unique_ptr<CRecordingChat> chat;
    CProfileAnalytics analytics;
};
} // namespace GuildHubTest
