#include "Game/Screens/Generic/Game/SandboxHud.h"

#include "Framework/NewFramework/Graphics/Objects/BasePositionableObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UI/PowerButton.h"

namespace
{
constexpr float kSandboxPowerScale = 0.8f;
// Item spacing of the power list: a button's width and a gap.
constexpr float kSandboxPowerSpacing = 42.0f;
} // namespace

CSandboxHud::CSandboxHud(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("SandboxHud", pointers), m_pPowerList(std::make_unique<CBasePositionableObject>())
{
}

CSandboxHud::~CSandboxHud()
{
    m_PowerButtons.clear();
    m_pPowerList->DeleteChildren();
}

void CSandboxHud::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    if (const auto* sandbox = dynamic_cast<const SSandboxHudData*>(data))
        m_Data = *sandbox;
    RefreshPowerButtons();
}

void CSandboxHud::Input(const SGameTime& time)
{
    CQuibsBaseScreen::Input(time);
    for (CPowerButton* button : m_PowerButtons)
        button->Input(time);
}

void CSandboxHud::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pPowerList->Process_r(time);
}

void CSandboxHud::Draw()
{
    CQuibsBaseScreen::Draw();
    m_pPowerList->Draw(true);
}

void CSandboxHud::AdvancePowerCategory()
{
    switch (m_PowerCategory)
    {
    case ePowerCategory_Track:
        m_PowerCategory = ePowerCategory_Tower;
        break;
    case ePowerCategory_Tower:
        m_PowerCategory = ePowerCategory_Quib;
        break;
    case ePowerCategory_Quib:
        m_PowerCategory = ePowerCategory_Sabotage;
        break;
    default:
        m_PowerCategory = ePowerCategory_Track;
        break;
    }
    RefreshPowerButtons();
}

void CSandboxHud::RefreshPowerButtons()
{
    // The old list goes.
    m_PowerButtons.clear();
    m_pPowerList->DeleteChildren();

    // Every power of the category.
    CPowerFactory* powers = m_pGamePointers != nullptr ? m_pGamePointers->m_pPowerFactory : nullptr;
    if (powers == nullptr)
        return;
    const std::vector<SPowerInfo*> infos = powers->GetPowersOfCategory(m_PowerCategory);

    // The second side tracks their cooldowns, so each can be fired here.
    CGameSystemPointers* second = m_Data.secondSide;
    if (second != nullptr && second->m_pGameProfile != nullptr)
        second->m_pGameProfile->BuildSandboxPowerTracker(infos);

    // A free-use button for each.
    float x = 0.0f;
    for (const SPowerInfo* info : infos)
    {
        const uint64_t power = info->TypeName;
        auto* button =
            new CPowerButton(m_pInput, StringHelper::Format("Power_%llu", static_cast<unsigned long long>(power)),
                             power, m_pGamePointers, second, "powers_button", true, false, true);
        button->SetScale(kSandboxPowerScale, kSandboxPowerScale);
        button->SetXY(x, 0.0f);
        x += kSandboxPowerSpacing;
        m_pPowerList->AddChild(button);
        m_PowerButtons.push_back(button);
    }
}
