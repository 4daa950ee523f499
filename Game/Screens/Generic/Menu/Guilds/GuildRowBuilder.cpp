#include "Game/Screens/Generic/Menu/Guilds/GuildRowBuilder.h"

#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Guilds/GuildStructs.h"
#include "Game/Objects/UserInterface/ExplodedPoppingObject.h"
#include "Game/Objects/UserInterface/OnlineStatus/PlayerOnlineStatusDot.h"
#include "Game/Objects/UserInterface/ReactiveUI/ListItem.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableContainer.h"
#include "Game/Objects/UserInterface/ReactiveUI/ReshapeableObject.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildScreenParts.h"

CGuildRowBuilder::CGuildRowBuilder(CGameSystemPointers* pointers, const CUIList& list)
    : m_pPointers(pointers), m_vRowSize(list.GetW(), GuildScreenParts::kRowHeight),
      m_pRow(new ReactiveUI::CListItem(m_vRowSize)), m_pContent(new ReactiveUI::ReshapeableContainer())
{
    m_pRow->AddChild(m_pContent);
    m_pRow->m_pContent = m_pContent;
}

CGuildRowBuilder::~CGuildRowBuilder()
{
    if (m_pRow == nullptr)
        return;
    m_pRow->DeleteChildren();
    delete m_pRow;
}

ReactiveUI::ReshapeableObject* CGuildRowBuilder::Cell(CVec2 base, float grow, float shrink, bool scaled,
                                                      float leftMargin, float rightMargin,
                                                      ReactiveUI::ReshapeableContainer* in, SPRITE_ALIGNMENT alignX)
{
    auto* cell = new ReactiveUI::ReshapeableObject(base, grow, shrink, scaled);
    cell->SetAlignmentX(alignX);
    cell->m_fLeftMargin = leftMargin;
    cell->m_fRightMargin = rightMargin;
    (in != nullptr ? in : m_pContent)->AddItem(cell);
    return cell;
}

void CGuildRowBuilder::PlaceBar(CBasePositionableObject* parent, unsigned place, float width)
{
    const char* bar = GuildScreenParts::RankBarFile(place);
    if (bar == nullptr)
        return;
    CCompoundSprite* layout = CardPopupParts::Layout(m_pPointers, GuildScreenParts::kClansFolder, bar, parent);
    if (layout->GetW() > 0.0f)
        layout->SetScaleX(width / layout->GetW());
}

CColouredButton* CGuildRowBuilder::InvisibleButton(CBasePositionableObject* parent, const std::string& name,
                                                   CVec2 position, CVec2 size, IButtonDelegate* delegate)
{
    auto* button = parent->AddChild(
        std::make_unique<CColouredButton>(m_pPointers ? m_pPointers->m_pInput : nullptr, name, position, size, false));
    button->SetColour(CRGBA(255, 255, 255, 0), COLOURED_CORNER_ALL);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, delegate});
    return button;
}

CValueDisplay* CGuildRowBuilder::Keys(CBasePositionableObject* parent, int64_t score, const std::string& font,
                                      SPRITE_ALIGNMENT alignX, SPRITE_ALIGNMENT alignY, float x)
{
    CFontManager* fonts = m_pPointers ? m_pPointers->m_pFontManager : nullptr;
    // Display type 11 is the clan-key icon.
    auto* keys = new CValueDisplay(score, fonts ? fonts->GetFont(font) : nullptr, m_pPointers, alignX, alignY,
                                   static_cast<CValueDisplay::eValueDisplayType>(11), "", "", false);
    keys->SetX(x);
    if (parent != nullptr)
        parent->AddChild(keys);
    return keys;
}

void CGuildRowBuilder::Rank(CBasePositionableObject* parent, int32_t permissions, const std::string& font, float iconX,
                            float nameX)
{
    CardPopupParts::Sprite(m_pPointers, "clans_sheet", GuildScreenParts::RankIcon(permissions), parent,
                           CVec2(iconX, 0.0f));
    CardPopupParts::Text(m_pPointers, font, NGuild::EPermissions::GetGuildRankFromPermissions(permissions), parent,
                         CVec2(nameX, 0.0f), SPRITE_ALIGNMENT_LEFT);
}

void CGuildRowBuilder::Edges(CBasePositionableObject* parent, float width)
{
    for (float y : {-GuildScreenParts::kRowHeight / 2.0f, GuildScreenParts::kRowHeight / 2.0f})
        CardPopupParts::Quad(parent, CVec2(0.0f, y), CVec2(width, 2.0f), CRGBA(0, 4, 36, 255));
}

CPlayerOnlineStatusDot* CGuildRowBuilder::OnlineLight(const NGuild::SMemberInfo& member)
{
    CTextureManager* textures = m_pPointers != nullptr ? m_pPointers->m_pTextureManager : nullptr;
    const auto light = [textures](const char* name)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("clans_sheet", name) : nullptr; };
    auto* dot = new CPlayerOnlineStatusDot(
        light("member_light_available"), light("member_light_busy"), light("member_light_offline"),
        member.sStats.BRID.empty() ? member.sMemberID : member.sStats.BRID, m_pPointers);
    // Without the sheet the cell keeps a light's room.
    const CVec2 size = dot->GetWH().x > 0.0f ? dot->GetWH() : CVec2(8.0f, 8.0f);
    Cell(size, 0.0f, 0.0f, false, 3.0f, 4.0f)->AddChild(dot);
    return dot;
}

ReactiveUI::CListItem* CGuildRowBuilder::Finish(CExplodedPoppingObject* group)
{
    ReactiveUI::CListItem* row = m_pRow;
    m_pRow = nullptr;
    row->SetWH(m_vRowSize);
    if (group != nullptr)
        group->AddItem(m_pContent);
    return row;
}
