#include "Game/Screens/Generic/Chat/CannedChatScreen.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/CannedChatMessageDisplay.h"
#include "Game/Screens/Screens.h"

CCannedChatScreen::CCannedChatScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("CannedChatScreen", pointers) {}

CCannedChatScreen::~CCannedChatScreen()
{
    Release();
}

void CCannedChatScreen::Init(IScreenData* data)
{
    // 1. The assets, then the pieces the data places.
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "chat_sheet");
    StartUsingAsset(CAssetBag::ASSET_FONT, "vudadure_36");
    const auto* record = ReceivedData(data);
    if (record == nullptr)
    {
        BR_ASSERT(false, "No SCannedChatScreenData supplied to CCannedChatScreen!");
        if (GetParent() != nullptr)
            GetParent()->Unload(this);
        return;
    }
    m_iLocalIndex = record->localIndex;
    m_Displays[0] = new CCannedChatMessageDisplay(m_pGamePointers, false, false);
    m_Displays[0]->SetXY(record->displayPositions[0]);
    m_Displays[1] = new CCannedChatMessageDisplay(m_pGamePointers, true, false);
    m_Displays[1]->SetXY(record->displayPositions[1]);
    if (m_iLocalIndex >= 0)
    {
        m_pChoices = new CCannedChatChoices(m_pGamePointers, record->location, false, true);
        m_pChoices->SetXY(record->choicesPosition);
    }
    for (unsigned side = 0; side < 2; ++side)
        m_Relays[side] = new CCannedChatMessageRelay(record->eventManagers[side], this, side);
    CObserver<CLostGameEvent>::Subscribe(m_pEventManager);
    CObserver<CWonGameEvent>::Subscribe(m_pEventManager);
}

void CCannedChatScreen::Release()
{
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    for (CCannedChatMessageRelay*& relay : m_Relays)
    {
        delete relay;
        relay = nullptr;
    }
    delete m_pChoices;
    m_pChoices = nullptr;
    for (CCannedChatMessageDisplay*& display : m_Displays)
    {
        delete display;
        display = nullptr;
    }
}

void CCannedChatScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    Release();
}

void CCannedChatScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_pChoices != nullptr)
        m_pChoices->Process_r(time);
    for (CCannedChatMessageDisplay* display : m_Displays)
    {
        if (display != nullptr)
            display->Process_r(time);
    }
}

void CCannedChatScreen::Input(const SGameTime& time)
{
    if (m_pChoices != nullptr && m_pChoices->IsEnabled())
        m_pChoices->Input(time);
}

void CCannedChatScreen::Draw()
{
    if (m_pChoices != nullptr)
        m_pChoices->Draw(true);
    for (CCannedChatMessageDisplay* display : m_Displays)
    {
        if (display != nullptr)
            display->Draw(true);
    }
}

bool CCannedChatScreen::HandleBackButton()
{
    return m_pChoices != nullptr && m_pChoices->Close();
}

void CCannedChatScreen::HandleEvent(CLostGameEvent* /*event*/, bool& /*handled*/)
{
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

void CCannedChatScreen::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

bool CCannedChatScreen::IsShowingOptions() const
{
    return m_pChoices != nullptr && m_pChoices->IsOpen();
}

void CCannedChatScreen::ShowMessage(unsigned displayIndex, unsigned packIndex, unsigned messageIndex)
{
    if (displayIndex >= 2 || m_Displays[displayIndex] == nullptr)
        return;
    m_Displays[displayIndex]->ShowMessage(packIndex, messageIndex);
    if (static_cast<int>(displayIndex) != m_iLocalIndex)
        return;
    SCannedChatMessage payload;
    payload.pack = packIndex;
    payload.message = messageIndex;
    SendNetworkEvent(payload, m_pGamePointers != nullptr ? m_pGamePointers->m_pNetworkQueue : nullptr);
}

namespace
{
const CScreenRegistration kCannedChatScreenRegistration("CannedChatScreen", MakeScreen<CCannedChatScreen>);
} // namespace
