#include "Game/Screens/Generic/Menu/Leaderboards/LeaderboardRewardScreen.h"

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Leaderboards/LeaderboardRanks.h"
#include "Game/Objects/Leaderboards/LeaderboardRewardCollect.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kSmallFont = "vudadure_24";
const char* const kLargeFont = "vudadure_36";
const char* const kRewardTitleFont = "vudadure_30_yellow_grey_stroke";
const char* const kRoundupFolder = "Assets/JSON/UILayout/Weekly Roundup/";
// The reward row stands between "You Earned" and the final rank, and each tile's picture above its
// count: our large badge art is nearly as tall as a tile, so the pictures are fitted to this
// height of a tile and the row to the room the panel's texts leave it.
constexpr float kTilePictureHeight = 66.0f;
constexpr float kTilePictureY = -16.0f;
constexpr float kRowScale = 0.8f;
constexpr float kRowY = 16.0f;

// Shrinks a tile's picture of that drawn height to fit above the tile's count, and lifts it there.
void FitTilePicture(CBasePositionableObject* picture, float height)
{
    const float scale = height > kTilePictureHeight ? kTilePictureHeight / height : 1.0f;
    picture->SetScale(picture->GetScale().x * scale, picture->GetScale().y * scale);
    picture->SetY(kTilePictureY);
}

std::string BoardTitle(NLeaderboard::EType::Enum type)
{
    using namespace NLeaderboard::EType;
    switch (type)
    {
    case FRIENDS:
        return "FRIENDS LEADERBOARD";
    case REGION:
        return "REGIONAL LEADERBOARD";
    case WORLD:
        return "WORLD LEADERBOARD";
    case LADDER_RATING:
        return "PRESTIGE LEADERBOARD";
    case GUILD_OVERALL:
        return "CLAN OVERALL\nLEADERBOARD";
    case GUILD_STANDARD:
        return "CLAN CLASSIC\nLEADERBOARD";
    case GUILD_CARD:
        return "CLAN CARD\nLEADERBOARD";
    case GUILD_CLUB:
        return "CLAN CLUB\nLEADERBOARD";
    default:
        return std::string();
    }
}
} // namespace

CLeaderboardRewardScreen::CLeaderboardRewardScreen(CGameSystemPointers* pointers)
    : CPopupScreenBase("LeaderboardRewardScreen", pointers), m_pTweens(std::make_unique<CTransitions>())
{
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pTweens.get(), "LeaderboardRewardScreen",
                                                       pointers != nullptr ? pointers->m_pEventManager : nullptr);
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CLeaderboardRewardScreen::~CLeaderboardRewardScreen()
{
    // The board requests this popup cut short stay cut short; the collection goes through the
    // bank's requests and is not among them.
    NLeaderboard::ClearActiveRequests();
    // The cells point into the node tree the base deletes.
    m_pSequencer->ClearAll();
}

void CLeaderboardRewardScreen::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    NLeaderboard::ClearActiveRequests();
    // The menu keeps the data while the popup is up; the award is taken from it.
    if (auto* reward = ReceivedData(data))
    {
        m_eType = reward->type;
        m_Entry = reward->entry;
        m_pAward = std::move(reward->award);
    }
    if (const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
        m_sRewardedWeek = m_eType == NLeaderboard::EType::LADDER_RATING ? profile->PendingSeason.sID
                                                                        : profile->LeaderboardAwaitingReward;

    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "reward_badges");
    // The open token's picture of the tokens tile lives on the open's sheet.
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "br_open_badges");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, NBadges::GetBadgeTexture(NBadges::BADGE_DISPLAY_LARGE));
    if (m_eType == NLeaderboard::EType::REGION)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "championship_flags");
    for (const char* font : {kSmallFont, kLargeFont, kRewardTitleFont, NBadges::LABEL_FONT})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    SetupScreen();
}

void CLeaderboardRewardScreen::SetupScreen()
{
    CBasePositionableObject* root = m_pRoot.get();
    const bool wide = m_pAward && m_pAward->medallions > 0 && m_pAward->tokens > 0 && !m_pAward->badge.empty();
    const CVec2 panelSize(wide ? 344.0f : 264.0f, 220.0f);
    const float top = -panelSize.y / 2.0f;

    // The ornaments behind the panel, the second mirrored, spread with a wide panel.
    const float spread = wide ? 36.0f : 0.0f;
    m_Ornaments[0] = AddOrnament("weekly_roundup_items.json", CVec2(-spread, 0.0f), CVec2(1.0f, 1.0f));
    m_Ornaments[1] = AddOrnament("weekly_roundup_items.json", CVec2(spread, 0.0f), CVec2(-1.0f, 1.0f));

    // 1. The panel.
    m_pPanel = UIHelpers::CreateBG(CVec2(0.0f, 0.0f), panelSize, m_pTextureManager, "shared_sheet", "notes_");
    if (m_pPanel)
        m_pPanel->SetParent(root);

    // 2. The title: the board's name with an award, else that the player did not place.
    const bool ladder = m_eType == NLeaderboard::EType::LADDER_RATING;
    std::string title =
        ladder ? "PRESTIGE LEADERBOARD\nYou didn't place this time" : "WEEKLY LEADERBOARD\nYou didn't place this week";
    if (m_pAward && !BoardTitle(m_eType).empty())
        title = BoardTitle(m_eType);
    m_pTitle = PopupLayouts::MakeText(FindFont(kRewardTitleFont), title, CVec2(0.0f, top + 8.0f),
                                      SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, root);
    if (m_pAward)
        m_pTitle->SetScale(1.25f, 1.25f);

    // 3. "You Earned" (empty without an award) under a ranked title.
    if (m_Entry.rank >= 0)
        m_pEarned = PopupLayouts::MakeText(FindFont(kLargeFont), m_pAward ? "You Earned" : "", CVec2(0.0f, top + 46.0f),
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, root);

    // 4. The reward tiles, in a row centred on the panel.
    m_pRewardList = new CBasePositionableObject();
    m_pRewardList->SetParent(root);
    m_pRewardList->SetWH(CVec2(panelSize.x - 16.0f, 108.0f));
    m_pRewardList->SetY(kRowY);
    m_pRewardList->SetScale(kRowScale, kRowScale);
    CSprite badgeArt(CVec2(), m_pTextureManager->GetSpriteInfoPtr("large_badges", "no_badge"), false);
    const float badgeHeight = badgeArt.GetH();
    if (m_pAward && !m_pAward->badge.empty())
    {
        NBadges::SBadgeWinData badge;
        badge.id = m_pAward->badge;
        badge.type = NLeaderboard::EType::FlagToString(m_eType);
        const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
        const std::string country = profile ? profile->LeaderboardAwaitingRewardCountryCode : std::string();
        if (CBasePositionableObject* shown = NBadges::GetBadgeDisplayObj(
                badge, m_pGamePointers, FindFont(NBadges::LABEL_FONT), NBadges::BADGE_DISPLAY_LARGE, 0, country, false))
        {
            CBasePositionableObject* tile = AddTile("badge");
            shown->SetScale(0.9f, 0.9f);
            FitTilePicture(shown, badgeHeight * 0.9f);
            shown->SetParent(tile);
            PopupLayouts::MakeText(FindFont(kSmallFont), "New Badge", CVec2(0.0f, 33.0f), SPRITE_ALIGNMENT_CENTRE,
                                   SPRITE_ALIGNMENT_CENTRE, tile);
        }
    }
    if (!m_pAward)
    {
        CBasePositionableObject* tile = AddTile("nothing_won");
        auto* nothing =
            new CSprite(CVec2(0.0f, 0.0f), m_pTextureManager->GetSpriteInfoPtr("large_badges", "nothing_won"), false);
        nothing->SetScale(0.8f, 0.8f);
        FitTilePicture(nothing, nothing->GetH() * 0.8f);
        nothing->SetParent(tile);
    }
    if (m_pAward && m_pAward->medallions > 0)
    {
        CBasePositionableObject* tile = AddTile("medallions");
        auto* icon =
            new CSprite(CVec2(0.0f, 0.0f), m_pTextureManager->GetSpriteInfoPtr("large_badges", "no_badge"), false);
        icon->SetScale(0.8f, 0.8f);
        FitTilePicture(icon, icon->GetH() * 0.8f);
        icon->SetParent(tile);
        auto* value = new CValueDisplay(static_cast<long long>(m_pAward->medallions), FindFont(kSmallFont),
                                        m_pGamePointers, SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                        CValueDisplay::VALUE_DISPLAY_MEDALLIONS, "", "", false);
        value->SetY(33.0f);
        value->SetParent(tile);
    }
    if (m_pAward && m_pAward->tokens > 0)
    {
        CBasePositionableObject* tile = AddTile("tokens");
        if (SCompoundSprite* layout =
                m_pTextureManager->LoadCompound("Assets/JSON/UILayout/BR Open/", "br_open_icon.json", false))
        {
            auto* icon = new CCompoundSprite(CVec2(0.0f, -15.0f), layout, m_pEventManager);
            icon->SetScale(1.3f, 1.3f);
            icon->SetParent(tile);
        }
        auto* value = new CValueDisplay(static_cast<long long>(m_pAward->tokens), FindFont(kSmallFont), m_pGamePointers,
                                        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                                        CValueDisplay::VALUE_DISPLAY_OPEN_TOURNAMENT, "", "", false);
        value->SetY(33.0f);
        value->SetParent(tile);
    }
    const float step = 104.0f;
    const float first = -step * (static_cast<float>(m_TileKinds.size()) - 1.0f) / 2.0f;
    size_t index = 0;
    for (const CBasePositionableObject& tile : m_pRewardList->GetChildren())
        const_cast<CBasePositionableObject&>(tile).SetX(first + step * static_cast<float>(index++));

    // 5. The final rank, grouped by the localised separator.
    if (m_Entry.rank >= 0)
    {
        std::string separator = LocText(m_pGamePointers ? m_pGamePointers->m_pLoc : nullptr, 2);
        if (separator.empty())
            separator = ",";
        const std::string rank =
            StringHelper::AddDigitGrouping(std::to_string(static_cast<long long>(m_Entry.rank) + 1), separator);
        m_pRank = PopupLayouts::MakeText(FindFont(kSmallFont), StringHelper::Format("Final Rank : %s", rank.c_str()),
                                         CVec2(0.0f, 62.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, root);
        m_pRank->SetScale(1.1f, 1.1f);
    }

    // 6. The button: collect an award, or try again.
    const char* frame = m_pAward ? "unlock_button_small" : "unlock_button_medium";
    auto* button = new CSpriteButton(m_pInput, "Accept", CVec2(0.0f, m_pAward ? 87.0f : 80.0f),
                                     m_pTextureManager->GetSpriteInfoPtr("lobby_screen", frame), true);
    button->SetParent(root);
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pButtonText = PopupLayouts::MakeText(FindFont(kSmallFont), m_pAward ? "COLLECT" : "Try Again!", CVec2(),
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    m_pButton = button;

    // 7. The coloured ornaments just outside the panel's sides, and their tweens.
    const float side = panelSize.x / 2.0f + 14.0f;
    m_ColouredOrnaments[0] = AddOrnament("weekly_roundup_red.json", CVec2(-side, 77.0f), CVec2(1.0f, 1.0f));
    m_ColouredOrnaments[1] = AddOrnament("weekly_roundup_blue.json", CVec2(side, 77.0f), CVec2(1.0f, 1.0f));
    SetupOrnamentTweens();
}

CCompoundSprite* CLeaderboardRewardScreen::AddOrnament(const char* file, CVec2 position, CVec2 scale)
{
    SCompoundSprite* layout = m_pTextureManager->LoadCompound(kRoundupFolder, file, false);
    if (layout == nullptr)
        return nullptr;
    auto* ornament = new CCompoundSprite(position, layout, m_pEventManager);
    ornament->SetScale(scale.x, scale.y);
    ornament->m_bVisible = false;
    ornament->SetParent(m_pRoot.get());
    return ornament;
}

void CLeaderboardRewardScreen::SetupOrnamentTweens()
{
    m_pSequencer->m_iGroupCounter = m_pSequencer->m_iGroupCounter < 0 ? 10000 : m_pSequencer->m_iGroupCounter + 1;
    m_iOrnamentGroup = m_pSequencer->m_iGroupCounter;
    const std::pair<CCompoundSprite*, float> starts[] = {{m_Ornaments[0], 0.0f},
                                                         {m_Ornaments[1], 0.0f},
                                                         {m_ColouredOrnaments[0], 0.38f},
                                                         {m_ColouredOrnaments[1], 0.42f}};
    for (const auto& [ornament, at] : starts)
    {
        if (ornament == nullptr)
            continue;
        STransitionCellDefinition start;
        start.content = CONTENT_START_ANIMATION;
        start.target = static_cast<CSprite*>(ornament);
        start.delay = at;
        start.easing = TRANSITION_LINEAR;
        m_pSequencer->AddContent(m_iOrnamentGroup, start);
    }
}

void CLeaderboardRewardScreen::Show()
{
    CPopupScreenBase::Show();
    if (m_iOrnamentGroup >= 0)
        m_pSequencer->StartAndDelete(m_iOrnamentGroup, 1.0f, false);
}

CBasePositionableObject* CLeaderboardRewardScreen::AddTile(const std::string& kind)
{
    auto* tile = new CBasePositionableObject();
    tile->SetParent(m_pRewardList);
    if (CNineSlice* recess = UIHelpers::CreateInset(CVec2(0.0f, -5.0f), CVec2(100.0f, 100.0f), m_pTextureManager,
                                                    "shared_sheet", "recess_light_blue"))
        recess->SetParent(tile);
    m_TileKinds.push_back(kind);
    return tile;
}

void CLeaderboardRewardScreen::CollectRewards()
{
    if (!m_pAward || m_bCollected)
        return;
    m_bCollected = true;
    NLeaderboard::CollectReward(m_pGamePointers, m_sRewardedWeek, m_eType, *m_pAward, m_Entry);
}

void CLeaderboardRewardScreen::Close()
{
    CollectRewards();
    if (m_eSubState != SUBSTATE_HIDING)
        ChangeState(SUBSTATE_HIDING);
}

void CLeaderboardRewardScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    m_pTweens->ProcessTransitions(time.fDeltaTime);
    m_pSequencer->Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (TakeButtonAfterFlash(m_pPendingButton))
        Close();
}

void CLeaderboardRewardScreen::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton)
        return;
    InputAll(time);
}

bool CLeaderboardRewardScreen::HandleBackButton()
{
    Close();
    return true;
}

void CLeaderboardRewardScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button && button->GetName() == "Accept")
        m_pPendingButton = button;
}

namespace
{
const CScreenRegistration kLeaderboardRewardScreenRegistration("LeaderboardRewardScreen",
                                                               MakeScreen<CLeaderboardRewardScreen>);
} // namespace
