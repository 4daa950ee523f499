#include "Game/Screens/Generic/Menu/Lobby/LobbyModuleMap.h"

#include <algorithm>
#include <tuple>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ParticleEmitterObject.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteChangeButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Events/LobbyNetworkEvents.h"
#include "Game/Factories/LobbyRuleFactory.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/PoppingObject.h"
#include "Game/Objects/UserInterface/PlayerCard.h"
#include "Game/Objects/UserInterface/SparkleBurst.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyData.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyDrawing.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyNetHandler.h"
#include "Game/Objects/Matchmaking/LobbyRules.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"

namespace
{
constexpr float kMapSlideSeconds = 0.5f;

void SetMessageLine(const SLobbyModuleData& data, const std::string& text)
{
    if (data.pMessageText != nullptr)
        data.pMessageText->SetText(text);
}
} // namespace

// --- The base ---

CLobbyModule_Map::CLobbyModule_Map(eLobbyState state, eLobbyState next, const SLobbyModuleData& data)
    : CLobbyModule(state, next, data)
{
    if (m_sData.pLobbyRules != nullptr && m_sData.pRoom != nullptr && m_sData.pLobbyData != nullptr)
        std::tie(m_Maps, m_DisplayNames) = CLobbyRuleFactory::InitialiseMapData(
            m_sData.pPointers, *m_sData.pLobbyRules, m_sData.pRoom->index, m_sData.pLobbyData->isPrivate);
    BuildPreview();
    if (m_sData.pNetHandler != nullptr)
        m_sData.pNetHandler->SetAllowedMaps(m_Maps);
    // A lobby that has not settled a map yet shows none.
    if (m_sData.pLobbyData != nullptr && !m_sData.pLobbyData->mapName.empty())
        SetMap(m_sData.pLobbyData->mapName, false, false);
    BuildRoomBorder();
}

void CLobbyModule_Map::BuildPreview()
{
    CGameSystemPointers* pointers = m_sData.pPointers;
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    // Until a map is settled the first offered one gives the thumbnail its size.
    const std::string shown = m_sData.pLobbyData == nullptr          ? std::string()
                              : !m_sData.pLobbyData->mapName.empty() ? m_sData.pLobbyData->mapName
                              : !m_Maps.empty()                      ? m_Maps.front()
                                                                     : std::string();
    if (m_sData.pMapPreview == nullptr && m_sData.pMapPopper != nullptr && textures != nullptr && !shown.empty())
    {
        m_sData.pMapPreview = new CSprite(CVec2(), ThumbnailOf(textures, shown), false);
        m_sData.pMapPreview->SetParent(m_sData.pMapPopper);
    }
    if (m_sData.pMapNameText != nullptr || m_sData.pMapPreview == nullptr)
        return;
    const float h = m_sData.pMapPreview->GetH() * m_sData.pMapPreview->GetScale().y;
    std::shared_ptr<CFont> font = pointers->m_pFontManager != nullptr
                                      ? pointers->m_pFontManager->GetFont("vudadure_30_yellow_grey_stroke")
                                      : nullptr;
    m_sData.pMapNameText = new CTextObject(CVec2(0.0f, h - 18.0f), font, "MAP_NAME");
    m_sData.pMapNameText->SetParent(m_sData.pMapPreview);
    m_sData.pMapNameText->SetScale(0.8f, 0.8f);
    // Over the thumbnail's top when the cup stands under it, or on the banner of the room's frame.
    if (m_sData.pPayDisplay != nullptr || UsesRoomBorder())
        m_sData.pMapNameText->SetXY(0.0f, std::round(-0.5f * h + 4.0f));
}

bool CLobbyModule_Map::UsesRoomBorder() const
{
    return m_sData.pLobbyRules != nullptr && m_sData.pLobbyRules->UseCustomMapBorder;
}

void CLobbyModule_Map::BuildRoomBorder()
{
    // Once a lobby: the frame stays on the preview through the later steps.
    if (!UsesRoomBorder() || m_sData.pMapPreview == nullptr || m_sData.pMapBorder != nullptr)
        return;
    m_sData.pMapBorder = LobbyDrawing::AddLayout(m_sData, m_sData.pMapPreview, kBorderLayoutFolder, "map_edges.json",
                                                 CVec2(0.0f, 17.0f));
    // The layout's time picks the drawing that goes with the room's picture.
    m_sData.pMapBorder->SetTime(static_cast<float>(m_sData.pRoom != nullptr ? m_sData.pRoom->imageIndex : 0));
    // The name stands on the frame's banner: drawn after it.
    if (m_sData.pMapNameText != nullptr && m_sData.pMapNameText->GetParent() == m_sData.pMapPreview)
    {
        m_sData.pMapNameText->SetParent(nullptr);
        m_sData.pMapNameText->SetParent(m_sData.pMapPreview);
    }
}

const SSpriteInfo* CLobbyModule_Map::ThumbnailOf(CTextureManager* textures, const std::string& map)
{
    return textures != nullptr ? textures->GetSpriteInfoPtr("map_preview_thumbs", map + "_thumb") : nullptr;
}

int CLobbyModule_Map::StepMapIndex(int current, int step, int count)
{
    if (count <= 0)
        return 0;
    return ((current + step) % count + count) % count;
}

bool CLobbyModule_Map::IsDeciding() const
{
    // The host, or a lobby without a live opponent, settles the map.
    return m_sData.pLobbyData->LocalPlayerIndex() == 0 || m_sData.pLobbyRules == nullptr ||
           !m_sData.pLobbyRules->HasLiveOpponent;
}

void CLobbyModule_Map::SetMap(int index, bool send, bool store)
{
    if (!BR_ASSERT(index >= 0 && index < static_cast<int>(m_Maps.size()),
                   StringHelper::Format("Map index %d out of bounds of map list", index).c_str()))
        return;
    m_iShownMap = index;
    const std::string& name = m_Maps[static_cast<size_t>(index)];
    if (store)
        m_sData.pLobbyData->SetMapName(name);
    if (m_sData.pMapPreview != nullptr && m_sData.pPointers != nullptr)
        m_sData.pMapPreview->SetTexture(ThumbnailOf(m_sData.pPointers->m_pTextureManager, name), true);
    // A map without a display name shows none.
    if (m_sData.pMapNameText != nullptr)
        m_sData.pMapNameText->SetText(m_DisplayNames[name]);
    if (send && m_sData.pNetHandler != nullptr && m_sData.pLobbyData->LocalPlayerIndex() == 0)
        m_sData.pNetHandler->SendNetEvent(eNET_ChangeMap);
}

void CLobbyModule_Map::SetMap(const std::string& name, bool send, bool store)
{
    const auto found = std::find(m_Maps.begin(), m_Maps.end(), name);
    if (!BR_ASSERT(found != m_Maps.end(), StringHelper::Format("Map %s not found in map list", name.c_str()).c_str()))
        return;
    SetMap(static_cast<int>(found - m_Maps.begin()), send, store);
}

bool CLobbyModule_Map::RefuseEmptyMapList()
{
    if (!m_Maps.empty())
        return false;
    CLobbyScreen* screen = m_sData.pLobbyScreen;
    if (screen != nullptr && !screen->IsLeaving())
    {
        LOG_ERROR("CLobbyModule_Map: the room %s offers no map",
                  m_sData.pRoom != nullptr ? m_sData.pRoom->name.c_str() : "");
        PlayerDisconnected(false);
        screen->ShowQuitMessage("NO MAPS!", "This room has no map to play", false);
    }
    return true;
}

CFlashingButton* CLobbyModule_Map::AddCornerButton(const SLobbyModuleData& data, const char* name, const char* label,
                                                   const char* layout, bool left, const char* folder)
{
    CBasePositionableObject* panel = left ? data.pLeftPanel : data.pRightPanel;
    CGameSystemPointers* pointers = data.pPointers;
    if (panel == nullptr || pointers == nullptr || data.pLobbyScreen == nullptr)
        return nullptr;
    SCompoundSprite* compound = pointers->m_pTextureManager != nullptr
                                    ? pointers->m_pTextureManager->LoadCompound(folder, layout, false)
                                    : nullptr;
    auto* button = new CFlashingButton(pointers->m_pInput, name, CVec2(0.0f, 0.0f), compound, true, "TAP");
    button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, data.pLobbyScreen});
    button->SetButtonAreaMargin({0.0f, 0.0f, 10.0f, 15.0f});
    // The panels are centred on the screen: the corners are half a screen away.
    const float halfW = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load()) / 2.0f;
    const float halfH = static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) / 2.0f;
    const float w = button->GetW() * button->GetScale().x;
    const float h = button->GetH() * button->GetScale().y;
    button->SetXY(left ? -halfW + w + 5.0f : halfW - 5.0f - w, halfH + 2.0f - h);
    // The holder slides, not the panel, which the later steps share.
    auto* holder = new CBasePositionableObject();
    holder->SetParent(panel);
    button->SetParent(holder);
    std::shared_ptr<CFont> font = pointers->m_pFontManager != nullptr
                                      ? pointers->m_pFontManager->GetFont("vudadure_30_yellow_grey_stroke")
                                      : nullptr;
    // On the face's middle: our corner art is a plain plank, with no picture beside the label
    // for it to stand aside from.
    PopupLayouts::MakeText(font, label, CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, button);
    return button;
}

void CLobbyModule_Map::Input(const SGameTime& time)
{
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->InputAll(time);
}

// --- Choosing ---

CLobbyModule_MapSelect::CLobbyModule_MapSelect(eLobbyState state, eLobbyState next, const SLobbyModuleData& data)
    : CLobbyModule_Map(state, next, data)
{
    const bool host = IsDeciding();
    CGameSystemPointers* pointers = m_sData.pPointers;

    // 1. The host's arrows either side of the map's name.
    if (host && pointers != nullptr && pointers->m_pTextureManager != nullptr && m_sData.pTopPanel != nullptr &&
        m_sData.pLobbyScreen != nullptr)
    {
        const float y = -static_cast<float>(CGlobalVariables::Instance()->screenHeight.load()) * 0.2f;
        for (int side = 0; side < 2; ++side)
        {
            SSpriteInfo* frame =
                pointers->m_pTextureManager->GetSpriteInfoPtr("lobby_screen", side == 0 ? "left_arrow" : "right_arrow");
            auto* arrow = new CSpriteChangeButton(pointers->m_pInput, side == 0 ? "PrevMap" : "NextMap",
                                                  CVec2(side == 0 ? -120.0f : 120.0f, y), frame, "TAP", true);
            arrow->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, m_sData.pLobbyScreen});
            arrow->SetParent(m_sData.pTopPanel);
            (side == 0 ? m_pPrevButton : m_pNextButton) = arrow;
        }
    }

    // 2. The message line.
    SetMessageLine(m_sData, host ? "Select map, then hit CONFIRM" : "Awaiting host confirming options");

    // 3. The joining player waits on a spinner under the message.
    CTextureManager* textures = pointers != nullptr ? pointers->m_pTextureManager : nullptr;
    if (!host && m_sData.pBottomPanel != nullptr)
    {
        const SSpriteInfo* wheel = textures != nullptr && textures->GetSpriteInfoExists("lobby_screen", "loading_wheel")
                                       ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel")
                                       : nullptr;
        const CVec2 message = m_sData.pMessageText != nullptr ? m_sData.pMessageText->GetXY() : CVec2(0.0f, 0.0f);
        m_pSpinner = new CSpinner(wheel);
        m_pSpinner->SetXY(message.x, message.y + 50.0f);
        m_pSpinner->SetParent(m_sData.pBottomPanel);
    }

    // 4.-5. The quit button, and the host's confirm button.
    m_pQuitButton = AddCornerButton(m_sData, "Quit", "QUIT", "quit_button_active.json", true);
    if (host)
        m_pConfirmButton = AddCornerButton(m_sData, "Confirm", "CONFIRM", "ready_button_active.json", false);
}

CLobbyModule_MapSelect::~CLobbyModule_MapSelect()
{
    for (CFlashingButton* button : {m_pQuitButton, m_pConfirmButton})
    {
        if (button == nullptr)
            continue;
        CBasePositionableObject* holder = button->GetParent();
        holder->DeleteChildren();
        delete holder;
    }
    delete m_pPrevButton;
    delete m_pNextButton;
    delete m_pSpinner;
}

bool CLobbyModule_MapSelect::HandleBackButton()
{
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->ShowQuitConfirm();
    return true;
}

void CLobbyModule_MapSelect::Enter()
{
    if (m_iStatus != STATUS_FINISHED)
        return;
    m_iStatus = STATUS_ENTERING;
    m_fTransition = 1.0f;
    if (RefuseEmptyMapList())
        return;
    if (m_sData.pMapPopper != nullptr)
        m_sData.pMapPopper->PopIn();
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (IsDeciding())
    {
        // The host starts on the lobby's map when it is allowed, else on the first.
        const auto found = std::find(m_Maps.begin(), m_Maps.end(), lobby.mapName);
        SetMap(found != m_Maps.end() ? static_cast<int>(found - m_Maps.begin()) : 0, true, true);
    }
    else if (!lobby.mapName.empty())
        SetMap(lobby.mapName, false, false);
}

void CLobbyModule_MapSelect::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    if (m_sData.pLobbyScreen != nullptr)
        m_sData.pLobbyScreen->CloseSubScreens();
    delete m_pSpinner;
    m_pSpinner = nullptr;
    SetMessageLine(m_sData, "");
    // The arrows go at once: the map is settled and the next step has its own buttons.
    for (CSpriteChangeButton* arrow : {m_pPrevButton, m_pNextButton})
        if (arrow != nullptr)
            arrow->SetInvisibleAndDisabled();
    m_iStatus = STATUS_LEAVING;
    m_fTransition = 0.0f;
}

void CLobbyModule_MapSelect::ChangeMap(int step)
{
    SetMap(StepMapIndex(m_iShownMap, step, static_cast<int>(m_Maps.size())), true, true);
}

void CLobbyModule_MapSelect::Process(const SGameTime& time)
{
    HandleNetworkLeaveConditions();
    // A private host's code, while its guest is not there.
    if (m_iStatus == STATUS_INTERACTIVE)
        ShowInviteCodeDisplay(ShouldShowInviteCode());
    const float width = static_cast<float>(CGlobalVariables::Instance()->screenWidth.load());
    const float step = time.fDeltaTime / kMapSlideSeconds;
    auto place = [this, width]()
    {
        // The corner buttons ride out with their panels' edges.
        if (m_pQuitButton != nullptr && m_pQuitButton->GetParent() != nullptr)
            m_pQuitButton->GetParent()->SetXY(-width * m_fTransition, 0.0f);
        if (m_pConfirmButton != nullptr && m_pConfirmButton->GetParent() != nullptr)
            m_pConfirmButton->GetParent()->SetXY(width * m_fTransition, 0.0f);
    };
    switch (m_iStatus)
    {
    case STATUS_ENTERING:
        m_fTransition = std::max(0.0f, m_fTransition - step);
        place();
        if (m_fTransition <= 0.0f)
            m_iStatus = STATUS_INTERACTIVE;
        return;
    case STATUS_LEAVING:
        m_fTransition = std::min(1.0f, m_fTransition + step);
        place();
        if (m_fTransition >= 1.0f)
            m_iStatus = STATUS_FINISHED;
        return;
    case STATUS_INTERACTIVE:
        break;
    default:
        return;
    }
    if (m_sData.pLobbyScreen != nullptr && m_sData.pLobbyScreen->IsLeaving())
        return;
    if (RefuseEmptyMapList())
        return;

    // 1. The guest follows the host's map and leaves once the host has confirmed.
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (!IsDeciding())
    {
        if (!lobby.mapName.empty() && (m_iShownMap < 0 || m_Maps[static_cast<size_t>(m_iShownMap)] != lobby.mapName))
            SetMap(lobby.mapName, false, false);
        if (!lobby.hostOptionsPending)
            Exit();
    }
}

void CLobbyModule_MapSelect::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_iStatus != STATUS_INTERACTIVE)
        return;
    const std::string& name = button->GetName();
    if (HandleInviteButton(name) || HandleCardButton(name))
        return;
    if (name == "Quit")
        HandleBackButton();
    else if (name == "ConfirmYes_Quit")
        Quit();
    else if (name == "Confirm" && IsDeciding())
    {
        if (m_sData.pNetHandler != nullptr)
            m_sData.pNetHandler->SendNetEvent(eNET_HostConfirmedOptions);
        m_sData.pLobbyData->hostOptionsPending = false;
        Exit();
    }
    else if (name == "PrevMap" && IsDeciding())
        ChangeMap(-1);
    else if (name == "NextMap" && IsDeciding())
        ChangeMap(+1);
    else if (name == "AlertOk_DC")
        PlayerDisconnected(true);
}

// --- Drawing ---

CLobbyModule_MapRandomise::CLobbyModule_MapRandomise(eLobbyState state, eLobbyState next, const SLobbyModuleData& data)
    : CLobbyModule_Map(state, next, data)
{
    // 1. The host draws among the maps not yet played in this lobby.
    if (IsDeciding())
    {
        std::vector<std::string> candidates = UnchosenMaps(m_Maps, m_sData.pLobbyData->mapsUsed);
        if (candidates.size() == m_Maps.size() && !m_sData.pLobbyData->mapsUsed.empty() && !m_Maps.empty())
            LOG_WARNING("CLobbyModule_MapRandomise - no unchosen maps remaining");
        m_Maps = std::move(candidates);
    }

    // 2. After a skip, the thumbnail says so while the next map is drawn.
    const SLobbyData& lobby = *m_sData.pLobbyData;
    if (m_sData.pMapPreview != nullptr && (lobby.GetPlayerMapSkipsUsed(0) > 0 || lobby.GetPlayerMapSkipsUsed(1) > 0))
    {
        m_pSkippingText =
            LobbyDrawing::AddText(m_sData, m_sData.pMapPreview, LobbyDrawing::kNameFont, "Skipping...", CVec2());
        if (m_pSkippingText != nullptr)
        {
            // Our font runs wider than the thumbnail: the words shrink to stand on it.
            m_pSkippingText->ScaleToFit(std::abs(m_sData.pMapPreview->GetW() * m_sData.pMapPreview->GetScale().x),
                                        0.5f);
            m_pSkippingText->m_bVisible = false;
        }
    }

    // 3. The sparkles that greet the settled map, on its thumbnail.
    if (m_sData.pMapPreview != nullptr)
    {
        CGameSystemPointers* pointers = m_sData.pPointers;
        m_pSparkles =
            SparkleBurst::Make(pointers != nullptr ? pointers->m_pTextureManager : nullptr, CRGBA(255, 255, 255, 255));
        m_pSparkles->SetParent(m_sData.pMapPreview);
    }
}

CLobbyModule_MapRandomise::~CLobbyModule_MapRandomise()
{
    delete m_pSkippingText;
    delete m_pSparkles;
}

std::vector<std::string> CLobbyModule_MapRandomise::UnchosenMaps(const std::vector<std::string>& maps,
                                                                 const std::set<std::string>& used)
{
    std::vector<std::string> kept;
    for (const std::string& map : maps)
    {
        if (used.count(map) == 0)
            kept.push_back(map);
    }
    return kept.empty() ? maps : kept;
}

void CLobbyModule_MapRandomise::Enter()
{
    if (m_iStatus != STATUS_FINISHED)
        return;
    m_iStatus = STATUS_INTERACTIVE;
    if (m_sData.pMapPopper != nullptr)
        m_sData.pMapPopper->PopIn();
    if (m_pSkippingText != nullptr)
        m_pSkippingText->m_bVisible = true;
    SLobbyData& lobby = *m_sData.pLobbyData;
    lobby.mapSkipCompleted = false;
    lobby.mapRandomising = true;
    const bool host = IsDeciding();
    if (m_Maps.size() <= 1)
    {
        m_fPickTimer = 0.01f;
        m_iPicksLeft = host ? 1 : -1;
    }
    else
    {
        m_fPickTimer = kFirstPickSeconds;
        m_iPicksLeft = host ? kPicks : -1;
    }
}

void CLobbyModule_MapRandomise::Exit()
{
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    m_iStatus = STATUS_LEAVING;
    if (m_pSkippingText != nullptr)
        m_pSkippingText->m_bVisible = false;
    m_sData.pLobbyData->mapRandomising = false;
    // The new map is drawn: the skip marks on the cards have done their work.
    for (CPlayerCard* card : m_sData.pPlayerCards)
    {
        if (card != nullptr)
            card->ShowSkip(false);
    }
    if (m_pSparkles != nullptr)
        m_pSparkles->Emit();
    m_fPickTimer = -1.0f;
    m_iPicksLeft = 0;
}

void CLobbyModule_MapRandomise::HandleButton(CBaseButton* button)
{
    if (button == nullptr || m_iStatus != STATUS_INTERACTIVE)
        return;
    const std::string& name = button->GetName();
    if (HandleInviteButton(name))
        return;
    if (name == "AlertOk_DC")
        PlayerDisconnected(true);
}

void CLobbyModule_MapRandomise::RandomMap()
{
    // The host's draw is the match's; the guest's are only for show until the host's arrives.
    if (m_Maps.empty())
        return;
    SetMap(static_cast<int>(static_cast<size_t>(CGlobalRandom::Rand()) % m_Maps.size()), false, false);
    ++m_iPicksShown;
}

void CLobbyModule_MapRandomise::Process(const SGameTime& time)
{
    HandleNetworkLeaveConditions();
    if (m_iStatus == STATUS_LEAVING)
    {
        m_fLeaveDelay -= time.fDeltaTime;
        if (m_fLeaveDelay <= 0.0f)
            m_iStatus = STATUS_FINISHED;
        return;
    }
    if (m_iStatus != STATUS_INTERACTIVE)
        return;
    ShowInviteCodeDisplay(ShouldShowInviteCode());
    if (m_sData.pLobbyScreen != nullptr && m_sData.pLobbyScreen->IsLeaving())
        return;
    if (RefuseEmptyMapList())
        return;

    // 2. The guest takes the host's map when it arrives.
    SLobbyData& lobby = *m_sData.pLobbyData;
    if (!IsDeciding() && lobby.mapSkipCompleted)
    {
        SetMap(lobby.mapName, false, false);
        lobby.mapSkipCompleted = false;
        Exit();
        return;
    }

    // The picking.
    if (m_fPickTimer <= 0.0f)
        return;
    m_fPickTimer -= time.fDeltaTime;
    if (m_fPickTimer > 0.0f)
        return;
    if (m_iPicksLeft > 0)
        --m_iPicksLeft;
    RandomMap();
    if (m_iPicksLeft != 0)
    {
        m_fPickTimer = kPickSeconds;
        return;
    }
    // The host's last pick is the match's map.
    SetMap(m_Maps[static_cast<size_t>(m_iShownMap)], false, true);
    if (m_sData.pNetHandler != nullptr)
        m_sData.pNetHandler->SendNetEvent(eNET_SkipMapComplete);
    Exit();
}
