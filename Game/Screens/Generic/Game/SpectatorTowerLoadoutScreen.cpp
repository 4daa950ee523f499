#include "Game/Screens/Generic/Game/SpectatorTowerLoadoutScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/File.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Factories/WeaponFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/ManualWeaponManager.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/UserInterface/AbilityButton.h"
#include "Game/Objects/UserInterface/AbilityButtonScrollerItem.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/TowerSelectionButtons.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// Half the height of a map, as the spectator HUD frames it.
constexpr float kLoadoutMapHalfHeight = 160.0f;
} // namespace

CSpectatorTowerLoadoutScreen::CSpectatorTowerLoadoutScreen(CGameSystemPointers* pointers)
    : CSpectatorTowerLoadoutScreen("SpectatorTowerLoadoutScreen", pointers)
{
}

CSpectatorTowerLoadoutScreen::CSpectatorTowerLoadoutScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers)
{
}

CSpectatorTowerLoadoutScreen::~CSpectatorTowerLoadoutScreen()
{
    m_Root.DeleteChildren();
}

// --- Set-up ---

void CSpectatorTowerLoadoutScreen::Init(IScreenData* data)
{
    // 1.-4. Base, the assets, the record, the boxes and the maps' bounds.
    CQuibsBaseScreen::Init(data);
    if (!UseAssetsAndData(data, "SpectatorTowerLoadoutScreen"))
        return;

    // 5.-6. Each side's column; a match without an opponent shows only the first.
    BuildColumns();
}

void CSpectatorTowerLoadoutScreen::BuildColumns()
{
    for (unsigned int side = 0; side < 2; ++side)
    {
        if (BuildColumn(side))
            FillColumn(side);
    }
}

void CSpectatorTowerLoadoutScreen::FillColumn(unsigned int side)
{
    CreateTowerScroller(side);
    CreateAbilityScroller(side);
    CreatePowerButtons(side);
}

bool CSpectatorTowerLoadoutScreen::UseAssetsAndData(IScreenData* data, const char* screenName)
{
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kSheet);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kIconSheet);
    StartUsingAsset(CAssetBag::ASSET_FONT, kFont);
    const auto* loadout = dynamic_cast<const SSpectatorTowerLoadoutData*>(data);
    if (loadout == nullptr)
    {
        LOG_ERROR("%s opened without its record; it shows nothing", screenName);
        return false;
    }
    CopyData(*loadout);
    return true;
}

void CSpectatorTowerLoadoutScreen::CopyData(const SSpectatorTowerLoadoutData& data)
{
    m_pPacket = data.packet;
    m_SidePointers = data.sidePointers;
    m_SideGames = data.sideGames;
    m_bLive = m_pPacket != nullptr && m_pPacket->spectateClients != nullptr &&
              (*m_pPacket->spectateClients)[0].GetSpectateMode() == Replays::CSpectateClient::eSpectateMode_Live;
    m_pTowerBox = Frame(kSheet, "tower_thumbs_box");
    m_pFarmerBox = Frame(kSheet, "farmer_box");
    m_MapBounds =
        NHud::CombinedMapBounds(m_SideGames[0], m_SideGames[1],
                                RectStruct{0.0f, static_cast<float>(CGlobalVariables::Instance()->screenWidth), 0.0f,
                                           2.0f * kLoadoutMapHalfHeight});
}

bool CSpectatorTowerLoadoutScreen::BuildColumn(unsigned int side)
{
    if (side > 1 || GetSidePointers(side) == nullptr || (side == 1 && !HasOpponent()))
        return false;
    const float centreX = (m_MapBounds.minX + m_MapBounds.maxX) * 0.5f;
    // The columns sit a little higher on the tablet's bottom bar.
    const float y = static_cast<float>(CGlobalVariables::Instance()->screenHeight) - (IsTablet() ? 45.0f : 40.0f);
    const float x = side == 0 ? m_MapBounds.minX + 10.0f : m_MapBounds.maxX - 10.0f;
    auto* column = new CBasePositionableObject();
    column->SetXY(x, y);
    column->SetWH(CVec2(side == 0 ? centreX - x : x - centreX, 50.0f));
    column->SetParent(&m_Root);
    m_pColumn[side] = column;
    return true;
}

void CSpectatorTowerLoadoutScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_Root.DeleteChildren();
    m_pColumn = {};
}

// --- Per frame ---

void CSpectatorTowerLoadoutScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_Root.Process_r(time);
}

void CSpectatorTowerLoadoutScreen::Input(const SGameTime& time)
{
    CQuibsBaseScreen::Input(time);
    InputAll(time);
}

void CSpectatorTowerLoadoutScreen::Draw()
{
    CQuibsBaseScreen::Draw();
    m_Root.Draw(true);
}

// --- The rows ---

bool CSpectatorTowerLoadoutScreen::IsTablet()
{
    return CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet;
}

float CSpectatorTowerLoadoutScreen::RowScale() const
{
    return IsTablet() ? 0.9f : 0.75f;
}

float CSpectatorTowerLoadoutScreen::RowStep() const
{
    return m_pTowerBox != nullptr ? std::round(m_pTowerBox->fW * 1.1f) : 0.0f;
}

std::shared_ptr<CFont> CSpectatorTowerLoadoutScreen::GetFont() const
{
    return m_pFontManager != nullptr ? m_pFontManager->GetFont(kFont) : nullptr;
}

std::string CSpectatorTowerLoadoutScreen::ReadAsset(const std::string& name) const
{
    std::string text;
    if (m_pFileIO == nullptr)
        return text;
    std::unique_ptr<IFile> file = m_pFileIO->OpenFile(name, m_pFileIO->m_assetPolicy, eFileOpenMode_Read);
    if (file == nullptr || !file->ReadString(text))
        LOG_ERROR("%s could not be read", name.c_str());
    return text;
}

const SSpriteInfo* CSpectatorTowerLoadoutScreen::Frame(const char* sheet, const std::string& name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
}

CDynamicScroller* CSpectatorTowerLoadoutScreen::MakeRow(unsigned int side, size_t towers, CVec2 position)
{
    const float step = RowStep();
    const float height = m_pTowerBox != nullptr ? m_pTowerBox->fH * 1.1f : 0.0f;
    auto* row = new CDynamicScroller(this, position, CVec2(static_cast<float>(towers) * step, height));
    // The second side's row runs right to left, so the two columns mirror each other.
    row->m_vStep = CVec2(side == 0 ? step : -step, 0.0f);
    row->m_fStepLength = step;
    row->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, -0.5f * (static_cast<float>(towers) - 1.0f), 0.0f);
    row->AddDelegate(this);
    row->SetScale(RowScale(), RowScale());
    row->m_bDragScrolls = false;
    row->SetParent(m_pColumn[side]);
    return row;
}

CDynamicScroller* CSpectatorTowerLoadoutScreen::CreateTowerScroller(unsigned int side)
{
    CGameSystemPointers* pointers = GetSidePointers(side);
    if (side > 1 || m_pColumn[side] == nullptr || pointers == nullptr || pointers->m_pGameProfile == nullptr)
        return nullptr;

    // 1.-2. The row.
    const std::vector<std::string> towers = pointers->m_pGameProfile->m_Towers;
    const size_t n = towers.size();
    CDynamicScroller* row = MakeRow(side, n, CVec2());
    const float half = static_cast<float>(n) * RowStep() / 2.0f * RowScale();
    row->SetX(side == 0 ? half : -half);

    // 3.-4. A tile per tower, with the icon the tower panel shows.
    const char* iconFile = CTowerSelectionScreen::kTowerIconFile;
    const CTowerSelectionScreen::tTowerIcons icons =
        CTowerSelectionScreen::ParseTowerIcons(ReadAsset(iconFile), iconFile);
    const std::shared_ptr<CFont> font = GetFont();
    CTowerFactory* factory = pointers->m_pTowerFactory;
    for (const std::string& tower : towers)
    {
        const auto icon = icons.find(tower);
        if (icon == icons.end())
            LOG_ERROR("%s has no icon for \"%s\"", iconFile, tower.c_str());
        const std::string iconName = icon != icons.end() ? icon->second : tower;
        const uint64_t type = factory != nullptr ? factory->StringToFlag(CTowerFactory::eCategory_TowerType, tower) : 0;
        auto* button = new CTowerSelectionButtons(type, nullptr, Frame(kSheet, iconName), m_pTowerBox,
                                                  Frame(kSheet, "energy_icon"), tower, iconName, font, false);
        button->m_pGamePointers = pointers;
        button->m_Availability = CTowerTileTexts::eAvailable;
        row->AddItem(button);
        if (m_bLive)
            button->SetupLiveReplayMode(Frame(kIconSheet, "icon_generic_tower"), pointers->m_pEventManager);
    }

    // 5.
    row->SetIncrementalScroll(0.0f);
    return row;
}

CDynamicScroller* CSpectatorTowerLoadoutScreen::CreateAbilityScroller(unsigned int side)
{
    CGameSystemPointers* pointers = GetSidePointers(side);
    if (side > 1 || m_pColumn[side] == nullptr || pointers == nullptr || pointers->m_pGameProfile == nullptr)
        return nullptr;

    // 1. The loadout; a Ziriro Rive brings the Doda Rerozo its entries name.
    std::vector<std::string> list = pointers->m_pGameProfile->m_Towers;
    const size_t n = list.size();
    if (std::find(list.begin(), list.end(), "ZiriroRive") != list.end())
        list.push_back("DodaRerozo");

    // 2. The row, reporting drag-offs (which this screen ignores).
    CDynamicScroller* row = MakeRow(side, n, CVec2(0.0f, 30.0f));
    row->m_bDragOffDetection = true;

    // 3.-5. The entries of each tower.
    const char* iconFile = CTowerSelectionScreen::kAbilityIconFile;
    const CTowerSelectionScreen::tAbilityIcons icons =
        CTowerSelectionScreen::ParseAbilityIcons(ReadAsset(iconFile), iconFile);
    const std::shared_ptr<CFont> font = GetFont();
    CTowerFactory* towers = pointers->m_pTowerFactory;
    CWeaponFactory* weapons = pointers->m_pWeaponFactory;
    size_t extra = 0;
    for (size_t i = 0; i < n; ++i)
    {
        auto* empty = new CAbilityButtonScrollerItem();
        empty->SetScale(0.9f, 0.9f);
        row->AddItem(empty);
        const auto found = icons.find(list[i]);
        if (found == icons.end())
            continue;
        row->DeleteItem(empty);
        const std::vector<CTowerSelectionScreen::SAbilityIconEntry>& entries = found->second;
        if (entries.size() > 1 && side == 1)
            extra += entries.size();
        for (const CTowerSelectionScreen::SAbilityIconEntry& entry : entries)
        {
            if (entry.isTower)
            {
                // A farmer-type tower: shown only when the loadout brings it.
                if (std::find(list.begin(), list.end(), entry.type) == list.end())
                    continue;
                CTowerSelectionButtons* button =
                    MakeFarmerTile(pointers, towers, entry.type, entry.icon, list[i], font);
                if (m_bLive)
                {
                    button->SetupLiveReplayMode(Frame(kIconSheet, "icon_generic_power"), m_pEventManager);
                    button->m_bVisible = false;
                }
                if (!entry.altType.empty())
                {
                    CTowerFactory* screenTowers =
                        m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
                    button->m_AltType =
                        screenTowers != nullptr
                            ? screenTowers->StringToFlag(CTowerFactory::eCategory_TowerType, entry.altType)
                            : 0;
                    button->m_pAltIconRecord = Frame(kSheet, entry.altIcon);
                    button->m_AltIconName = entry.altIcon;
                    button->ListenForTowerEvents(pointers->m_pEventManager);
                    button->RefreshAllowPlacement(pointers->m_pTowerManager);
                }
                row->AddItem(button);
                continue;
            }
            auto* holder = new CAbilityButtonScrollerItem();
            holder->SetScale(0.9f, 0.9f);
            row->AddItem(holder);
            CAbilityButton* button = AddAbilityButton(holder, pointers, weapons, entry.type, entry.icon, font);
            if (m_bLive)
                button->SetupLiveReplayMode();
        }
    }

    // 6.
    const float step = RowStep() / 2.0f * RowScale();
    row->SetX(side == 0 ? step * static_cast<float>(n) : -step * static_cast<float>(n + extra));
    row->SetIncrementalScroll(0.0f);
    return row;
}

CTowerSelectionButtons* CSpectatorTowerLoadoutScreen::MakeFarmerTile(CGameSystemPointers* pointers,
                                                                     CTowerFactory* towers, const std::string& type,
                                                                     const std::string& icon, const std::string& tower,
                                                                     const std::shared_ptr<CFont>& font) const
{
    const uint64_t flag = towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, type) : 0;
    auto* button = new CTowerSelectionButtons(flag, nullptr, Frame(kSheet, icon), m_pFarmerBox,
                                              Frame(kSheet, "energy_icon"), tower, icon, font, false);
    button->SetScale(0.9f, 0.9f);
    button->m_pGamePointers = pointers;
    button->m_Availability = CTowerTileTexts::eAvailable;
    button->m_PaymentKind = CTowerSelectionButtons::ePayment_InventoryOnly;
    return button;
}

CAbilityButton* CSpectatorTowerLoadoutScreen::AddAbilityButton(CBasePositionableObject* holder,
                                                               CGameSystemPointers* pointers, CWeaponFactory* weapons,
                                                               const std::string& type, const std::string& icon,
                                                               const std::shared_ptr<CFont>& font)
{
    const uint32_t weaponType =
        weapons != nullptr ? static_cast<uint32_t>(weapons->StringToFlag(CWeaponFactory::eCategory_WeaponType, type))
                           : 0;
    CManualWeaponManager* manual = pointers->m_pManualWeaponManager;
    const CAbilityButton::tWeapons* set = manual != nullptr ? &manual->GetOrAddWeaponsOfType(weaponType) : nullptr;
    auto* button = holder->AddChild(std::make_unique<CAbilityButton>(m_pInput, "Ability", m_pTextureManager, font, icon,
                                                                     set, pointers->m_pGameProfile));
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    button->SetScale(RowScale(), RowScale());
    return button;
}

CBasePositionableObject* CSpectatorTowerLoadoutScreen::CreatePowerButtons(unsigned int side)
{
    // 1. The container, empty when the rules take powers away.
    CBasePositionableObject* container = NewPowerContainer(side);
    if (container == nullptr)
        return nullptr;
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    if (rules == nullptr && GetSidePointers(side) != nullptr)
        rules = GetSidePointers(side)->m_pGameRules;
    if (rules != nullptr && rules->GetInfo().DisablePowers)
        return container;

    // 2.-4. The buttons, beside the rows.
    FillPowerButtons(side, container, m_bLive);
    return container;
}

CBasePositionableObject* CSpectatorTowerLoadoutScreen::NewPowerContainer(unsigned int side)
{
    if (side > 1 || m_pColumn[side] == nullptr)
        return nullptr;
    auto* container = new CBasePositionableObject();
    container->SetParent(m_pColumn[side]);
    return container;
}

void CSpectatorTowerLoadoutScreen::FillPowerButtons(unsigned int side, CBasePositionableObject* container,
                                                    bool liveMode)
{
    struct SLayout
    {
        std::array<CVec2, kMaxPowers> places;
        float scale;
    };
    // By paradigm (tablet first), then side.
    static const SLayout kLayouts[2][2] = {
        {{{CVec2(32.0f, 36.0f), CVec2(-5.0f, 0.0f), CVec2(32.0f, 0.0f)}, 0.72f},
         {{CVec2(-32.0f, 36.0f), CVec2(-32.0f, 0.0f), CVec2(5.0f, 0.0f)}, 0.72f}},
        {{{CVec2(30.0f, 40.0f), CVec2(-15.0f, -5.0f), CVec2(30.0f, -5.0f)}, 0.59f},
         {{CVec2(-30.0f, 40.0f), CVec2(-30.0f, -5.0f), CVec2(15.0f, -5.0f)}, 0.59f}},
    };
    const SLayout& layout = kLayouts[IsTablet() ? 0 : 1][side];
    // Beside the rows, towards the middle.
    const float width = m_pColumn[side] != nullptr ? m_pColumn[side]->GetW() : 0.0f;
    container->SetXY(side == 0 ? width - 90.0f * layout.scale : 90.0f * layout.scale - width, 5.0f * layout.scale);
    CGameSystemPointers* own = GetSidePointers(side);
    CGameSystemPointers* other = GetSidePointers(1 - side);
    if (m_pPacket == nullptr || own == nullptr || own->m_pPowerFactory == nullptr)
        return;
    const std::vector<std::string>& powers = m_pPacket->players[side].powers;
    const size_t count = std::min(powers.size(), static_cast<size_t>(kMaxPowers));
    for (size_t k = 0; k < count; ++k)
    {
        const uint64_t power = own->m_pPowerFactory->StringToFlag(CPowerFactory::eCategory_PowerType, powers[k]);
        auto* button = container->AddChild(std::make_unique<CPowerButton>(
            m_pInput, StringHelper::Format("Power_%llu", static_cast<unsigned long long>(power)), power, own, other,
            "powers_button", false, true, false));
        button->SetDisabled(true);
        button->SetXY(layout.places[k] * layout.scale);
        button->SetScale(layout.scale, layout.scale);
        if (liveMode)
            button->SetupLiveReplayMode(Frame(kIconSheet, "icon_generic_power"), m_pEventManager);
    }
}

namespace
{
const CScreenRegistration kSpectatorTowerLoadoutScreenRegistration("SpectatorTowerLoadoutScreen",
                                                                   MakeScreen<CSpectatorTowerLoadoutScreen>);
} // namespace
