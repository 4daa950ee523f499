#include "Game/Screens/Generic/Menu/Guilds/GuildHubSubScreen.h"

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"

CGuildHubSubScreen::CGuildHubSubScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

CGuildHubSubScreen::~CGuildHubSubScreen()
{
    if (m_pRoot != nullptr)
        m_pRoot->DeleteChildren();
}

void CGuildHubSubScreen::Input(const SGameTime& time)
{
    InputAll(time);
    if (CUIList* list = GetList(); list != nullptr)
        list->Input(time, true);
}

void CGuildHubSubScreen::Draw()
{
    if (m_pRoot != nullptr)
        m_pRoot->Draw(true);
    for (CBasePositionableObject* object : m_vOverlayObjects)
    {
        if (object != nullptr)
            object->Draw(true);
    }
}

void CGuildHubSubScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    HandleButton(button);
}

void CGuildHubSubScreen::HideSubScreen()
{
    for (CExplodedPoppingObject* group : HideGroups())
    {
        if (group != nullptr)
            group->PopOut(0.0f);
    }
}

bool CGuildHubSubScreen::InitFromHub(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    auto* subData = ReceivedData(data);
    if (subData == nullptr || subData->pGuildInfo == nullptr)
    {
        BR_ASSERT(false, ("C" + GetName() + " - no screen data provided").c_str());
        return false;
    }
    CGenericInfoSubScreen::Init(data);
    m_pGuildInfo = subData->pGuildInfo;
    m_pHubRoot = subData->pRootNode;
    m_pPlayerBox = subData->pPlayerBox;
    m_pStripInset = subData->pStripInset;
    m_vOverlayObjects = subData->vOverlayObjects;
    vObjects = subData->vOverlayObjects;
    return true;
}

SRect CGuildHubSubScreen::ContentRegion() const
{
    const auto found = mScreenPoints.find(10);
    return found != mScreenPoints.end() ? found->second : SRect{0.0f, 0.0f, 100.0f, 100.0f};
}

void CGuildHubSubScreen::CreateRoot()
{
    m_pRoot = std::make_unique<CBasePositionableObject>();
}

CExplodedPoppingObject* CGuildHubSubScreen::AddGroup(CExplodedPoppingObject::ePoppingMode mode)
{
    return GuildScreenParts::PoppingGroup(m_pGamePointers, mode, m_pRoot.get());
}

CUIList* CGuildHubSubScreen::AddRowList()
{
    return GuildScreenParts::RowList(m_pGamePointers, m_pRoot.get(), SPRITE_ALIGNMENT_CENTRE);
}

void CGuildHubSubScreen::FitListToPlayerBox(CUIList* list)
{
    if (m_pPlayerBox != nullptr)
        GuildScreenParts::FitListToArea(list, GuildScreenParts::WorldRect(*m_pPlayerBox));
}

bool CGuildHubSubScreen::ProcessScene(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_pRoot == nullptr)
        return false;
    if (m_pHubRoot != nullptr)
        m_pRoot->SetY(m_pHubRoot->GetXYConcat().y);
    m_pRoot->Process_r(time);
    return true;
}

void CGuildHubSubScreen::UninitScene()
{
    CQuibsBaseScreen::Uninit();
    if (m_pRoot != nullptr)
    {
        m_pRoot->DeleteChildren();
        m_pRoot.reset();
    }
}
