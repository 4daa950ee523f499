#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Lists/UIListItem.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/Rect.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleLeaderboard.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModules.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"

namespace GuildScreenParts
{
std::string ButtonKey(const std::string& name)
{
    const size_t underscore = name.find('_');
    return underscore == std::string::npos ? std::string() : name.substr(underscore + 1);
}

std::string RankIcon(int32_t permissions)
{
    if ((permissions & 0x3F8) == 0x3F8)
        return "clans_leader_icon";
    if ((permissions & 0x3B8) == 0x3B8)
        return "clans_co_leader_icon";
    if ((permissions & 0x1B8) == 0x1B8)
        return "clans_officer_icon";
    return "clans_member_icon";
}

const char* RankBarFile(unsigned rank)
{
    static const char* const kBars[] = {"gold_bar.json", "silver_bar.json", "bronze_bar.json"};
    return rank >= 1 && rank <= 3 ? kBars[rank - 1] : nullptr;
}

CExplodedPoppingObject* PoppingGroup(CGameSystemPointers* pointers, CExplodedPoppingObject::ePoppingMode mode,
                                     CBasePositionableObject* parent)
{
    auto* group = new CExplodedPoppingObject(pointers, mode, 0.2f, POPPED_OUT, static_cast<TRANSITION_TYPE>(6),
                                             static_cast<TRANSITION_TYPE>(0), 0.2f);
    if (parent != nullptr)
        parent->AddChild(group);
    return group;
}

std::shared_ptr<CUIListController_Scroller> AddListScroller(CGameSystemPointers* pointers, CUIList* list, bool enabled)
{
    auto scroller = std::make_shared<CUIListController_Scroller>(pointers, false, true);
    scroller->m_bMomentumEnabled = true;
    scroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_VIEW, CVec2(), CVec2(0.0f, 40.0f));
    scroller->m_fWheelFactor = 5.0f;
    scroller->SetEnabled(enabled);
    if (list != nullptr)
        list->AddController(scroller);
    return scroller;
}

CUIList* RowList(CGameSystemPointers* pointers, CBasePositionableObject* parent, SPRITE_ALIGNMENT alignmentY)
{
    auto* list = new CUIList(pointers, CVec2(), CVec2(100.0f, kRowHeight));
    // Without a column limit the list would lay its rows side by side, one list width apart.
    list->m_bVertical = true;
    list->m_iMaxColumns = 1;
    list->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, alignmentY);
    SizeRows(list);
    if (parent != nullptr)
        parent->AddChild(list);
    return list;
}

CBasePositionableObject* ScreenCornerLayer(CBasePositionableObject* popupRoot)
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    auto* layer = new CBasePositionableObject();
    layer->SetXY(-static_cast<float>(display->screenWidth.load()) / 2.0f,
                 -static_cast<float>(display->screenHeight.load()) / 2.0f);
    if (popupRoot != nullptr)
        popupRoot->AddChild(layer);
    return layer;
}

SRect WorldRect(const CBasePositionableObject& node)
{
    const CVec2 size = node.GetWH();
    const CVec2 centre = node.GetXYConcat();
    return SRect{centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y};
}

void FitListToArea(CUIList* list, const SRect& area)
{
    if (list == nullptr)
        return;
    const CVec2 size(area.width - 5.0f, area.height - 4.0f);
    list->SetXY(area.x + area.width / 2.0f, area.y + area.height / 2.0f);
    list->SetWH(size);
    list->SetScissor(true, CVec2(-1.0f, -0.1f), size + CVec2(2.0f, 0.2f));
    SizeRows(list);
}

void SizeRows(CUIList* list)
{
    if (list == nullptr)
        return;
    const CVec2 rowSize(list->GetW(), kRowHeight);
    const bool changed = list->m_vCellSize != rowSize;
    list->m_vCellSize = rowSize;
    for (CUIListItem* item : list->GetItems())
        item->SetWH(rowSize);
    if (changed)
        list->UpdateLayout();
}

size_t VisibleRows(const CUIList& list, bool partRowCounts)
{
    const float rows = std::max(0.0f, list.GetH() / kRowHeight);
    return static_cast<size_t>(partRowCounts ? std::ceil(rows) : std::floor(rows));
}

void PadWithBlankRows(CUIList* list, size_t count)
{
    if (list == nullptr)
        return;
    while (list->GetItems().size() < count)
        list->AddItem(std::make_unique<CUIListItem>(CVec2(list->GetW(), kRowHeight)));
}

void ScrollToTop(CUIListController_Scroller& scroller, CUIList* list)
{
    if (list == nullptr)
        return;
    scroller.SetScroll(CVec2(0.0f, list->GetContentsWH().y));
    // Held to the range at once, so the rows do not spring down from past the top.
    scroller.ApplyScrollRestrictions(list, true);
    scroller.ApplyControllerEffects(list);
}

CUIListItem* MessageRow(CGameSystemPointers* pointers, const CUIList& list, const std::string& font,
                        const std::string& text)
{
    auto* item = new CUIListItem(CVec2(list.GetW(), kRowHeight));
    CardPopupParts::Text(pointers, font, text, item, CVec2());
    return item;
}

void DeleteRows(CUIList* list, CExplodedPoppingObject* group)
{
    if (list == nullptr)
        return;
    if (group != nullptr)
    {
        for (CUIListItem* item : list->GetItems())
        {
            if (auto* row = dynamic_cast<ReactiveUI::CListItem*>(item); row != nullptr && row->m_pContent != nullptr)
                group->RemoveItem(row->m_pContent);
        }
    }
    list->DeleteItems(true);
}

bool InVisibleRow(CBaseButton* button, const CUIList* list)
{
    auto* node = dynamic_cast<CBasePositionableObject*>(button);
    if (node == nullptr || list == nullptr)
        return false;
    const CUIListItem* row = node->GetAncestorByType<CUIListItem>();
    return row != nullptr && row->GetList() == list && row->IsInListArea();
}

CBasePositionableObject* TitleBanner(CGameSystemPointers* pointers, const std::string& title, const std::string& font,
                                     CBasePositionableObject* parent, CVec2 position)
{
    auto* banner = new CBasePositionableObject();
    banner->SetXY(position);
    if (parent != nullptr)
        parent->AddChild(banner);
    CSprite* mid = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_mid", banner);
    CSprite* left = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", banner);
    CSprite* right = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", banner);
    CTextObject* text = CardPopupParts::Text(pointers, font, title, banner, CVec2());
    const float width = (text != nullptr ? text->GetW() : 0.0f) + 20.0f;
    if (mid != nullptr && mid->GetW() > 0.0f)
        mid->SetScaleX(width / mid->GetW());
    if (left != nullptr)
        left->SetX(-width / 2.0f - left->GetW() / 2.0f);
    if (right != nullptr)
    {
        right->SetX(width / 2.0f + right->GetW() / 2.0f);
        right->SetScaleX(-1.0f);
    }
    return banner;
}

void FitIn(CBasePositionableObject* node, CVec2 cell)
{
    if (node == nullptr || node->GetW() <= 0.0f || node->GetH() <= 0.0f)
        return;
    const float scale = std::min({1.0f, cell.x / node->GetW(), cell.y / node->GetH()});
    node->SetScale(scale, scale);
}

CSpriteChangeButton* SheetButton(CGameSystemPointers* pointers, IButtonDelegate* listener, const std::string& name,
                                 const std::string& frame, const std::string& pressed, const std::string& greyed,
                                 const std::string& label, const std::string& font, CBasePositionableObject* parent,
                                 CVec2 position)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    auto cell = [textures](const std::string& cellName)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("clans_sheet", cellName) : nullptr; };
    SSpriteInfo* normal = cell(frame);
    SSpriteInfo* down = cell(pressed);
    auto* button = new CSpriteChangeButton(pointers ? pointers->m_pInput : nullptr, name, position, normal,
                                           down != nullptr ? down : normal, cell(greyed), "TAP", true);
    button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = listener});
    if (parent != nullptr)
        parent->AddChild(button);
    if (!label.empty())
        CardPopupParts::Text(pointers, font, label, button, CVec2());
    return button;
}
std::vector<CBaseButton*> RowButtons(const CUIList* list)
{
    std::vector<CBaseButton*> buttons;
    if (list == nullptr)
        return buttons;
    for (CUIListItem* item : list->GetItems())
    {
        std::vector<CBasePositionableObject*> open{item};
        while (!open.empty())
        {
            CBasePositionableObject* node = open.back();
            open.pop_back();
            if (auto* button = dynamic_cast<CBaseButton*>(node); button != nullptr)
            {
                buttons.push_back(button);
                continue;
            }
            for (const CBasePositionableObject& child : node->GetChildren())
                open.push_back(const_cast<CBasePositionableObject*>(&child));
        }
    }
    return buttons;
}

std::vector<std::string> MessageRows(const CUIList* list)
{
    std::vector<std::string> texts;
    if (list == nullptr)
        return texts;
    for (CUIListItem* item : list->GetItems())
    {
        if (dynamic_cast<ReactiveUI::CListItem*>(item) != nullptr)
            continue;
        for (const CBasePositionableObject& child : item->GetChildren())
        {
            if (const auto* text = dynamic_cast<const CTextObject*>(&child))
                texts.push_back(text->GetText());
        }
    }
    return texts;
}

namespace
{
constexpr const char* kButtonFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kBannerFont = "vudadure_30_black_stroke";
} // namespace

CSpriteChangeButton* LabelledButton(CGameSystemPointers* pointers, IButtonDelegate* delegate, const std::string& name,
                                    const SButtonFrames& frames, const std::string& label, float labelY,
                                    CBasePositionableObject* parent, CVec2 position, CTextObject** labelOut)
{
    CTextureManager* textures = pointers ? pointers->m_pTextureManager : nullptr;
    const auto frame = [&](const std::string& sprite)
    { return textures && !sprite.empty() ? textures->GetSpriteInfoPtr(frames.sheet, sprite) : nullptr; };
    auto* button =
        new CSpriteChangeButton(pointers ? pointers->m_pInput : nullptr, name, position, frame(frames.normal),
                                frame(frames.pressed), frame(frames.disabled), "TAP", false);
    button->SetXY(position);
    if (delegate != nullptr)
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    if (parent != nullptr)
        parent->AddChild(button);
    CTextObject* text = CardPopupParts::Text(pointers, kButtonFont, label, button, CVec2(0.0f, labelY));
    text->SetScale(0.8f, 0.8f);
    text->SetColour(g_UIYellowText, 0);
    if (labelOut != nullptr)
        *labelOut = text;
    return button;
}

SBanner TitleBanner(CGameSystemPointers* pointers, CBasePositionableObject* parent, float y, const std::string& title)
{
    SBanner banner;
    if (parent == nullptr)
        return banner;
    banner.mid = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_mid", parent, CVec2(0.0f, y));
    banner.left = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", parent, CVec2(0.0f, y));
    banner.right = CardPopupParts::Sprite(pointers, "clans_sheet", "clans_top_banner_end", parent, CVec2(0.0f, y));
    banner.right->SetScaleX(-1.0f);
    // The title goes on last, over the banner.
    banner.title = CardPopupParts::Text(pointers, kBannerFont, title, parent, CVec2(0.0f, y - 5.0f));
    FitBanner(banner);
    return banner;
}

void FitBanner(const SBanner& banner)
{
    if (banner.mid == nullptr || banner.title == nullptr)
        return;
    // The title's width is known only once its font has loaded.
    const float width = banner.title->GetW() + 20.0f;
    // The middle's own width, whatever scale an earlier fit gave it.
    const float scale = banner.mid->GetScale().x;
    const float own = scale != 0.0f ? banner.mid->GetW() / scale : 0.0f;
    banner.mid->SetScaleX(width / (own > 0.0f ? own : 1.0f));
    banner.left->SetX(-width / 2.0f - banner.left->GetW() / 2.0f);
    // The right end is mirrored, so its scaled width is negative.
    banner.right->SetX(width / 2.0f + std::fabs(banner.right->GetW()) / 2.0f);
}

std::string PermissionText(int32_t level)
{
    return NGuild::EPermissions::GetGuildRankFromPermissions(level) + ":" + std::to_string(level);
}

void SendMemberChange(const NGuild::SGuildInfo& guild, const std::string& memberID, const std::string& oldText,
                      const std::string& newText, uint64_t medallions, int kicked, int multi)
{
    REZodedudadData data("clanMemberChange");
    data.AddPair("clan_id", guild.sGuildID);
    data.AddPair("clan_status", NGuild::EStatus::GetDisplayString(guild.eStatus));
    data.AddPair("members_count", static_cast<unsigned long long>(guild.uiNumMembers));
    data.AddPair("member_id", memberID);
    data.AddPair("old_permissions", oldText);
    data.AddPair("new_permissions", newText);
    data.AddPair("medallion_count", static_cast<unsigned long long>(medallions));
    data.AddPair("kicked", kicked);
    data.AddPair("multi", multi);
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, 2);
}
void DiscardBoardAndClanRequests()
{
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager ? manager->GetModules() : nullptr;
    if (modules == nullptr)
        return;
    if (BRModuleLeaderboard* boards = modules->Leaderboard())
        boards->DiscardActiveRequests();
    if (BRModuleGuild* guilds = modules->Guild())
        guilds->DiscardActiveRequests();
}
} // namespace GuildScreenParts
