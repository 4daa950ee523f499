#include "Game/Screens/Generic/Game/QuibSpawningScreen.h"

#include <algorithm>
#include <cmath>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Vec2i.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSONTypes.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/CamoPressed.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Events/TutorialEvent.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/QuibManager.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Quibs/QuibSpawnModifier.h"
#include "Game/Objects/Quibs/Quib.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/StatusEffects/CamoStatusEffect.h"
#include "Game/Objects/StatusEffects/RegenStatusEffect.h"
#include "Game/Objects/UserInterface/QuibButton.h"
#include "Game/Objects/UserInterface/ToggleButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Settings/GameSettings.h"
#include "Game/Screens/Screens.h"

bool CQuibSpawningScreen::s_bCamoEnabled = false;
bool CQuibSpawningScreen::s_bRegenEnabled = false;
uint32_t CQuibSpawningScreen::s_AssaultQuibWaveID = 1;
uint32_t CQuibSpawningScreen::s_SelfAssaultQuibWaveID = 1;

namespace
{
constexpr unsigned int kSendQuibDestination = 2;
constexpr int kTutorialQuibListShown = 31;
constexpr int kTutorialQuibListClosed = 32;
// Status-effect bits of the shown quib's looks.
constexpr uint64_t kRegrowEffectMask = 512;
constexpr uint64_t kCamoEffectMask = 1024;

// The set list's two arrays; an entry that is not a string leaves its slot empty.
CQuibSpawningScreen::SQuibSetColumns QuibSetColumnsFromValue(const nlohmann::json& parsed, const std::string& fileName)
{
    CQuibSpawningScreen::SQuibSetColumns columns;
    if (!parsed.is_object())
    {
        LOG_ERROR("%s: not a JSON object; the quib sending panel is empty", fileName.c_str());
        return columns;
    }
    for (const char* key : {"Top", "Bottom"})
    {
        const auto list = parsed.find(key);
        if (list == parsed.end() || !list->is_array())
        {
            LOG_ERROR("%s: no \"%s\" array", fileName.c_str(), key);
            continue;
        }
        std::vector<std::string>& names = std::string(key) == "Top" ? columns.top : columns.bottom;
        for (size_t i = 0; i < list->size(); ++i)
        {
            const nlohmann::json& entry = (*list)[i];
            names.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
            if (names.back().empty())
                LOG_ERROR("%s: \"%s\" entry %zu is not a set name; its slot stays empty", fileName.c_str(), key, i);
        }
    }
    return columns;
}
} // namespace

CQuibSpawningScreen::CQuibSpawningScreen(CGameSystemPointers* pointers)
    : CRootedScreen("QuibSpawningScreen", pointers), m_bHoldToRepeat(Game::Settings::bSpamQuibsOnHold)
{
}

CQuibSpawningScreen::~CQuibSpawningScreen()
{
    m_IncomeTexts.clear();
    m_Root.DeleteChildren();
    CObserver<CQuibSpawnModifiersChanged>::Subscribe(nullptr);
}

// --- The screen ---

void CQuibSpawningScreen::Init(IScreenData* data)
{
    // 1. The screen, the target and the side. A HUD that hands no target leaves it to be found
    // from the HUD: the side that is not the local one.
    CQuibsBaseScreen::Init(data);
    auto* hud = dynamic_cast<CGameHudScreen*>(GetParent());
    const auto* spawning = ReceivedData(data);
    if (spawning != nullptr)
    {
        m_pTargetGame = spawning->game;
        m_Side = spawning->side;
    }
    else if (hud != nullptr)
    {
        m_Side = hud->GetLocalSide() == 1 ? 1 : -1;
    }
    if (m_pTargetGame == nullptr && hud != nullptr)
        m_pTargetGame = hud->GetSideGame(hud->GetLocalSide() == 1 ? 0 : 1);
    if (m_pTargetGame == nullptr)
        LOG_ERROR("QuibSpawningScreen: no side to send quibs to; sends are refused");

    // 2. The spawn modifiers change the shown prices.
    CObserver<CQuibSpawnModifiersChanged>::Subscribe(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager
                                                                                : nullptr);

    // 3. The play area of the HUD, for the layouts.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    m_PlayArea = {0.0f, static_cast<float>(globals->screenWidth.load()), 0.0f,
                  static_cast<float>(globals->screenHeight.load())};
    if (hud != nullptr)
        m_PlayArea = hud->GetPlayRect();

    // 4. The layout, then its scroller.
    InitLayout();
    m_pScroller = CreateScroller();

    // 5. and 6. The buttons stand ready before the first frame.
    UpdateAvailability();
    SGameTime zero;
    zero.fDeltaTime = 0.0f;
    Process(zero);

    // 7. The toggles as the player left them, unless still locked.
    if (m_pCamoToggle != nullptr && !m_pCamoToggle->IsLocked() && m_pCamoToggle->IsOn() != s_bCamoEnabled)
    {
        m_pCamoToggle->Toggle();
        UpdateQuibs();
    }
    if (m_pRegenToggle != nullptr && !m_pRegenToggle->IsLocked() && m_pRegenToggle->IsOn() != s_bRegenEnabled)
    {
        m_pRegenToggle->Toggle();
        UpdateQuibs();
    }

    // One sending screen opens per match: the opponent numbers this match's waves from 1.
    ResetWaveIds();
}

void CQuibSpawningScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_IncomeTexts.clear();
    m_pHeldButton = nullptr;
    m_Repeater.Release();
    m_pScroller = nullptr;
    m_pPrevPageButton = nullptr;
    m_pNextPageButton = nullptr;
    m_pCamoToggle = nullptr;
    m_pRegenToggle = nullptr;
    m_pIncomeTextContainer = nullptr;
    m_Root.DeleteChildren();
    CObserver<CQuibSpawnModifiersChanged>::Subscribe(nullptr);
    if (m_pGamePointers != nullptr)
        CEventManager::SendEvent(m_pGamePointers->m_pEventManager,
                                 std::make_unique<STutorialEvent>(kTutorialQuibListClosed, true));
}

void CQuibSpawningScreen::Show()
{
    CQuibsBaseScreen::Show();
    if (m_pGamePointers != nullptr)
        CEventManager::SendEvent(m_pGamePointers->m_pEventManager,
                                 std::make_unique<STutorialEvent>(kTutorialQuibListShown, true));
}

void CQuibSpawningScreen::Input(const SGameTime& time)
{
    // 1. The tutorial's set filter and a repeating hold keep the list still.
    if (m_pScroller != nullptr)
        m_pScroller->SetEnableDragging(m_uAllowedQuibSetType == 0 &&
                                       m_Repeater.GetHoldTime() < CQuibSendRepeater::kHoldBeforeRepeat);

    // 2. A hold lasts only while the button reports it held this frame.
    m_Repeater.Release();

    // 3. and 4. The buttons, then the scroller.
    InputAll(time);
    if (m_pScroller != nullptr)
        m_pScroller->Input(time);
}

void CQuibSpawningScreen::Process(const SGameTime& time)
{
    // 1. The nodes.
    m_Root.Process_r(time);

    // 2. A repeatable set goes again while its button is held.
    if (m_bHoldToRepeat)
    {
        const bool dragged = m_pScroller != nullptr && m_pScroller->IsDragging();
        m_Repeater.Advance(time.fDeltaTime, dragged, [this] { return SendHeld(); });
        if (!m_Repeater.IsHolding() && dragged)
            m_pHeldButton = nullptr;
    }

    // 3. Locks and prices.
    UpdateAvailability();

    // 4. The floating income texts: still for half a second, then fading as they rise.
    for (size_t i = 0; i < m_IncomeTexts.size();)
    {
        auto& [text, age] = m_IncomeTexts[i];
        age += time.fDeltaTime;
        const float t = std::clamp((age - kIncomeTextStill) * 2.0f, 0.0f, 1.0f);
        text->SetAlpha(1.0f - t);
        for (const CBasePositionableObject& child : text->GetChildren())
            if (auto* arrow = dynamic_cast<CSprite*>(const_cast<CBasePositionableObject*>(&child)))
                arrow->SetAlphaf(1.0f - t, SPRITE_CORNER_ALL);
        text->SetY(-kIncomeTextRise * t);
        if (age > 1.0f)
        {
            CBasePositionableObject* holder = text->GetParent();
            text->DeleteChildren();
            delete text;
            // Outside the tablet the text hangs under a node of its own.
            if (holder != nullptr && holder != m_pIncomeTextContainer && holder->GetChildren().empty())
                delete holder;
            m_IncomeTexts.erase(m_IncomeTexts.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void CQuibSpawningScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    // 1. The tutorial may leave one button alone in play.
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    if (!m_sAllowedButtonName.empty() && name != m_sAllowedButtonName)
        return;

    // 2. A set's button.
    if (name == "QuibSet")
    {
        auto* quibButton = dynamic_cast<CQuibButton*>(button);
        if (quibButton == nullptr || quibButton->GetSet() == nullptr)
            return;
        if (quibButton->m_uAvailability != eQuibSet_Available)
        {
            m_Repeater.Release();
            m_pHeldButton = nullptr;
            return;
        }
        if (m_bHoldToRepeat)
        {
            if (cb.eMode == BUTTON_MODE_RELEASED_INSIDE || cb.eMode == BUTTON_MODE_DRAGGED_OUT)
            {
                m_Repeater.Release();
                m_pHeldButton = nullptr;
                return;
            }
            if (cb.eMode == BUTTON_MODE_HELD_INSIDE)
            {
                m_Repeater.Hold(quibButton->IsRepeatable());
                m_pHeldButton = quibButton;
                return;
            }
        }
        if (!PassesSetFilter(*quibButton->GetSet()))
            return;
        SendQuibs(quibButton, quibButton->GetSet());
        return;
    }

    // 3. The income view.
    if (name == "TogglePrice")
    {
        TogglePrice();
        return;
    }

    // 4. and 5. The toggles; the choice is remembered even when a locked toggle refuses it.
    if (name == "Camo" || name == "Regen")
    {
        auto* toggle = dynamic_cast<CToggleButton*>(button);
        if (toggle == nullptr)
            return;
        const bool camo = name == "Camo";
        if (!toggle->IsLocked())
        {
            toggle->Toggle();
            UpdateQuibs();
            if (camo && m_pGamePointers != nullptr)
                CEventManager::SendEvent(m_pGamePointers->m_pEventManager,
                                         std::make_unique<CCamoPressed>(toggle->IsOn()));
        }
        (camo ? s_bCamoEnabled : s_bRegenEnabled) = toggle->IsOn();
    }
}

void CQuibSpawningScreen::HandleEvent(CQuibSpawnModifiersChanged* /*event*/, bool& /*handled*/)
{
    UpdateQuibs();
}

// --- Operations on the screen's own side ---

std::vector<CQuibButton*> CQuibSpawningScreen::GetQuibButtons() const
{
    std::vector<CQuibButton*> buttons;
    if (m_pScroller == nullptr)
        return buttons;
    for (CBaseScrollerItem* item : m_pScroller->GetItems())
        for (const CBasePositionableObject& child : item->GetChildren())
            if (auto* button = dynamic_cast<CQuibButton*>(const_cast<CBasePositionableObject*>(&child)))
                buttons.push_back(button);
    return buttons;
}

void CQuibSpawningScreen::UpdateAvailability()
{
    if (m_pScroller == nullptr)
        return;
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    for (CQuibButton* button : GetQuibButtons())
    {
        const SQuibSetInfo* set = button->GetSet();
        const eQuibSetAvailability state = CheckAvailability(button);
        const auto reducers = profile != nullptr ? static_cast<unsigned int>(profile->m_QuibRoundReducers.size()) : 0u;
        const uint32_t unlock = rules != nullptr && set != nullptr
                                    ? SQuibSetInfo::CalculateUnlockRound(*rules, reducers, set->UnlockRound)
                                    : 0;

        // 2. No change: a locked set's round may still move with the reducer towers.
        if (state == button->m_uAvailability)
        {
            if (state == eQuibSet_Locked)
                button->UpdateUnlockRound(unlock);
            continue;
        }

        // 3. A change of state.
        const bool wasLocked = button->m_uAvailability == eQuibSet_Locked;
        CTextObject* cost = button->GetCostText();
        const unsigned char costAlpha = cost != nullptr ? cost->GetColourTop().A() : 255;
        if (state == eQuibSet_Locked)
        {
            button->Lock();
            button->UpdateUnlockRound(unlock);
        }
        else
        {
            if (wasLocked)
                button->Unlock();
            const bool expensive = state == eQuibSet_TooExpensive;
            const SSpriteInfo* background = expensive ? m_pExpensiveBackground : m_pNormalBackground;
            if (background != nullptr)
                button->SetTexture(background, true);
            if (cost != nullptr)
            {
                const CRGBA colour = expensive ? g_UIRedText : CRGBA(255, 255, 255, 255);
                cost->SetColour(CRGBA(colour.R(), colour.G(), colour.B(), costAlpha), 0);
            }
            if (m_bIncomeView)
                button->UpdateIncomeChange(CalculateIncomeChange(set));
        }
        button->m_uAvailability = state;
    }

    // 4. The toggles unlock once, at their rounds, and start off.
    const int current = m_pGamePointers != nullptr && m_pGamePointers->m_pRoundManager != nullptr
                            ? m_pGamePointers->m_pRoundManager->GetCurrentRound()
                            : 0;
    for (CToggleButton* toggle : {m_pCamoToggle, m_pRegenToggle})
        if (toggle != nullptr && toggle->IsLocked() &&
            static_cast<uint32_t>(std::max(current, 0)) >= toggle->GetUnlockRound())
            toggle->Unlock();
}

void CQuibSpawningScreen::UpdateQuibs()
{
    const bool camo = m_pCamoToggle != nullptr && m_pCamoToggle->IsOn();
    const bool regrow = m_pRegenToggle != nullptr && m_pRegenToggle->IsOn();
    for (CQuibButton* button : GetQuibButtons())
    {
        const SQuibSetInfo* set = button->GetSet();
        if (set == nullptr)
            continue;
        // 1. The looks of the small types.
        if (CQuib* quib = button->GetQuib(); quib != nullptr && set->QuibType <= kLastSmallQuibType)
        {
            if (camo)
                quib->AddStatusEffect(new CCamoStatusEffect(), false);
            else
                quib->RemoveStatusEffect(kCamoEffectMask);
            if (regrow)
                quib->AddStatusEffect(new CRegenStatusEffect(), false);
            else
                quib->RemoveStatusEffect(kRegrowEffectMask);
        }
        // 2. Every set's price.
        button->UpdateCost(CalculateSetCost(set));
    }
}

bool CQuibSpawningScreen::SendQuibs(CQuibButton* button, SQuibSetInfo* set)
{
    if (set == nullptr || m_pGamePointers == nullptr || m_pTargetGame == nullptr)
        return false;
    const bool camo = m_pCamoToggle != nullptr && m_pCamoToggle->IsOn();
    const bool regrow = m_pRegenToggle != nullptr && m_pRegenToggle->IsOn();
    const float cost = CalculateSetCost(set);
    if (!SendQuibs(*set, *m_pGamePointers, *m_pTargetGame, camo, regrow, cost, nullptr))
        return false;
    ShowIncomeChange(button, CalculateIncomeChange(set));
    return true;
}

void CQuibSpawningScreen::TogglePrice()
{
    m_bIncomeView = !m_bIncomeView;
    for (CQuibButton* button : GetQuibButtons())
    {
        if (button->m_uAvailability == eQuibSet_Locked)
            continue;
        if (m_bIncomeView)
        {
            button->HideCostAndCount();
            button->UpdateIncomeChange(CalculateIncomeChange(button->GetSet()));
            if (CTextObject* income = button->GetIncomeText())
                income->m_bVisible = true;
        }
        else
        {
            button->Unlock();
        }
    }
}

void CQuibSpawningScreen::ShowIncomeChange(CBasePositionableObject* anchor, float change)
{
    if (anchor == nullptr || m_pIncomeTextContainer == nullptr)
        return;
    const std::shared_ptr<CFont> font =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_22_black_stroke") : nullptr;

    // 1. The magnitude, whole when it is whole, green for a gain and red for a loss.
    const float magnitude = std::isfinite(change) ? std::fabs(change) : 0.0f;
    const std::string label = magnitude < 2.0e9f && std::trunc(magnitude) == magnitude
                                  ? StringHelper::Format("$%d", static_cast<int>(magnitude))
                                  : StringHelper::Format("$%.1f", static_cast<double>(magnitude));
    auto* text = new CTextObject(CVec2(0.0f, 0.0f), font, label);
    text->SetColour(change >= 0.0f ? g_UIGreenText : g_UIRedText, 0);

    // 2. Centred on the tablet; outward from the panel elsewhere.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    SPRITE_ALIGNMENT alignment = SPRITE_ALIGNMENT_CENTRE;
    if (globals->uiParadigm != UIParadigm_Tablet)
    {
        const float scale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
        const bool wide = static_cast<float>(globals->screenWidth.load()) / scale >= globals->wideLayoutWidth;
        if (wide)
            alignment = m_Side == 1 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
        else
            alignment = m_Side == 1 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
    }
    text->SetAlignmentXY(alignment, SPRITE_ALIGNMENT_CENTRE);
    text->RefreshVertices();

    // 3. The arrow, turned over for a loss.
    const SSpriteInfo* arrowFrame =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(
                                           "in_game_hud", change >= 0.0f ? "cash_bonus_arrow" : "cash_bonus_arrow_red")
                                     : nullptr;
    auto* arrow = new CSprite(CVec2(0.0f, 0.0f), arrowFrame, false);
    if (change < 0.0f)
        arrow->SetAngle(180.0f);
    arrow->SetParent(text);

    // 4. Over the button on the tablet, level with it elsewhere.
    const CVec2 anchorPosition = anchor->GetXYConcat();
    const CVec2 containerPosition = m_pIncomeTextContainer->GetXYConcat();
    if (globals->uiParadigm == UIParadigm_Tablet)
    {
        text->SetX(anchorPosition.x - containerPosition.x);
        text->SetParent(m_pIncomeTextContainer);
    }
    else
    {
        auto* holder = new CBasePositionableObject();
        holder->SetY(anchorPosition.y - containerPosition.y);
        holder->SetParent(m_pIncomeTextContainer);
        text->SetParent(holder);
    }

    // 5. The arrow touches the text's left edge.
    const float arrowHalf = arrow->GetHalfSize().x * arrow->GetScale().x;
    const float textHalf = text->GetHalfSize().x * text->GetScale().x;
    float arrowX = -arrowHalf;
    if (alignment == SPRITE_ALIGNMENT_CENTRE)
        arrowX = -textHalf - arrowHalf;
    else if (alignment == SPRITE_ALIGNMENT_RIGHT)
        arrowX = -arrowHalf - text->GetW();
    arrow->SetX(arrowX);

    // 6. Aged in Process.
    m_IncomeTexts.emplace_back(text, 0.0f);
}

float CQuibSpawningScreen::CalculateSetCost(const SQuibSetInfo* set) const
{
    if (set == nullptr || m_pGamePointers == nullptr || m_pGamePointers->m_pGameRules == nullptr ||
        m_pGamePointers->m_pQuibManager == nullptr)
        return 0.0f;
    const bool regrow = m_pRegenToggle != nullptr && m_pRegenToggle->IsOn();
    const bool camo = m_pCamoToggle != nullptr && m_pCamoToggle->IsOn();
    return CalculateSetCost(*m_pGamePointers->m_pGameRules, *m_pGamePointers->m_pQuibManager, *set, regrow, camo);
}

float CQuibSpawningScreen::CalculateIncomeChange(const SQuibSetInfo* set) const
{
    if (set == nullptr || m_pGamePointers == nullptr || m_pGamePointers->m_pGameRules == nullptr ||
        m_pGamePointers->m_pTowerManager == nullptr || m_pGamePointers->m_pQuibManager == nullptr)
        return 0.0f;
    return CalculateIncomeChange(*m_pGamePointers->m_pGameRules, *m_pGamePointers->m_pTowerManager,
                                 *m_pGamePointers->m_pQuibManager, set->IncomeChange);
}

eQuibSetAvailability CQuibSpawningScreen::CheckAvailability(const CQuibButton* button) const
{
    if (button == nullptr || button->GetSet() == nullptr || m_pGamePointers == nullptr)
        return eQuibSet_Locked;
    const bool regrow = m_pRegenToggle != nullptr && m_pRegenToggle->IsOn();
    const bool camo = m_pCamoToggle != nullptr && m_pCamoToggle->IsOn();
    return CheckAvailability(*m_pGamePointers, *button->GetSet(), regrow, camo);
}

bool CQuibSpawningScreen::SendHeld()
{
    if (m_pHeldButton == nullptr || m_pHeldButton->GetSet() == nullptr)
        return false;
    if (!PassesSetFilter(*m_pHeldButton->GetSet()))
        return false;
    return SendQuibs(m_pHeldButton, m_pHeldButton->GetSet());
}

bool CQuibSpawningScreen::PassesSetFilter(const SQuibSetInfo& set) const
{
    return m_uAllowedQuibSetType == 0 || set.Type == m_uAllowedQuibSetType;
}

// --- The set list ---

CQuibSpawningScreen::SQuibSetColumns CQuibSpawningScreen::ReadQuibSets(const std::string& json,
                                                                       const std::string& fileName)
{
    return QuibSetColumnsFromValue(nlohmann::json::parse(json, nullptr, false), fileName);
}

CQuibSpawningScreen::SQuibSetColumns CQuibSpawningScreen::LoadQuibSets() const
{
    // The screen's own file access, else its game's (a screen made outside the screen manager).
    CBaseFileIO* files =
        m_pFileIO != nullptr ? m_pFileIO : (m_pGamePointers != nullptr ? m_pGamePointers->m_pFileIO : nullptr);
    if (files == nullptr)
    {
        LOG_ERROR("QuibSpawningScreen: no file access for %s", kQuibSetsFile);
        return {};
    }
    CJSONWrapper reader(files);
    return QuibSetColumnsFromValue(reader.ReadValue(kQuibSetsFile, false), kQuibSetsFile);
}

// --- The rules ---

float CQuibSpawningScreen::CalculateSetCost(const CGameRules& rules, const CQuibManager& quibs, const SQuibSetInfo& set,
                                            bool regrow, bool camo)
{
    const std::vector<SQuibSpawnModifier>& modifiers = quibs.GetQuibSpawnModifiers();
    float factor = 1.0f;
    for (const SQuibSpawnModifier& modifier : modifiers)
        factor *= modifier.quibCostMultiplier;

    // Camo and regrow are priced on the small types only.
    if (set.QuibType <= kLastSmallQuibType)
    {
        if (camo)
        {
            float camoFactor = rules.GetInfo().CamoCostMod;
            for (const SQuibSpawnModifier& modifier : modifiers)
                camoFactor *= modifier.camoCostMultiplier;
            factor *= camoFactor;
        }
        if (regrow)
        {
            float regrowFactor = rules.GetInfo().RegenCostMod;
            for (const SQuibSpawnModifier& modifier : modifiers)
                regrowFactor *= modifier.regrowCostMultiplier;
            factor *= regrowFactor;
        }
    }
    return factor * set.Cost;
}

float CQuibSpawningScreen::CalculateIncomeChange(const CGameRules& rules, const CTowerManager& towers,
                                                 const CQuibManager& quibs, const float& incomeChange)
{
    // 1. The modifiers' products for a loss and for a gain.
    float negative = 1.0f;
    float positive = 1.0f;
    for (const SQuibSpawnModifier& modifier : quibs.GetQuibSpawnModifiers())
    {
        negative *= modifier.incomeNegativeMultiplier;
        positive *= modifier.incomePositiveMultiplier;
    }

    // 2. The rules' factor, raised by one upgraded village (more do not add).
    const float multiplier = rules.GetInfo().QuibSpawnIncomeMul;
    float change = 0.0f;
    if (towers.GetNumberOfUpgradedTowers(kRazeviVillageType, CVec2i(3, 0)) != 0)
    {
        const double village = rules.GetInfo().RazeviTownIncomeMultiplier;
        const double scaled = incomeChange >= 0.0f ? (village + 1.0) * static_cast<double>(incomeChange)
                                                   : (1.0 - village) * static_cast<double>(incomeChange);
        change = static_cast<float>(static_cast<double>(multiplier) * scaled);
    }
    else
    {
        change = multiplier * incomeChange;
    }

    // 3. The sign of the result picks the product.
    return change < 0.0f ? change * negative : change * positive;
}

bool CQuibSpawningScreen::SendQuibs(SQuibSetInfo& set, CGameSystemPointers& sender, CGame& target, bool camo,
                                    bool regrow, float cost, const SBattleCardInfo* card)
{
    CGameSystemPointers* targetBag = target.GetGameSystemPointers();
    CRoundManager* targetRounds = targetBag != nullptr ? targetBag->m_pRoundManager : nullptr;
    CGameProfile* profile = sender.m_pGameProfile;
    const CGameRules* rules = sender.m_pGameRules;
    if (targetRounds == nullptr || profile == nullptr || rules == nullptr || sender.m_pTowerManager == nullptr ||
        sender.m_pQuibManager == nullptr)
        return false;

    // 1. Refused: a full queue on the target, or too little money (a negative or not-a-number
    // cost is no price at all).
    if (targetRounds->IsQuibSendQueueFull())
        return false;
    if (!(cost >= 0.0f) || profile->GetMoney() < static_cast<double>(cost))
        return false;

    // 2. The payment and the income.
    const float income =
        CalculateIncomeChange(*rules, *sender.m_pTowerManager, *sender.m_pQuibManager, set.IncomeChange);
    profile->RemoveMoney(static_cast<double>(cost));
    profile->UpdateIncome(static_cast<double>(income));
    CEventManager::SendEvent(sender.m_pEventManager,
                             std::make_unique<CIncomeChangedEvent>(income, CIncomeChangedEvent::eKind_QuibSend));

    // 3. The wave on the target, announced to the opponent; a copy on the sender under the rule.
    const unsigned int id = s_AssaultQuibWaveID++;
    if (card != nullptr)
        targetRounds->SendQuibWave(id, *card, true, false);
    else
        targetRounds->SendQuibWave(id, &set, regrow, camo, true, false);
    if (rules->GetInfo().QuibSpawnSendToSelf && sender.m_pRoundManager != nullptr)
    {
        const unsigned int selfId = s_SelfAssaultQuibWaveID++;
        if (card != nullptr)
            sender.m_pRoundManager->SendQuibWave(selfId, *card, false, true);
        else
            sender.m_pRoundManager->SendQuibWave(selfId, &set, regrow, camo, false, true);
    }

    // 4. The player's count and the report.
    if (sender.m_pPlayerProfile != nullptr)
        sender.m_pPlayerProfile->AddTotalQuibsSent(&set);
    REZodedudadData data("sendQuib");
    for (const auto& [key, value] : SendQuibPairs(set, sender, cost))
        data.AddPair(key, value);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Gameplay, kSendQuibDestination);
    return true;
}

eQuibSetAvailability CQuibSpawningScreen::CheckAvailability(CGameSystemPointers& sender, const SQuibSetInfo& set,
                                                            bool regrow, bool camo)
{
    const CGameRules* rules = sender.m_pGameRules;
    const CGameProfile* profile = sender.m_pGameProfile;
    if (rules == nullptr || profile == nullptr || sender.m_pQuibManager == nullptr)
        return eQuibSet_Locked;

    // Locked below the unlock round; a round before the first counts as 0.
    const auto reducers = static_cast<unsigned int>(profile->m_QuibRoundReducers.size());
    const uint32_t unlock = SQuibSetInfo::CalculateUnlockRound(*rules, reducers, set.UnlockRound);
    const int current = sender.m_pRoundManager != nullptr ? sender.m_pRoundManager->GetCurrentRound() : 0;
    if (static_cast<uint32_t>(std::max(current, 0)) < unlock)
        return eQuibSet_Locked;

    const float cost = CalculateSetCost(*rules, *sender.m_pQuibManager, set, regrow, camo);
    return static_cast<double>(cost) > profile->GetMoney() ? eQuibSet_TooExpensive : eQuibSet_Available;
}

std::vector<std::pair<std::string, std::string>>
CQuibSpawningScreen::SendQuibPairs(const SQuibSetInfo& set, CGameSystemPointers& sender, float cost)
{
    const CGameProfile& profile = *sender.m_pGameProfile;
    const CGameRules& rules = *sender.m_pGameRules;
    std::string mode = ToString(profile.m_GameMode);
    if (rules.GetInfo().GhostModeGame)
        mode = "Challenge_" + mode;
    return {
        {"start_game_timestamp", profile.m_GameStartTime},
        {"type", std::to_string(set.QuibType)},
        {"cost", std::to_string(static_cast<long long>(cost))},
        {"round", std::to_string(profile.m_CurrentRound)},
        {"lives", std::to_string(profile.m_Health)},
        {"money", std::to_string(static_cast<long long>(profile.GetMoney()))},
        {"game_mode", mode},
        {"ruleset", profile.m_RuleSetName},
        {"send_offset", std::to_string(rules.GetInfo().QuibUnlockRoundOffset)},
    };
}

void CQuibSpawningScreen::ResetWaveIds()
{
    s_AssaultQuibWaveID = 1;
    s_SelfAssaultQuibWaveID = 1;
}

void CQuibSpawningScreen::ResetToggleChoices()
{
    s_bCamoEnabled = false;
    s_bRegenEnabled = false;
}

namespace
{
const CScreenRegistration kQuibSpawningScreenRegistration("QuibSpawningScreen", MakeScreen<CQuibSpawningScreen>);
} // namespace
