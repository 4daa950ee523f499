#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"

#include <algorithm>

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseScrollerItem.h"
#include "Framework/NewFramework/Graphics/Objects/DynamicScroller.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/JSON/JSONWrapper.h"
#include "Framework/NewFramework/Utilities/JSON/JSON_PropertyReader.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/IncomeChangedEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/UserInterface/IncomeBoostButton.h"

namespace
{
constexpr float kFloatingTextStill = 0.5f; // seconds opaque and still
constexpr float kFloatingTextRise = 30.0f; // points it rises while it fades

// The entries of the "Buttons" array; an entry that lacks a key or holds a mistyped one is
// refused on its own.
std::vector<SIncomeBoostDefinition> DefinitionsFromObject(const JSONObject& top, const std::string& fileName)
{
    std::vector<SIncomeBoostDefinition> definitions;
    const auto buttons = top.find("Buttons");
    if (buttons == top.end() || !buttons->second.is_array())
    {
        LOG_ERROR("%s: no \"Buttons\" array", fileName.c_str());
        return definitions;
    }
    int index = 0;
    for (const nlohmann::json& entry : buttons->second)
    {
        if (!entry.is_object())
        {
            LOG_ERROR("%s: income boost %d is not an object", fileName.c_str(), index++);
            continue;
        }
        JSONObject object;
        for (const auto& [key, value] : entry.items())
            object.emplace(key, value);
        JSON_PropertyReader reader;
        reader.m_pObject = &object;
        SIncomeBoostDefinition definition;
        try
        {
            reader.Read(definition.cost, "Cost");
            reader.Read(definition.boost, "Boost");
            reader.Read(definition.cooldown, "Cooldown");
            definitions.push_back(definition);
        }
        catch (const std::exception& error)
        {
            LOG_ERROR("%s: income boost %d refused: %s", fileName.c_str(), index, error.what());
        }
        ++index;
    }
    return definitions;
}

// Floating texts run outward from the panel's edge that faces the play area.
SPRITE_ALIGNMENT FloatingTextAlignment(int side)
{
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    if (globals->uiParadigm == UIParadigm_Tablet)
        return SPRITE_ALIGNMENT_CENTRE;
    const float scale = globals->layoutScale > 0.0f ? globals->layoutScale : 1.0f;
    const bool wide = static_cast<float>(globals->screenWidth.load()) / scale >= globals->wideLayoutWidth;
    if (wide)
        return side < 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
    return side < 0 ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT;
}
} // namespace

CIncomeBoostScreen::CIncomeBoostScreen(CGameSystemPointers* pointers) : CRootedScreen("IncomeBoostScreen", pointers) {}

CIncomeBoostScreen::~CIncomeBoostScreen()
{
    m_FloatingTexts.clear();
    m_Buttons.clear();
    m_Root.DeleteChildren();
}

std::vector<SIncomeBoostDefinition> CIncomeBoostScreen::ReadDefinitions(const std::string& json,
                                                                        const std::string& fileName)
{
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object())
    {
        LOG_ERROR("%s: not a JSON object", fileName.c_str());
        return {};
    }
    JSONObject top;
    for (const auto& [key, value] : parsed.items())
        top.emplace(key, value);
    return DefinitionsFromObject(top, fileName);
}

void CIncomeBoostScreen::Init(IScreenData* data)
{
    // 1. The font of the floating texts.
    m_pFont = m_pFontManager ? m_pFontManager->GetFont("vudadure_22_black_stroke") : nullptr;

    // 2. The screen.
    CBaseScreen::Init(data);

    // 3. The side, and 4. what the HUD hands over of itself.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    m_Side = 1;
    m_PlayRect = {0.0f, static_cast<float>(globals->screenWidth.load()), 0.0f,
                  static_cast<float>(globals->screenHeight.load())};
    if (const auto* boostData = ReceivedData(data))
    {
        m_Side = boostData->side;
        if (boostData->hasPlayRect)
            m_PlayRect = boostData->playRect;
        m_RoomImageIndex = boostData->roomImageIndex;
        m_bCustomHud = boostData->customHud;
    }
    // The data stays the caller's: the HUD hands over a record of its own stack.

    // 5. The layout.
    InitLayout();

    // 6. The nodes are up to date before the first frame.
    SGameTime zero;
    zero.fDeltaTime = 0.0f;
    zero.dTotalTime = 0.0;
    Process(zero);
}

void CIncomeBoostScreen::Uninit()
{
    CBaseScreen::Uninit();
    m_FloatingTexts.clear();
    m_Buttons.clear();
    m_pScroller = nullptr;
    m_pFloatingTextAnchor = nullptr;
    m_Root.DeleteChildren();
}

void CIncomeBoostScreen::Process(const SGameTime& time)
{
    m_Root.Process_r(time);

    for (size_t i = 0; i < m_FloatingTexts.size();)
    {
        auto& [text, age] = m_FloatingTexts[i];
        // 1. to 3. Still for half a second, then fading while it rises.
        age += time.fDeltaTime;
        const float t = std::clamp((age - kFloatingTextStill) * 2.0f, 0.0f, 1.0f);
        text->SetAlpha(1.0f - t);
        text->SetY(-kFloatingTextRise * t);

        // 4. Gone after a second.
        if (age > 1.0f)
        {
            text->DeleteChildren();
            delete text;
            m_FloatingTexts.erase(m_FloatingTexts.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void CIncomeBoostScreen::Input(const SGameTime& time)
{
    InputAll(time);
}

void CIncomeBoostScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    // 1. Only boost buttons.
    if (!button || button->GetName() != "Income")
        return;
    auto* boost = dynamic_cast<CIncomeBoostButton*>(button);
    if (!boost)
        return;

    // 2. and 3. Ready and affordable.
    CGameProfile* profile = m_pGamePointers ? m_pGamePointers->m_pGameProfile : nullptr;
    if (!profile || !boost->IsReady())
        return;
    if (profile->GetMoney() < static_cast<double>(boost->GetCost()))
        return;

    // 4. and 5. Paid, and the income grows within the rules' bounds.
    profile->RemoveMoney(static_cast<double>(boost->GetCost()));
    profile->UpdateIncome(static_cast<double>(boost->GetBoost()));

    // 6. The cash display hears of it.
    CEventManager::SendEvent(m_pGamePointers->m_pEventManager,
                             std::make_unique<CIncomeChangedEvent>(static_cast<float>(boost->GetBoost()),
                                                                   CIncomeChangedEvent::eKind_IncomeBoostScreen));

    // 7. The cooldown of this amount starts.
    boost->Use();

    // 8. The confirmation.
    ShowFloatingText(*boost);
}

void CIncomeBoostScreen::ShowFloatingText(CIncomeBoostButton& button)
{
    if (!m_pFloatingTextAnchor)
        return;
    // 1. "+$" and the amount, in green.
    const int amount = static_cast<int>(std::fabs(static_cast<float>(button.GetBoost())));
    auto* text = new CTextObject(CVec2(0.0f, 0.0f), m_pFont, StringHelper::Format("%s$%d", "+", amount));
    text->SetColour(g_UIGreenText, 0);

    // 2. Outward from the panel.
    text->SetAlignmentXY(FloatingTextAlignment(m_Side), SPRITE_ALIGNMENT_CENTRE);

    // 3. Over the button on the tablet, level with it elsewhere.
    const CVec2 buttonPosition = button.GetXYConcat();
    const CVec2 anchorPosition = m_pFloatingTextAnchor->GetXYConcat();
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet)
    {
        text->SetX(buttonPosition.x - anchorPosition.x);
        text->SetParent(m_pFloatingTextAnchor);
    }
    else
    {
        auto* lift = new CBasePositionableObject();
        lift->SetY(buttonPosition.y - anchorPosition.y);
        lift->SetParent(m_pFloatingTextAnchor);
        text->SetParent(lift);
    }

    // 4. Aged in Process.
    m_FloatingTexts.emplace_back(text, 0.0f);
}

CDynamicScroller* CIncomeBoostScreen::CreateScroller(CBasePositionableObject* parent, CVec2 position, CVec2 step)
{
    m_pScroller = new CDynamicScroller(this, CVec2(0.0f, 0.0f), CVec2(48.0f, 240.0f));
    m_pScroller->SetXY(position);
    m_pScroller->m_vStep = step;
    m_pScroller->m_fStepLength = step.Length();
    m_pScroller->SetRestrictScrollMode(RESTRICT_SCROLL_ITEM_AT_CENTRE, -1.5f, 0.0f);
    // It only lays the buttons out.
    m_pScroller->SetEnableInput(false);
    m_pScroller->SetParent(parent);
    return m_pScroller;
}

void CIncomeBoostScreen::SettleScroller()
{
    if (m_pScroller)
        m_pScroller->SetIncrementalScroll(0.0f);
}

void CIncomeBoostScreen::BuildButtons()
{
    if (!m_pScroller)
        return;
    // 1. and 2. The definitions.
    std::vector<SIncomeBoostDefinition> definitions;
    if (m_pFileIO)
    {
        CJSONWrapper reader(m_pFileIO);
        definitions = DefinitionsFromObject(reader.ReadObject(kDefinitionsFile, false), kDefinitionsFile);
    }
    else
    {
        LOG_ERROR("CIncomeBoostScreen: no file access for %s", kDefinitionsFile);
    }

    // 3. A scroller item and a button per boost.
    for (const SIncomeBoostDefinition& definition : definitions)
    {
        auto* item = new CBaseScrollerItem();
        m_pScroller->AddItem(item);
        auto* button = new CIncomeBoostButton(m_pInput, "Income", m_pGamePointers, definition.boost, definition.cost,
                                              definition.cooldown);
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        button->SetParent(item);
        m_Buttons.push_back(button);
    }
}
