#include "Game/Screens/Generic/Game/TowerPlacementScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Events/TowerPlacementDone.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/AircraftManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/HudEffect.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr unsigned int kPlacementAnalyticsDestination = 2;
constexpr float kTrashLift = 30.0f;
// The refusal of a tower that cannot be made: its font, how long it shows and how far it rises.
constexpr const char* kRefusalFont = "vudadure_30_black_stroke";
constexpr float kRefusalSeconds = 2.0f;
constexpr float kRefusalDrift = 20.0f;

// The trash can takes touches over a narrow strip of its width only.
class CTrashCanButton : public CSpriteButton
{
public:
    CTrashCanButton(CInput* input, const SSpriteInfo* frame, const CVec2& hitScale)
        : CSpriteButton(input, "Trash", CVec2(), frame, false)
    {
        m_vHitScale = hitScale;
    }
};
} // namespace

CTowerPlacementScreen::CTowerPlacementScreen(CGameSystemPointers* pointers)
    : PlacementScreen("TowerPlacementScreen", pointers)
{
    // The screens beneath get no input while a tower is carried.
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTowerPlacementScreen::~CTowerPlacementScreen()
{
    CObserver<CDisableUIFeatureEvent>::Unsubscribe(CObserver<CDisableUIFeatureEvent>::GetSubscribedManager());
    // A placement still open when the screen goes (the tree torn down) leaves nothing behind.
    if (m_pTower != nullptr && m_pGamePointers != nullptr && m_pGamePointers->m_pTowerManager != nullptr)
    {
        CTowerManager& towers = *m_pGamePointers->m_pTowerManager;
        CTowerManager* aircraft = m_pGamePointers->m_pAircraftManager;
        tower_placement::clear_manager_placement(towers, aircraft != nullptr ? *aircraft : towers);
        delete m_pTower;
    }
    m_pTower = nullptr;
}

// --- Life cycle ---

void CTowerPlacementScreen::Init(IScreenData* data)
{
    PlacementScreen::Init(data);
    if (const auto* placement = ReceivedData(data))
        m_Data = *placement;

    // What the data asks for.
    m_Scheme = m_Data.followMouse ? eControlScheme_PointAndClick : eControlScheme_Drag;
    m_bPlaceAtOnce = m_Data.placeAtOnce;
    m_bPayWithEnergy = m_Data.payWithEnergy;
    m_bMoved = !m_Data.waitForPress;
    m_ForcedLevels[0] = m_Data.forcedLevels[0];
    m_ForcedLevels[1] = m_Data.forcedLevels[1];

    // The match and the side's map.
    m_pGameScreen = dynamic_cast<CGameScreen*>(FindScreenInTree("GameScreen"));
    m_pMap = m_pGamePointers != nullptr ? m_pGamePointers->m_pMap : nullptr;
    BuildTrashButton();

    // The tower to carry. Without one the drag is refused at once: a screen left open with
    // nothing to carry would hold every input beneath it. A power's placement is the exception:
    // its opener answers it through Finish.
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    m_pDefinition = factory != nullptr ? factory->GetInfo(m_Data.towerName + ".tower") : nullptr;
    // A type without its file has a record marked absent: it is not in the game.
    if (m_pDefinition != nullptr && m_pDefinition->absent)
        m_pDefinition = nullptr;
    if (m_pDefinition == nullptr || towers == nullptr)
    {
        LOG_ERROR("TowerPlacementScreen: no tower can be made for \"%s\"", m_Data.towerName.c_str());
        if (!m_Data.answeredByOpener)
            RefuseTower();
        return;
    }
    m_pTower = tower_placement::make_tower(*m_pDefinition, *factory, *towers, m_Data.pointerPosition, m_ForcedLevels);
    if (m_pTower == nullptr)
    {
        LOG_ERROR("TowerPlacementScreen: the factory made no \"%s\"", m_Data.towerName.c_str());
        RefuseTower();
        return;
    }

    // The price.
    const CGameRules* rules = m_pGamePointers->m_pGameRules;
    if (rules != nullptr)
        m_BaseCost = rules->GetInfo().UseCards ? m_Data.fixedCost
                                               : CalculateTowerBaseCost(*rules, *m_pDefinition, m_bPayWithEnergy);

    // The warning over the opponent's half, clear to begin with.
    if (m_pGameScreen != nullptr)
    {
        const int opponent = m_pGameScreen->GetLocalSideIndex() == 0 ? 1 : 0;
        m_pWarningOverlay = m_pGameScreen->GetSideQuad(opponent);
    }
    m_fWarningPhase = 0.0f;

    // Right colour and place from the first frame.
    CInput* input = GetInput();
    if (input != nullptr && m_pMap != nullptr && m_pGamePointers->m_pEventManager != nullptr)
    {
        if (m_Scheme == eControlScheme_PointAndClick)
            m_pTower->SetXY(input->GetPosition(0, TOUCHTYPE_HOVER));
        tower_placement::move_tower(*input, *m_pGamePointers->m_pEventManager, *m_pMap, m_DeadZones, *m_pTower,
                                    m_Scheme, false, m_LastPointer);
    }

    CObserver<CDisableUIFeatureEvent>::Subscribe(m_pGamePointers->m_pEventManager);

    // A power cannot be placed while the side's powers are locked.
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    if (profile != nullptr && profile->m_UIFeatureLocks[GameUIFeature_Powers] != 0 &&
        tower_placement::IsPowerType(m_pTower->m_TowerType))
        CancelPlacement();
}

void CTowerPlacementScreen::Uninit()
{
    PlacementScreen::Uninit();
    m_pTrashButton.reset();
    if (m_pWarningOverlay != nullptr)
        m_pWarningOverlay->SetAlphaf(0.0f, COLOURED_CORNER_ALL);
    m_pWarningOverlay = nullptr;
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pEventManager != nullptr)
        m_pGamePointers->m_pEventManager->SendEvent(std::make_unique<STutorialEvent>(27, true));
}

void CTowerPlacementScreen::Show()
{
    PlacementScreen::Show();
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pEventManager != nullptr)
        m_pGamePointers->m_pEventManager->SendEvent(std::make_unique<STutorialEvent>(26, true));
    if (m_bPlaceAtOnce)
        PlaceAtOnce();
}

void CTowerPlacementScreen::Input(const SGameTime& time)
{
    // The screens beneath get no input of their own while this one is open, but the tower
    // selection still answers its keys and clicks.
    if (CBaseScreen* selection = FindScreenInTree("TowerSelectionScreen"))
        selection->Input(time);

    CInput* input = GetInput();
    if (input == nullptr || m_bClosed || m_pGamePointers == nullptr || m_pGamePointers->m_pEventManager == nullptr)
        return;

    // 1. The trash can: Escape clicks it wherever the pointer is.
    if (m_pTrashButton != nullptr)
    {
        if (!m_pTrashButton->ActOnKeyPress(SPECIAL_KEY_ESCAPE))
            m_pTrashButton->Input(time);
    }
    else if (input->IsKey(SPECIAL_KEY_ESCAPE, KEYSTATE_PRESSED))
    {
        CancelPlacement();
    }
    if (m_pTower == nullptr || m_pMap == nullptr || m_bClosed)
        return;

    // The opponent's half reddens while the tower is carried over it.
    if (m_pWarningOverlay != nullptr)
    {
        const float halfWidth = m_pWarningOverlay->GetW() * 0.5f;
        const float x = m_pTower->GetXY().x;
        const float centre = m_pWarningOverlay->GetXY().x;
        const bool over = x >= centre - halfWidth && x <= centre + halfWidth;
        m_fWarningPhase = AdvanceWarningPhase(m_fWarningPhase, time.fDeltaTime, over);
        m_pWarningOverlay->SetAlphaf(WarningAlpha(m_fWarningPhase), COLOURED_CORNER_ALL);
    }

    // 2. A tower that waits for a press.
    if (!m_bMoved && !input->IsTouch(0, static_cast<eTouchState>(TOUCHSTATE_DOWN | TOUCHSTATE_BEGAN)) &&
        m_Scheme != eControlScheme_PointAndClick)
        return;

    const tower_placement::SPlaceTest test = tower_placement::can_place(*m_pTower, *m_pMap, m_DeadZones);
    if (tower_placement::is_input_moving_tower(*input, m_Scheme))
    {
        // 3. Still carried: fine movement lasts while the pointer keeps its distance.
        if (m_bFine)
        {
            const CVec2 pointer = tower_placement::get_input_pos(*input, m_Scheme);
            const CVec2 position = m_pTower->GetXY();
            m_bFine = std::hypot(pointer.x - position.x, pointer.y - position.y) >= kFineMovementEndDistance;
        }
        tower_placement::move_tower(*input, *m_pGamePointers->m_pEventManager, *m_pMap, m_DeadZones, *m_pTower,
                                    m_Scheme, m_bFine, m_LastPointer);
        const bool out = m_pMap->IsOutOfBounds(m_pTower->GetXY(), 1.0f);
        // The mouse left the map after having been on it.
        if (m_Scheme == eControlScheme_PointAndClick && m_bInsideMap && out)
        {
            CancelPlacement();
            return;
        }
        if (!out)
            m_bInsideMap = true;
        m_bMoved = true;
        return;
    }

    // 4. The press (or click) ended: off the map or on the trash cancels, else the drop.
    if (m_pMap->IsOutOfBounds(m_pTower->GetXY(), 1.0f) || IsTouchingTrashCan())
        CancelPlacement();
    else
        TryPlaceTower(test.allowed, test.modifier);
}

void CTowerPlacementScreen::Draw()
{
    if (m_pTrashButton != nullptr)
        m_pTrashButton->Draw(true);
}

void CTowerPlacementScreen::BackButtonPressed()
{
    CancelPlacement();
}

// --- The placement ---

void CTowerPlacementScreen::CancelPlacement()
{
    if (m_bClosed)
        return;
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr;
    if (m_pTower != nullptr && towers != nullptr)
    {
        CTowerManager* aircraft = m_pGamePointers->m_pAircraftManager;
        tower_placement::cancel_placement(*towers, aircraft != nullptr ? *aircraft : *towers, events, m_pTower);
    }
    else
    {
        // Nothing was carried; the opener still hears that the placement ended.
        CEventManager::SendEvent(events, std::make_unique<CTowerPlacementDone>(nullptr, false, false));
    }
    m_pTower = nullptr;
    m_bMoved = false;
    Close();
}

std::string CTowerPlacementScreen::RefusalText(const std::string& shownName)
{
    return (shownName.empty() || shownName == "INVALID" ? std::string("This tower") : shownName) + " can't be placed";
}

void CTowerPlacementScreen::RefuseTower()
{
    // 1. The line the player reads, over the middle of the side's map, which no panel covers.
    std::string shown;
    CTowerFactory* factory = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (factory != nullptr)
        shown = factory->FlagToString(CTowerFactory::eCategory_DisplayName,
                                      factory->StringToFlag(CTowerFactory::eCategory_TowerType, m_Data.towerName));
    m_sRefusal = RefusalText(shown);
    CVec2 at = m_Data.pointerPosition;
    if (m_pMap != nullptr)
    {
        const RectStruct bounds = m_pMap->GetBounds();
        at = CVec2((bounds.minX + bounds.maxX) * 0.5f, (bounds.minY + bounds.maxY) * 0.5f);
    }
    // 2. It drifts up on the HUD's effect layer for two seconds and goes.
    std::shared_ptr<CFont> font = m_pFontManager != nullptr ? m_pFontManager->GetFont(kRefusalFont) : nullptr;
    if (font != nullptr && m_pEventManager != nullptr)
    {
        auto* text = new CTextObject(at, font, m_sRefusal);
        text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetColour(g_UIRedText, 0);
        NHud::HudEffect effect;
        effect.object = text;
        effect.tween = m_pTransitions != nullptr
                           ? m_pTransitions->CreateTransition(0.0f, 1.0f, kRefusalSeconds, TRANSITION_QUAD_OUT, 0, true)
                           : -1;
        effect.startPosition = at;
        effect.endPosition = at + CVec2(0.0f, -kRefusalDrift);
        m_pEventManager->SendEvent(std::make_unique<NHud::CAddHudEffectEvent>(effect));
    }
    // 3. The opener hears that nothing was placed, and the screen goes.
    CancelPlacement();
}

void CTowerPlacementScreen::TryPlaceTower(bool allowed, CMapMaskModifier* modifier)
{
    if (m_pTower == nullptr || m_pGamePointers == nullptr || m_pGameScreen == nullptr)
        return;
    CGameSystemPointers& bag = *m_pGamePointers;
    CBaseTower& tower = *m_pTower;

    // 1. A path tower dropped off the path snaps onto the nearest one.
    if (tower.m_bCanBePlacedOnPath && !allowed && bag.m_pPathManager != nullptr)
        tower_placement::set_tower_position(tower, tower_placement::find_nearest_path_pos(*bag.m_pPathManager, tower));

    // 2. Any other tower on a forbidden spot stays where it was dropped; a drag goes on finely.
    if (!tower.m_bCanBePlacedOnPath && !allowed)
    {
        if (m_Scheme == eControlScheme_Drag)
            m_bFine = true;
        return;
    }

    // 3. What the report compares: money and both inventories before the purchase.
    const uint64_t type = tower.m_TowerType;
    CGameProfile* profile = bag.m_pGameProfile;
    CPlayerProfileV1* player = bag.m_pPlayerProfile;
    const double moneyBefore = profile != nullptr ? profile->GetMoney() : 0.0;
    const uint32_t playerInventory = player != nullptr ? player->GetInventoryTowerCount(type) : 0;
    const uint32_t matchInventory = profile != nullptr ? profile->GetInventoryTowerCount(type) : 0;

    // 4. Power placeholders are neither bought nor added; every other tower is paid for, and one
    // the side cannot pay for stays where it was dropped, as on a forbidden spot.
    const bool power = tower_placement::IsPowerType(type);
    tower_placement::SBuyOutcome outcome;
    if (power)
    {
        CTowerManager* aircraft = bag.m_pAircraftManager;
        if (bag.m_pTowerManager != nullptr)
            tower_placement::clear_manager_placement(*bag.m_pTowerManager,
                                                     aircraft != nullptr ? *aircraft : *bag.m_pTowerManager);
        outcome = {tower_placement::eBuyResult::Paid, 1};
    }
    else
    {
        outcome = tower_placement::buy_and_complete_placement(bag, *m_pGameScreen, tower, modifier, m_BaseCost,
                                                              m_bPayWithEnergy);
        if (!outcome.IsBought())
        {
            tower_placement::update_tower_can_place(tower, false);
            if (m_Scheme == eControlScheme_Drag)
                m_bFine = true;
            return;
        }
    }

    // 5. The report.
    SendPlacementAnalytics(tower, outcome.IsFree(), outcome.cost, moneyBefore, playerInventory, matchInventory, false);

    // 6. Whether another of the type follows.
    CInput* input = GetInput();
    const bool another = power ? CanPlaceAnotherPower(tower, outcome.cost)
                               : input != nullptr && tower_placement::can_place_another_tower(
                                                         bag, *input, tower, outcome.cost, m_bPayWithEnergy);

    // 7. The end of this tower's placement. A power placeholder goes to the power that uses it;
    // the screen keeps it until it closes, as it never joins the side.
    m_pTower = nullptr;
    if (power)
        m_HandedOver.emplace_back(&tower);
    CEventManager::SendEvent(bag.m_pEventManager, std::make_unique<CTowerPlacementDone>(&tower, true, another));

    // 8. The next tower of the type, or the end.
    if (another && m_pDefinition != nullptr && bag.m_pTowerFactory != nullptr && bag.m_pTowerManager != nullptr)
    {
        m_pTower = tower_placement::make_tower(*m_pDefinition, *bag.m_pTowerFactory, *bag.m_pTowerManager,
                                               tower.GetXY(), m_ForcedLevels);
        m_bMoved = false;
        m_bFine = false;
        if (input != nullptr && tower_placement::is_input_placing_multiple(*input))
            m_Scheme = eControlScheme_PointAndClick;
        if (m_pTower != nullptr &&
            (m_pTower->m_bCanBePlacedOnPath || m_pTower->m_TargetMode == tower_placement::kTargetManualActive))
            tower_placement::set_tower_position(*m_pTower, CVec2(-1000.0f, -1000.0f));
    }
    else
    {
        Close();
    }

    // 9. A steered tower asks where to aim at once.
    if (!power && tower.m_TargetMode == tower_placement::kTargetManualActive)
        tower_placement::load_manual_target_screen(bag, *m_pGameScreen, tower, false);
}

float CTowerPlacementScreen::AdvanceWarningPhase(float phase, float delta, bool overOpponent)
{
    const float next = overOpponent ? phase + delta : phase - delta;
    return std::clamp(next, 0.0f, 0.5f);
}

float CTowerPlacementScreen::WarningAlpha(float phase)
{
    return MATHS::lerp(0.0f, 0.5f, std::clamp(2.0f * phase, 0.0f, 1.0f));
}

bool CTowerPlacementScreen::IsTouchingTrashCan() const
{
    if (m_pTrashButton == nullptr || m_pTower == nullptr)
        return false;
    const CVec2 centre = m_pTrashButton->GetXY();
    const CVec2 size = m_pTrashButton->GetWH();
    const CBaseTower& tower = *m_pTower;
    CVec2 half;
    if (tower.m_bUseRadiusPlacement)
    {
        const float radius = tower.m_ModifierStack.CalculatePlacementWidth(tower.m_PlacementRadius);
        half = CVec2(radius, radius);
    }
    else
    {
        half = CVec2(tower.m_ModifierStack.CalculatePlacementWidth(tower.m_PlacementW * 0.5f),
                     tower.m_ModifierStack.CalculatePlacementHeight(tower.m_PlacementH * 0.5f));
    }
    const CVec2 position = tower.GetXY();
    const float reachX = kTrashHitWidthScale * 0.5f * size.x + half.x;
    const float reachY = 0.5f * size.y + half.y;
    return std::fabs(position.x - centre.x) < reachX && std::fabs(position.y - centre.y) < reachY;
}

void CTowerPlacementScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == m_pTrashButton.get())
        CancelPlacement();
}

void CTowerPlacementScreen::HandleEvent(CDisableUIFeatureEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_bPowers && m_pTower != nullptr &&
        tower_placement::IsPowerType(m_pTower->m_TowerType))
        CancelPlacement();
}

void CTowerPlacementScreen::Finish(CBaseTower* tower, bool placed, bool keepPlacing)
{
    if (m_bClosed)
        return;
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr;
    CEventManager::SendEvent(events, std::make_unique<CTowerPlacementDone>(tower, placed, keepPlacing));
    if (!keepPlacing)
        Close();
}

unsigned int CTowerPlacementScreen::CalculateTowerBaseCost(const CGameRules& rules, const STowerInfo& definition,
                                                           bool withEnergy)
{
    const uint64_t type = definition.prototype != nullptr ? definition.prototype->m_TowerType : 0;
    if (withEnergy && type >= tower_placement::kFirstEnergyPowerType)
        return static_cast<unsigned int>(std::max(rules.GetInfo().PowerEnergyCost, 0));
    return definition.baseCost;
}

std::vector<std::pair<std::string, std::string>>
CTowerPlacementScreen::UsedPowerUpPairs(const CBaseTower& tower, int useCount, bool fromShow) const
{
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const bool doda = tower.m_TowerType == tower_placement::kDodaRerozo;
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.emplace_back("start_game_timestamp", profile != nullptr ? profile->m_GameStartTime : "");
    pairs.emplace_back("powerup", doda ? "dodaRerozo" : "razeviFarmer");
    if (fromShow)
        pairs.emplace_back("category", "towerAbility");
    pairs.emplace_back("loc_x", std::to_string(static_cast<int>(tower.GetXY().x)));
    pairs.emplace_back("loc_y", std::to_string(static_cast<int>(tower.GetXY().y)));
    pairs.emplace_back("energy_cost", "0");
    pairs.emplace_back("use_count", std::to_string(useCount));
    pairs.emplace_back("game_time", std::to_string(profile != nullptr ? static_cast<int>(profile->m_TimePlayed) : 0));
    return pairs;
}

// --- Private ---

void CTowerPlacementScreen::PlaceAtOnce()
{
    if (m_pTower == nullptr || m_pGamePointers == nullptr || m_pGameScreen == nullptr)
    {
        CancelPlacement();
        return;
    }
    CGameSystemPointers& bag = *m_pGamePointers;
    CBaseTower& tower = *m_pTower;
    const uint64_t type = tower.m_TowerType;
    CGameProfile* profile = bag.m_pGameProfile;
    CPlayerProfileV1* player = bag.m_pPlayerProfile;
    const double moneyBefore = profile != nullptr ? profile->GetMoney() : 0.0;
    const uint32_t playerInventory = player != nullptr ? player->GetInventoryTowerCount(type) : 0;
    const uint32_t matchInventory = profile != nullptr ? profile->GetInventoryTowerCount(type) : 0;

    // The spot it stands on still passes the placement test: an auto-placed agent at (-100, -100)
    // is placed only when its type may stand anywhere.
    const tower_placement::SPlaceTest spot =
        m_pMap != nullptr ? tower_placement::can_place(tower, *m_pMap, m_DeadZones) : tower_placement::SPlaceTest{};
    if (!spot.allowed)
    {
        LOG_ERROR("Placing tower type %llu at once at (%.0f, %.0f) refused: the spot fails the placement test",
                  static_cast<unsigned long long>(type), tower.GetX(), tower.GetY());
        CancelPlacement();
        return;
    }
    const tower_placement::SBuyOutcome outcome = tower_placement::buy_and_complete_placement(
        bag, *m_pGameScreen, tower, spot.modifier, m_BaseCost, m_bPayWithEnergy);
    if (!outcome.IsBought())
    {
        CancelPlacement();
        return;
    }
    m_pTower = nullptr;
    SendPlacementAnalytics(tower, outcome.IsFree(), outcome.cost, moneyBefore, playerInventory, matchInventory, true);
    CEventManager::SendEvent(bag.m_pEventManager, std::make_unique<CTowerPlacementDone>(&tower, true, false));
    Close();
}

bool CTowerPlacementScreen::CanPlaceAnotherPower(const CBaseTower& placed, unsigned int cost) const
{
    const CGameSystemPointers& bag = *m_pGamePointers;
    const CGameRules* rules = bag.m_pGameRules;
    const CPlayerProfileV1* player = bag.m_pPlayerProfile;
    CInput* input = GetInput();
    if (rules == nullptr || player == nullptr || rules->GetInfo().UseCards)
        return false;
    if (!placed.m_bCanBePlacedMultipleTimes &&
        (input == nullptr || !tower_placement::is_input_placing_multiple(*input)))
        return false;
    if (player->m_uEnergy <= cost || rules->GetInfo().PowerGlobalCooldown > 0.0f)
        return false;

    // The power that places this type, when the side tracks its uses.
    CPowerFactory* powers = bag.m_pPowerFactory;
    const CGameProfile* profile = bag.m_pGameProfile;
    if (powers == nullptr || profile == nullptr)
        return true;
    std::vector<std::pair<std::string, SPowerInfo*>> cached;
    powers->GetCacheContents(cached);
    std::sort(cached.begin(), cached.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = cached.rbegin(); it != cached.rend(); ++it)
    {
        if (it->second == nullptr || it->second->TowerType != placed.m_TowerType)
            continue;
        const auto tracker = profile->m_PowerTrackers.find(it->second->TypeName);
        return tracker == profile->m_PowerTrackers.end() || tracker->second.RemainingUses() > 1;
    }
    return true;
}

void CTowerPlacementScreen::SendPlacementAnalytics(const CBaseTower& tower, bool free, unsigned int cost,
                                                   double moneyBefore, uint32_t playerInventory,
                                                   uint32_t matchInventory, bool fromShow)
{
    const CGameProfile* profile = m_pGamePointers->m_pGameProfile;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string name = "towerPlaced";
    auto group = AnalyticsEventGroups::Gameplay;
    if (tower.m_TowerType == tower_placement::kDodaRerozo || tower.m_TowerType == tower_placement::kRazeviFarmer)
    {
        int& uses = tower.m_TowerType == tower_placement::kDodaRerozo ? m_DodaRerozoUses : m_RazeviFarmerUses;
        ++uses;
        pairs = UsedPowerUpPairs(tower, uses, fromShow);
        name = "usedPowerUp";
        group = AnalyticsEventGroups::Global;
    }
    else
    {
        tower_placement::STowerPlacedReport report;
        report.startTime = profile != nullptr ? profile->m_GameStartTime : "";
        report.type = tower.m_TowerType;
        report.free = free;
        report.cost = cost;
        report.round = profile != nullptr ? profile->m_CurrentRound : 0;
        report.moneyBefore = moneyBefore;
        report.moneyAfter = profile != nullptr ? profile->GetMoney() : 0.0;
        report.playerInventory = playerInventory;
        report.matchInventory = matchInventory;
        pairs = tower_placement::tower_placed_pairs(report);
    }
    REZodedudadData data(name);
    for (const auto& [key, value] : pairs)
        data.AddPair(key, value);
    REZodedudad::Instance()->SendDataEvent(data, true, group, kPlacementAnalyticsDestination);
}

void CTowerPlacementScreen::BuildTrashButton()
{
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    const SSpriteInfo* frame = textures != nullptr ? textures->GetSpriteInfoPtr("in_game_hud", "bin") : nullptr;
    m_pTrashButton = std::make_unique<CTrashCanButton>(GetInput(), frame, CVec2(kTrashHitWidthScale, 1.0f));
    m_pTrashButton->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    if (m_pMap == nullptr)
        return;
    const RectStruct& bounds = m_pMap->GetBounds();
    const float x = m_Data.trashSide > 0 ? bounds.minX : bounds.maxX;
    const float y = bounds.maxY - m_pTrashButton->GetWH().y * 0.5f - kTrashLift;
    m_pTrashButton->SetXY(std::round(x), std::round(y));
}

void CTowerPlacementScreen::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    if (CBaseScreen* parent = GetParent())
        parent->Unload(this);
}

CInput* CTowerPlacementScreen::GetInput() const
{
    if (m_pGamePointers != nullptr && m_pGamePointers->m_pInput != nullptr)
        return m_pGamePointers->m_pInput;
    return m_pInput;
}

namespace
{
const CScreenRegistration kTowerPlacementScreenRegistration("TowerPlacementScreen", MakeScreen<CTowerPlacementScreen>);
} // namespace
