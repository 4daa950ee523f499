#include "Game/Screens/Generic/Game/GameHudScreen.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/PowerButton.h"

namespace
{
constexpr size_t kMaxPowerButtons = 3;
} // namespace

CGameHudScreen::CGameHudScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
}

CGameHudScreen::~CGameHudScreen()
{
    m_PowerButtons.clear();
    m_pRoot->DeleteChildren();
}

void CGameHudScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    InitLayout();
}

void CGameHudScreen::Input(const SGameTime& time)
{
    CQuibsBaseScreen::Input(time);
    if (m_bPowersDisabled)
        return;
    for (CPowerButton* button : m_PowerButtons)
        button->Input(time);
}

void CGameHudScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
}

void CGameHudScreen::Draw()
{
    CQuibsBaseScreen::Draw();
    m_pRoot->Draw(true);
}

void CGameHudScreen::ChangeBlockTowerSelectionCount(int delta)
{
    m_BlockTowerSelectionCount += delta;
    if (m_BlockTowerSelectionCount < 0)
        m_BlockTowerSelectionCount = 0;
}

CPowerButton* CGameHudScreen::GetPowerButtonForCategory(uint64_t category) const
{
    for (CPowerButton* button : m_PowerButtons)
    {
        if (button->GetPowerCategory() == category)
            return button;
    }
    return nullptr;
}

void CGameHudScreen::CreatePowerButtons(const std::vector<std::string>& powers, CBasePositionableObject* parent,
                                        const std::vector<CVec2>& slots, const std::vector<unsigned>& keys)
{
    CGameSystemPointers* own = m_pGamePointers;
    CPowerFactory* factory = own != nullptr ? own->m_pPowerFactory : nullptr;
    if (factory == nullptr || parent == nullptr)
        return;
    const IMatchSides* sides = own->m_pMatchSides;
    const int ownSide = own->m_pGameProfile != nullptr ? own->m_pGameProfile->m_PlayerIndex : 0;
    CGameSystemPointers* other = sides != nullptr ? sides->GetSidePointers(IMatchSides::OtherSide(ownSide)) : nullptr;

    for (size_t k = 0; k < powers.size() && k < kMaxPowerButtons && k < slots.size(); ++k)
    {
        const uint64_t power = factory->StringToFlag(CPowerFactory::eCategory_PowerType, powers[k]);
        auto* button =
            new CPowerButton(m_pInput, StringHelper::Format("Power_%llu", static_cast<unsigned long long>(power)),
                             power, own, other, "powers_button", false, false, false);
        button->SetXY(slots[k]);
        if (k < keys.size())
            button->SetShortcutKey(keys[k]);
        parent->AddChild(button);
        m_PowerButtons.push_back(button);
    }
}
