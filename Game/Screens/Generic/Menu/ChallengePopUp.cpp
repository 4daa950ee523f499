#include "Game/Screens/Generic/Menu/ChallengePopUp.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Objects/Replays/Replay.h"
#include "Game/Objects/Replays/ReplayManager.h"
#include "Game/Objects/Replays/SpectateClient.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
// Texts the localisation files may carry; English when they do not.
std::string ChallengeText(const CLoc* loc, uint32_t id, const char* english)
{
    return LocTextOr(loc, id, english);
}

// Our font is wider than the panels were drawn for: a number at its scale shrinks, when it must,
// to the room it has.
void FitScale(CTextObject* text, float scale, float room)
{
    text->SetScale(scale, scale);
    text->ScaleToFit(room, 0.0f);
}
} // namespace

CChallengePopup::CChallengePopup(CGameSystemPointers* pointers) : CPopupScreenBase("ChallengePopUp", pointers)
{
    // The recording is read into a fresh pair of replaying clients, kept for the ghost match.
    m_Digest = [this](const Replays::CReplay& replay, unsigned& highestRound)
    {
        Replays::tSharedSpectateClients clients = Replays::CSpectateClient::MakeReplayPair();
        if (!Replays::CSpectateClient::DigestReplay(clients, std::make_shared<Replays::CReplay>(replay)))
            return false;
        highestRound = std::max((*clients)[0].GetHighestRound(), (*clients)[1].GetHighestRound());
        m_pClients = clients;
        return true;
    };
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = 200.0f;
}

CChallengePopup::~CChallengePopup() = default;

void CChallengePopup::Init(IScreenData* data)
{
    CPopupScreenBase::Init(data);
    for (const char* font :
         {PopupLayouts::kTitleFont, "vudadure_24", "vudadure_24_black_stroke", "vudadure_30_black_stroke"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"lobby_screen", "clans_sheet", "map_preview_thumbs", "shop_towers", "weekly_challenge",
                              "shop_currency", "rule_icons"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);
    if (const auto* challenge = ReceivedData(data))
        m_pChallenge = challenge->challenge;
    BuildPanel();
}

void CChallengePopup::BuildPanel()
{
    const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    m_pPanel = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    if (CGlobalVariables::Instance()->uiParadigm == UIParadigm_Tablet)
        m_pPanel->SetScale(0.9f, 0.9f);
    // The background.
    CCompoundSprite* background = PopupLayouts::MakeCompound(
        m_pTextureManager, m_pEventManager, PopupLayouts::kLayoutFolder, PopupLayouts::kDefaultBackground);
    background->SetParent(m_pPanel);
    // The panel is 460 by 230 whatever the art's own size: the map, its round and its reward
    // stand inside that.
    if (background->GetW() > 0.0f && background->GetH() > 0.0f)
        background->SetScale(kPanelWidth / background->GetW(), kPanelHeight / background->GetH());
    const float hw = kPanelWidth / 2.0f;
    const float hh = kPanelHeight / 2.0f;
    // The challenge's stars over the panel's two top corners, the right one mirrored.
    m_Stars[0] = MakeSprite("weekly_challenge", "challenge_stars", CVec2(-hw - 20.0f, -hh - 10.0f),
                            SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, m_pPanel);
    m_Stars[1] = MakeSprite("weekly_challenge", "challenge_stars", CVec2(hw + 20.0f, -10.0f - hh),
                            SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP, m_pPanel);
    m_Stars[1]->SetScaleX(-1.0f);
    // The title by difficulty, and the description.
    const int difficulty = m_pChallenge ? m_pChallenge->difficulty : -1;
    std::string title;
    if (difficulty == 0)
        title = ChallengeText(loc, 195, "EASY CHALLENGE");
    else if (difficulty == 1)
        title = ChallengeText(loc, 196, "EXPERT CHALLENGE");
    else if (difficulty == 2)
        title = ChallengeText(loc, 197, "WEEKLY CHALLENGE");
    CTextObject* titleText = PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), title, CVec2(0.0f, -100.0f),
                                                    SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pPanel);
    titleText->SetScale(1.3f, 1.2f);
    CTextObject* description = PopupLayouts::MakeText(
        FindFont("vudadure_24"),
        StringHelper::Format(ChallengeText(loc, 198, "Beat the recorded player's round within %d rounds.").c_str(), 40),
        CVec2(0.0f, -65.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pPanel);
    description->SetWrap(253.0f, true);
    // The map in its recess, its spinner until the replay is read, the rule icon.
    auto* map = m_pPanel->AddChild(std::make_unique<CBasePositionableObject>());
    map->SetXY(kThumbWidth / 2.0f - 230.0f + 15.0f, 20.0f);
    m_pMapInset = UIHelpers::CreateInset(CVec2(0.0f, 0.0f), CVec2(kThumbWidth, kThumbHeight), m_pTextureManager,
                                         "lobby_screen", "recess_blue");
    map->AddChild(m_pMapInset);
    m_pMapThumbnail = map->AddChild(std::make_unique<CSprite>(CVec2(0.0f, 0.0f), nullptr, false));
    m_pMapThumbnail->m_bVisible = false;
    SSpriteInfo* wheel =
        m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    m_pMapSpinner = map->AddChild(std::make_unique<CSpinner>(wheel));
    m_pRuleIcon = map->AddChild(std::make_unique<CSprite>(CVec2(65.0f, 55.0f), nullptr, false));
    m_pRuleIcon->m_bVisible = false;
    // Every inset below hangs from its top left corner; what it holds is placed from there.
    auto makeInset = [this](CVec2 at, CVec2 size, CBasePositionableObject* parent)
    {
        CNineSlice* inset = UIHelpers::CreateInset(at, size, m_pTextureManager, "lobby_screen", "recess_blue");
        inset->SetAlignmentXY(SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_TOP);
        parent->AddChild(inset);
        return inset;
    };
    const std::shared_ptr<CFont> labelFont = FindFont("vudadure_24_black_stroke");
    const CVec2 labelAt(5.0f, 9.0f);
    // The round to beat.
    m_pRoundPanel = makeInset(CVec2(kThumbWidth / 2.0f + 5.0f, -kThumbHeight / 2.0f), CVec2(115.0f, 60.0f), map);
    m_pRoundSpinner = m_pRoundPanel->AddChild(std::make_unique<CSpinner>(wheel));
    m_pRoundSpinner->SetXY(57.0f, 35.0f);
    m_pRoundSpinner->SetScale(0.9f, 0.9f);
    PopupLayouts::MakeText(labelFont, ChallengeText(loc, 200, "ROUND"), labelAt, SPRITE_ALIGNMENT_LEFT,
                           SPRITE_ALIGNMENT_CENTRE, m_pRoundPanel);
    m_pRoundText = PopupLayouts::MakeText(FindFont("vudadure_30_black_stroke"), "", CVec2(57.0f, 35.0f),
                                          SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRoundPanel);
    m_pRoundText->SetColour(g_MoneyTextGreen, 0);
    m_pRoundText->SetScale(kRoundScale, kRoundScale);
    m_pRoundText->m_bVisible = false;
    // The reward in medallions, beside the round.
    const CVec2 roundSize = m_pRoundPanel->GetWH();
    m_pRewardPanel = makeInset(CVec2(roundSize.x + 5.0f, 0.0f), CVec2(115.0f, 60.0f), m_pRoundPanel);
    const CVec2 rewardSize = m_pRewardPanel->GetWH();
    m_pRewardIcon =
        MakeSprite("shop_currency", "handful_of_medallions_icon", CVec2(rewardSize.x - 5.0f, rewardSize.y / 2.0f),
                   SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, m_pRewardPanel);
    m_pRewardIcon->SetScale(0.75f, 0.75f);
    PopupLayouts::MakeText(labelFont, ChallengeText(loc, 199, "REWARD"), labelAt, SPRITE_ALIGNMENT_LEFT,
                           SPRITE_ALIGNMENT_CENTRE, m_pRewardPanel);
    CTextObject* reward = PopupLayouts::MakeText(
        FindFont("vudadure_30_black_stroke"), StringHelper::Format("%d", m_pChallenge ? m_pChallenge->reward : 0),
        CVec2(30.0f, 35.0f), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pRewardPanel);
    reward->SetColour(g_TokenTextOrange, 0);
    // It stays between the panel's left edge and the medallions.
    const float iconLeft = rewardSize.x - 5.0f - m_pRewardIcon->GetW(); // its width is at its scale
    FitScale(reward, 1.5f, 2.0f * std::min(30.0f - 5.0f, iconLeft - 3.0f - 30.0f));
    // The recorded player, standing on the reward panel's right end.
    m_pGhostPortrait = MakeSprite("weekly_challenge", "challenge_ghost_portrait", CVec2(rewardSize.x + 5.0f, 0.0f),
                                  SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM, m_pRewardPanel);
    // The recorded player's towers, below the round and the reward; spinners until they are known.
    m_pTowersPanel = makeInset(CVec2(0.0f, roundSize.y + 5.0f), CVec2(235.0f, 60.0f), m_pRoundPanel);
    m_pTowersLabel = PopupLayouts::MakeText(labelFont, ChallengeText(loc, 201, "TOWERS"), labelAt,
                                            SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_CENTRE, m_pTowersPanel);
    for (float x : {35.0f, 90.0f, 145.0f, 200.0f})
    {
        auto* spinner = m_pTowersPanel->AddChild(std::make_unique<CSpinner>(wheel));
        spinner->SetXY(x, 36.0f);
        m_TowerSpinners.push_back(spinner);
    }
    // OK and CANCEL.
    auto makeButton = [this](const char* name, const char* folder, const char* file, CVec2 at, CVec2 labelAt)
    {
        SCompoundSprite* layout =
            m_pTextureManager != nullptr ? m_pTextureManager->LoadCompound(folder, file, false) : nullptr;
        auto* button = m_pPanel->AddChild(std::make_unique<CFlashingButton>(
            m_pInput, name, CVec2(std::round(at.x), std::round(at.y)), layout, true, "TAP"));
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        PopupLayouts::MakeText(FindFont(PopupLayouts::kTitleFont), name, labelAt, SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_BOTTOM, button);
        return button;
    };
    m_pOkButton = makeButton("OK", PopupLayouts::kLayoutFolder, "ok_button_right.json", CVec2(hw - 30.0f, hh - 10.0f),
                             CVec2(-25.0f, 5.0f));
    m_pCancelButton = makeButton("CANCEL", PopupLayouts::kLobbyFolder, PopupLayouts::kQuitButton,
                                 CVec2(30.0f - hw, hh - 10.0f), CVec2(25.0f, 5.0f));
}

CSprite* CChallengePopup::MakeSprite(const char* sheet, const char* frame, CVec2 at, SPRITE_ALIGNMENT alignX,
                                     SPRITE_ALIGNMENT alignY, CBasePositionableObject* parent)
{
    auto* sprite = parent->AddChild(std::make_unique<CSprite>(
        at, m_pTextureManager != nullptr ? m_pTextureManager->GetSpriteInfoPtr(sheet, frame) : nullptr, false));
    sprite->SetAlignmentXY(alignX, alignY);
    return sprite;
}

void CChallengePopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pPanel != nullptr)
        m_pPanel->Process_r(time);
    if (m_eSubState != SUBSTATE_SHOWN)
        return;
    switch (m_ChallengeState)
    {
    case CHALLENGE_REQUEST:
    {
        Replays::CReplayManager* replays = m_pGamePointers != nullptr ? m_pGamePointers->m_pReplayManager : nullptr;
        if (!m_pChallenge || replays == nullptr)
        {
            ShowErrorPopup(kDownloadFailed, "No valid challenge selected.", "");
            return;
        }
        m_ChallengeState = CHALLENGE_WAITING;
        m_fWaited = 0.0f;
        std::weak_ptr<int> alive = m_pAlive;
        replays->RequestChallengeData(m_pChallenge->gameId,
                                      [this, alive](std::shared_ptr<Replays::CReplay> replay, const BRError* error)
                                      {
                                          if (!alive.expired())
                                              DownloadedChallenge(std::move(replay), error);
                                      });
        return;
    }
    case CHALLENGE_WAITING:
        // Nothing waits for ever: past the deadline the player is told and the popup goes.
        m_fWaited += time.fDeltaTime;
        if (m_fWaited >= kDownloadDeadline)
            ShowErrorPopup(kDownloadFailed, "", "");
        return;
    case CHALLENGE_DOWNLOADED:
        ShowDownloaded();
        return;
    case CHALLENGE_READY:
    case CHALLENGE_FAILED:
        return;
    default:
        LOG_ERROR("Unhandled case in challenge popup process %d", m_ChallengeState);
        return;
    }
}

void CChallengePopup::ShowDownloaded()
{
    // 1. The map's thumbnail, or the cards' one.
    const std::string thumb = (m_pReplay != nullptr ? m_pReplay->mapName : std::string()) + "_thumb";
    const bool has =
        m_pTextureManager != nullptr && m_pTextureManager->GetSpriteInfoExists("map_preview_thumbs", thumb);
    m_sMapFrame = has ? thumb : "cards_thumb";
    if (m_pTextureManager != nullptr)
        m_pMapThumbnail->SetTexture(m_pTextureManager->GetSpriteInfoPtr("map_preview_thumbs", m_sMapFrame), true);
    const CVec2 size = m_pMapThumbnail->GetSize();
    // It fills the recess inside its rim, so the recess still frames the map.
    if (size.x > 0.0f && size.y > 0.0f)
        m_pMapThumbnail->SetScale((kThumbWidth - 2.0f * kRecessRim) / size.x,
                                  (kThumbHeight - 2.0f * kRecessRim) / size.y);
    m_pMapThumbnail->m_bVisible = true;
    m_pMapSpinner->m_bVisible = false;
    // 2. The rule icon.
    if (m_pReplay != nullptr && m_pTextureManager != nullptr &&
        m_pTextureManager->GetSpriteInfoExists("rule_icons", m_pReplay->rulesIcon))
    {
        m_pRuleIcon->SetTexture(m_pTextureManager->GetSpriteInfoPtr("rule_icons", m_pReplay->rulesIcon), true);
        m_pRuleIcon->m_bVisible = true;
        m_pRuleIcon->SetScale(1.2f, 1.2f);
    }
    // 3. The round to beat: one past the highest the recording reached.
    m_pRoundSpinner->m_bVisible = false;
    m_pRoundText->SetText(StringHelper::Format("Round %d", static_cast<int>(m_HighestRound + 1)));
    FitScale(m_pRoundText, kRoundScale, 2.0f * (57.0f - 5.0f));
    m_pRoundText->m_bVisible = true;
    // 4. Ready.
    m_ChallengeState = CHALLENGE_READY;
    // 5. The towers the recorded player brought.
    ShowRecordedTowers();
}

void CChallengePopup::ShowRecordedTowers()
{
    CTowerFactory* towers = m_pGamePointers != nullptr ? m_pGamePointers->m_pTowerFactory : nullptr;
    if (m_pReplay != nullptr && towers != nullptr)
    {
        size_t slot = 0;
        for (const std::string& name : m_pReplay->matchMetadata.players[0].loadout)
        {
            const unsigned long long type = towers->StringToFlag(CTowerFactory::eCategory_TowerType, name);
            // Not a tower, or one the player never places: no slot.
            if (type == 0 || type == 1 || type == 0x800000)
                continue;
            // A longer loadout than the panel holds keeps to its four slots.
            if (slot >= kTowerSlots)
                break;
            // A tower without a definition keeps its slot, empty.
            if (const STowerInfo* info = towers->GetTowerInfo(type))
            {
                CSprite* icon = MakeSprite("shop_towers", info->icon.c_str(),
                                           CVec2(static_cast<float>(slot) * 55.0f + 35.0f, 36.0f),
                                           SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, m_pTowersPanel);
                icon->SetScale(0.75f, 0.75f);
                m_TowerIcons.push_back(icon);
            }
            ++slot;
        }
    }
    for (CSpinner* spinner : m_TowerSpinners)
        spinner->m_bVisible = false;
    // The label goes back on top, over the icons.
    m_pTowersPanel->RemoveChild(m_pTowersLabel);
    m_pTowersLabel->SetXY(5.0f, 9.0f);
    m_pTowersLabel->SetAlignmentX(SPRITE_ALIGNMENT_LEFT);
    m_pTowersPanel->AddChild(m_pTowersLabel);
}

void CChallengePopup::DownloadedChallenge(std::shared_ptr<Replays::CReplay> replay, const BRError* error)
{
    if (m_ChallengeState != CHALLENGE_WAITING)
        return;
    if (replay != nullptr)
    {
        unsigned highest = 0;
        if (!m_Digest || !m_Digest(*replay, highest))
        {
            ShowErrorPopup(kDownloadFailed, "Challenge failed to parse.", "");
            return;
        }
        m_HighestRound = highest;
        m_pReplay = std::move(replay);
        m_ChallengeState = CHALLENGE_DOWNLOADED;
        return;
    }
    if (error != nullptr)
    {
        ShowErrorPopup(kDownloadFailed, StringHelper::Format("%s", error->m_sReason.c_str()), "");
        return;
    }
    ShowErrorPopup(kDownloadFailed, "Unknown error.", "");
}

void CChallengePopup::ShowErrorPopup(const std::string& first, const std::string& second, const std::string& third)
{
    m_ChallengeState = CHALLENGE_FAILED;
    const std::string message = !first.empty() && !second.empty() ? first + "\n\n" + second : first + second;
    auto* alert = new SAlertScreenData(nullptr, "ERROR OCCURRED", message);
    alert->footnote = third;
    CEventManager* events = m_pGamePointers != nullptr ? m_pGamePointers->m_pEventManager : m_pEventManager;
    if (events != nullptr)
        events->SendEvent(std::make_unique<COpenMenuPopupEvent>("AlertScreen", -10, alert, true, true));
    else
        delete alert;
    HandleBackButton();
}

void CChallengePopup::Input(const SGameTime& time)
{
    if (m_ChallengeState != CHALLENGE_READY || m_eSubState != SUBSTATE_SHOWN)
        return;
    InputAll(time);
}

bool CChallengePopup::HandleBackButton()
{
    if (m_ChallengeState == CHALLENGE_READY || m_ChallengeState == CHALLENGE_FAILED)
        ChangeState(SUBSTATE_HIDING);
    return true;
}

void CChallengePopup::BackButtonPressed()
{
    HandleBackButton();
}

void CChallengePopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    HandleButton(button);
}

void CChallengePopup::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_ChallengeState != CHALLENGE_READY)
        return;
    if (button->GetName().find("OK") != std::string::npos)
    {
        m_StartedTargetRound = m_HighestRound;
        const SMatchMetadata metadata = m_pReplay != nullptr ? m_pReplay->metadata : SMatchMetadata();
        if (m_pChallenge)
            CGameScreen::EnterGhostGame(m_pChallenge->id, m_pClients, metadata, m_pGamePointers,
                                        static_cast<int>(m_HighestRound), m_pChallenge->playerInitialLives,
                                        m_pChallenge->profInitialLives, m_pChallenge->reward,
                                        m_pChallenge->powerGlobalCooldown, m_pChallenge->playerCanStartRoundEarly);
        return;
    }
    HandleBackButton();
}

namespace
{
const CScreenRegistration kChallengePopUpRegistration("ChallengePopUp", MakeScreen<CChallengePopup>);
} // namespace
