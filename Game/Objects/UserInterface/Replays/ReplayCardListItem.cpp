#include "Game/Objects/UserInterface/Replays/ReplayCardListItem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Tournaments/SeasonData.h"
#include "Game/Objects/Tournaments/TournamentSeasonData.h"
#include "Game/Objects/UserInterface/BattleCards/BattleCardDisplayItem.h"
#include "Game/Objects/UserInterface/Replays/ReplayCardTexts.h"
#include "Game/Objects/UserInterface/UIHelpers.h"

namespace
{
constexpr const char* kCardSheet = "lobby_screen";
constexpr const char* kSmallFont = "vudadure_24";
constexpr const char* kTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kStageFont = "vudadure_24_black_stroke";
// The tower types a card never shows.
constexpr uint64_t kTestTowerFlag = 1;
constexpr uint64_t kZizaVuroriFlag = 0x800000;

// Shrinks a sprite uniformly to fit the box; never enlarges it.
void FitWithin(CSprite* sprite, float width, float height)
{
    const float w = sprite->GetW();
    const float h = sprite->GetH();
    if (w <= 0.0f || h <= 0.0f || (w <= width && h <= height))
        return;
    const float scale = std::min(width / w, height / h);
    sprite->SetScale(scale, scale);
}
} // namespace

CReplayCardListItem::CReplayCardListItem(CVec2 size, CGameSystemPointers* pointers, bool expiry, bool frame)
    : CUIListItem(size), m_pPointers(pointers), m_pTextures(pointers != nullptr ? pointers->m_pTextureManager : nullptr)
{
    const float W = size.x;
    const float H = size.y;

    // 1. The frame.
    auto frameOf = [this](const char* name)
    { return m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(kCardSheet, name) : nullptr; };
    m_pBackground = AddChild(std::make_unique<CNineSlice>(frameOf("notes_corner_01"), frameOf("notes_top"),
                                                          frameOf("notes_edge"), frameOf("notes_mid"), true));
    m_pBackground->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frameOf("notes_corner_02"), CVec2(1.0f, 1.0f),
                                      SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pBackground->SetNineSliceSprite(NINE_SLICE_BOTTOM, frameOf("notes_bottom"), CVec2(1.0f, 1.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pBackground->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, frameOf("notes_corner_02"), CVec2(0.0f, 1.0f),
                                      SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pBackground->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
    m_pBackground->SetWH(CVec2(W, H));
    m_pBackground->m_bVisible = frame;

    // 2. The fonts.
    CFontManager* fonts = pointers != nullptr ? pointers->m_pFontManager : nullptr;
    if (fonts != nullptr)
    {
        m_pSmallFont = fonts->GetFont(kSmallFont);
        m_pTitleFont = fonts->GetFont(kTitleFont);
        m_pStageFont = fonts->GetFont(kStageFont);
    }

    // 3.-4. The thumbnail, hidden until the record comes, and its bottom corners.
    const CVec2 thumb(std::round(-W / 2.0f + c_vec2CardMargins.x), std::round(-H / 2.0f + c_vec2CardMargins.y));
    m_pThumbnail = AddChild(std::make_unique<CSprite>(thumb, nullptr, false));
    m_pThumbnail->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pThumbnail->m_bVisible = false;
    for (int corner = 0; corner < 2; ++corner)
    {
        m_pMapAnchors[corner] = new CBasePositionableObject();
        m_pMapAnchors[corner]->SetXY(thumb + CVec2(corner == 0 ? 0.0f : c_vec2TargetMapWH.x, c_vec2TargetMapWH.y));
        AddChild(m_pMapAnchors[corner]);
    }

    // 5. The shade over the thumbnail's top, taller when it carries the expiry line.
    m_pShade = AddChild(std::make_unique<CColouredQuad>(thumb, CVec2(c_vec2TargetMapWH.x, expiry ? 26.4f : 16.0f)));
    m_pShade->SetColour(0, 0, 0, 128, COLOURED_CORNER_ALL);
    m_pShade->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);

    // 6. The game mode.
    m_pGameModeText = UIHelpers::AddText(m_pTitleFont, "<GAME MODE>", thumb + CVec2(54.0f, 5.0f), 0.65f,
                                         SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, this);

    // 7. The tournament icon, 18 high, on the shade.
    m_pTournamentIcon = MakeSprite(m_pShade, CVec2(12.0f, 8.0f), kCardSheet, "tournament_icon");
    if (m_pTournamentIcon->GetH() > 0.0f)
    {
        const float scale = 18.0f / m_pTournamentIcon->GetH();
        m_pTournamentIcon->SetScale(scale, scale);
    }
    m_pTournamentIcon->m_bVisible = false;

    // 8. The expiry line.
    if (expiry)
        m_pExpiryText = UIHelpers::AddText(m_pSmallFont, "Expires in:", thumb + CVec2(54.0f, 18.6f), 0.75f,
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, this);

    // 9. The players' panel, right of the thumbnail up to the right margin.
    const float panelW = W - c_vec2TargetMapWH.x - 2.0f * c_vec2CardMargins.x - 4.0f;
    const float panelH = c_vec2TargetMapWH.y;
    m_pPlayerPanel =
        UIHelpers::CreateInset(CVec2(W / 2.0f - c_vec2CardMargins.x - panelW / 2.0f, -H / 2.0f + 10.0f + 40.0f),
                               CVec2(panelW, panelH), m_pTextures, kCardSheet, "recess_blue");
    AddChild(m_pPlayerPanel);

    // 10.-11. "vs" between the host above and the guest below.
    UIHelpers::AddText(m_pTitleFont, "vs", CVec2(0.0f, -6.0f), 0.6f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                       m_pPlayerPanel);
    for (int index = 0; index < 2; ++index)
    {
        m_PlayerRows[index] = new CBasePositionableObject();
        m_PlayerRows[index]->SetXY(0.0f, index == 0 ? -15.0f : 25.0f);
        m_pPlayerPanel->AddChild(m_PlayerRows[index]);
    }

    // 12. The info line.
    m_pInfoLine = AddChild(std::make_unique<CBasePositionableObject>());
    m_pInfoLine->m_bVisible = frame;
    const float lineY = H / 2.0f - 7.0f;
    m_pLeftText = UIHelpers::AddText(m_pSmallFont, "", CVec2(-W / 2.0f + 8.0f, lineY), 0.7f, SPRITE_ALIGNMENT_LEFT,
                                     SPRITE_ALIGNMENT_BOTTOM, m_pInfoLine);
    m_pCentreText = UIHelpers::AddText(m_pSmallFont, "", CVec2(0.0f, lineY), 0.7f, SPRITE_ALIGNMENT_CENTRE,
                                       SPRITE_ALIGNMENT_BOTTOM, m_pInfoLine);
    m_pRightText = UIHelpers::AddText(m_pSmallFont, "", CVec2(W / 2.0f - 8.0f, lineY), 0.7f, SPRITE_ALIGNMENT_RIGHT,
                                      SPRITE_ALIGNMENT_BOTTOM, m_pInfoLine);
    m_pLikeIcon = MakeSprite(m_pInfoLine, CVec2(W / 2.0f - 8.0f, lineY - 6.0f), kCardSheet, "like_icon");
    m_pLikeIcon->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
}

CReplayCardListItem::~CReplayCardListItem()
{
    // The card's scene belongs to it: a list deleting the item alone leaves the children here.
    DeleteChildren();
}

CSprite* CReplayCardListItem::MakeSprite(CBasePositionableObject* parent, CVec2 at, const std::string& sheet,
                                         const std::string& frame)
{
    const SSpriteInfo* info = m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(sheet, frame) : nullptr;
    auto* sprite = parent->AddChild(std::make_unique<CSprite>(at, info, false));
    return sprite;
}

CTextObject* CReplayCardListItem::GetPlayerName(int index) const
{
    CBasePositionableObject* row = GetPlayerRow(index);
    for (const CBasePositionableObject& child : row->GetChildren())
    {
        if (const auto* text = dynamic_cast<const CTextObject*>(&child))
            return const_cast<CTextObject*>(text);
    }
    return nullptr;
}

size_t CReplayCardListItem::GetLoadoutIconCount(int index) const
{
    return m_LoadoutIcons[index != 0 ? 1 : 0].size();
}

std::vector<std::string> CReplayCardListItem::FilterLoadout(const std::vector<std::string>& loadout,
                                                            CTowerFactory* towers)
{
    std::vector<std::string> kept;
    for (const std::string& name : loadout)
    {
        const uint64_t flag = towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, name) : 0;
        if (flag == kTestTowerFlag || flag == kZizaVuroriFlag)
            continue;
        kept.push_back(name);
    }
    return kept;
}

void CReplayCardListItem::SetReplay(const Replays::tSharedReplay& replay)
{
    // 1. One record per card.
    if (m_pReplay != nullptr)
        BR_ASSERT(false, "trying to setup card that has already been setup, we don't support this!");
    m_pReplay = replay;
    if (m_pReplay == nullptr)
        return;
    const Replays::SMatchMetadata& metadata = m_pReplay->matchMetadata;

    // 2. A match of an open tournament wears its season's theme, when the season is known.
    uint32_t openIndex = 0;
    m_sThemeSheet.clear();
    if (const TournamentSeason::CTournamentSeasonData* seasons =
            m_pPointers != nullptr ? m_pPointers->m_pTournamentSeasonData : nullptr)
    {
        const TournamentSeason::COpenData open = seasons->GetOpenData(metadata.openID);
        const TournamentSeason::CSeasonData season = seasons->GetSeasonData(open.seasonId);
        if (!metadata.openID.empty() && season.IsValid())
        {
            openIndex = open.index;
            ApplyTheme(season.GetThemeTexture());
        }
    }

    // 3. The map's thumbnail, at the thumbnail size whatever the sprite's.
    const std::string thumbName = metadata.map + "_thumb";
    const bool hasThumb = m_pTextures != nullptr && m_pTextures->GetSpriteInfoExists("map_preview_thumbs", thumbName);
    const SSpriteInfo* thumb =
        m_pTextures != nullptr
            ? m_pTextures->GetSpriteInfoPtr("map_preview_thumbs", hasThumb ? thumbName : std::string("cards_thumb"))
            : nullptr;
    m_pThumbnail->m_bVisible = true;
    m_pThumbnail->SetTexture(thumb, true);
    m_pThumbnail->SetToTextureWH();
    const CVec2 scale = ReplayCardTexts::ThumbnailScale(CVec2(m_pThumbnail->GetW(), m_pThumbnail->GetH()));
    m_pThumbnail->SetScale(scale.x, scale.y);
    for (CBasePositionableObject* anchor : m_pMapAnchors)
        anchor->DeleteChildren();

    // 4. The open tournament's icon, name and stage; otherwise the tournament icon, the game
    // mode, the rules and room icons.
    if (!m_sThemeSheet.empty())
        FillOpenTournament(openIndex);
    else
    {
        m_pTournamentIcon->m_bVisible = !metadata.tournamentID.empty();
        eGameModes mode = GM_Assault;
        if (TryParse(metadata.gameModeName, mode))
            m_pGameModeText->SetText(ToDisplayString(mode));
        FillIcons();
    }

    // 5. Both players.
    for (int index = 0; index < 2; ++index)
        FillPlayerRow(index);

    // 6. Views and duration, or live; likes.
    FillInfoLine();
}

void CReplayCardListItem::SetFakeReplay(const std::string& matchID, const std::string& state, const std::string& map,
                                        const std::string& rulesIcon, const std::string& gameMode,
                                        const std::string& tournamentID, const std::string& hostName,
                                        const std::string& guestName, const std::vector<std::string>& hostLoadout,
                                        const std::vector<std::string>& guestLoadout,
                                        const std::vector<int32_t>& hostHand, const std::vector<int32_t>& guestHand)
{
    auto replay = std::make_shared<Replays::CReplay>();
    replay->matchID = matchID;
    replay->state = state;
    replay->matchMetadata.map = map;
    replay->matchMetadata.rulesIcon = rulesIcon;
    replay->matchMetadata.gameModeName = gameMode;
    replay->matchMetadata.tournamentID = tournamentID;
    replay->matchMetadata.players[0].name = hostName;
    replay->matchMetadata.players[1].name = guestName;
    replay->matchMetadata.players[0].loadout = hostLoadout;
    replay->matchMetadata.players[1].loadout = guestLoadout;
    replay->matchMetadata.players[0].hand = hostHand;
    replay->matchMetadata.players[1].hand = guestHand;
    SetReplay(replay);
}

void CReplayCardListItem::ApplyTheme(const std::string& sheet)
{
    m_sThemeSheet = sheet;
    auto frameOf = [this](const std::string& name)
    { return m_pTextures != nullptr ? m_pTextures->GetSpriteInfoPtr(m_sThemeSheet, name) : nullptr; };
    auto sizeOf = [](const SSpriteInfo* frame) { return frame != nullptr ? CVec2(frame->fW, frame->fH) : CVec2(); };

    // The frame: the ordinary layout with the theme's pieces, centred, inset by its corners.
    const SSpriteInfo* corner1 = frameOf("panel_corner_01");
    const SSpriteInfo* corner2 = frameOf("panel_corner_02");
    m_pBackground->Setup(corner1, frameOf("panel_top"), frameOf("panel_edge"), frameOf("panel_mid"), true);
    m_pBackground->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, corner2, CVec2(1.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                                      SPRITE_ALIGNMENT_BOTTOM);
    m_pBackground->SetNineSliceSprite(NINE_SLICE_BOTTOM, frameOf("panel_bottom"), CVec2(1.0f, 1.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pBackground->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, corner2, CVec2(0.0f, 1.0f), SPRITE_ALIGNMENT_LEFT,
                                      SPRITE_ALIGNMENT_BOTTOM);
    m_pBackground->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pBackground->SetFillInsets(sizeOf(corner1), sizeOf(corner2));

    // The players' panel: the theme's small recess, placed as an inset places its pieces.
    const std::string recess = "small_recess";
    const SSpriteInfo* topLeft = frameOf(recess + "_top_left");
    const SSpriteInfo* bottomRight = frameOf(recess + "_bottom_right");
    const CVec2 unmirrored(1.0f, 1.0f);
    m_pPlayerPanel->Setup(topLeft, frameOf(recess + "_top_mid"), frameOf(recess + "_mid_left"),
                          frameOf(recess + "_fill"), true);
    m_pPlayerPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM_LEFT, frameOf(recess + "_bottom_left"), unmirrored,
                                       SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    m_pPlayerPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM, frameOf(recess + "_bottom_mid"), unmirrored,
                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pPlayerPanel->SetNineSliceSprite(NINE_SLICE_BOTTOM_RIGHT, bottomRight, unmirrored, SPRITE_ALIGNMENT_RIGHT,
                                       SPRITE_ALIGNMENT_BOTTOM);
    m_pPlayerPanel->SetNineSliceSprite(NINE_SLICE_TOP_RIGHT, frameOf(recess + "_top_right"), unmirrored,
                                       SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
    m_pPlayerPanel->SetNineSliceSprite(NINE_SLICE_RIGHT, frameOf(recess + "_mid_right"), unmirrored,
                                       SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    m_pPlayerPanel->SetFillInsets(sizeOf(topLeft), sizeOf(bottomRight));
}

void CReplayCardListItem::FillOpenTournament(uint32_t openIndex)
{
    const Replays::SMatchMetadata& metadata = m_pReplay->matchMetadata;

    // 1. The open's icon in the tournament icon's place, 18 high, with its theme mark on it.
    m_pTournamentIcon->m_bVisible = false;
    CSprite* icon = MakeSprite(m_pShade, m_pTournamentIcon->GetXY(), m_sThemeSheet, "br_open_icon");
    if (icon->GetH() > 0.0f)
    {
        const float scale = 18.0f / icon->GetH();
        icon->SetScale(scale, scale);
    }
    MakeSprite(icon, CVec2(), m_sThemeSheet, "br_open_icon_theme");

    // 2. Its name within the season.
    m_pGameModeText->SetText(StringHelper::Format("BR OPEN %d", static_cast<int>(openIndex) + 1));

    // 3.-4. The stage strip under the thumbnail: the group and place in the qualifiers, the place
    // in the semi-finals, then the bracket round.
    const CVec2 strip = m_pThumbnail->GetXY() + CVec2(0.0f, c_vec2TargetMapWH.y);
    auto* shade = AddChild(std::make_unique<CColouredQuad>(strip, CVec2(c_vec2TargetMapWH.x, 16.0f)));
    shade->SetColour(0, 0, 0, 128, COLOURED_CORNER_ALL);
    shade->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
    const uint32_t stage = std::min<uint32_t>(metadata.openStage, 2);
    const CLoc* loc = m_pPointers != nullptr ? m_pPointers->m_pLoc : nullptr;
    const std::string key = StringHelper::Format("LOC_BROPEN_STAGE_%d", static_cast<int>(stage));
    std::string text = loc != nullptr ? loc->GetText(key) : key;
    std::string prefix;
    int32_t place = metadata.stageTournamentIndex;
    if (stage == 0 && metadata.stageGroupSize > 0)
    {
        prefix = StringHelper::Format("Group %d - ", metadata.stageTournamentIndex / metadata.stageGroupSize + 1);
        place = metadata.stageTournamentIndex % metadata.stageGroupSize;
    }
    else if (stage == 0)
        prefix = "Group X - ";
    if (stage < 2)
        text += StringHelper::Format(" %d", place + 1);
    m_pStageText = UIHelpers::AddText(
        m_pStageFont,
        StringHelper::Format("%s%s - Round %d", prefix.c_str(), text.c_str(), metadata.tournamentRound + 1),
        strip + CVec2(c_vec2TargetMapWH.x / 2.0f, -8.0f), 0.7f, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, this);
}

void CReplayCardListItem::FillIcons()
{
    const Replays::SMatchMetadata& metadata = m_pReplay->matchMetadata;
    // The rules icon at the thumbnail's bottom left, at most 40 × 30.
    if (!metadata.rulesIcon.empty() && m_pTextures != nullptr &&
        m_pTextures->GetSpriteInfoExists("rule_icons", metadata.rulesIcon))
    {
        CSprite* rules = MakeSprite(m_pMapAnchors[0], CVec2(), "rule_icons", metadata.rulesIcon);
        rules->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        FitWithin(rules, 40.0f, 30.0f);
        if (metadata.rulesIcon == "rulesIcon_SpeedBattle" || metadata.rulesIcon == "combo_bananza_playwithfire" ||
            metadata.rulesIcon == "rulesIcon_Quib_large")
            rules->SetXY(rules->GetXY() - CVec2(4.0f, 0.0f));
    }
    // The room icon at its bottom right, at most 30 × 30.
    if (!metadata.roomIcon.empty() && m_pTextures != nullptr)
    {
        std::string name = metadata.roomIcon;
        if (name.find("rules_") == std::string::npos)
        {
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            name = "rules_" + name;
        }
        if (m_pTextures->GetSpriteInfoExists("rule_icons", name))
        {
            CSprite* room = MakeSprite(m_pMapAnchors[1], CVec2(-1.0f, -1.0f), "rule_icons", name);
            room->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
            FitWithin(room, 30.0f, 30.0f);
        }
    }
}

void CReplayCardListItem::FillPlayerRow(int index)
{
    const Replays::SPlayerMetadata& player = m_pReplay->matchMetadata.players[static_cast<size_t>(index)];
    CBasePositionableObject* row = m_PlayerRows[index];
    row->DeleteChildren();
    m_LoadoutIcons[index].clear();
    m_HandCards[index].clear();

    // 1. The name, shrunk to the panel when wider.
    CTextObject* name = UIHelpers::AddText(m_pTitleFont, player.name, CVec2(0.0f, -21.0f), 0.7f,
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, row);
    name->RefreshVertices();
    const float room = m_pPlayerPanel->GetW() - 20.0f;
    const float width = name->GetW();
    if (width > room && width > 0.0f)
    {
        const float scale = room / (width / 0.7f);
        name->SetScale(scale, scale);
    }

    // 2. The towers: the first four of the loadout, generic icons while the match is live.
    auto* holder = row->AddChild(std::make_unique<CBasePositionableObject>());
    CTowerFactory* towers = m_pPointers != nullptr ? m_pPointers->m_pTowerFactory : nullptr;
    const std::vector<std::string> loadout = FilterLoadout(player.loadout, towers);
    const bool finished = m_pReplay->state == "finished";
    for (size_t i = 0; i < loadout.size() && i < 4; ++i)
    {
        const uint64_t flag =
            towers != nullptr ? towers->StringToFlag(CTowerFactory::eCategory_TowerType, loadout[i]) : 0;
        const STowerInfo* info = flag != 0 && towers != nullptr ? towers->GetTowerInfo(flag) : nullptr;
        if (info == nullptr)
            continue;
        CSprite* recess = MakeSprite(holder, CVec2(23.0f * static_cast<float>(i), 0.0f),
                                     m_sThemeSheet.empty() ? kCardSheet : m_sThemeSheet, "selected_tower_recess");
        recess->SetScale(0.4f, 0.4f);
        MakeSprite(recess, CVec2(), "shop_towers", finished ? info->icon : std::string("icon_generic_tower"));
        m_LoadoutIcons[index].push_back(recess);
    }
    if (!loadout.empty())
    {
        holder->SetXY(-11.5f * static_cast<float>(loadout.size() - 1), 0.0f);
        return;
    }

    // 3. Without a loadout, the first five cards of the hand, each as small as a mini card.
    CBattleCardDataList* cards = m_pPointers != nullptr ? m_pPointers->m_pBattleCardDataList : nullptr;
    for (size_t i = 0; i < player.hand.size() && i < 5; ++i)
    {
        const SBattleCardInfo* card =
            cards != nullptr ? cards->GetInfo(std::to_string(player.hand[i]), false) : nullptr;
        if (card == nullptr)
            continue;
        auto* face = holder->AddChild(std::make_unique<CBattleCardDisplayItem>(
            m_pPointers, card, CBattleCardDisplayItem::NaturalDisplayType(*card), eBCDS_Mini, false, false));
        face->SetXY(20.0f * static_cast<float>(i), 0.0f);
        face->SetScale(0.55f, 0.55f);
        m_HandCards[index].push_back(face);
    }
    if (!player.hand.empty())
        holder->SetXY(-10.0f * static_cast<float>(player.hand.size() - 1), 0.0f);
}

void CReplayCardListItem::FillInfoLine()
{
    const Replays::SMatchMetadata& metadata = m_pReplay->matchMetadata;
    if (m_pReplay->state == "finished")
    {
        m_pLeftText->SetText(ReplayCardTexts::ViewsText(metadata.views));
        m_pLeftText->m_bVisible = true;
        m_pCentreText->SetText(ReplayCardTexts::DurationText(metadata.duration));
    }
    else
    {
        m_pCentreText->SetText(ReplayCardTexts::kLiveText);
        m_pLeftText->m_bVisible = false;
    }
    m_pRightText->SetText(ReplayCardTexts::LikesText(metadata.likes));
    m_pRightText->RefreshVertices();
    m_pLikeIcon->SetXY(m_pRightText->GetXY().x - m_pRightText->GetW() - 2.0f, m_pLikeIcon->GetXY().y);
}

void CReplayCardListItem::UpdateExpiryDisplay()
{
    if (m_pExpiryText == nullptr || m_pReplay == nullptr)
        return;
    const CLoc* loc = m_pPointers != nullptr ? m_pPointers->m_pLoc : nullptr;
    const auto now = static_cast<uint64_t>(std::max<int64_t>(0, BRManager::GetTimeMS()));
    m_pExpiryText->SetText(ReplayCardTexts::ExpiryText(m_pReplay->createdAt, now,
                                                       [loc](int seconds) {
                                                           return loc != nullptr
                                                                      ? loc->GetDurationDisplay(seconds, false)
                                                                      : std::to_string(seconds);
                                                       }));
}
