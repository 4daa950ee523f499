#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/EventsPanelPopup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Lists/UIList.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Click.h"
#include "Framework/NewFramework/Graphics/Lists/UIListController_Scroller.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ScissorObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/AnchoredPosition.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/ZelkHelpers/SpecialEvents.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/ValueDisplay.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/ScreenAnchors.h"
#include "Game/Application/LiveEvents/VornixSpecialEvents.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kNewsNotificationsFolder = "Assets/JSON/UILayout/Notifications/";
constexpr const char* kNewsTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kNewsTimerFont = "vudadure_22_black_stroke";
constexpr float kNewsBackdropDarkness = 230.0f;
const CVec2 kNewsCellSize(372.0f, 110.0f);
constexpr float kNewsListWidth = 400.0f;
const CVec2 kNewsOverlaySize(372.0f, 100.0f);
constexpr float kNewsCountdownTextScale = 0.8f;
constexpr float kNewsCountdownIconScale = 0.5f;
constexpr float kNewsSpotlightAngle = 9.75f;
const CVec2 kNewsSpotlightPosition(186.0f - 59.0f, 17.0f);
const CVec2 kNewsSpotlightClipPosition(-186.0f, -55.0f);
const CVec2 kNewsSpotlightClipSize(372.0f, 95.0f);

long long NewsSecondsLeft(uint64_t end, uint64_t now)
{
    return end > now ? static_cast<long long>((end - now) / 1000u) : 0;
}

// The starter packs' panels count down in the store, not here.
bool NewsIsClubStarterPack(const std::string& id)
{
    return id == "ClubStarterPack" || id == "ClubStarterPackMobile";
}

const CVornixSpecialEvents::VornixSpecialEvent* NewsFindEvent(const std::string& id)
{
    const CSpecialEvents* events = CSpecialEvents::Get();
    return events != nullptr
               ? dynamic_cast<const CVornixSpecialEvents::VornixSpecialEvent*>(events->FindEventByIdTimeIndependent(id))
               : nullptr;
}
} // namespace

// --- The panel item ---

CEventsPanelScrollerItem::CEventsPanelScrollerItem(std::string id, CVec2 size, CValueDisplay* countdown, uint64_t end)
    : CUIListItem(size), m_sId(std::move(id)), m_pCountdown(countdown), m_uEnd(end)
{
}

void CEventsPanelScrollerItem::Process(const SGameTime& time)
{
    CUIListItem::Process(time);
    if (m_pCountdown != nullptr)
        m_pCountdown->SetValue(NewsSecondsLeft(m_uEnd, BRManager::GetUnsignedTimeMS()));
}

// --- The popup ---

CEventsPanelPopup::CEventsPanelPopup(CGameSystemPointers* pointers) : CPopupScreenBase("EventsPanelPopup", pointers)
{
    m_fBackdropAlpha = kNewsBackdropDarkness;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CEventsPanelPopup::~CEventsPanelPopup() = default;

BREventsPanelManager* CEventsPanelPopup::Manager() const
{
    return m_pGamePointers != nullptr ? m_pGamePointers->m_pEventsPanelManager : nullptr;
}

void CEventsPanelPopup::Init(IScreenData* data)
{
    // 1. The base, what it draws with, and the window's size changes.
    CPopupScreenBase::Init(data);
    StartUsingAsset(CAssetBag::ASSET_FONT, kNewsTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kNewsTimerFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    CObserver<ScreenResizedEvent>::Subscribe(m_pEventManager);
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());
    CBasePositionableObject* root = m_pRoot.get();

    // 2. The panel behind the column, no taller than the window: its art is taller than a short
    // window, whose bottom edge it ran past.
    const float panelY = 7.0f - h / 2.0f;
    CCompoundSprite* panel = CardPopupParts::Layout(m_pGamePointers, kNewsNotificationsFolder,
                                                    "notification_panel.json", root, CVec2(0.0f, panelY));
    panel->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    const float room = h - 14.0f;
    if (panel->GetH() * panel->GetScale().y > room && panel->GetH() > 0.0f)
        panel->SetScale(panel->GetScale().x, room / panel->GetH());

    // 3. The title, whole inside the panel's top edge (centred on it, its upper half was cut off).
    CCompoundSprite* title = CardPopupParts::Layout(m_pGamePointers, kNewsNotificationsFolder,
                                                    "notification_title.json", root, CVec2(0.0f, panelY));
    const float titleHalf = std::round(title->GetH() * title->GetScale().y / 2.0f);
    title->SetY(panelY + 3.0f + titleHalf);
    CardPopupParts::Text(m_pGamePointers, kNewsTitleFont, "VORNIX NEWS", title, CVec2(0.0f, -6.0f));

    // 4. The column under the title, clipped to the window, its taps heard here.
    const float listTop = panelY + 5.0f + 2.0f * titleHalf;
    m_pList = new CUIList(m_pGamePointers, CVec2(0.0f, listTop), CVec2(kNewsListWidth, h / 2.0f - 12.0f - listTop));
    m_pList->SetAlignmentY(SPRITE_ALIGNMENT_TOP);
    m_pList->m_bVertical = true;
    m_pList->m_iMaxColumns = 1;
    m_pList->m_vCellSize = kNewsCellSize;
    m_pList->SetParent(root);
    m_pList->SetScissor(true, CVec2(0.0f, 2.0f), CVec2(w, h));
    auto click = std::make_shared<CUIListController_Click>(m_pGamePointers, true, 10.0f);
    click->AddListener(this);
    m_pList->AddController(click);
    // The title stays in front of the column.
    root->RemoveChild(title);
    root->AddChild(title);

    // 5. The back button in the lower left corner.
    m_pBackButton = CardPopupParts::FlashingButton(m_pGamePointers, this, "Back", CardPopupParts::kMainMenuFolder,
                                                   "back_button.json", root, CVec2());
    UIHelpers::FitLabelInButton(CardPopupParts::Text(m_pGamePointers, kNewsTitleFont, "BACK", m_pBackButton,
                                                     CVec2(25.0f, 5.0f), SPRITE_ALIGNMENT_CENTRE,
                                                     SPRITE_ALIGNMENT_BOTTOM));
    const CVec2 half = m_pBackButton->GetHalfSize();
    const CVec2 scale = m_pBackButton->GetScale();
    // The anchor resolves against the window's edges itself, so the offset is from the corner.
    ScreenAnchors::Home = AnchoredPosition(AnchoredPosition::Left | AnchoredPosition::Bottom,
                                           CVec2(std::round(half.x * scale.x + 5.0f), std::round(-half.y * scale.y)));
    PlaceBackButton();

    // 6. The panels.
    BuildPanels();
}

void CEventsPanelPopup::PlaceBackButton()
{
    if (m_pBackButton == nullptr)
        return;
    // The root sits at the window's centre once shown; the button is placed against it.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float w = static_cast<float>(display->screenWidth.load());
    const float h = static_cast<float>(display->screenHeight.load());
    m_pBackButton->SetXY(static_cast<float>(ScreenAnchors::Home.m_x) - w / 2.0f,
                         static_cast<float>(ScreenAnchors::Home.m_y) - h / 2.0f);
}

void CEventsPanelPopup::BuildPanels()
{
    BREventsPanelManager* manager = Manager();
    if (manager == nullptr || m_pList == nullptr)
        return;

    // 1. The countdown box and the time now.
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    const SCompoundSprite* timerLayout =
        textures != nullptr ? textures->LoadCompound(kNewsNotificationsFolder, "notification_timer.json", true)
                            : nullptr;
    const uint64_t now = BRManager::GetUnsignedTimeMS();

    // 2. The first ten active panels, less the advert-reward multipliers: those are offered elsewhere.
    m_Panels = manager->GetActivePanels(kMaxPanels);
    std::erase_if(m_Panels,
                  [](const BREventPanelData& panel) { return panel.name == CVornixSpecialEvents::MULT_AD_REWARDS; });

    // 3. One item each, while the manager still knows the panel.
    for (size_t i = 0; i < m_Panels.size(); ++i)
    {
        if (manager->GetPanelById(m_Panels[i].id).has_value())
            AddPanel(i, now, timerLayout);
    }

    // 4. A scroller only when the column is taller than the list.
    const float listHeight = m_pList->GetH();
    const CVec2 contents = m_pList->GetContentsWH();
    if (contents.y > listHeight && !m_bScrollerAdded)
    {
        auto scroller = std::make_shared<CUIListController_Scroller>(m_pGamePointers, false, true);
        scroller->SetRestrictScrollMode(CUIListController_Scroller::RESTRICT_SCROLL_CONTENTS,
                                        CVec2(0.0f, 5.0f - listHeight / 2.0f), CVec2(0.0f, 50.0f));
        scroller->m_fWheelFactor = 5.0f;
        m_pList->AddController(scroller);
        scroller->SetScroll(CVec2(0.0f, contents.y));
        m_bScrollerAdded = true;
    }

    // 5. The news is seen.
    if (CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        profile->NewsContentHash = static_cast<int32_t>(manager->GetPanelChecksum());
        profile->Save(m_pFileIO, {});
    }
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CNewsSeen>());
}

void CEventsPanelPopup::AddPanel(size_t index, uint64_t now, const SCompoundSprite* timerLayout)
{
    const BREventPanelData& panel = m_Panels[index];
    const auto* event = NewsFindEvent(panel.id);

    // 3.1 The image (shown once it arrives) and the countdown box at the item's top right.
    auto* image = new CSprite(CVec2(), panel.spriteInfo, false);
    auto* box = new CCompoundSprite(CVec2(), const_cast<SCompoundSprite*>(timerLayout), nullptr);
    const CVec2 boxHalf = box->GetHalfSize();
    const CVec2 boxScale = box->GetScale();
    box->SetXY(186.0f - boxHalf.x * boxScale.x + 2.0f, 55.0f - boxHalf.y * boxScale.y);

    // 3.2 The seconds left.
    const long long secondsLeft = NewsSecondsLeft(panel.end, now);
    auto* countdown = box->AddChild(std::make_unique<CValueDisplay>(
        secondsLeft, FindFont(kNewsTimerFont), m_pGamePointers, SPRITE_ALIGNMENT_LEFT, SPRITE_ALIGNMENT_LEFT,
        CValueDisplay::VALUE_DISPLAY_DURATION_FULL, "", "", false));
    countdown->SetXY(2.0f - box->GetW() * boxScale.x / 2.0f, 0.0f);
    countdown->SetScaleText(kNewsCountdownTextScale);
    countdown->SetScaleIcon(kNewsCountdownIconScale);

    // 3.3 The item.
    auto* item = new CEventsPanelScrollerItem(panel.id, kNewsCellSize, countdown, panel.end);
    m_pList->AddItem(item);

    // 3.4 No countdown for the starter packs, for a panel at its end, or where the event says so.
    const bool hideCountdown =
        NewsIsClubStarterPack(panel.id) || secondsLeft == 0 || (event != nullptr && !event->ShowEventDuration);
    box->m_bVisible = !hideCountdown;
    image->m_bVisible = false;

    // 3.5 The dark overlay with its spinner until the image arrives.
    CColouredQuad* overlay = CardPopupParts::Quad(item, CVec2(), kNewsOverlaySize, CRGBA(0, 0, 0, 150));
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;
    overlay->AddChild(std::make_unique<CSpinner>(
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    m_PendingImages.push_back({.index = index, .overlay = overlay, .image = image, .requested = false});

    // 3.6 A card spotlight shows its card.
    if (panel.name == CVornixSpecialEvents::BATTLE_CARD_SPOTLIGHT)
    {
        const auto* spotlight = dynamic_cast<const CVornixSpecialEvents::BattleCardSpotlightEvent*>(event);
        if (spotlight != nullptr)
            AddSpotlightCard(*item, spotlight->cardID);
    }

    // 3.7 The image and the box on the item; the manager tells when the texture is ready.
    item->AddChild(image);
    item->AddChild(box);
    if (BREventsPanelManager* manager = Manager())
    {
        manager->ListenForTexture(panel.textureName);
        if (manager->GetTextureAvailableForId(panel.id) && !panel.textureName.empty())
        {
            StartUsingAsset(CAssetBag::ASSET_TEXTURE, panel.textureName);
            m_PendingImages.back().requested = true;
        }
    }
}

void CEventsPanelPopup::AddSpotlightCard(CUIListItem& item, const std::string& cardId)
{
    auto* clip = item.AddChild(std::make_unique<CScissorObject>(kNewsSpotlightClipPosition, kNewsSpotlightClipSize));
    clip->m_bRelative = true;
    const SBattleCardInfo* card = CardPopupParts::FindCardByName(m_pGamePointers, cardId);
    if (card == nullptr)
        return;
    CBattleCardDisplayItem* shown =
        CardPopupParts::Card(m_pGamePointers, card, eBCDS_Full, clip, kNewsSpotlightPosition);
    if (shown != nullptr)
        shown->SetAngle(kNewsSpotlightAngle);
}

void CEventsPanelPopup::Uninit()
{
    CObserver<ScreenResizedEvent>::Subscribe(nullptr);
    m_pPendingButton = nullptr;
    m_pList = nullptr;
    m_pBackButton = nullptr;
    m_PendingImages.clear();
    CPopupScreenBase::Uninit();
}

void CEventsPanelPopup::Process(const SGameTime& time)
{
    // 1. The slide.
    CPopupScreenBase::Process(time);

    // 2. Images that arrived replace their overlays; downloaded ones are asked for.
    BREventsPanelManager* manager = Manager();
    if (m_eSubState != SUBSTATE_HIDING && manager != nullptr)
    {
        for (auto it = m_PendingImages.begin(); it != m_PendingImages.end();)
        {
            BREventPanelData& panel = m_Panels[it->index];
            if (it->requested && manager->GetSpriteInfoAvailableForId(panel.id))
            {
                if (const auto current = manager->GetPanelById(panel.id))
                    it->image->SetTexture(current->spriteInfo, true);
                it->image->m_bVisible = true;
                it->overlay->DeleteChildren(); // the spinner
                delete it->overlay;
                it = m_PendingImages.erase(it);
                continue;
            }
            if (!it->requested && manager->GetTextureAvailableForId(panel.id))
            {
                if (panel.textureName.empty())
                    panel.textureName = manager->GetTextureNameForId(panel.id);
                StartUsingAsset(CAssetBag::ASSET_TEXTURE, panel.textureName);
                it->requested = true;
            }
            ++it;
        }
    }

    // 3. Nothing to show: gone at once.
    if (m_pList != nullptr && m_pList->GetItems().empty() && m_pScreenManager != nullptr)
    {
        m_pScreenManager->Unload(this);
        return;
    }

    // 4. The nodes, then a flashing button whose flash has ended.
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (m_pPendingButton != nullptr)
    {
        const auto* flashing = dynamic_cast<CFlashingButton*>(m_pPendingButton);
        if (flashing == nullptr || !flashing->IsFlashing())
        {
            const std::string name = m_pPendingButton->GetName();
            m_pPendingButton = nullptr;
            HandleButton(name);
        }
    }
}

void CEventsPanelPopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton != nullptr)
        return;
    if (m_pList != nullptr)
        m_pList->Input(time, true);
    InputAll(time);
}

bool CEventsPanelPopup::HandleBackButton()
{
    if (!m_children.empty())
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CEventsPanelPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button->GetName());
}

void CEventsPanelPopup::HandleButton(const std::string& name)
{
    if (name == "Back")
        ChangeState(SUBSTATE_HIDING);
}

void CEventsPanelPopup::HandleEvent(ScreenResizedEvent* /*event*/, bool& /*handled*/)
{
    PlaceBackButton();
}

void CEventsPanelPopup::UIListClick(CUIList* list, int index)
{
    if (list == nullptr || m_pPendingButton != nullptr || index < 0 ||
        static_cast<size_t>(index) >= list->GetItems().size())
        return;
    const auto* item = dynamic_cast<const CEventsPanelScrollerItem*>(list->GetItem(index));
    BREventsPanelManager* manager = Manager();
    if (item == nullptr || manager == nullptr)
        return;

    // The panel's own target, else the event's action.
    const std::optional<BREventPanelData> panel = manager->GetPanelById(item->GetPanelId());
    const auto* event = NewsFindEvent(item->GetPanelId());
    std::string screen, button;
    if (panel.has_value() && !panel->target.empty())
    {
        screen = panel->target;
        button = panel->targetInfo;
    }
    else if (event != nullptr)
    {
        screen = event->EventAction;
        button = event->EventActionInfo;
    }
    if (screen.empty())
        return;
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<CSimulateMenuButtonPressEvent>(screen, button));
    ChangeState(SUBSTATE_HIDING);
    C_GameSFXManager::PlayFromEnum(SFX_TAP);
}

namespace
{
const CScreenRegistration kEventsPanelPopupRegistration("EventsPanelPopup", MakeScreen<CEventsPanelPopup>);
} // namespace
