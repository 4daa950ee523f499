#include "Game/Screens/Generic/Game/GameHudScreen.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/Graphics/Objects/Lightning.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/SpriteInfo.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Factories/RuleSetDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Events/LostGameEvent.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Objects/UserInterface/HudCountdown.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/UserInterface/CashDisplay.h"
#include "Game/Objects/UserInterface/HudEffectDisplay.h"
#include "Game/Objects/UserInterface/HudEffects.h"
#include "Game/Objects/UserInterface/HudSprites.h"
#include "Game/Objects/UserInterface/LiveStatsDisplay.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Screens/Generic/Chat/CannedChatScreen.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/PowerButton.h"
#include "Game/Objects/UserInterface/QuibSpawnQueue.h"
#include "Game/Objects/UserInterface/RoundStartDisplay.h"
#include "Game/Objects/UserInterface/ScaledBar.h"
#include "Game/Screens/Generic/Game/AbilityListHolder.h"
#include "Game/Screens/Generic/Game/CollectableTap.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/Game/GameScreenPacket.h"
#include "Game/Screens/Generic/Game/IncomeBoostScreen.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/TournamentGamePendingOpener.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleSteps.h"
#include "Game/Screens/Phone/GameHudScreen_Phone.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/RuleSetPopup.h"
#include "Game/Screens/Screens.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Screens/Generic/Game/ForceTouch.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Screens/Generic/Game/TowerSelectionScreen.h"
#include "Framework/NewFramework/IO/Input.h"

namespace
{
constexpr const char* kGameHudSheet = "in_game_hud";
constexpr const char* kGameHudFontName = "vudadure_22_black_stroke";
constexpr const char* kHudBigFontName = "vudadure_60_yellow";
constexpr const char* kHudSmallBigFontName = "vudadure_30_yellow_grey_stroke";
constexpr size_t kHudMaxPowerButtons = 3;
constexpr const char* kHudLayoutFolder = "Assets/JSON/UILayout/";
constexpr const char* kSignalLayout = "signal_ingame.json";
// Below the HUD's own widgets.
constexpr float kPlayerPickScreenDepth = -5.0f;
// The maps are this tall; the side art and the centre strip sit at its half.
constexpr float kHudMapHeight = 320.0f;
const CRGBA kHudLivesColour{137, 233, 12, 255};

float HudRound(float value)
{
    return std::floor(value + 0.5f);
}

float HudScreenWidth()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenWidth);
}

float HudScreenHeight()
{
    return static_cast<float>(CGlobalVariables::Instance()->screenHeight);
}

CRGBA HudLerp(const CRGBA& from, const CRGBA& to, float t)
{
    auto mix = [t](unsigned char a, unsigned char b)
    { return static_cast<unsigned char>(std::lround(static_cast<float>(a) + (static_cast<float>(b) - a) * t)); };
    return {mix(from.R(), to.R()), mix(from.G(), to.G()), mix(from.B(), to.B()), mix(from.A(), to.A())};
}
} // namespace

CGameHudScreen::CGameHudScreen(const std::string& name, CGameSystemPointers* pointers)
    : CQuibsBaseScreen(name, pointers), m_pRoot(std::make_unique<CBasePositionableObject>())
{
    m_pCardInput = m_pInput;
}

CGameHudScreen::~CGameHudScreen()
{
    UnsubscribeAll();
    m_pAbilityList.reset();
    m_PowerButtons.clear();
    DeleteCashDisplay();
    m_pRoot->DeleteChildren();
}

void CGameHudScreen::DeleteCashDisplay()
{
    // The cash display goes first, so the screen never holds a pointer into a deleted tree.
    if (m_pCashDisplay == nullptr)
        return;
    if (CBasePositionableObject* parent = m_pCashDisplay->GetParent())
        parent->RemoveChild(m_pCashDisplay);
    delete m_pCashDisplay;
    m_pCashDisplay = nullptr;
}

// --- Set-up ---

void CGameHudScreen::Init(IScreenData* data)
{
    // The engine's set-up, then the assets both layouts use.
    CQuibsBaseScreen::Init(data);
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pTransitions, "CGameHudScreen", m_pEventManager);
    for (const char* font :
         {kGameHudFontName, "vudadure_44", kHudBigFontName, "vudadure_30_black_stroke", kHudSmallBigFontName})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {kGameHudSheet, "rule_icons", "powers_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    m_pHudFont = m_pFontManager != nullptr ? m_pFontManager->GetFont(kGameHudFontName) : nullptr;

    // Sides and the room, before anything is placed against them.
    ReadScreenData(data);
    if (UsesCards())
    {
        for (const char* font : {"vudadure_20_black_stroke", "vudadure_20", "vudadure_24"})
            StartUsingAsset(CAssetBag::ASSET_FONT, font);
        for (const char* sheet : {"battle_cards", "power_cards", "card_vornix_quibs"})
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    }
    ReadRoom();
    ComputePlayRect();

    BuildCardHand();
    BuildAbilityList();
    BuildLivesBars();
    BuildSideArt();
    BuildTexts();
    BuildEnergy();
    BuildSignal();

    // The layout, with the local player's powers.
    // A packet without a loadout (a match set up by hand) leaves it to the side's own profile.
    std::vector<std::string> powers;
    if (const SGameScreenPacket* packet = GetPacket())
    {
        const int entry = packet->hudPowerListPlayer == 1 ? 1 : 0;
        powers = packet->players[entry].powers;
    }
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    const CGameProfile* localProfile = local != nullptr ? local->m_pGameProfile : nullptr;
    if (powers.empty() && localProfile != nullptr)
        powers = localProfile->m_Powers;
    InitLayout(powers);
    // The hand is drawn over the layout's bottom panel, which it sits on.
    if (m_pCardHand != nullptr && m_pCardHand->GetParent() != nullptr)
    {
        CBasePositionableObject* hand = m_pCardHand->GetParent();
        hand->SetParent(nullptr);
        hand->SetParent(m_pRoot.get());
    }

    // The energy warning's anchor: 30 % down the local side's map.
    const CGame* localGame = GetSideGame(m_LocalSide);
    const CMap* localMap = localGame != nullptr ? localGame->GetMap() : nullptr;
    const RectStruct localRect = localMap != nullptr ? localMap->GetBounds() : m_PlayRect;
    m_pEnergyWarningAnchor = new CBasePositionableObject();
    m_pEnergyWarningAnchor->SetXY(HudRound((localRect.minX + localRect.maxX) * 0.5f),
                                  HudRound(localRect.minY + (localRect.maxY - localRect.minY) * 0.3f));
    m_pEnergyWarningAnchor->SetParent(m_pRoot.get());

    BuildBigTexts();
    Subscribe();
    const SGameScreenPacket* packet = GetPacket();
    m_pPendingOpener = std::make_unique<CTournamentGamePendingOpener>(
        m_pGamePointers, packet != nullptr ? packet->matchData.matchId : std::string());
    if (IsSandbox())
    {
        for (int side = 0; side < 2; ++side)
        {
            if (m_pBarQuad[side] != nullptr)
                m_pBarQuad[side]->m_bVisible = false;
            if (m_pLivesBar[side] != nullptr)
                m_pLivesBar[side]->m_bVisible = false;
            if (m_pLivesText[side] != nullptr)
                m_pLivesText[side]->m_bVisible = false;
        }
        if (m_pBarBackground[0] != nullptr)
            m_pBarBackground[0]->m_bVisible = false;
        if (m_pNameText[0] != nullptr)
            m_pNameText[0]->m_bVisible = false;
        if (m_pSignalIcon != nullptr)
            m_pSignalIcon->m_bVisible = false;
    }
}

void CGameHudScreen::ReadScreenData(IScreenData* data)
{
    if (const auto* hud = ReceivedData(data))
    {
        m_pPacket = hud->packet;
        m_SidePointers = hud->sidePointers;
        m_SideGames = hud->sideGames;
        m_LocalSide = hud->localSide == 1 ? 1 : 0;
        if (hud->cardInput != nullptr)
            m_pCardInput = hud->cardInput;
        return;
    }
    // Opened without its record: the sides come from the match the bag belongs to.
    const IMatchSides* sides = m_pGamePointers != nullptr ? m_pGamePointers->m_pMatchSides : nullptr;
    if (sides != nullptr)
    {
        for (int side = 0; side < 2; ++side)
        {
            m_SidePointers[side] = sides->GetSidePointers(side);
            m_SideGames[side] = sides->GetSideGame(side);
        }
        m_LocalSide = sides->GetLocalSideIndex() == 1 ? 1 : 0;
        if (const auto* screen = dynamic_cast<const CGameScreen*>(sides))
            m_pPacket = &screen->GetPacket();
        return;
    }
    m_SidePointers[0] = m_pGamePointers;
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    m_LocalSide = profile != nullptr && profile->m_PlayerIndex == 1 ? 1 : 0;
    if (m_LocalSide == 1)
        std::swap(m_SidePointers[0], m_SidePointers[1]);
}

void CGameHudScreen::ReadRoom()
{
    // The room gives the image index of its HUD art; without one the standard art is used.
    m_RoomImageIndex = -1;
    m_bCustomHud = false;
    const SGameScreenPacket* packet = GetPacket();
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room = nullptr;
    if (packet != nullptr && !packet->roomName.empty() && rooms != nullptr)
        room = rooms->GetRoomByName(packet->roomName);
    if (room == nullptr)
    {
        LOG_ERROR("The HUD found no room \"%s\" in the room list; it shows the standard HUD",
                  packet != nullptr ? packet->roomName.c_str() : "");
        return;
    }
    m_sRoomName = room->name;
    m_RoomImageIndex = room->imageIndex;
    const CGameRules* rules = GetRules();
    m_bCustomHud = rules != nullptr && rules->GetInfo().UseCustomInGameHUD;
    if (!m_bCustomHud)
        return;
    const std::string sheet = NHud::FormatSpriteNameWithImageIndex("championship_hud", m_RoomImageIndex);
    if (m_pTextureManager == nullptr || !m_pTextureManager->GetTextureAvailable(sheet))
    {
        m_bCustomHud = false;
        BR_ASSERT(false, "Can't find in game texture for room's image index, using default!");
        return;
    }
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
}

void CGameHudScreen::ComputePlayRect()
{
    // The union of both sides' maps; the whole layout when no map is there.
    m_PlayRect =
        NHud::CombinedMapBounds(GetSideGame(0), GetSideGame(1),
                                RectStruct{0.0f, HudScreenWidth(), 0.0f, std::min(kHudMapHeight, HudScreenHeight())});
}

void CGameHudScreen::BuildCardHand()
{
    // Card matches hold the local side's hand at the local side's bottom corner.
    if (!UsesCards())
        return;
    const CGameSystemPointers* localPointers = GetSidePointers(m_LocalSide);
    CGameProfile* profile = localPointers != nullptr ? localPointers->m_pGameProfile : nullptr;
    CGameSystemPointers* opponentPointers = GetSidePointers(1 - m_LocalSide);
    // The card input is the screen's own unless a tutorial handed another over.
    if (m_pCardInput == nullptr)
        m_pCardInput = m_pInput;
    if (m_pCardInput == nullptr && m_pGamePointers != nullptr)
        m_pCardInput = m_pGamePointers->m_pInput;
    if (profile == nullptr || opponentPointers == nullptr || opponentPointers->m_pRoundManager == nullptr ||
        m_pGamePointers == nullptr || m_pCardInput == nullptr)
    {
        LOG_ERROR("GameHudScreen: a card match without the side's hand or the opponent's rounds has no card hand");
        return;
    }
    auto* parent = new CBasePositionableObject();
    const float y = (IsTablet() ? HudScreenHeight() - 30.0f : std::min(m_PlayRect.maxY, HudScreenHeight())) - 15.0f;
    parent->SetXY(m_LocalSide == 1 ? m_PlayRect.maxX - 91.0f : m_PlayRect.minX + 91.0f, y);
    parent->SetParent(m_pRoot.get());
    m_pCardHand = new CardHandHolder(*m_pGamePointers, *opponentPointers->m_pRoundManager, m_pTextureManager,
                                     *m_pCardInput, *this, profile->m_Hand, profile->m_pNextCard, m_LocalSide == 1);
    m_pCardHand->SetParent(parent);
}

CVec2 CGameHudScreen::GetCardXYConcat(long index) const
{
    return m_pCardHand != nullptr ? m_pCardHand->GetCardGraphicXYConcat(index) : CVec2();
}

void CGameHudScreen::BuildAbilityList()
{
    // Card matches list the manual abilities over the opponent's map.
    if (!UsesCards() || m_SidePointers[m_LocalSide] == nullptr)
        return;
    const CGame* opponent = GetSideGame(1 - m_LocalSide);
    const CMap* map = opponent != nullptr ? opponent->GetMap() : nullptr;
    const RectStruct opponentRect = map != nullptr ? map->GetBounds() : m_PlayRect;
    const float cardParentY =
        (IsTablet() ? HudScreenHeight() - 30.0f : std::min(m_PlayRect.maxY, HudScreenHeight())) - 15.0f;
    m_pAbilityListParent = new CBasePositionableObject();
    m_pAbilityListParent->SetParent(m_pRoot.get());
    const RectStruct rect =
        ComputeAbilityListRect(opponentRect, m_LocalSide, IsTablet(), HudScreenHeight(), m_PlayRect.maxY, cardParentY);
    m_pAbilityList = std::make_unique<AbilityListHolder>(*m_SidePointers[m_LocalSide], *m_pAbilityListParent, rect,
                                                         AbilityListHolder::kDefaultColumns, *this, m_LocalSide == 1,
                                                         IsTablet() ? 1.125f : 0.9f);
}

RectStruct CGameHudScreen::ComputeAbilityListRect(const RectStruct& opponentMap, int localSide, bool tablet,
                                                  float screenHeight, float playBottom, float cardParentY)
{
    RectStruct rect = opponentMap;
    // The outer end leaves room for the edge art.
    if (localSide == 0)
        rect.minX += 15.0f;
    else
        rect.maxX -= 15.0f;
    if (tablet)
    {
        rect.minX += 2.0f;
        rect.maxX -= 2.0f;
    }
    rect.minY = screenHeight * 0.5f;
    rect.maxY = tablet ? std::min(playBottom, screenHeight - 5.0f) : cardParentY + 15.0f;
    return rect;
}

void CGameHudScreen::BuildLivesBars()
{
    const float left = m_PlayRect.minX;
    const float right = m_PlayRect.maxX;
    const float centre = (left + right) * 0.5f;
    for (int side = 0; side < 2; ++side)
    {
        // The background, against its edge of the play rectangle.
        auto* background = new CSprite(CVec2(side == 0 ? left : right, 0.0f), HudFrame("energy_bar_bg"), false);
        background->SetAlignmentXY(side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
        background->SetParent(m_pRoot.get());
        m_pBarBackground[side] = background;
        if (side == 1 && !ShowsOpponentLives())
            continue;

        // The fill eases toward its target; it hangs from the background's outer edge.
        const float fillWidth = (centre - left) - (side == 1 && IsSandbox() ? 35.0f : 40.0f);
        const float fillHeight = std::max(0.0f, background->GetH() - 4.0f);
        auto* bar = new CScaledBar(0.5f);
        bar->SetXY(0.0f, background->GetH() * 0.5f);
        bar->SetScaleX(0.0f);
        bar->m_fTarget = 0.0f;
        if (side == 1)
            bar->SetAngle(180.0f);
        bar->SetParent(background);
        auto* quad = new CColouredQuad(CVec2(), CVec2(fillWidth, fillHeight));
        quad->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
        quad->SetColour(g_UIGreenText, COLOURED_CORNER_ALL);
        quad->SetParent(bar);
        m_pLivesBar[side] = bar;
        m_pBarQuad[side] = quad;
        AddBarLightning(*bar, fillWidth);
        if (SSpriteInfo* highlight = HudFrame("energy_bar_highlight"))
        {
            auto* shine = new CSprite(CVec2(), highlight, false);
            shine->SetAlignmentXY(side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_TOP);
            shine->SetParent(background);
        }
    }

    // A bar is full at the side's starting lives, and never at fewer than 150.
    for (int side = 0; side < 2; ++side)
        m_LivesMaximum[side] = std::max(GetSideLives(side), kMinimumLivesMaximum);
}

void CGameHudScreen::AddBarLightning(CBasePositionableObject& bar, float fillWidth)
{
    // Two bolts of different grain along the fill; they hang under the bar, so they grow and
    // shrink with it and turn with the mirrored bar of side 1.
    SSpriteInfo* cell = HudFrame("energy_bar_lightning");
    struct SBolt
    {
        float noise;
        float period;
        unsigned segments;
        float thickness;
    };
    for (const SBolt& settings : {SBolt{0.5f, 0.2f, 30, 5.0f}, SBolt{1.0f, 0.15f, 50, 4.0f}})
    {
        auto* bolt = new CLightning(cell, settings.noise, settings.period, settings.segments, settings.thickness);
        bolt->SetParent(&bar);
        bolt->m_vTarget = bolt->GetXYConcat() + CVec2(fillWidth, 0.0f);
        bolt->UpdateBolt();
        bolt->SetAlphaf(0.5f);
    }
}

void CGameHudScreen::BuildSideArt()
{
    // The centre strip between the two maps.
    const SSpriteInfo* strip = NHud::GetHUDCenterStrip(m_pTextureManager, m_RoomImageIndex, m_bCustomHud);
    if (strip != nullptr)
    {
        auto* sprite =
            new CSprite(CVec2(HudRound((m_PlayRect.minX + m_PlayRect.maxX) * 0.5f), HudRound(0.5f * kHudMapHeight)),
                        const_cast<SSpriteInfo*>(strip), false);
        sprite->SetParent(m_pRoot.get());
    }

    // The art beside the play rectangle, by paradigm.
    const float screenWidth = HudScreenWidth();
    const float playWidth = m_PlayRect.maxX - m_PlayRect.minX;
    const SSpriteInfo* art = nullptr;
    float inset = 1.0f;
    bool lower = false;
    if (IsTablet())
    {
        art = strip;
        const float stripWidth = strip != nullptr ? strip->fW : 0.0f;
        if (screenWidth - playWidth > 2.0f * stripWidth)
        {
            art = NHud::GetHUDLowerBG(m_pTextureManager, m_RoomImageIndex, m_bCustomHud);
            lower = true;
        }
    }
    else if (CGameHudScreen_Phone::IsWideLayout() || (UsesCards() && screenWidth > playWidth))
    {
        art = NHud::GetHUDSideBG(m_pTextureManager, m_RoomImageIndex, m_bCustomHud);
    }
    else if (screenWidth > playWidth)
    {
        art = NHud::GetHUDSideBG(m_pTextureManager, m_RoomImageIndex, m_bCustomHud);
        inset = 0.0f;
    }
    if (art == nullptr)
        return;

    auto* left =
        new CSprite(CVec2(m_PlayRect.minX + inset, 0.5f * kHudMapHeight), const_cast<SSpriteInfo*>(art), false);
    left->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE);
    left->SetParent(m_pRoot.get());
    auto* right =
        new CSprite(CVec2(m_PlayRect.maxX - inset, 0.5f * kHudMapHeight), const_cast<SSpriteInfo*>(art), false);
    right->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE);
    right->SetParent(m_pRoot.get());
    NHud::AdjustSideBarLayout(left, right, m_PlayRect);
    m_pSideArt = {left, right};
    if (!lower)
        return;

    // The lower art lies along the bottom with the room's own art, else stands beside the maps.
    if (m_bCustomHud)
    {
        m_pMirroredSideArt =
            std::make_unique<SSpriteInfo>(SpriteInformation::GetFlippedSpriteInfo_AroundVerticalAxis(*art));
        left->SetTexture(m_pMirroredSideArt.get(), true);
        for (CSprite* sprite : {left, right})
            sprite->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_BOTTOM);
        left->SetXY(m_PlayRect.minX, HudScreenHeight() - 65.5f);
        right->SetXY(m_PlayRect.maxX, HudScreenHeight() - 65.5f);
        return;
    }
    m_pMirroredSideArt =
        std::make_unique<SSpriteInfo>(SpriteInformation::GetFlippedSpriteInfo_AroundHorizontalAxis(*art));
    left->SetTexture(m_pMirroredSideArt.get(), true);
    for (CSprite* sprite : {left, right})
    {
        sprite->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
        sprite->SetAngle(270.0f);
    }
    // The pieces stand a half height beyond the edges, measured to their middles. Sprites here turn
    // about their anchor, a half height from the middle, and a piece turned by 270 degrees lies
    // toward smaller x of it: the left anchor sits on the edge and the right one a height out, so
    // both pieces stay off the maps.
    const float height = left->GetH();
    left->SetXY(m_PlayRect.minX, 62.5f);
    right->SetXY(m_PlayRect.maxX + height, 62.5f);
}

void CGameHudScreen::BuildTexts()
{
    const SGameScreenPacket* packet = GetPacket();
    for (int side = 0; side < 2; ++side)
    {
        CSprite* background = m_pBarBackground[side];
        if (background == nullptr)
            continue;
        const float outer = side == 0 ? background->GetX() : background->GetX();
        const float y = HudRound(background->GetY() + background->GetH() * 0.5f);
        const SPRITE_ALIGNMENT align = side == 0 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT;
        const float inward = side == 0 ? 1.0f : -1.0f;

        std::string name;
        if (packet != nullptr)
            name = packet->players[side].stats.Name;
        else if (side == m_LocalSide && m_pGamePointers != nullptr && m_pGamePointers->m_pPlayerProfile != nullptr)
            name = m_pGamePointers->m_pPlayerProfile->GetName();
        // The sandbox names its second bar after itself, before the names are fitted to their room.
        if (side == 1 && IsSandbox())
            name = "SANDBOX MODE";
        m_pNameText[side] = PopupLayouts::MakeText(m_pHudFont, name, CVec2(HudRound(outer + inward * 45.0f), y), align,
                                                   SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
        if (side == 1 && !ShowsOpponentLives())
            continue;
        m_pLivesText[side] = PopupLayouts::MakeText(m_pHudFont, StringHelper::Format("%d", GetSideLives(side)),
                                                    CVec2(HudRound(outer + inward * 7.0f), y), align,
                                                    SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
        m_pLivesText[side]->SetColour(kHudLivesColour, 0);
    }
}

void CGameHudScreen::FitNamesBeside(float innerLeft, float innerRight)
{
    constexpr float kGap = 4.0f;
    for (int side = 0; side < 2; ++side)
    {
        CTextObject* name = m_pNameText[side];
        if (name == nullptr || !name->m_bVisible)
            continue;
        // Side 0's name runs right from its place, side 1's left.
        float room = side == 0 ? innerLeft - kGap - name->GetX() : name->GetX() - (innerRight + kGap);
        // The local name also ends short of the energy count, which stands on its bar beside the middle.
        if (side == m_LocalSide && m_pEnergyText != nullptr && m_pEnergyText->m_bVisible)
        {
            m_pEnergyText->RefreshVertices();
            const float count = m_pEnergyText->GetW();
            room = std::min(room, side == 0 ? m_pEnergyText->GetX() - count - kGap - name->GetX()
                                            : name->GetX() - (m_pEnergyText->GetX() + count + kGap));
        }
        name->RefreshVertices();
        const float width = name->GetW(); // the laid-out width carries the text's scale
        if (room <= 0.0f || width <= room)
            continue;
        const float scale = name->GetScale().x * room / width;
        name->SetScale(scale, scale);
    }
}

void CGameHudScreen::OpenCannedChat()
{
    SCannedChatScreenData data;
    data.localIndex = m_LocalSide;
    data.choicesPosition = CVec2(HudRound((m_PlayRect.minX + m_PlayRect.maxX) * 0.5f),
                                 HudRound(static_cast<float>(CGlobalVariables::Instance()->screenHeight) * 0.5f));
    data.location = ECannedChatLocation::Game;
    for (int side = 0; side < 2; ++side)
    {
        const CSprite* background = m_pBarBackground[side];
        const float inward = side == 0 ? 1.0f : -1.0f;
        if (background != nullptr)
            data.displayPositions[static_cast<size_t>(side)] =
                CVec2(HudRound(background->GetX() + inward * 30.0f),
                      HudRound(background->GetY() + background->GetH() * 0.5f));
        const CGameSystemPointers* pointers = GetSidePointers(side);
        data.eventManagers[static_cast<size_t>(side)] = pointers != nullptr ? pointers->m_pEventManager : nullptr;
    }
    OpenChildScreen("CannedChatScreen", &data, -5.0f);
}

void CGameHudScreen::BuildEnergy()
{
    const CGameRules* rules = GetRules();
    if (rules == nullptr || rules->GetInfo().PowerEnergyCost <= 0 || m_pBarBackground[m_LocalSide] == nullptr)
        return;
    const float centre = (m_PlayRect.minX + m_PlayRect.maxX) * 0.5f;
    const float x = m_LocalSide == 1 ? centre + 48.0f : centre - 48.0f;
    const float y = HudRound(m_pBarBackground[m_LocalSide]->GetH() * 0.5f);
    auto* icon = new CSprite(CVec2(HudRound(x), y), HudFrame("energy_icon"), false);
    icon->SetParent(m_pRoot.get());
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    const float beyond = icon->GetW() * 0.5f + 2.0f;
    m_pEnergyText = PopupLayouts::MakeText(
        m_pHudFont, StringHelper::Format("%llu", player != nullptr ? player->m_uEnergy : 0ULL),
        CVec2(HudRound(m_LocalSide == 1 ? x + beyond : x - beyond), y),
        m_LocalSide == 1 ? SPRITE_ALIGNMENT_LEFT : SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pEnergyText->SetColour(g_EnergyTextBlue, 0);
}

void CGameHudScreen::BuildSignal()
{
    CSprite* background = m_LocalSide == 0 || m_LocalSide == 1 ? m_pBarBackground[m_LocalSide] : nullptr;
    if (background == nullptr)
        return;
    SCompoundSprite* layout = m_pTextureManager != nullptr
                                  ? m_pTextureManager->LoadCompound(kHudLayoutFolder, kSignalLayout, false)
                                  : nullptr;
    if (layout == nullptr)
        LOG_ERROR("GameHudScreen: no layout \"%s\"; the signal is not shown", kSignalLayout);
    m_pSignalIcon = new CCompoundSprite(CVec2(), layout, m_pEventManager);
    m_pSignalIcon->SetParent(m_pRoot.get());
    // Side 0's bar hangs right of its outer edge, side 1's left of it.
    const float inward = m_LocalSide == 0 ? 1.0f : -1.0f;
    const float width = m_pSignalIcon->GetW();
    m_pSignalIcon->SetXY(HudRound(background->GetX() + inward * (7.0f + width * 0.5f)),
                         HudRound(background->GetY() + background->GetH() * 0.5f));
    for (CTextObject* text : {m_pNameText[m_LocalSide], m_pLivesText[m_LocalSide]})
    {
        if (text != nullptr)
            text->SetXY(HudRound(text->GetX() + inward * 1.2f * width), text->GetY());
    }
    UpdateSignalDisplay();
}

float CGameHudScreen::GetSignalTimeForPing(double pingMs)
{
    // The lobby's bars and the match's are one reading of the ping.
    return static_cast<float>(CLobbyModule_Setup::GetSignalStrength(pingMs / 1000.0));
}

void CGameHudScreen::UpdateSignalDisplay()
{
    CCompoundSprite* icon = GetSignalIcon();
    if (icon == nullptr)
        return;
    const float time = GetSignalTimeForPing(GetPlayerPing() * 1000.0);
    icon->SetTime(time);
}

void CGameHudScreen::BuildBigTexts()
{
    const float centre = (m_PlayRect.minX + m_PlayRect.maxX) * 0.5f;
    const float bannerY = HudRound(0.4f * (m_PlayRect.minY + m_PlayRect.maxY));

    // The round banner, a quarter further right in the sandbox, where the left map is the player's.
    auto* banner = new CRoundStartDisplay(m_pGamePointers);
    const float bannerX = IsSandbox() ? centre + (m_PlayRect.maxX - m_PlayRect.minX) * 0.25f : centre;
    banner->SetXY(HudRound(bannerX), bannerY);
    if (const CGameRules* rules = GetRules(); rules != nullptr && rules->GetInfo().SuddenDeathRound > 0)
        banner->SetRoundLimit(rules->GetInfo().SuddenDeathRound);
    banner->SetParent(m_pRoot.get());
    m_pRoundBanner = banner;

    // The send queue of what the opponent sends.
    CGame* opponent = GetSideGame(1 - m_LocalSide);
    CGameSystemPointers* opponentPointers = GetSidePointers(1 - m_LocalSide);
    if (opponent != nullptr && opponentPointers != nullptr)
    {
        auto* queue = new QuibSpawnQueue(*opponentPointers, *opponent);
        queue->SetXY(HudRound(centre), 90.0f);
        queue->SetParent(m_pRoot.get());
        m_pSendQueue = queue;
    }

    // The second queue shows what the local side itself has coming, at the local side's edge.
    const SGameScreenPacket* packet = GetPacket();
    CGame* local = GetSideGame(m_LocalSide);
    CGameSystemPointers* localPointers = GetSidePointers(m_LocalSide);
    if (packet != nullptr && packet->secondSendQueue && local != nullptr && localPointers != nullptr)
    {
        const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
        const bool faceCam = player != nullptr && player->FaceCamCommentaryOn;
        auto* queue = new QuibSpawnQueue(*localPointers, *local);
        queue->SetXY(HudRound(m_LocalSide == 1 ? m_PlayRect.minX + 15.0f : m_PlayRect.maxX - 15.0f),
                     faceCam ? 100.0f : 40.0f);
        queue->SetParent(m_pRoot.get());
        m_pSecondSendQueue = queue;
    }

    // Canned chat with a live or ghost opponent, its bubbles by the two bars.
    const CGameRules* rules = GetRules();
    if ((packet != nullptr && packet->networked) || (rules != nullptr && rules->GetInfo().GhostModeGame))
        OpenCannedChat();

    // A live match shows its statistics beside the local side's bar.
    if (packet != nullptr && packet->networked && localPointers != nullptr)
    {
        StartUsingAsset(CAssetBag::ASSET_FONT, CLiveStatsDisplay::STATS_FONT);
        const bool right = m_LocalSide != 1;
        auto* stats = new CLiveStatsDisplay(localPointers, m_pEventManager,
                                            right ? SPRITE_ALIGNMENT_RIGHT : SPRITE_ALIGNMENT_LEFT,
                                            CLiveStatsDisplay::kAllStatistics);
        stats->SetXY(right ? m_PlayRect.maxX - 10.0f : m_PlayRect.minX + 10.0f, 28.0f);
        stats->SetParent(m_pRoot.get());
        m_pLiveStats = stats;
    }

    // The effect layer over everything built so far.
    m_pEffectDisplay = new NHud::HudEffectDisplay(m_pTransitions, m_pEventManager);
    m_pEffectDisplay->SetParent(m_pRoot.get());

    // The round text's blink: on, off, on, off, on.
    CTransitions* table = m_pTransitions;
    if (table != nullptr)
    {
        m_RoundBlink = table->CreateTransition(-1, true);
        const float values[] = {1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
        for (int k = 0; k + 1 < 5; ++k)
            table->AddCoreToTransition(m_RoundBlink, values[k], values[k + 1], TRANSITION_STEP_TIME, 0.1f,
                                       TRANSITION_LINEAR);
        table->AddCoreToTransition(m_RoundBlink, 1.0f, 1.0f, TRANSITION_STEP_TIME, 0.1f, TRANSITION_LINEAR);
        table->Pause(m_RoundBlink);
    }

    // The resume countdown over the local map, and the sudden-death text over the middle.
    std::shared_ptr<CFont> big = m_pFontManager != nullptr ? m_pFontManager->GetFont(kHudBigFontName) : nullptr;
    const CVec2 anchor = m_pEnergyWarningAnchor != nullptr ? m_pEnergyWarningAnchor->GetXY() : CVec2();
    const CMap* localMap = local != nullptr ? local->GetMap() : nullptr;
    const RectStruct localRect = localMap != nullptr ? localMap->GetBounds() : m_PlayRect;
    m_pCountdownText = PopupLayouts::MakeText(
        big, "",
        CVec2(HudRound((localRect.minX + localRect.maxX) * 0.5f), HudRound((localRect.minY + localRect.maxY) * 0.5f)),
        SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pCountdownText->m_bVisible = false;
    (void)anchor;
    m_pSuddenDeathText = PopupLayouts::MakeText(big, "", CVec2(HudRound(centre), bannerY), SPRITE_ALIGNMENT_CENTRE,
                                                SPRITE_ALIGNMENT_CENTRE, m_pRoot.get());
    m_pSuddenDeathText->SetAlpha(0.0f);
}

void CGameHudScreen::Subscribe()
{
    CEventManager* events = m_pEventManager;
    CObserver<CMoveToMainMenuEvent>::Subscribe(events);
    CObserver<CEnergyUpdated>::Subscribe(events);
    CObserver<CQuibEscapedEvent>::Subscribe(events);
    CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>::Subscribe(events);
    CObserver<CRoundStartedEvent>::Subscribe(events);
    CObserver<COutOfEnergyEvent>::Subscribe(events);
    CObserver<CShowRulesButton>::Subscribe(events);
    CObserver<CCardPlacementDone>::Subscribe(events);
    CObserver<CSuddenDeathEvent>::Subscribe(events);
    CObserver<CWatchMatchEvent>::Subscribe(events);
    CObserver<CPowerDisplayEvent>::Subscribe(events);
    if (IsSandbox())
        return;
    CObserver<CAddLifeVampireEffect>::Subscribe(events);
    CObserver<CFlashHealthBar>::Subscribe(events);
}

void CGameHudScreen::UnsubscribeAll()
{
    CObserver<CMoveToMainMenuEvent>::Subscribe(nullptr);
    CObserver<CEnergyUpdated>::Subscribe(nullptr);
    CObserver<CQuibEscapedEvent>::Subscribe(nullptr);
    CObserver<CGameNetworkEvent<eNET_OpponentSyncRetrieved>>::Subscribe(nullptr);
    CObserver<CRoundStartedEvent>::Subscribe(nullptr);
    CObserver<COutOfEnergyEvent>::Subscribe(nullptr);
    CObserver<CShowRulesButton>::Subscribe(nullptr);
    CObserver<CCardPlacementDone>::Subscribe(nullptr);
    CObserver<CSuddenDeathEvent>::Subscribe(nullptr);
    CObserver<CWatchMatchEvent>::Subscribe(nullptr);
    CObserver<CPowerDisplayEvent>::Subscribe(nullptr);
    CObserver<CAddLifeVampireEffect>::Subscribe(nullptr);
    CObserver<CFlashHealthBar>::Subscribe(nullptr);
}

void CGameHudScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    UnsubscribeAll();
    m_pPendingOpener.reset();
    m_pAbilityList.reset();
    m_PowerButtons.clear();
    DeleteCashDisplay();
    m_pRoot->DeleteChildren();
    m_pNameText = {};
    m_pLivesText = {};
    m_pLivesBar = {};
    m_pBarQuad = {};
    m_pBarBackground = {};
    m_pSideArt = {};
    m_pMirroredSideArt.reset();
    m_pEffectDisplay = nullptr;
    m_pCashDisplay = nullptr;
    m_pRoundBanner = nullptr;
    m_pSendQueue = nullptr;
    m_pSecondSendQueue = nullptr;
    m_pLiveStats = nullptr;
    m_pCardHand = nullptr;
    m_pEnergyWarningAnchor = nullptr;
    m_pRulesButtonHolder = nullptr;
    m_pRulesButton = nullptr;
    m_pAbilityListParent = nullptr;
    if (m_pTransitions != nullptr)
    {
        if (m_RoundBlink >= 0)
            m_pTransitions->DeleteTransition(m_RoundBlink);
        for (const auto& [transition, letter] : m_EnergyLetters)
            m_pTransitions->DeleteTransition(transition);
        for (int id : {m_SuddenDeathAlpha, m_SuddenDeathScale})
        {
            if (id >= 0)
                m_pTransitions->DeleteTransition(id);
        }
    }
    m_SuddenDeathAlpha = -1;
    m_SuddenDeathScale = -1;
    m_pSuddenDeathText = nullptr;
    m_pCountdownText = nullptr;
    m_pRoundText = nullptr;
    m_pTimerText = nullptr;
    m_pEnergyText = nullptr;
    m_RoundBlink = -1;
    m_EnergyLetters.clear();
}

// --- Per frame ---

void CGameHudScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_pRoot->Process_r(time);
    UpdateSignalDisplay();
    ProcessClock();
    ProcessLives(time);
    if (m_pTransitions != nullptr && m_pRoundText != nullptr && m_RoundBlink >= 0 &&
        !m_pTransitions->IsPaused(m_RoundBlink) && !m_pTransitions->IsEnded(m_RoundBlink))
        m_pRoundText->SetAlpha(m_pTransitions->GetCurrentValue(m_RoundBlink));
    ProcessLetters();
    ProcessCountdown();
    ProcessSuddenDeath();
}

void CGameHudScreen::ProcessClock()
{
    if (m_pTimerText == nullptr || !m_pTimerText->m_bVisible || HasMatchEnded())
        return;
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    const CGameProfile* profile = local != nullptr ? local->m_pGameProfile : nullptr;
    const int seconds = profile != nullptr ? static_cast<int>(profile->m_TimePlayed) : 0;
    m_pTimerText->SetText(StringHelper::Format("%02d:%02d", seconds / 60, seconds % 60));
    m_pTimerText->SetColour(g_GameHudBlue, 0);
}

void CGameHudScreen::ProcessLives(const SGameTime& time)
{
    const float fullness = IsTablet() ? 1.05f : 1.0f;
    for (int side = 0; side < 2; ++side)
    {
        if (side == 1 && !ShowsOpponentLives())
            continue;
        const int lives = GetSideLives(side);
        if (m_pLivesText[side] != nullptr)
        {
            m_pLivesText[side]->SetText(FormatLives(lives));
            m_pLivesText[side]->SetColour(kHudLivesColour, 0);
        }
        if (m_pLivesBar[side] == nullptr)
            continue;
        const float maximum = static_cast<float>(std::max(m_LivesMaximum[side], 1));
        m_pLivesBar[side]->m_fTarget = std::clamp(static_cast<float>(lives) / maximum, 0.0f, 1.0f) * fullness;
        // A second step on top of the root's, so a rising bar grows at twice its speed.
        m_pLivesBar[side]->Process_r(time);
        m_FlashTime[side] = std::max(0.0f, m_FlashTime[side] - time.fDeltaTime);
        if (m_pBarQuad[side] != nullptr)
            m_pBarQuad[side]->SetColour(HudLerp(g_UIGreenText, g_UIRedText, m_FlashTime[side] / kFlashTime),
                                        COLOURED_CORNER_ALL);
    }
}

void CGameHudScreen::ProcessLetters()
{
    if (m_pTransitions == nullptr || m_EnergyLetters.empty())
        return;
    for (auto it = m_EnergyLetters.begin(); it != m_EnergyLetters.end();)
    {
        const auto [transition, letter] = *it;
        const float value = m_pTransitions->GetCurrentValue(transition);
        letter->SetScale(value, value);
        if (!m_pTransitions->IsEnded(transition))
        {
            ++it;
            continue;
        }
        m_pTransitions->DeleteTransition(transition);
        letter->m_bVisible = false;
        it = m_EnergyLetters.erase(it);
    }
    // The letters belong to their text, which goes once the last letter has played.
    if (m_EnergyLetters.empty() && m_pEnergyWarningAnchor != nullptr)
        m_pEnergyWarningAnchor->DeleteChildren();
}

void CGameHudScreen::ProcessCountdown()
{
    NHud::ShowCountdown(m_pCountdownText, m_pCountdown);
}

void CGameHudScreen::Input(const SGameTime& time)
{
    if (HasMatchEnded())
        return;
    m_bInputHandled = false;
    CQuibsBaseScreen::Input(time);
    if (m_BlockButtonSelectionCount == 0)
        InputAll(time);
    InputCardHand();

    // A firm press on a tower fires its next ready ability.
    if (!m_bInputHandled)
        Kesh5_ForceTouch::ProcessTowerAbilities(m_pGamePointers);

    // A tap that ends on one of the side's towers opens its menu.
    if (m_bInputHandled || m_BlockTowerSelectionCount > 0 || m_pInput == nullptr || m_pGamePointers == nullptr ||
        m_pGamePointers->m_pTowerManager == nullptr || !m_pInput->IsTouch(0, TOUCHSTATE_ENDED) ||
        IsChildPresent("TowerUpgradeScreen"))
        return;
    CBaseTower* tower = m_pGamePointers->m_pTowerManager->HitTestTouch(m_pInput->GetPosition(0, TOUCHTYPE_END), false);
    if (tower == nullptr || !tower->m_ModifierStack.CalculateIsEnabled(tower->m_bIsEnabled) ||
        (m_AllowedTower != 0 && tower->m_TowerType != m_AllowedTower))
        return;
    tower->SetSelected(true);
    m_pInput->ResetInput();
    STowerUpgradeData menu;
    menu.tower = tower;
    OpenChildScreen("TowerUpgradeMenu", &menu, IsTablet() ? -3.0f : -1.0f);
}

void CGameHudScreen::Draw()
{
    CQuibsBaseScreen::Draw();
    m_pRoot->Draw(true);
}

void CGameHudScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    const std::string& name = button->GetName();
    // A tutorial lock lets only its button (and "Quit") through.
    if (!m_sAllowedButton.empty() && name != "Quit" && name != m_sAllowedButton)
        return;
    m_bInputHandled = true;
    if (name == "CardHolder" && m_pCardHand != nullptr)
    {
        // Pointing at the hand fans it out.
        m_pCardHand->FanOut();
        return;
    }
    if (name == "Ability" && m_pAbilityList != nullptr)
    {
        m_pAbilityList->Fire(button);
        return;
    }
    if (name == "ConfirmYes_WatchMatch")
    {
        // The request goes back on the queue for the replay screens, and the match is given up.
        CObserver<CWatchMatchEvent>::Subscribe(nullptr);
        m_WatchRequest.Accept(m_pEventManager);
        Quit("");
        return;
    }
    if (name == "ConfirmNo_WatchMatch")
    {
        m_WatchRequest.Decline();
        return;
    }
    if (name == "ConfirmYes_QuitToTournament")
    {
        Quit(m_sQuitDestination);
        return;
    }
    if (name == "ConfirmNo_QuitToTournament")
        m_sQuitDestination.clear();
}

bool CGameHudScreen::AbilityListInput()
{
    m_bInputHandled = false;
    if (m_pAbilityList != nullptr)
        m_pAbilityList->Input(SGameTime());
    return m_bInputHandled;
}

bool CGameHudScreen::CollectableInput()
{
    if (m_BlockButtonSelectionCount > 0 || m_pInput == nullptr || !m_pInput->IsTouch(0, TOUCHSTATE_ENDED))
        return false;
    CGameSystemPointers* side = GetSidePointers(m_LocalSide);
    return side != nullptr && NCollectableTap::CollectNear(*side, m_pInput->GetPosition(0, TOUCHTYPE_START));
}

// --- Input sharing ---

void CGameHudScreen::ChangeBlockTowerSelectionCount(int delta)
{
    m_BlockTowerSelectionCount = std::max(0, m_BlockTowerSelectionCount + delta);
}

bool CGameHudScreen::OpenPlayerPickScreen(CGameSystemPointers* pointers, const std::string& name, IScreenData* data)
{
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, CGlobalVariables::Instance()->uiParadigm, pointers);
    if (screen == nullptr)
        return false; // logged by the registry
    Load(screen, data, kPlayerPickScreenDepth, {});
    return true;
}

void CGameHudScreen::ChangeBlockButtonSelectionCount(int delta)
{
    m_BlockButtonSelectionCount = std::max(0, m_BlockButtonSelectionCount + delta);
}

// --- Commands ---

void CGameHudScreen::AddGraphicEffect(const NHud::HudEffect& effect)
{
    if (m_pEffectDisplay != nullptr)
        m_pEffectDisplay->AddEffect(effect);
}

void CGameHudScreen::FlashHealthBar(unsigned side)
{
    if (side > 1 || HasMatchEnded())
        return;
    m_FlashTime[side] = kFlashTime;
}

void CGameHudScreen::ShowCountdown(float* value)
{
    m_pCountdown = value;
    ProcessCountdown();
}

void CGameHudScreen::ShowSurrenderConfirmation()
{
    const CGameRules* rules = GetRules();
    if (rules != nullptr && rules->GetInfo().LoadTutorialScreens)
    {
        OpenChildScreen("TutorialQuitConfirmationScreen", nullptr, -5.0f);
        return;
    }
    const bool sandbox = IsSandbox();
    SConfirmationScreenData data(this, nullptr, sandbox ? "QUIT?" : "SURRENDER?",
                                 sandbox ? "Are you sure you want to quit?"
                                         : "Are you sure you want to surrender and lose the game?");
    data.look = CONFIRMATION_LOOK_IN_GAME;
    data.noButtonFile = "ingame_cancel_button.json";
    OpenChildScreen("ConfirmationScreen", &data, -5.0f);
}

void CGameHudScreen::Quit(const std::string& destination)
{
    const CGameSystemPointers* first = GetSidePointers(0);
    const CGameProfile* profile = first != nullptr ? first->m_pGameProfile : nullptr;
    if (profile != nullptr && profile->m_bGameOver)
        return;
    if (m_pEventManager == nullptr)
        return;
    // The in-game screen ends the match as a loss and afterwards goes to the destination.
    m_pEventManager->SendEvent(std::make_unique<CLostGameEvent>(CLostGameEvent::Quit, destination));
}

CBaseScreen* CGameHudScreen::OpenChildScreen(const std::string& name, IScreenData* data, float depth)
{
    const eUserInterfaceParadigm paradigm = IsTablet() ? UIParadigm_Tablet : UIParadigm_Phone;
    CQuibsBaseScreen* screen = GetScreenForParadigm(name, paradigm, m_pGamePointers);
    if (screen == nullptr)
        return nullptr;
    Load(screen, data, depth, {});
    return screen;
}

CBaseScreen* CGameHudScreen::OpenIncomeBoostScreen()
{
    SIncomeBoostScreenData data;
    data.side = m_LocalSide == 1 ? 1 : -1;
    data.hasPlayRect = true;
    data.playRect = m_PlayRect;
    data.roomImageIndex = m_RoomImageIndex;
    data.customHud = m_bCustomHud;
    return OpenChildScreen("IncomeBoostScreen", &data, -2.0f);
}

bool CGameHudScreen::IsChildOpen(const std::string& name) const
{
    CBaseScreen* screen = const_cast<CGameHudScreen*>(this)->GetScreen(name);
    return screen != nullptr;
}

// --- Queries ---

CGameSystemPointers* CGameHudScreen::GetSidePointers(int side) const
{
    return side == 0 || side == 1 ? m_SidePointers[side] : nullptr;
}

CGame* CGameHudScreen::GetSideGame(int side) const
{
    return side == 0 || side == 1 ? m_SideGames[side] : nullptr;
}

CBasePositionableObject* CGameHudScreen::GetLivesBarBackground(int side) const
{
    return side == 0 || side == 1 ? m_pBarBackground[side] : nullptr;
}

float CGameHudScreen::GetLivesBarTarget(int side) const
{
    const CScaledBar* bar = GetLivesBar(side);
    return bar != nullptr ? bar->m_fTarget : 0.0f;
}

std::string CGameHudScreen::FormatLives(int lives)
{
    if (lives >= 1000000)
        return StringHelper::Format("%dM", lives / 1000000);
    if (lives >= 1000)
        return StringHelper::Format("%dk", lives / 1000);
    return StringHelper::Format("%d", lives);
}

const SGameScreenPacket* CGameHudScreen::GetPacket() const
{
    if (m_pPacket != nullptr)
        return m_pPacket;
    const CGame* game = GetSideGame(m_LocalSide);
    return game != nullptr ? &game->GetScreenPacket() : nullptr;
}

const CGameRules* CGameHudScreen::GetRules() const
{
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    if (local == nullptr)
        local = m_pGamePointers;
    return local != nullptr ? local->m_pGameRules : nullptr;
}

bool CGameHudScreen::IsSandbox() const
{
    const CGameRules* rules = GetRules();
    return rules != nullptr && rules->GetInfo().SandboxGame == 1;
}

bool CGameHudScreen::UsesCards() const
{
    const CGameRules* rules = GetRules();
    return rules != nullptr && rules->GetInfo().UseCards;
}

bool CGameHudScreen::IsTablet() const
{
    return CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet;
}

bool CGameHudScreen::HasMatchEnded() const
{
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    const CGameProfile* profile = local != nullptr ? local->m_pGameProfile : nullptr;
    return profile != nullptr && profile->m_bGameOver;
}

bool CGameHudScreen::ShowsOpponentLives() const
{
    const SGameScreenPacket* packet = GetPacket();
    return packet != nullptr && packet->showOpponentLives;
}

int CGameHudScreen::GetSideLives(int side) const
{
    const CGameSystemPointers* pointers = GetSidePointers(side);
    const CGameProfile* profile = pointers != nullptr ? pointers->m_pGameProfile : nullptr;
    return profile != nullptr ? profile->m_Health : 0;
}

SSpriteInfo* CGameHudScreen::HudFrame(const std::string& name) const
{
    return m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(kGameHudSheet, name) : nullptr;
}

std::string CGameHudScreen::GetRulesIconName() const
{
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    CRuleSetDataList* sets = m_pGamePointers != nullptr ? m_pGamePointers->m_pRuleSetDataList : nullptr;
    const RoomInfo* room = rooms != nullptr && !m_sRoomName.empty() ? rooms->GetRoomByName(m_sRoomName) : nullptr;
    const SRuleSetInfo* set = room != nullptr && sets != nullptr ? sets->GetInfo(room->ruleSet, false) : nullptr;
    if (set == nullptr || set->RuleNames.empty())
        return "";
    const std::string icon = set->GetIconName();
    if (m_pTextureManager == nullptr || !m_pTextureManager->GetSpriteInfoExists("rule_icons", icon))
        return "";
    return icon;
}

void CGameHudScreen::ShowRules()
{
    if (GetRulesIconName().empty())
        return;
    SRuleSetPopupInfo data;
    data.roomName = m_sRoomName;
    data.allowDontShow = false;
    OpenChildScreen("RuleSetInfoScreen", &data, -5.0f);
}

void CGameHudScreen::CreatePowerButtons(const std::vector<std::string>& powers, CBasePositionableObject* parent,
                                        const std::vector<CVec2>& slots, const std::vector<unsigned>& keys, float scale)
{
    CGameSystemPointers* own = GetSidePointers(m_LocalSide);
    if (own == nullptr)
        own = m_pGamePointers;
    CPowerFactory* factory = own != nullptr ? own->m_pPowerFactory : nullptr;
    if (factory == nullptr || parent == nullptr)
        return;
    CGameSystemPointers* other = GetSidePointers(1 - m_LocalSide);
    if (other == nullptr)
    {
        const IMatchSides* sides = own->m_pMatchSides;
        other = sides != nullptr ? sides->GetSidePointers(IMatchSides::OtherSide(m_LocalSide)) : nullptr;
    }

    for (size_t k = 0; k < powers.size() && k < kHudMaxPowerButtons && k < slots.size(); ++k)
    {
        const uint64_t power = factory->StringToFlag(CPowerFactory::eCategory_PowerType, powers[k]);
        auto* button = parent->AddChild(std::make_unique<CPowerButton>(
            m_pInput, StringHelper::Format("Power_%llu", static_cast<unsigned long long>(power)), power, own, other,
            "powers_button", false, false, false));
        button->SetXY(slots[k]);
        button->SetScale(scale, scale);
        if (k < keys.size())
            button->SetShortcutKey(keys[k]);
        m_PowerButtons.push_back(button);
    }
}

CPowerButton* CGameHudScreen::GetPowerButtonForCategory(uint64_t category) const
{
    for (CPowerButton* button : m_PowerButtons)
    {
        if (button->GetPowerCategory() == category)
            return button;
    }
    return nullptr;
}

CCashDisplay* CGameHudScreen::CreateCashDisplay(CBasePositionableObject* parent, CVec2 position, bool shiftIncome)
{
    CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    if (local == nullptr || parent == nullptr)
        return nullptr;
    m_pCashDisplay = new CCashDisplay(local, m_pEventManager, SPRITE_ALIGNMENT_CENTRE, shiftIncome);
    m_pCashDisplay->SetXY(position);
    m_pCashDisplay->SetParent(parent);
    return m_pCashDisplay;
}

// --- Event handlers ---

void CGameHudScreen::HandleEvent(CMoveToMainMenuEvent* event, bool& /*handled*/)
{
    m_sQuitDestination = event->m_Destination.empty() ? "MainMenuScreen" : event->m_Destination;
    SConfirmationScreenData data(this, nullptr, "SURRENDER", "Are you sure you want to surrender and lose the game?");
    data.buttonNameSuffix = "_QuitToTournament";
    data.look = CONFIRMATION_LOOK_IN_GAME;
    OpenChildScreen("ConfirmationScreen", &data, -5.0f);
}

void CGameHudScreen::HandleEvent(CWatchMatchEvent* event, bool& handled)
{
    handled = true;
    m_WatchRequest.Replace(*this, *event);
    SConfirmationScreenData data(this, nullptr, "SURRENDER", "Are you sure you want to surrender and lose the game?");
    data.buttonNameSuffix = "_WatchMatch";
    data.look = CONFIRMATION_LOOK_IN_GAME;
    m_WatchRequest.Asking(OpenChildScreen("ConfirmationScreen", &data, -5.0f));
}

void CGameHudScreen::HandleEvent(CEnergyUpdated* /*event*/, bool& /*handled*/)
{
    if (m_pEnergyText == nullptr)
        return;
    const CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    m_pEnergyText->SetText(StringHelper::Format("%llu", player != nullptr ? player->m_uEnergy : 0ULL));
    m_pEnergyText->SetColour(g_EnergyTextBlue, 0);
}

void CGameHudScreen::HandleEvent(CQuibEscapedEvent* /*event*/, bool& /*handled*/)
{
    FlashHealthBar(static_cast<unsigned>(m_LocalSide));
}

void CGameHudScreen::HandleEvent(CGameNetworkEvent<eNET_OpponentSyncRetrieved>* /*event*/, bool& /*handled*/)
{
    FlashHealthBar(static_cast<unsigned>(1 - m_LocalSide));
}

int CGameHudScreen::GetFirstShownRound() const
{
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    const CRoundManager* rounds = local != nullptr ? local->m_pRoundManager : nullptr;
    if (rounds == nullptr)
        return 1;
    return rounds->IsRoundActive() ? rounds->GetCurrentRound() : std::max(1, rounds->GetCurrentRound() + 1);
}

void CGameHudScreen::HandleEvent(CRoundStartedEvent* /*event*/, bool& /*handled*/)
{
    const CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    const CRoundManager* rounds = local != nullptr ? local->m_pRoundManager : nullptr;
    if (m_pRoundText != nullptr)
        m_pRoundText->SetText(
            StringHelper::Format(m_sRoundFormat.c_str(), rounds != nullptr ? rounds->GetCurrentRound() : 0));
    if (m_pTransitions == nullptr || m_RoundBlink < 0)
        return;
    m_pTransitions->Reset(m_RoundBlink);
    m_pTransitions->Resume(m_RoundBlink);
    m_pTransitions->ProcessTransition(0.0f, m_RoundBlink);
}

void CGameHudScreen::HandleEvent(COutOfEnergyEvent* /*event*/, bool& /*handled*/)
{
    // A warning still animating is not shown again.
    if (!m_EnergyLetters.empty() || m_pTransitions == nullptr || m_pEnergyWarningAnchor == nullptr)
        return;
    auto* text = new CExplodedTextObject(m_pHudFont, "OUT OF ENERGY");
    text->SetColour(g_UIRedText, 0);
    text->SetParent(m_pEnergyWarningAnchor);
    const std::vector<CTextObject*> letters = text->GetLetters();
    // Each letter starts 0.05 s after another, in a shuffled order.
    std::vector<float> delays(letters.size());
    for (size_t k = 0; k < delays.size(); ++k)
        delays[k] = 0.05f * static_cast<float>(k);
    for (size_t k = delays.size(); k > 1; --k)
        std::swap(delays[k - 1], delays[static_cast<size_t>(CGlobalRandom::Rand()) % k]);
    for (size_t k = 0; k < letters.size(); ++k)
    {
        const int transition = m_pTransitions->CreateTransition(-1, true);
        m_pTransitions->AddCoreToTransition(transition, 0.0f, 0.0f, TRANSITION_STEP_TIME, delays[k], TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(transition, 0.0f, 1.0f, TRANSITION_STEP_TIME, 0.15f, TRANSITION_QUAD_IN);
        m_pTransitions->AddCoreToTransition(transition, 1.0f, 1.0f, TRANSITION_STEP_TIME, 1.5f, TRANSITION_LINEAR);
        m_pTransitions->AddCoreToTransition(transition, 1.0f, 0.0f, TRANSITION_STEP_TIME, 0.15f, TRANSITION_QUAD_OUT);
        m_pTransitions->Reset(transition);
        m_pTransitions->Resume(transition);
        letters[k]->SetScale(0.0f, 0.0f);
        m_EnergyLetters.emplace_back(transition, letters[k]);
    }
}

void CGameHudScreen::HandleEvent(CShowRulesButton* event, bool& /*handled*/)
{
    if (m_pRulesButton != nullptr)
    {
        m_pRulesButton->SetDisabled(!event->m_bShow);
        if (m_pRulesButtonHolder != nullptr)
        {
            if (event->m_bShow)
                m_pRulesButtonHolder->PopIn();
            else
                m_pRulesButtonHolder->PopOut();
        }
    }
    if (!event->m_bShow)
        return;
    PushUpAbilityList(false);
    SetQuitVisible();
}

void CGameHudScreen::HandleEvent(CCardPlacementDone* /*event*/, bool& /*handled*/)
{
    // The card hand comes back.
    if (m_pCardHand == nullptr)
        return;
    m_pCardHand->EnableCards();
    m_pCardHand->ShowCards();
}

void CGameHudScreen::HandleEvent(CAddLifeVampireEffect* event)
{
    const int side = event->m_DamagedSide;
    const CTextObject* lives = GetLivesText(side);
    if (lives == nullptr)
        return;
    const CVec2 offset = side == 0 ? CVec2(13.0f, 10.0f) : CVec2(-7.0f, 10.0f);
    AddGraphicEffect(NHud::CreateLifeVampireEffect(lives->GetXYConcat() + offset,
                                                   static_cast<unsigned>(std::max(0, event->m_Amount)), m_pTransitions,
                                                   m_pTextureManager, m_pFontManager));
}

void CGameHudScreen::HandleEvent(CFlashHealthBar* event)
{
    if (event->m_DamagedSide == 0 || event->m_DamagedSide == 1)
        FlashHealthBar(static_cast<unsigned>(event->m_DamagedSide));
}

void CGameHudScreen::HandleEvent(CSuddenDeathEvent* event)
{
    if (m_pSuddenDeathText == nullptr)
        return;
    // A long text takes the smaller font; a one-character count the big one.
    const std::string& text = event->m_Text;
    const size_t shown = m_pSuddenDeathText->GetText().size();
    if (m_pFontManager != nullptr)
    {
        if (text.size() > 1 && shown < 2)
            m_pSuddenDeathText->SetFont(m_pFontManager->GetFont(kHudSmallBigFontName));
        else if (text.size() == 1 && shown > 1)
            m_pSuddenDeathText->SetFont(m_pFontManager->GetFont(kHudBigFontName));
    }
    m_pSuddenDeathText->SetText(text);
    if (m_pTransitions == nullptr)
        return;
    // Fades in while shrinking from 8 to 2, stays, then fades out while growing to 3.
    for (int id : {m_SuddenDeathAlpha, m_SuddenDeathScale})
    {
        if (id >= 0)
            m_pTransitions->DeleteTransition(id);
    }
    m_SuddenDeathAlpha = m_pTransitions->CreateTransition(0.0f, 1.0f, 0.25f, TRANSITION_QUAD_IN, -1, true);
    m_pTransitions->AddCoreToTransition(m_SuddenDeathAlpha, 1.0f, 1.0f, 0.75f, TRANSITION_LINEAR);
    m_pTransitions->AddCoreToTransition(m_SuddenDeathAlpha, 1.0f, 0.0f, 0.15f, TRANSITION_LINEAR);
    m_SuddenDeathScale = m_pTransitions->CreateTransition(8.0f, 2.0f, 0.25f, TRANSITION_LINEAR, -1, true);
    m_pTransitions->AddCoreToTransition(m_SuddenDeathScale, 2.0f, 2.0f, 0.75f, TRANSITION_LINEAR);
    m_pTransitions->AddCoreToTransition(m_SuddenDeathScale, 2.0f, 3.0f, 0.15f, TRANSITION_LINEAR);
    ProcessSuddenDeath();
}

void CGameHudScreen::ProcessSuddenDeath()
{
    if (m_pTransitions == nullptr || m_pSuddenDeathText == nullptr || m_SuddenDeathAlpha < 0)
        return;
    const float scale = m_pTransitions->GetCurrentValue(m_SuddenDeathScale);
    m_pSuddenDeathText->SetAlpha(m_pTransitions->GetCurrentValue(m_SuddenDeathAlpha));
    m_pSuddenDeathText->SetScale(scale, scale);
}

void CGameHudScreen::HandleEvent(CPowerDisplayEvent* event, bool& /*handled*/)
{
    CGameSystemPointers* local = GetSidePointers(m_LocalSide);
    CPowerFactory* factory = local != nullptr ? local->m_pPowerFactory : nullptr;
    if (factory == nullptr)
        return;
    SPowerInfo* power = factory->GetPowerInfo(event->m_PowerType);
    if (power == nullptr)
        return;
    const float gap = (m_PlayRect.maxX - m_PlayRect.minX - 12.5f) * 0.25f;
    const float x = event->m_FiringSide != 0 ? m_PlayRect.maxX - gap : m_PlayRect.minX + gap;
    const float middle = (m_PlayRect.maxY - m_PlayRect.minY) * 0.5f;
    const float y = event->m_FiringSide == event->m_TargetSide ? middle - 25.0f : middle + 25.0f;
    AddGraphicEffect(
        NHud::CreatePowerPlayedEffect(CVec2(x, y), power, m_pTransitions, factory, m_pFontManager, m_pTextureManager));
}
