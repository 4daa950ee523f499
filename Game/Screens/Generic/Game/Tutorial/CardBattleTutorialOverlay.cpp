#include "Game/Screens/Generic/Game/Tutorial/CardBattleTutorialOverlay.h"

#include <algorithm>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/BattleCardDataList.h"
#include "Game/Factories/GameRulesInfo.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Managers/RoundManager.h"
#include "Game/Managers/TowerManager.h"
#include "Game/Objects/Game/Game.h"
#include "Game/Objects/Maps/Map.h"
#include "Game/Objects/Profile/GameProfile.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Objects/Towers/BaseTower.h"
#include "Game/Objects/UserInterface/BattleCards/CardHandHolder.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kCardTutorialKey = "CardTutorial.ActiveAction";
constexpr const char* kCardTutorialLooped = "CardTutorial.Looped";
constexpr const char* kCardTutorialHelp = "card_battle_tutorial";
constexpr const char* kCardTutorialFont = "vudadure_30_yellow_grey_stroke";

// The first card of the deck with exactly this name.
const SBattleCardInfo* get_card_from_hand(const std::vector<const SBattleCardInfo*>& deck, const std::string& name)
{
    for (const SBattleCardInfo* card : deck)
    {
        if (card != nullptr && card->m_sName == name)
            return card;
    }
    return nullptr;
}

CVec2 CardCurveLerp(const CVec2& a, const CVec2& b, float s)
{
    return a + (b - a) * s;
}

CVec2 CardTutorialMapCentre(const CGame* game)
{
    const CGameSystemPointers* side = game != nullptr ? game->GetGameSystemPointers() : nullptr;
    if (side == nullptr || side->m_pMap == nullptr)
        return CVec2();
    const RectStruct& b = side->m_pMap->GetBounds();
    return CVec2((b.minX + b.maxX) / 2.0f, (b.minY + b.maxY) / 2.0f);
}

void SetCardTutorialKey(const std::string& key, const std::string& value)
{
    if (REZodedudad* analytics = REZodedudad::Instance())
        analytics->SetKey(key, value);
}
} // namespace

CardBattleTutorialOverlay::CardBattleTutorialOverlay(CGameSystemPointers* pointers)
    : CRootedScreen("CardBattleTutorialOverlay", pointers)
{
}

CardBattleTutorialOverlay::~CardBattleTutorialOverlay()
{
    CObserver<CWonGameEvent>::Subscribe(nullptr);
    CObserver<CLostGameEvent>::Subscribe(nullptr);
    m_Root.DeleteChildren();
}

CVec2 CardBattleTutorialOverlay::CurvePoint(const PointerCurve& curve, float s)
{
    const CVec2 a = CardCurveLerp(curve.p0, curve.p1, s);
    const CVec2 b = CardCurveLerp(curve.p1, curve.p2, s);
    const CVec2 d = CardCurveLerp(curve.p2, curve.p3, s);
    return CardCurveLerp(CardCurveLerp(a, b, s), CardCurveLerp(b, d, s), s);
}

CGameScreen* CardBattleTutorialOverlay::FindGameScreen()
{
    CBaseScreen* root = this;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    if (root->GetName() == "GameScreen")
        return dynamic_cast<CGameScreen*>(root);
    return dynamic_cast<CGameScreen*>(root->GetScreenRecursive("GameScreen"));
}

void CardBattleTutorialOverlay::Init(IScreenData* data)
{
    // 1. - 3.
    CQuibsBaseScreen::Init(data);
    if (CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr)
    {
        CObserver<CWonGameEvent>::Subscribe(events);
        CObserver<CLostGameEvent>::Subscribe(events);
    }
    StartUsingAsset(CAssetBag::ASSET_FONT, kCardTutorialFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_hud");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_pop_ups");
    const auto* overlay = ReceivedData(data);
    CardBattleTutorialOverlayData empty;
    if (overlay == nullptr)
        overlay = &empty;
    m_pTutorialInput = overlay->tutorialInput;
    m_pOpponentGame = overlay->opponentGame;

    // 4. Only the card buttons and "Quit" react on the HUD; no quitting nor powers from it.
    if (overlay->hud != nullptr)
    {
        overlay->hud->m_sAllowedButton = "BattleCard";
        overlay->hud->DisableQuitButton();
        overlay->hud->DisablePowerButtons();
    }

    // 5. Both maps.
    const int local = overlay->gameScreen != nullptr ? overlay->gameScreen->GetLocalSideIndex() : 0;
    const CGame* localGame = overlay->gameScreen != nullptr ? overlay->gameScreen->GetSideGame(local) : nullptr;
    const CVec2 m = CardTutorialMapCentre(localGame);
    const CVec2 o = CardTutorialMapCentre(m_pOpponentGame);
    RectStruct opponentBounds;
    if (m_pOpponentGame != nullptr && m_pOpponentGame->GetGameSystemPointers() != nullptr &&
        m_pOpponentGame->GetGameSystemPointers()->m_pMap != nullptr)
        opponentBounds = m_pOpponentGame->GetGameSystemPointers()->m_pMap->GetBounds();

    // 6. - 7. The banner along the top.
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    std::shared_ptr<CFont> bannerFont =
        m_pFontManager != nullptr ? m_pFontManager->GetFont("vudadure_24_black_stroke") : nullptr;
    m_pBannerText = new CTextObject(CVec2(width / 2.0f, 15.0f), bannerFont, "");
    m_pBannerText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);
    m_pBannerText->SetParent(&m_Root);

    // 8. - 9. "GOT IT!", offered after the first pass.
    SCompoundSprite* layout =
        m_pTextureManager != nullptr
            ? m_pTextureManager->LoadCompound(PopupLayouts::kInGameFolder, PopupLayouts::kInGameOkButton, true)
            : nullptr;
    m_pOkButton = new CFlashingButton(m_pInput, "Quit", CVec2(opponentBounds.maxX - 75.0f, opponentBounds.maxY - 35.0f),
                                      layout, true, "TAP");
    m_pOkButton->RegisterListener(SButtonListener{TOUCH_FLAG_0, BUTTON_MODE_CLICK, this});
    m_pOkButton->SetInvisibleAndDisabled();
    m_pOkButton->SetParent(&m_Root);
    std::shared_ptr<CFont> okFont = m_pFontManager != nullptr ? m_pFontManager->GetFont(kCardTutorialFont) : nullptr;
    auto* label = m_pOkButton->AddChild(std::make_unique<CTextObject>(CVec2(-25.0f, 5.0f), okFont, "GOT IT!"));
    label->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);

    // 10. The hand: its top-left corner is the pointer.
    m_pHand = new CSprite(
        CVec2(),
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("in_game_hud", "tutorial_hand") : nullptr,
        false);
    m_pHand->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
    m_pHand->m_bVisible = false;
    m_pHand->SetParent(&m_Root);

    // 11. - 12. The card in the hand's first slot, the trash, and the three drags.
    const CVec2 c = overlay->cardPoint;
    const CVec2 t = overlay->trashPoint;
    m_Curves = {
        {1.0f, c, c + CVec2(0.0f, -100.0f), m, m + CVec2(35.0f, 60.0f)},
        {1.0f, c, c + CVec2(0.0f, -250.0f), o + CVec2(-40.0f, 50.0f), o},
        {0.75f, c, c + CVec2(0.0f, -100.0f), t + CVec2(0.0f, -70.0f), t},
    };

    // 13. The script.
    const CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    static const std::vector<const SBattleCardInfo*> kNoDeck;
    const std::vector<const SBattleCardInfo*>& deck = profile != nullptr ? profile->m_Deck : kNoDeck;
    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    const int trashCost = rules != nullptr ? rules->GetInfo().CardTrashCost : 0;
    m_Actions = {
        {5.0f, 0.0f, "Welcome to Card Vornix!", -1, 1, get_card_from_hand(deck, "9")},
        {3.0f, 0.0f, "Here's how to play.", -1, 2, get_card_from_hand(deck, "9")},
        {3.0f, 1.5f, "(1/5) Play cards on your side to place a tower.", 0, 3, get_card_from_hand(deck, "1")},
        {3.0f, 1.5f, "(2/5) Play cards on your opponent's side to send Quibs.", 1, 4, get_card_from_hand(deck, "0")},
        {3.0f, 1.5f, "(3/5) Sending Quibs will increase your income.", -1, 5, get_card_from_hand(deck, "0")},
        {3.0f, 1.5f, "(4/5) Sending powerful Quibs will decrease your income.", -1, 6, get_card_from_hand(deck, "0")},
        {3.0f, 3.0f, StringHelper::Format("(5/5) Drop unwanted cards into the trash - this costs $%d.", trashCost), 2,
         2, get_card_from_hand(deck, "9")},
    };

    // 14.
    m_CurrentAction = 0;
    m_fElapsed = 0.0f;
    m_fWait = m_Actions[0].delay;
    SetCardTutorialKey(kCardTutorialKey, "0");
    m_pBannerText->SetText(m_Actions[0].text);
    UpdatePointerPosition();
}

void CardBattleTutorialOverlay::Uninit()
{
    CQuibsBaseScreen::Uninit();
    SetCardTutorialKey(kCardTutorialKey, "");
    m_Root.DeleteChildren();
    m_pHand = nullptr;
    m_pOkButton = nullptr;
    m_pPressedButton = nullptr;
    m_pBannerText = nullptr;
}

void CardBattleTutorialOverlay::Input(const SGameTime& time)
{
    if (m_pPressedButton != nullptr)
        return;
    InputAll(time);
}

void CardBattleTutorialOverlay::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
    {
        m_pPressedButton = button;
        return;
    }
    HandleButton(button->GetName());
}

void CardBattleTutorialOverlay::HandleButton(const std::string& name)
{
    if (name != "Quit")
        return;
    // A surrender with nothing to win.
    auto lost = std::make_unique<CLostGameEvent>(CLostGameEvent::Quit, "");
    CEventManager::SendEvent(m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : nullptr, std::move(lost));
}

bool CardBattleTutorialOverlay::HandleBackButton()
{
    if (m_pOkButton != nullptr && !m_pOkButton->IsDisabled())
        HandleButton("Quit");
    return false;
}

void CardBattleTutorialOverlay::Process(const SGameTime& time)
{
    // 1. - 2. A pressed button acts once its flash is over.
    CQuibsBaseScreen::Process(time);
    if (CBaseButton* pressed = TakeButtonAfterFlash(m_pPressedButton))
        HandleButton(pressed->GetName());

    // 3. - 4. The last frame's synthetic touch ends here.
    if (m_pTutorialInput != nullptr)
        m_pTutorialInput->EndOfFrame();
    m_Root.Process_r(time);

    // 5.
    if (m_Actions.empty() || m_CurrentAction < 0 || m_CurrentAction >= static_cast<int64_t>(m_Actions.size()))
        return;
    TutorialAction& action = m_Actions[static_cast<size_t>(m_CurrentAction)];
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;

    // 6. Waiting for the action to start.
    if (m_fWait >= 0.0f)
    {
        m_fWait -= time.fDeltaTime;
        if (m_fWait > 0.0f)
            return;
        m_fWait = -1.0f;
        if (profile != nullptr)
            profile->m_pForcedCard = action.card;
        const bool drags = action.curve >= 0 && action.curve < static_cast<int64_t>(m_Curves.size());
        if (drags && m_pTutorialInput != nullptr)
        {
            const CVec2& start = m_Curves[static_cast<size_t>(action.curve)].p0;
            m_pTutorialInput->SetFirstTouch(0, start.x, start.y, &m_TouchKey, POINTER_NONE, 1.0f);
        }
        if (m_pHand != nullptr)
            m_pHand->m_bVisible = drags;
        if (drags)
            UpdatePointerPosition();
        return;
    }

    // 7. Running: the test comes before the time is added.
    if (m_fElapsed <= action.duration)
    {
        m_fElapsed += time.fDeltaTime;
        UpdatePointerPosition();
        return;
    }
    if (action.curve >= 0 && action.curve < static_cast<int64_t>(m_Curves.size()) && m_pTutorialInput != nullptr)
    {
        const CVec2& end = m_Curves[static_cast<size_t>(action.curve)].p3;
        m_pTutorialInput->SetReleasedTouch(0, end.x, end.y, &m_TouchKey, POINTER_NONE);
    }
    const int64_t previous = m_CurrentAction;
    m_fElapsed = 0.0f;
    m_CurrentAction = action.next;
    if (m_CurrentAction < 0 || m_CurrentAction >= static_cast<int64_t>(m_Actions.size()))
        return;
    const TutorialAction& next = m_Actions[static_cast<size_t>(m_CurrentAction)];
    SetCardTutorialKey(kCardTutorialKey, StringHelper::Format("%lld", static_cast<long long>(m_CurrentAction)));
    if (m_pBannerText != nullptr)
        m_pBannerText->SetText(next.text);
    m_fWait = next.delay;
    if (m_CurrentAction > previous)
    {
        if (m_pHand != nullptr)
            m_pHand->m_bVisible = false;
        return;
    }
    // 8. The script looped.
    EndOfLoop();
}

void CardBattleTutorialOverlay::EndOfLoop()
{
    SetCardTutorialKey(kCardTutorialLooped, "YES");
    CGameProfile* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameProfile : nullptr;
    if (profile != nullptr && profile->GetMoney() < kLoopMoney)
        profile->AddMoney(kLoopMoney - profile->GetMoney(), MS_Tutorial);

    // The demonstration's towers go, and its sends with the opponent's waves.
    CGameScreen* game = FindGameScreen();
    CGame* own = game != nullptr ? game->GetSideGame(game->GetLocalSideIndex()) : nullptr;
    if (CTowerManager* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerManager : nullptr)
    {
        for (CBaseTower* tower : towers->GetTowers())
        {
            if (own != nullptr)
                own->AddTowerDeathSparkles(tower);
            tower->m_bMarkedForRemoval = true;
        }
    }
    if (m_pOpponentGame != nullptr && m_pOpponentGame->GetGameSystemPointers() != nullptr &&
        m_pOpponentGame->GetGameSystemPointers()->m_pRoundManager != nullptr)
        m_pOpponentGame->GetGameSystemPointers()->m_pRoundManager->Clear();

    const CGameRules* rules = m_pGamePointers != nullptr ? m_pGamePointers->m_pGameRules : nullptr;
    m_fWait += rules != nullptr ? rules->GetInfo().CardTrashLockDurationSecs : 0.0f;
    if (m_pOkButton != nullptr)
        m_pOkButton->SetVisibleAndEnabled();
    m_bOkOffered = true;
    if (m_pHand != nullptr)
        m_pHand->m_bVisible = false;
}

void CardBattleTutorialOverlay::UpdatePointerPosition()
{
    if (m_pHand == nullptr || m_pTutorialInput == nullptr || m_CurrentAction < 0 ||
        m_CurrentAction >= static_cast<int64_t>(m_Actions.size()))
        return;
    const int64_t index = m_Actions[static_cast<size_t>(m_CurrentAction)].curve;
    if (index < 0 || index >= static_cast<int64_t>(m_Curves.size()))
        return;
    const PointerCurve& curve = m_Curves[static_cast<size_t>(index)];
    const float s = curve.duration > 0.0f ? std::clamp(m_fElapsed / curve.duration, 0.0f, 1.0f) : 1.0f;
    const CVec2 point = CurvePoint(curve, s);
    m_pTutorialInput->SetContinuedTouch(0, point.x, point.y, &m_TouchKey, POINTER_NONE, 1.0f);
    m_pHand->SetXY(point);
}

void CardBattleTutorialOverlay::MarkSeen()
{
    CPlayerProfileV1* player = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (player == nullptr)
        return;
    player->SetSeenScreenHelp(kCardTutorialHelp, true);
    player->Save(m_pFileIO, nullptr);
}

void CardBattleTutorialOverlay::HandleEvent(CWonGameEvent* /*event*/, bool& /*handled*/)
{
    if (CGameScreen* game = FindGameScreen())
        game->ReturnToFrontEnd(false, false);
    MarkSeen();
}

void CardBattleTutorialOverlay::HandleEvent(CLostGameEvent* event, bool& /*handled*/)
{
    if (event != nullptr && event->m_Reason == CLostGameEvent::Quit)
    {
        if (CGameScreen* game = FindGameScreen())
            game->ReturnToFrontEnd(false, false);
    }
    MarkSeen();
}

namespace
{
bool IsCardTutorialMatch(const CGameScreen& game)
{
    const CGameRules* rules = game.GetGameRules();
    return rules != nullptr && rules->GetInfo().LoadTutorialScreens && rules->GetInfo().UseCards &&
           (game.GetLocalSideIndex() == 0 || game.GetLocalSideIndex() == 1);
}
} // namespace

CInput* CardBattleTutorialInput(CGameScreen& game, std::unique_ptr<CInput>& owned)
{
    if (!IsCardTutorialMatch(game))
        return nullptr;
    if (!owned)
        owned = std::make_unique<CInput>();
    return owned.get();
}

void LoadCardBattleTutorialOverlay(CGameScreen& game, CGameHudScreen& hud, CInput* tutorialInput)
{
    if (!IsCardTutorialMatch(game) || tutorialInput == nullptr)
        return;
    // The demonstration plays the hand's cards: without a dealt hand there is nothing to show.
    const CGame* local = game.GetSideGame(game.GetLocalSideIndex());
    const CGameProfile* profile = local != nullptr ? local->GetGameProfile() : nullptr;
    CardHandHolder* hand = hud.GetCardHand();
    if (profile == nullptr || profile->m_Hand[0] == nullptr || hand == nullptr)
    {
        LOG_ERROR("GameScreen: the card-battle tutorial has no dealt hand to show; not loaded");
        return;
    }
    CQuibsBaseScreen* overlay = GetScreenForParadigm("CardBattleTutorialOverlay",
                                                     CGlobalVariables::Instance()->uiParadigm, game.GetGamePointers());
    if (overlay == nullptr)
        return;
    CardBattleTutorialOverlayData data;
    data.gameScreen = &game;
    data.hud = &hud;
    data.tutorialInput = tutorialInput;
    data.opponentGame = game.GetSideGame(1 - game.GetLocalSideIndex());
    data.cardPoint = hand->GetCardGraphicXYConcat(0);
    data.trashPoint = hud.GetCardBinPosition();
    game.LoadWithData(overlay, data, -20.0f, {});
}

namespace
{
const CScreenRegistration kCardBattleTutorialOverlayRegistration("CardBattleTutorialOverlay",
                                                                 MakeScreen<CardBattleTutorialOverlay>);
} // namespace
