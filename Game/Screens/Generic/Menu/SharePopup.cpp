#include "Game/Screens/Generic/Menu/SharePopup.h"

#include <cmath>

#include <utf8.h>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Math/Types/RectStruct.h"
#include "Framework/NewFramework/Platform/Core.h"
#include "Game/Events/OpenClanChatEvent.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Chat/ChatMessage.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Settings/ReplaySettings.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kShareTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kShareURLFont = "vudadure_24";
constexpr float kSharePanelWidth = 280.0f;
constexpr float kShareTallPanelHeight = 140.0f;
constexpr float kShareShortPanelHeight = 90.0f;
constexpr float kShareRowMargin = 18.0f;
constexpr float kShareButtonSpacing = 120.0f;
constexpr unsigned kShareDestinations = 2;

bool IsShareNameUTF8(const std::string& text)
{
    return utf8::find_invalid(text.begin(), text.end()) == text.end();
}

void RemoveEveryShareScheme(std::string& text, const std::string& part)
{
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}
} // namespace

std::string CSharePopup::s_LastMatchShared;

CSharePopup::CSharePopup(CGameSystemPointers* pointers) : CPopupScreenBase("SharePopup", pointers)
{
    m_fBackdropAlpha = 200.0f;
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CSharePopup::~CSharePopup() = default;

void CSharePopup::_PreloadAssets()
{
    CPopupScreenBase::_PreloadAssets();
    StartUsingAsset(CAssetBag::ASSET_FONT, kShareTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kShareURLFont);
}

bool CSharePopup::IsCopyOffered()
{
    return Replays::Settings::bSharingToCopyEnabled && CCore::IsClipboardSupported();
}

bool CSharePopup::IsClanOffered(CGameSystemPointers* pointers)
{
    const CPlayerProfileV1* profile = pointers ? pointers->m_pPlayerProfile : nullptr;
    return Replays::Settings::bSharingToClanEnabled && profile != nullptr && !profile->GetActiveGuildID().empty();
}

bool CSharePopup::IsSystemOffered()
{
    return Replays::Settings::bSharingToSelectEnabled && CCore::SharingIsSupported();
}

bool CSharePopup::GetIsAnySharingOptionAvailable(CGameSystemPointers* pointers)
{
    return IsCopyOffered() || IsClanOffered(pointers) || IsSystemOffered();
}

std::string CSharePopup::GetWatchURL(const std::string& matchId)
{
    return Replays::Settings::sSharingURIBase + matchId;
}

std::string CSharePopup::GetDisplayedURL(const std::string& url)
{
    std::string shown = url;
    RemoveEveryShareScheme(shown, "https://");
    RemoveEveryShareScheme(shown, "http://");
    return shown;
}

void CSharePopup::Init(IScreenData* data)
{
    // 1. The base; without its data the popup stays empty.
    CPopupScreenBase::Init(data);
    const auto* share = ReceivedData(data);
    if (!BR_ASSERT(share != nullptr, "Invalid screen data."))
        return;
    // 2. What the popup keeps.
    m_bCloseAfterAnyPress = share->closeAfterAnyPress;
    m_Replay = share->replay;
    m_bInMatch = share->inMatch;
    // 3. The fonts and, in a match, the in-game sheet.
    StartUsingAsset(CAssetBag::ASSET_FONT, kShareTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kShareURLFont);
    if (m_bInMatch)
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, "in_game_pop_ups");
    const std::shared_ptr<CFont> titleFont = FindFont(kShareTitleFont);
    const std::shared_ptr<CFont> urlFont = FindFont(kShareURLFont);
    CTextureManager* textures = m_pTextureManager;
    auto cell = [textures](const char* frame)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", frame) : nullptr; };
    CBasePositionableObject* root = m_pRoot.get();

    // 4. The panel.
    m_pPanel = root->AddChild(std::make_unique<CNineSlice>(cell("popup_top_left"), cell("popup_top"),
                                                           cell("popup_mid_left"), cell("popup_mid"), true));
    m_pPanel->SetFillInsets(CVec2(5.0f, 5.0f), CVec2(5.0f, 5.0f));
    const std::pair<eNineSlicePos, const char*> pieces[] = {{NINE_SLICE_TOP_RIGHT, "popup_top_right"},
                                                            {NINE_SLICE_RIGHT, "popup_mid_right"},
                                                            {NINE_SLICE_BOTTOM, "popup_bottom"},
                                                            {NINE_SLICE_BOTTOM_LEFT, "popup_bottom_left"},
                                                            {NINE_SLICE_BOTTOM_RIGHT, "popup_bottom_right"}};
    for (const auto& [piece, frame] : pieces)
        // Scale 0 keeps the mirrored piece's own placement: its cell is drawn where the mirror was.
        m_pPanel->SetNineSliceSprite(piece, cell(frame), CVec2(0.0f, 0.0f), SPRITE_ALIGNMENT_CENTRE,
                                     SPRITE_ALIGNMENT_CENTRE);
    m_pPanel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);

    // 5. The row of targets decides the panel's height.
    m_pButtonRow = root->AddChild(std::make_unique<CBasePositionableObject>());
    const int buttons = CreateButtons(m_pButtonRow, titleFont);
    m_pPanel->SetWH(CVec2(kSharePanelWidth, buttons > 0 ? kShareTallPanelHeight : kShareShortPanelHeight));
    const float halfWidth = m_pPanel->GetW() * m_pPanel->GetScale().x * 0.5f;
    const float halfHeight = m_pPanel->GetH() * m_pPanel->GetScale().y * 0.5f;
    m_pButtonRow->SetY(85.0f - halfHeight);

    // 6. The title.
    auto* title = root->AddChild(
        std::make_unique<CTextObject>(CVec2(0.0f, std::round(10.0f - halfHeight)), titleFont, share->title));
    title->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP);

    // 7. The URL row with the copy button at its right end.
    const float rowY = 45.0f - halfHeight;
    const float left = kShareRowMargin - halfWidth;
    float right = halfWidth - kShareRowMargin;
    if (IsCopyOffered())
    {
        auto* copy =
            root->AddChild(std::make_unique<CSpriteButton>(m_pInput, "copy_url", CVec2(), cell("copy_icon"), true));
        const float width = copy->GetW() * copy->GetScale().x;
        copy->SetXY(halfWidth - width * 0.5f - kShareRowMargin, rowY);
        copy->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        right -= width + 5.0f;
    }
    // 8. The URL as shown, fitted between the limits.
    m_pURLText =
        root->AddChild(std::make_unique<CTextObject>(urlFont, GetDisplayedURL(GetWatchURL(m_Replay.m_matchId))));
    m_pURLText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
    m_pURLText->ScaleToFit(right - left, 0.0f);
    m_pURLText->SetXY(std::round((left + right) * 0.5f), std::round(rowY));

    // 9. "back", standing out of the panel's bottom-left corner.
    SCompoundSprite* look =
        textures == nullptr ? nullptr
        : m_bInMatch
            ? textures->LoadCompound("Assets/JSON/UILayout/In Game Pop Ups/", "ingame_cancel_button.json", true)
            : textures->LoadCompound("Assets/JSON/UILayout/Lobby Screen/", "quit_button_active.json", true);
    m_pBackButton = root->AddChild(std::make_unique<CFlashingButton>(m_pInput, "back", CVec2(), look, true, "TAP"));
    const CVec2 offset = share->backButtonOffset;
    const float backHalfWidth = m_pBackButton->GetW() * m_pBackButton->GetScale().x * 0.5f;
    m_pBackButton->SetXY(std::round(m_pPanel->GetX() + backHalfWidth - halfWidth - offset.x),
                         std::round(m_pPanel->GetY() + halfHeight + offset.y));
    m_pBackButton->SetButtonAreaMargin(RectStruct{0.0f, 0.0f, 10.0f, 15.0f});
    auto* cancel = m_pBackButton->AddChild(std::make_unique<CTextObject>(CVec2(20.0f, 5.0f), titleFont, "CANCEL"));
    cancel->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    UIHelpers::FitLabelInButton(cancel);
    // 10. Every button tells the popup.
    m_pBackButton->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
}

int CSharePopup::CreateButtons(CBasePositionableObject* parent, const std::shared_ptr<CFont>& font)
{
    CTextureManager* textures = m_pTextureManager;
    auto cell = [textures](const char* frame)
    { return textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", frame) : nullptr; };
    auto makeButton = [&](const char* name, float x, const char* icon, float iconScale, const char* label)
    {
        // A face of its own: the icon and label beside it need more room than the square filter
        // buttons of the same look.
        auto* button = parent->AddChild(
            std::make_unique<CShareTargetButton>(m_pInput, name, CVec2(x, 0.0f), cell("share_target_button"),
                                                 cell("share_target_button_pressed"), nullptr, "TAP", true));
        auto* picture = button->AddChild(std::make_unique<CSprite>(CVec2(-30.0f, 0.0f), cell(icon), false));
        picture->SetScale(iconScale, iconScale);
        auto* text = button->AddChild(std::make_unique<CTextObject>(CVec2(15.0f, -4.0f), font, label));
        text->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE);
        text->SetColour(CRGBA(255, 255, 255, 255), 0);
        UIHelpers::FitLabelInButton(text);
        button->RegisterListener({.uTouchMask = TOUCH_FLAG_ALL, .uModes = BUTTON_MODE_CLICK, .pDelegate = this});
        return std::pair{button, text};
    };
    int count = 0;
    // 1. The clan chat, already "go to clan" for a match shared before.
    const bool clan = IsClanOffered(m_pGamePointers);
    if (clan)
    {
        auto [button, label] = makeButton("share_to_clan", 0.0f, "clans_icon", 0.6f, "CLAN");
        m_pClanLabel = label;
        if (s_LastMatchShared == m_Replay.m_matchId)
            ChangeClanButton(button);
        ++count;
    }
    // 2. The system's share sheet.
    if (IsSystemOffered())
    {
        makeButton("share_to_system", clan ? kShareButtonSpacing : 0.0f, "share_icon_ios", 0.7f, "SHARE");
        ++count;
    }
    // 3. Centred.
    if (count > 0)
        parent->SetX(static_cast<float>(count - 1) * -kShareButtonSpacing * 0.5f);
    return count;
}

void CSharePopup::ChangeClanButton(CShareTargetButton* button)
{
    if (button != nullptr)
    {
        CTextureManager* textures = m_pTextureManager;
        auto* shared = button->AddChild(std::make_unique<CSprite>(
            CVec2(-30.0f, 0.0f),
            textures != nullptr ? textures->GetSpriteInfoPtr("shared_sheet", "on_icon_shared") : nullptr, false));
        shared->SetScale(0.6f, 0.6f);
        button->Rename("go_to_clan");
    }
    if (m_pClanLabel != nullptr)
    {
        m_pClanLabel->SetText("GO TO\nCLAN");
        m_pClanLabel->SetScale(0.8f, 0.8f);
        UIHelpers::FitLabelInButton(m_pClanLabel);
    }
}

void CSharePopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pRoot)
        m_pRoot->Process_r(time);
    if (CBaseButton* button = TakeButtonAfterFlash(m_pPendingButton))
        HandleButton(button);
}

void CSharePopup::Input(const SGameTime& time)
{
    if (m_eSubState != SUBSTATE_SHOWN || m_pPendingButton != nullptr)
        return;
    InputAll(time);
}

bool CSharePopup::HandleBackButton()
{
    if (m_pBackButton != nullptr)
        HandleButton(m_pBackButton);
    return true;
}

void CSharePopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (dynamic_cast<CFlashingButton*>(button) != nullptr)
        m_pPendingButton = button;
    else
        HandleButton(button);
}

void CSharePopup::HandleButton(CBaseButton* button)
{
    if (button == nullptr)
        return;
    // 1. Some openers want any press to close the popup.
    if (m_bCloseAfterAnyPress)
        ChangeState(SUBSTATE_HIDING);
    // 2. By name.
    const std::string& name = button->GetName();
    if (name == "back")
        ChangeState(SUBSTATE_HIDING);
    else if (name == "copy_url")
    {
        CCore::CopyToClipboard(GetWatchURL(m_Replay.m_matchId));
        SendShareAnalytics("clipboard");
    }
    else if (name == "share_to_clan")
        ShareToClan(button);
    else if (name == "go_to_clan")
    {
        if (m_pEventManager != nullptr)
        {
            COpenClanChatEvent open;
            m_pEventManager->SendEvent(open);
        }
    }
    else if (name == "share_to_system")
    {
        CCore::Share(Replays::Settings::sSharingText, GetWatchURL(m_Replay.m_matchId));
        SendShareAnalytics("system");
    }
    else
        LOG_ERROR("Unhandled button: '%s'", name.c_str());
}

void CSharePopup::ShareToClan(CBaseButton* button)
{
    auto* game = m_pGamePointers != nullptr ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
    if (game == nullptr)
        return;
    const CPlayerProfileV1* profile = m_pGamePointers->m_pPlayerProfile;
    const std::string sender = profile != nullptr ? profile->GetName() : std::string();
    // A name that is not UTF-8 would break the chat's JSON: the message names the players
    // "Player" instead.
    if (!IsShareNameUTF8(sender))
    {
        m_Replay.m_nameP1 = "Player";
        m_Replay.m_nameP2 = "Player";
    }
    std::string text;
    if (!m_Replay.WriteMessageText(text))
    {
        LOG_ERROR("Could not write the replay message of match %s", m_Replay.m_matchId.c_str());
        return;
    }
    // Only a message that went out counts as shared: a refused post leaves the button as it was,
    // so the player can try again.
    if (!game->SendChatMessage(CChatMessage::eCHAT_ReplayShare, sender, text, -1))
    {
        LOG_ERROR("The replay of match %s could not be posted to the clan chat", m_Replay.m_matchId.c_str());
        return;
    }
    SendShareAnalytics("clan");
    ChangeClanButton(dynamic_cast<CShareTargetButton*>(button));
    s_LastMatchShared = m_Replay.m_matchId;
}

void CSharePopup::SendShareAnalytics(const std::string& type) const
{
    const CPlayerProfileV1* profile = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    REZodedudadData data("shareLMOReplay");
    data.AddPair("type", type);
    data.AddPair("platform", "Steam");
    data.AddPair("matchId", m_Replay.m_matchId);
    data.AddPair("clanId", profile != nullptr ? profile->GetActiveGuildID() : std::string());
    REZodedudad::Instance()->SendDataEvent(data, true, AnalyticsEventGroups::Global, kShareDestinations);
}

namespace
{
const CScreenRegistration kSharePopupRegistration("SharePopup", MakeScreen<CSharePopup>);
} // namespace
