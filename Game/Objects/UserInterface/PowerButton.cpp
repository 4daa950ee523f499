#include "Game/Objects/UserInterface/PowerButton.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/StateObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/NetworkEvents.h"
#include "Game/Events/OutOfEnergyEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Profile/PowerUseTracker.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/PowerStage.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"

namespace
{
constexpr const char* kPriceFont = "vudadure_22_black_stroke";
constexpr const char* kUsesFont = "vudadure_20_black_stroke";
constexpr const char* kNoDefinitionIcon = "tower_boost_icon";
const CVec2 kPriceOffset(0.0f, 15.0f);
const CVec2 kUsesOffset(0.0f, -15.0f);
constexpr float kPriceIconScale = 0.7f;
// Where the saturation shader reads its parameter.
const uint64_t kSaturationParameter = StringHelper::CalculateFNV("saturation", 2166136261ull, 16777619ull);
// The analytics event's group: "global".
constexpr int kUsedPowerUpGroup = 0;
constexpr int kUsedPowerUpLevel = 2;
} // namespace

CPowerButton::CPowerButton(CInput* input, const std::string& name, uint64_t power, CGameSystemPointers* own,
                           CGameSystemPointers* other, const std::string& spriteName, bool sandbox,
                           bool hideEnergyPrice, bool freeUse)
    : CSpriteButton(input, name, CVec2(), nullptr, true), m_Power(power), m_pOwnPointers(own), m_pOtherPointers(other),
      m_BaseSpriteName(spriteName), m_bSandbox(sandbox), m_bHideEnergyPrice(hideEnergyPrice), m_bFreeUse(freeUse)
{
    m_pTextureManager = own != nullptr ? own->m_pTextureManager : nullptr;
    SetSprite(m_BaseSpriteName);

    // The price and the uses come from the side's rules and the power's definition.
    const CGameRules* rules = own != nullptr ? own->m_pGameRules : nullptr;
    const SPowerInfo* info = GetInfo();
    if (rules != nullptr)
        m_EnergyPrice = rules->GetInfo().PowerEnergyCost;
    if (info != nullptr)
        m_Uses = info->Count;
    if (rules != nullptr && rules->GetInfo().SandboxGame == 1)
        m_Uses = 0;

    // The saturation, full colour to begin with.
    m_pStateNode = std::make_unique<CStateObject>();
    m_pSaturation =
        m_pStateNode->AddStateShaderParamaterBefore<float>(SATURATION_SHADER_ID, kSaturationParameter, 1.0f, 0);
    SetShader(static_cast<unsigned long>(SATURATION_SHADER_ID));

    // The fill, clipped to the cooldown's progress when drawn.
    m_pFillClip = AddChild(std::make_unique<CScissorObject>(CVec2(), CVec2()));
    m_pFillClip->m_bRelative = true;
    m_pFill = m_pFillClip->AddChild(std::make_unique<CSprite>(CVec2(), nullptr, false));
    SetFill(kGreenFill);

    // The icon: the power's own, or the tower boost's when it has none.
    const bool ownIcon = info != nullptr && !info->HudIcon.empty();
    m_pIcon = AddChild(std::make_unique<CSprite>(
        CVec2(), ownIcon ? FindSprite(kIconSheet, info->HudIcon) : FindSprite(kSheet, kNoDefinitionIcon), false));
    m_pIcon->SetShader(static_cast<unsigned long>(SATURATION_SHADER_ID));

    // The price and the uses left.
    CFontManager* fonts = own != nullptr ? own->m_pFontManager : nullptr;
    m_pPriceDisplay = AddChild(std::make_unique<CValueDisplay>(
        m_EnergyPrice, fonts != nullptr ? fonts->GetFont(kPriceFont) : nullptr, own, SPRITE_ALIGNMENT_CENTRE,
        SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_ENERGY_HUD, "", "", false));
    m_pPriceDisplay->SetXY(kPriceOffset);
    m_pPriceDisplay->SetScaleIcon(kPriceIconScale);
    m_pPriceDisplay->m_bVisible = m_EnergyPrice > 0 && !m_bHideEnergyPrice;
    m_pUsesDisplay = AddChild(std::make_unique<CValueDisplay>(
        m_Uses, fonts != nullptr ? fonts->GetFont(kUsesFont) : nullptr, own, SPRITE_ALIGNMENT_CENTRE,
        SPRITE_ALIGNMENT_CENTRE, CValueDisplay::VALUE_DISPLAY_PLAIN, "", "", false));
    m_pUsesDisplay->SetXY(kUsesOffset);
    m_pUsesDisplay->m_bVisible = m_Uses > 0;

    // The button is its own delegate: touch down, release, click and drag-out, from any touch.
    for (eButtonMode mode : {BUTTON_MODE_RELEASED_INSIDE, BUTTON_MODE_DOWN, BUTTON_MODE_CLICK, BUTTON_MODE_DRAGGED_OUT})
        RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = mode, .pDelegate = this});

    // The empty loadout slot never works.
    if (m_Power == kPowerType_Blank)
    {
        m_bDisabledForGood = true;
        SetDisabled(true);
        m_pFill->m_bVisible = false;
    }

    Refresh();
    CObserver<CTowerPlacementDone>::Subscribe(own != nullptr ? own->m_pEventManager : nullptr);
}

CPowerButton::~CPowerButton()
{
    ClearListeners();
    DeleteChildren();
}

void CPowerButton::_DeleteChildrenInternal()
{
    m_pFillClip = nullptr;
    m_pFill = nullptr;
    m_pIcon = nullptr;
    m_pPriceDisplay = nullptr;
    m_pUsesDisplay = nullptr;
    m_pOverlay = nullptr;
}

// --- Set-up ---

void CPowerButton::SetupLiveReplayMode(const SSpriteInfo* overlay, CEventManager* events)
{
    if (m_pOverlay == nullptr)
    {
        m_pOverlay = AddChild(std::make_unique<CSprite>(CVec2(), overlay, false));
        m_pOverlay->SetShader(static_cast<unsigned long>(SATURATION_SHADER_ID));
    }
    SetLiveReplayLit(false);
    CObserver<CPowerDisplayEvent>::Subscribe(events);
}

void CPowerButton::SetShortcutKey(unsigned key)
{
    m_ShortcutKey = key;
    m_bShortcutEnabled = true;
}

// --- Per frame ---

void CPowerButton::Process(const SGameTime& time)
{
    CSpriteButton::Process(time);
    if (!m_bDisabledForGood)
    {
        const CGameProfile* profile = GetGameProfile();
        const bool locked = profile != nullptr && profile->m_UIFeatureLocks[GameUIFeature_Powers] > 0;
        if (locked && !IsDisabled())
        {
            SetSaturation(0.0f);
            SetDisabled(true);
        }
        else if (!locked && IsDisabled())
        {
            SetSaturation(1.0f);
            SetDisabled(false);
        }
    }
    Refresh();
}

void CPowerButton::Refresh()
{
    // Nothing to show without a tracker.
    const PowerUseTracker* tracker = GetTracker();
    if (tracker == nullptr)
        return;

    // Usable: off both cooldowns with a use left.
    const CGameProfile* profile = GetGameProfile();
    const bool usable = tracker->IsReady() && profile->m_GlobalPowerCooldown <= 0.0f && tracker->RemainingUses() > 0;
    if (m_pUsesDisplay != nullptr)
        m_pUsesDisplay->SetValue(tracker->RemainingUses());

    // The full look when usable or waiting to light up in a replay, else the greyed one.
    const bool overlayShown = m_pOverlay != nullptr && m_pOverlay->m_bVisible;
    const bool greyed = m_SpriteName.find(kGreyedSuffix) != std::string::npos;
    if (usable || overlayShown)
    {
        if (greyed)
            SetLook(false);
    }
    else if (!greyed)
    {
        SetLook(true);
    }

    // The price: hidden when free, red when the player cannot pay it.
    if (m_pPriceDisplay == nullptr)
        return;
    if (m_EnergyPrice == 0)
        m_pPriceDisplay->m_bVisible = false;
    const CPlayerProfileV1* player = GetPlayerProfile();
    if (m_EnergyPrice > 0 && player != nullptr && player->m_uEnergy < static_cast<uint64_t>(m_EnergyPrice))
    {
        m_pPriceDisplay->SetTextColour(g_UIRedText);
        m_bPriceRed = true;
    }
}

void CPowerButton::Draw(bool drawChildren)
{
    if (!m_bVisible)
        return;

    // The button with its icon, before the fill and the two numbers.
    m_pStateNode->Draw(true);
    const bool fillShown = m_pFill != nullptr && m_pFill->m_bVisible;
    const bool priceShown = m_pPriceDisplay != nullptr && m_pPriceDisplay->m_bVisible;
    const bool usesShown = m_pUsesDisplay != nullptr && m_pUsesDisplay->m_bVisible;
    if (m_pFill != nullptr)
        m_pFill->m_bVisible = false;
    if (m_pPriceDisplay != nullptr)
        m_pPriceDisplay->m_bVisible = false;
    if (m_pUsesDisplay != nullptr)
        m_pUsesDisplay->m_bVisible = false;
    CSpriteButton::Draw(drawChildren);
    if (m_pFill != nullptr)
        m_pFill->m_bVisible = fillShown;
    if (m_pPriceDisplay != nullptr)
        m_pPriceDisplay->m_bVisible = priceShown;
    if (m_pUsesDisplay != nullptr)
        m_pUsesDisplay->m_bVisible = usesShown;

    // The fill, a band of its height from its lower edge up.
    if (fillShown && GetTracker() != nullptr && m_pFillClip != nullptr)
    {
        const CVec2 size = m_pFill->GetWH() * GetScale();
        const float band = size.y * GetFillFraction();
        m_pFillClip->m_vClipPosition = CVec2(-size.x / 2.0f, size.y / 2.0f - band);
        m_pFillClip->m_vClipSize = CVec2(size.x, band);
        m_pFillClip->Draw(true);
    }

    // Then the price and the uses over it.
    if (priceShown)
        m_pPriceDisplay->Draw(true);
    if (usesShown)
        m_pUsesDisplay->Draw(true);
}

void CPowerButton::Input(const SGameTime& time)
{
    if (m_bDisabledForGood)
        return;
    CSpriteButton::Input(time);
    if (m_bShortcutEnabled)
        ActOnKeyPress(m_ShortcutKey);
}

// --- Presses and answers ---

void CPowerButton::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    // Only this button, and only while the power can be used.
    if (button == nullptr || button->GetName() != GetName() || IsDisabled())
        return;
    const CGameProfile* profile = GetGameProfile();
    const PowerUseTracker* tracker = GetTracker();
    if (profile == nullptr || profile->m_GlobalPowerCooldown > 0.0f || tracker == nullptr || !tracker->IsReady() ||
        tracker->RemainingUses() <= 0)
        return;

    // What the touch did.
    bool click = false;
    bool dragRelease = false;
    switch (cb.eMode)
    {
    case BUTTON_MODE_DOWN:
        m_bPressed = true;
        break;
    case BUTTON_MODE_RELEASED_INSIDE:
        m_bPressed = false;
        break;
    case BUTTON_MODE_CLICK:
        m_bPressed = false;
        click = true;
        break;
    case BUTTON_MODE_DRAGGED_OUT:
        dragRelease = m_bPressed;
        m_bPressed = false;
        break;
    default:
        break;
    }

    // What the power's placement mode makes of it.
    const SPowerInfo* info = GetInfo();
    if (info == nullptr)
        return;
    switch (info->PlacementMode)
    {
    case ePowerPlacementMode_Card:
        BR_ASSERT(false, "Tried to use power card as power");
        break;
    case ePowerPlacementMode_InstantUse:
        if (!click || m_bPlacing)
            break;
        if (!CheckEnergy())
            break;
        FirePower(info);
        UsePower(CVec2(-1.0f, -1.0f));
        break;
    case ePowerPlacementMode_Tower:
    {
        const bool mouseClick = click && m_pInput != nullptr && m_pInput->PrimaryInputIsMouse();
        if (!(mouseClick || dragRelease) || m_bPlacing || m_bTargeting)
            break;
        if (!CheckEnergy())
            break;
        BeginPlacingPowerTower(info, mouseClick);
        break;
    }
    case ePowerPlacementMode_TargetTower:
        if (!click || m_bPlacing || m_bTargeting)
            break;
        if (!CheckEnergy())
            break;
        BeginTargeting(info);
        break;
    default:
        BR_ASSERT(false, "Invalid placement type for power");
        break;
    }
}

void CPowerButton::HandleEvent(CTowerPlacementDone* event, bool& /*handled*/)
{
    if (!m_bPlacing || event == nullptr)
        return;
    CBaseTower* tower = event->m_pTower;
    if (tower != nullptr && event->m_bPlaced && tower->m_TowerType == m_PlacingTowerType)
    {
        // The placed tower only carries the power, and goes at the next step.
        const CVec2 position = tower->GetXY();
        UsePower(position);
        tower->m_bHidden = true;
        tower->m_bMarkedForRemoval = true;
        const CGameSystemPointers* towerSide = tower->GetGameSystemPointers();
        const int target = towerSide != nullptr && towerSide->m_pGameProfile != nullptr
                               ? towerSide->m_pGameProfile->m_PlayerIndex
                               : GetOwnSide();
        FirePowerTasks(m_Power, position, GetOwnSide(), target, 0, true);
    }
    if (!event->m_bKeepPlacing)
        m_bPlacing = false;
}

void CPowerButton::HandleEvent(CPickedTowerTargetEvent* event, bool& /*handled*/)
{
    // Picks asked for by weapon tasks name their task; the button's carry none.
    if (!m_bTargeting || event == nullptr || event->m_pTask != nullptr)
        return;
    m_bTargeting = false;
    CObserver<CPickedTowerTargetEvent>::Unsubscribe(m_pTargetEvents);
    m_pTargetEvents = nullptr;
    CBaseTower* tower = event->m_pTower;
    if (tower == nullptr)
        return;
    const CVec2 position = tower->GetXY();
    UsePower(position);
    const CGameSystemPointers* towerSide = tower->GetGameSystemPointers();
    const int target = towerSide != nullptr && towerSide->m_pGameProfile != nullptr
                           ? towerSide->m_pGameProfile->m_PlayerIndex
                           : GetOwnSide();
    FirePowerTasks(m_Power, position, GetOwnSide(), target, 0, true);
}

void CPowerButton::HandleEvent(CPowerDisplayEvent* event, bool& /*handled*/)
{
    if (event == nullptr || event->m_FiringSide != GetOwnSide() || event->m_PowerType != m_Power)
        return;
    SetLiveReplayLit(true);
}

// --- Using the power ---

void CPowerButton::FirePower(const SPowerInfo* info)
{
    if (info == nullptr)
        return;
    const int own = GetOwnSide();
    const bool onOwnSide = m_bFreeUse || info->TargetingSide == ePowerTargetingSide_Self;
    const int target = onOwnSide ? own : 1 - own;
    CLegacyNetworkQueue* queue = m_pOwnPointers != nullptr ? m_pOwnPointers->m_pNetworkQueue : nullptr;
    const auto side = static_cast<uint32_t>(own);

    // A quib boost goes through the in-game screen and is announced to the opponent.
    if (info->Category == ePowerCategory_Quib)
    {
        IPowerStage* screen = GetStage();
        if (screen == nullptr)
        {
            LOG_ERROR("No in-game screen to fire quib boost %llu", static_cast<unsigned long long>(m_Power));
            return;
        }
        if (m_bFreeUse)
            screen->ActivateQuibBoost(info, side);
        else
            screen->ActivateQuibBoost(side);
        SendNetworkEvent(SOpponentActivatedQuibBoost(), queue);
        return;
    }

    // So does a tower boost, except the mega boost, which tells the opponent on its own.
    if (info->Category == ePowerCategory_Tower)
    {
        IPowerStage* screen = GetStage();
        if (screen == nullptr)
        {
            LOG_ERROR("No in-game screen to fire tower boost %llu", static_cast<unsigned long long>(m_Power));
            return;
        }
        if (m_bFreeUse)
            screen->ActivateTowerBoost(info, side, 0, false);
        else
            screen->ActivateTowerBoost(side, 0, false);
        if (info->TypeName != kPowerType_TowerMegaBoost)
            SendNetworkEvent(SOpponentActivatedTowerBoost(), queue);
        return;
    }

    // Any other power from the own side's edge of the screen.
    FirePowerTasks(m_Power, IPowerStage::GetBoostPosition(side), own, target, 0, true);
}

void CPowerButton::UsePower(CVec2 location)
{
    PowerUseTracker* tracker = GetTracker();
    if (tracker == nullptr)
        return;
    CGameProfile* profile = GetGameProfile();
    CPlayerProfileV1* player = GetPlayerProfile();

    // Greyed until the cooldowns end.
    SetLook(true);

    // The statistic.
    if (player != nullptr)
        ++player->TimesUsedBoosts;

    // The energy; a negative price costs nothing.
    if (player != nullptr)
    {
        player->SpendEnergy(static_cast<uint64_t>(std::max(m_EnergyPrice, 0)), "Use Power");
        CEventManager::SendEvent(m_pOwnPointers->m_pEventManager, std::make_unique<CEnergyUpdated>(player->m_uEnergy));
    }

    // The use restarts the power's cooldown; the sandbox's are not counted.
    tracker->Use(!m_bFreeUse);

    // A paid use is kept.
    if (m_EnergyPrice > 0)
        SaveProfile();

    // The cooldown shared by all of the side's powers.
    const CGameRules* rules = m_pOwnPointers->m_pGameRules;
    if (rules != nullptr)
        profile->m_GlobalPowerCooldown = rules->GetInfo().PowerGlobalCooldown;

    // The report.
    CPowerFactory* powers = m_pOwnPointers->m_pPowerFactory;
    const SPowerInfo* info = GetInfo();
    const uint64_t category = info != nullptr ? info->Category : 0;
    SendUsedPowerUp({
        {"start_game_timestamp", profile->m_GameStartTime},
        {"powerup", powers != nullptr ? powers->FlagToString(CPowerFactory::eCategory_PowerType, m_Power) : ""},
        {"category", powers != nullptr ? powers->FlagToString(CPowerFactory::eCategory_Category, category) : ""},
        {"loc_x", std::to_string(static_cast<int>(location.x))},
        {"loc_y", std::to_string(static_cast<int>(location.y))},
        {"energy_cost", std::to_string(m_EnergyPrice)},
        {"use_count", std::to_string(tracker->uses)},
        {"game_time", std::to_string(static_cast<int>(profile->m_TimePlayed))},
    });
}

void CPowerButton::BeginPlacingPowerTower(const SPowerInfo* info, bool followMouse)
{
    if (info == nullptr)
        return;
    m_bPlacing = true;
    m_PlacingTowerType = info->TowerType;

    // What to place, and where the pointer is now.
    std::string towerName;
    CTowerFactory* towers = m_pOwnPointers->m_pTowerFactory;
    if (towers != nullptr)
        towerName = towers->FlagToString(CTowerFactory::eCategory_TowerType, info->TowerType);
    CVec2 pointer;
    if (m_pInput != nullptr)
    {
        const bool down = m_pInput->IsTouch(0, static_cast<eTouchState>(TOUCHSTATE_BEGAN | TOUCHSTATE_DOWN));
        pointer = m_pInput->GetPosition(0, down ? TOUCHTYPE_CURRENT : TOUCHTYPE_HOVER);
    }

    // The placement screen opens inside the in-game screen.
    IPowerStage* screen = GetStage();
    if (screen == nullptr || !screen->OpenTowerPlacement(m_pOwnPointers, towerName, pointer, GetOwnSide(), followMouse))
    {
        LOG_ERROR("No tower placement screen for power %llu", static_cast<unsigned long long>(m_Power));
        m_bPlacing = false;
    }
}

// --- Queries ---

uint64_t CPowerButton::GetPowerCategory() const
{
    const SPowerInfo* info = GetInfo();
    return info != nullptr ? info->Category : 0;
}

float CPowerButton::GetSaturation() const
{
    return *m_pSaturation;
}

float CPowerButton::GetFillFraction() const
{
    const PowerUseTracker* tracker = GetTracker();
    if (tracker == nullptr)
        return 0.0f;
    const CGameProfile* profile = GetGameProfile();
    const float remaining = tracker->RemainingUses() > 0 ? profile->m_GlobalPowerCooldown : 0.0f;
    const CGameRules* rules = m_pOwnPointers->m_pGameRules;
    const float global = rules != nullptr ? rules->GetInfo().PowerGlobalCooldown : 0.0f;
    return tracker->GetPercentCompleteWithMinTime(remaining, global);
}

// --- Seams ---

void CPowerButton::FirePowerTasks(uint64_t power, CVec2 position, int firingSide, int targetSide, uint32_t seed,
                                  bool sendPlayedEvent)
{
    CPowerFactory* powers = m_pOwnPointers != nullptr ? m_pOwnPointers->m_pPowerFactory : nullptr;
    if (powers == nullptr)
    {
        LOG_ERROR("No power factory to fire power %llu", static_cast<unsigned long long>(power));
        return;
    }
    powers->FirePowerTasks(power, position, firingSide, targetSide, seed, sendPlayedEvent);
}

void CPowerButton::SaveProfile()
{
    CPlayerProfileV1* player = GetPlayerProfile();
    if (player == nullptr)
        return;
    // Upload level 1: the save itself decides when the cloud copy follows.
    player->SetUploadMethod(eUpload_None);
    player->Save(m_pOwnPointers->m_pFileIO, nullptr);
}

void CPowerButton::SendUsedPowerUp(const std::vector<std::pair<std::string, std::string>>& fields)
{
    REZodedudadData data("usedPowerUp");
    for (const auto& [key, value] : fields)
        data.AddPair(key, value);
    REZodedudad::Instance()->SendDataEvent(data, true, static_cast<AnalyticsEventGroups::Group>(kUsedPowerUpGroup),
                                           kUsedPowerUpLevel);
}

// --- Private ---

const SPowerInfo* CPowerButton::GetInfo() const
{
    CPowerFactory* powers = m_pOwnPointers != nullptr ? m_pOwnPointers->m_pPowerFactory : nullptr;
    return powers != nullptr ? powers->GetPowerInfo(m_Power) : nullptr;
}

CGameProfile* CPowerButton::GetGameProfile() const
{
    return m_pOwnPointers != nullptr ? m_pOwnPointers->m_pGameProfile : nullptr;
}

CPlayerProfileV1* CPowerButton::GetPlayerProfile() const
{
    return m_pOwnPointers != nullptr ? m_pOwnPointers->m_pPlayerProfile : nullptr;
}

PowerUseTracker* CPowerButton::GetTracker() const
{
    CGameProfile* profile = GetGameProfile();
    if (profile == nullptr)
        return nullptr;
    const auto found = profile->m_PowerTrackers.find(m_Power);
    return found != profile->m_PowerTrackers.end() ? &found->second : nullptr;
}

IPowerStage* CPowerButton::GetStage() const
{
    return m_pOwnPointers != nullptr ? dynamic_cast<IPowerStage*>(m_pOwnPointers->m_pMatchSides) : nullptr;
}

int CPowerButton::GetOwnSide() const
{
    const CGameProfile* profile = GetGameProfile();
    return profile != nullptr ? profile->m_PlayerIndex : 0;
}

bool CPowerButton::CheckEnergy()
{
    const CPlayerProfileV1* player = GetPlayerProfile();
    const uint64_t energy = player != nullptr ? player->m_uEnergy : 0;
    if (m_EnergyPrice > 0 && energy < static_cast<uint64_t>(m_EnergyPrice))
    {
        CEventManager::SendEvent(m_pOwnPointers->m_pEventManager, std::make_unique<COutOfEnergyEvent>());
        return false;
    }
    return true;
}

void CPowerButton::BeginTargeting(const SPowerInfo* info)
{
    // The side whose towers may be picked answers the pick on its event manager.
    CGameSystemPointers* pickSide = info->TargetingSide == ePowerTargetingSide_Self ? m_pOwnPointers : m_pOtherPointers;
    CEventManager* events = pickSide != nullptr ? pickSide->m_pEventManager : nullptr;
    CObserver<CPickedTowerTargetEvent>::Subscribe(events);
    m_pTargetEvents = events;

    // The target screen opens inside the HUD.
    m_bTargeting = true;
    IPowerStage* stage = GetStage();
    if (stage == nullptr || !stage->OpenTowerTarget(m_pOwnPointers, kTargetPrompt, pickSide))
    {
        LOG_ERROR("No HUD to pick a tower for power %llu", static_cast<unsigned long long>(m_Power));
        CObserver<CPickedTowerTargetEvent>::Unsubscribe(events);
        m_pTargetEvents = nullptr;
        m_bTargeting = false;
    }
}

void CPowerButton::SetLook(bool greyed)
{
    SetSprite(greyed ? m_BaseSpriteName + kGreyedSuffix : m_BaseSpriteName);
    SetFill(greyed ? kRedFill : kGreenFill);
}

void CPowerButton::SetSaturation(float value)
{
    *m_pSaturation = value;
}

void CPowerButton::SetSprite(const std::string& name)
{
    m_SpriteName = name;
    if (const SSpriteInfo* sprite = FindSprite(kSheet, name))
        SetTexture(sprite, false);
}

void CPowerButton::SetFill(const std::string& name)
{
    m_FillName = name;
    if (m_pFill == nullptr)
        return;
    if (const SSpriteInfo* sprite = FindSprite(kSheet, name))
        m_pFill->SetTexture(sprite, false);
}

const SSpriteInfo* CPowerButton::FindSprite(const std::string& sheet, const std::string& name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, name) : nullptr;
}

void CPowerButton::SetLiveReplayLit(bool lit)
{
    if (m_pIcon != nullptr)
        m_pIcon->m_bVisible = lit;
    if (m_pUsesDisplay != nullptr)
        m_pUsesDisplay->m_bVisible = lit;
    if (m_pFill != nullptr)
        m_pFill->m_bVisible = lit;
    if (m_pOverlay != nullptr)
        m_pOverlay->m_bVisible = !lit;
}
