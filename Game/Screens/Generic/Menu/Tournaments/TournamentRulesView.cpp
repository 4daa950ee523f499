// The live page's summary of a tournament's rules, shown in the rule-info popup.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Tournaments/TournamentData.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentRuleInfoPopup.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentScreen_LiveArea.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float kRulesContentWidth = 430.0f;
constexpr float kRulesContentHeight = 215.0f;
constexpr float kRulesThumbPitch = 62.0f;

CTextObject* AddRulesText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 at, float scale,
                          SPRITE_ALIGNMENT ax, SPRITE_ALIGNMENT ay, CBasePositionableObject* parent)
{
    auto* object = parent->AddChild(std::make_unique<CTextObject>(at, font, text));
    object->SetScale(scale, scale);
    object->SetAlignmentXY(ax, ay);
    object->RefreshVertices();
    return object;
}
} // namespace

void CTournamentScreen_LiveArea::ShowRules()
{
    if (!HasRecord() || m_pContainer == nullptr)
        return;
    const Tournament::STournamentRules& rules = m_pTournament->rules;
    auto font = [this](const char* name)
    { return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : std::shared_ptr<CFont>(); };
    auto cell = [this](const std::string& sheet, const std::string& frame)
    { return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr; };
    // 1. Fonts.
    std::shared_ptr<CFont> f30 = font("vudadure_30_yellow_grey_stroke");
    std::shared_ptr<CFont> f24b = font("vudadure_24_black_stroke");
    std::shared_ptr<CFont> f30b = font("vudadure_30_black_stroke");
    // 2. The content and the view's sheet.
    auto content = std::make_unique<CBasePositionableObject>();
    content->SetWH(CVec2(kRulesContentWidth, kRulesContentHeight));
    const std::string sheet = m_sThemeSheet.empty() ? "lobby_screen" : m_sThemeSheet;
    // 3. The header with the mode.
    auto* header = content->AddChild(std::make_unique<CBasePositionableObject>());
    header->SetXY(140.0f - kRulesContentWidth * 0.5f, 30.0f - kRulesContentHeight * 0.5f);
    AddModeHeader(header, rules, f30);
    // 4. The stage maps; a map past the titles gets none.
    const std::vector<std::string> titles = StageTitles(rules.maxPlayers);
    auto* row = header->AddChild(std::make_unique<CBasePositionableObject>());
    row->SetY(53.0f);
    for (size_t i = 0; i < rules.maps.size(); ++i)
    {
        auto* thumb =
            row->AddChild(std::make_unique<CSprite>(CVec2(kRulesThumbPitch * static_cast<float>(i), 0.0f),
                                                    cell("map_preview_thumbs", rules.maps[i] + "_thumb"), false));
        const float width = thumb->GetW();
        const float scale = width > 0.0f ? 60.0f / width : 1.0f;
        thumb->SetScale(scale, scale);
        if (i < titles.size())
            AddRulesText(f24b, titles[i], CVec2(thumb->GetX(), -(thumb->GetH() * 0.5f * scale + 5.0f)), 0.55f,
                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, row);
    }
    if (!rules.maps.empty())
        row->SetX(-0.5f * kRulesThumbPitch * static_cast<float>(rules.maps.size() - 1));
    // 5. The card deck, or the towers with the restricted ones greyed.
    if (rules.gameMode == GM_CardBattle)
    {
        auto* deck = header->AddChild(
            std::make_unique<CSprite>(CVec2(0.0f, 85.0f), cell("card_deck_image", "card_deck_image"), false));
        deck->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        deck->SetScale(0.55f, 0.55f);
    }
    else
    {
        auto* list = header->AddChild(std::make_unique<CUIList>(this, CVec2(0.0f, 75.0f), CVec2(256.0f, 96.0f)));
        list->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
        list->m_vCellSize = CVec2(32.0f, 32.0f);
        list->m_iMaxColumns = 8;
        CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
        SCompoundSprite* cross = m_pTextureManager != nullptr
                                     ? m_pTextureManager->LoadCompound("Assets/JSON/UILayout/", "cross.json", true)
                                     : nullptr;
        for (int bit = 1; bit <= 22; ++bit)
        {
            const uint64_t flag = uint64_t{1} << bit;
            const STowerInfo* info = towers != nullptr ? towers->GetTowerInfo(flag) : nullptr;
            list->AddItem(std::make_unique<CRestrictTowerListItem>(
                CVec2(31.0f, 31.0f), flag, towers != nullptr ? towers->FlagToString(0, flag) : std::string(),
                cell(sheet, "selected_tower_recess"), info != nullptr ? cell("shop_towers", info->icon) : nullptr,
                cross, m_pInput, nullptr));
            if (list->GetItems().size() == 16)
                list->AddItem(std::make_unique<CUIListItem>(CVec2(32.0f, 32.0f)));
        }
        RefreshTowerButtons(list, rules.restrictedTowerMask, false);
    }
    // 6. The rule set and the special rules.
    auto* block = content->AddChild(std::make_unique<CBasePositionableObject>());
    block->SetXY(kRulesContentWidth * 0.5f - 84.0f, 15.0f - kRulesContentHeight * 0.5f);
    CRuleSetDataList* ruleSets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    const float iconY = 40.0f;
    if (ruleSets != nullptr)
    {
        const SRuleSetInfo* found = ruleSets->GetInfo(rules.ruleSet.empty() ? "Default" : rules.ruleSet);
        const SRuleSetInfo ruleSet = found != nullptr ? *found : SRuleSetInfo();
        auto* ruleSprite = block->AddChild(
            std::make_unique<CSprite>(CVec2(0.0f, iconY), cell("rule_icons", ruleSet.GetIconName()), false));
        ruleSprite->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        CTextObject* ruleName = AddRulesText(f24b, ruleSet.DisplayName, CVec2(0.0f, iconY + 5.0f), 1.0f,
                                             SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, block);
        ruleName->SetWrap(150.0f, true);
    }
    if (rules.boostsOnly)
        AddRulesText(f24b, "Boosts Only", CVec2(0.0f, iconY + 30.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE,
                     SPRITE_ALIGNMENT_CENTRE, block);
    if (!rules.fourthTower)
        AddRulesText(f24b, "No 4th Tower", CVec2(0.0f, iconY + 45.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE,
                     SPRITE_ALIGNMENT_CENTRE, block);
    AddRulesText(f24b, StringHelper::Format("Best of %d Games", static_cast<int>(rules.mapsPerGame)),
                 CVec2(0.0f, iconY + 60.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, block);
    AddRulesText(f24b, StringHelper::Format("Round limit: %d", static_cast<int>(rules.roundLimit)),
                 CVec2(0.0f, iconY + 75.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, block);
    AddRulesText(f24b, StringHelper::Format("Lives: %d", static_cast<int>(rules.initialLives)),
                 CVec2(0.0f, iconY + 90.0f), 1.0f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, block);
    // 7. The code with its copy button.
    auto* codeRow = block->AddChild(std::make_unique<CBasePositionableObject>());
    codeRow->SetXY(-25.0f, iconY + 90.0f + 20.0f);
    AddRulesText(f30, "Code:", CVec2(-5.0f, 0.0f), 0.9f, SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, codeRow);
    CTextObject* code = AddRulesText(f30b, m_pTournament->id, CVec2(5.0f, 5.25f), 0.8f, SPRITE_ALIGNMENT_LEFT,
                                     SPRITE_ALIGNMENT_CENTRE, codeRow);
    if (CCore::IsClipboardSupported())
    {
        auto* copy = codeRow->AddChild(std::make_unique<CSpriteButton>(
            m_pInput, "CopyCodeToClipboard", CVec2(0.0f, 0.0f), cell("shared_sheet", "copy_icon"), true));
        copy->SetScale(0.75f, 0.75f);
        copy->SetY(4.25f);
        PlaceCopyButton(copy, code);
        copy->SetBoundingGeometry(new AABoundingBox2D(CVec2(-copy->GetW() * 0.5f, -copy->GetH() * 0.5f),
                                                      CVec2(copy->GetW() * 0.5f, copy->GetH() * 0.5f)));
    }
    // 8. An open's theme: its panel, close frame and corner decorations.
    auto data = std::make_unique<TournamentRuleInfoPopupData>();
    if (!m_sThemeSheet.empty())
    {
        CNineSlice* panel = CreateBackgroundNineSlice(m_pTextureManager);
        const std::string folder = "UI/" + m_sThemeLayoutFolder;
        for (int side = 0; side < 2; ++side)
        {
            SCompoundSprite* layout =
                m_pTextureManager != nullptr
                    ? m_pTextureManager->LoadCompound(
                          folder, side == 0 ? "br_open_panel_bg_01.json" : "br_open_panel_bg_02.json", true)
                    : nullptr;
            auto* decoration = panel->AddChild(std::make_unique<CCompoundSprite>(CVec2(0.0f, 0.0f), layout, nullptr));
            decoration->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
            const float width = decoration->GetWH().x;
            const float scale = width > 0.0f ? (kRulesContentWidth - 8.0f) * 0.5f / width : 1.0f;
            decoration->SetScale(side == 0 ? scale : -scale, scale);
            decoration->SetXY(side == 0 ? 5.0f - kRulesContentWidth * 0.5f : kRulesContentWidth * 0.5f - 5.0f,
                              kRulesContentHeight * 0.5f - 5.0f);
        }
        data->background = panel;
        data->closeSprite = cell(m_sThemeSheet, "small_round_button");
    }
    // 9. The popup, whose content buttons come back to this page.
    data->size = content->GetWH();
    data->content = content.release();
    CQuibsBaseScreen* screen =
        GetScreenForParadigm("TournamentRuleInfoPopup", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    auto* popup = dynamic_cast<TournamentRuleInfoPopup*>(screen);
    if (popup == nullptr)
    {
        delete screen;
        delete data->content;
        delete data->background;
        return;
    }
    m_pContainer->LoadWithData(popup, *data, -20.0f, 0);
    popup->GetDelegateWatcher().SetDelegate(this);
}
