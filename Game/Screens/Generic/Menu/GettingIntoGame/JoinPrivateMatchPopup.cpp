#include "Game/Screens/Generic/Menu/GettingIntoGame/JoinPrivateMatchPopup.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/NineSlice.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Framework/NewFramework/Loc/LocText.h"
#include "Framework/NewFramework/Networking/BRAPI/BRError.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRSKUSettings.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleMatchmaker.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Factories/RoomDataList.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Matchmaking/MatchmakingEvents.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/FlashingButton.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Screens/Generic/Menu/AlertScreen.h"
#include "Game/Screens/Generic/Menu/BattleCards/CardPopupParts.h"
#include "Game/Screens/Generic/Menu/Lobby/LobbyPopupData.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kJoinTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kJoinBodyFont = "vudadure_24";
constexpr const char* kCodePlaceholder = "Battle Code";

bool IsOnlyWhiteSpace(const std::string& text)
{
    return StringHelper::TrimLeadingAndTrailingWhiteSpace(text).empty();
}
} // namespace

CCheckMatchDataEvent::CCheckMatchDataEvent(std::string code, BRMatch match, const BRError* error)
    : m_sCode(std::move(code)), m_pError(error), m_Match(std::move(match))
{
}

CCheckMatchDataEvent::~CCheckMatchDataEvent() = default;

CJoinPrivateMatchPopup::CJoinPrivateMatchPopup(CGameSystemPointers* pointers)
    : CPopupScreenBase("JoinPrivateMatchPopup", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CJoinPrivateMatchPopup::~CJoinPrivateMatchPopup() = default;

void CJoinPrivateMatchPopup::SetMatchMaker(std::unique_ptr<BRModuleMatchmaker> module)
{
    m_pMatchMaker = std::move(module);
}

// --- Rules ---

SMatchCodeRules CJoinPrivateMatchPopup::ReadCodeRules(const nlohmann::json& settings)
{
    SMatchCodeRules rules;
    if (!settings.is_object())
        return rules;
    auto block = settings.find("private_matches");
    if (block == settings.end() || !block->is_object())
        return rules;
    rules.capitalisation = TextInputRules::None;
    bool upper = false;
    bool lower = false;
    auto readBool = [&block](const char* key, bool& out)
    {
        auto found = block->find(key);
        if (found == block->end())
            return true;
        if (!found->is_boolean())
        {
            LOG_ERROR("[Join Match] \"%s\" of \"private_matches\" is not a bool.", key);
            return false;
        }
        out = found->get<bool>();
        return true;
    };
    auto length = block->find("match_code_max_characters");
    if (length != block->end())
    {
        if (!length->is_number_integer() || length->get<int64_t>() < -1 || length->get<int64_t>() > INT32_MAX)
        {
            LOG_ERROR("[Join Match] \"match_code_max_characters\" of \"private_matches\" is not a length.");
            return rules;
        }
        rules.maxLength = static_cast<int32_t>(length->get<int64_t>());
    }
    if (!readBool("force_match_code_upper", upper) || !readBool("force_match_code_lower", lower))
        return rules;
    if (upper)
        rules.capitalisation = TextInputRules::AllUpper;
    else if (lower)
        rules.capitalisation = TextInputRules::AllLower;
    return rules;
}

std::string CJoinPrivateMatchPopup::CleanCode(const std::string& code)
{
    const std::string trimmed = StringHelper::TrimLeadingAndTrailingWhiteSpace(code);
    if (trimmed.size() > kMaxCodeBytes)
        return std::string();
    // A match id is printable text without blanks: anything else cannot name a match and must not
    // reach the service's request.
    for (unsigned char c : trimmed)
    {
        if (c <= 0x20 || c == 0x7f)
            return std::string();
    }
    return trimmed;
}

// --- Screen ---

void CJoinPrivateMatchPopup::Init(IScreenData* data)
{
    m_fBackdropAlpha = 200.0f;
    CPopupScreenBase::Init(data);

    // 1. Fonts and sheets.
    StartUsingAsset(CAssetBag::ASSET_FONT, kJoinTitleFont);
    StartUsingAsset(CAssetBag::ASSET_FONT, kJoinBodyFont);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "clans_sheet");
    CTextureManager* textures = m_pGamePointers != nullptr ? m_pGamePointers->m_pTextureManager : nullptr;

    // 2. The background, the title and the code field.
    m_pContainer = m_pRoot->AddChild(std::make_unique<CBasePositionableObject>());
    CCompoundSprite* background = PopupLayouts::MakeCompound(textures, m_pEventManager, PopupLayouts::kLayoutFolder,
                                                             PopupLayouts::kDefaultBackground);
    float halfHeight = 100.0f;
    float halfWidth = 150.0f;
    if (background != nullptr)
    {
        background->SetScale(0.78f, 1.0f);
        m_pContainer->AddChild(background);
        // The sizes already carry the scale just set.
        halfHeight = background->GetH() * 0.5f;
        halfWidth = background->GetW() * 0.5f;
    }
    CTextObject* title =
        PopupLayouts::MakeText(FindFont(kJoinTitleFont), "Join Battle", CVec2(0.0f, 25.0f - halfHeight),
                               SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_TOP, m_pContainer);
    title->SetScale(1.3f, 1.2f);
    const CVec2 insetSize(175.0f, 25.0f);
    // The inset is placed by its centre, as the code text and the button over it are.
    CNineSlice* inset = UIHelpers::CreateInset(CVec2(), insetSize, textures, "lobby_screen", "recess_blue");
    m_pContainer->AddChild(inset);
    auto* edit =
        m_pContainer->AddChild(std::make_unique<CColouredButton>(m_pInput, "Text_Edit", CVec2(), insetSize, false));
    edit->SetColour(CRGBA(0, 0, 0, 0), COLOURED_CORNER_ALL);
    edit->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    m_pCodeText = PopupLayouts::MakeText(FindFont(kJoinBodyFont), kCodePlaceholder, CVec2(), SPRITE_ALIGNMENT_CENTRE,
                                         SPRITE_ALIGNMENT_CENTRE, m_pContainer);
    m_pCodeText->SetScale(1.2f, 1.2f);

    // 3. "Join" at the bottom right, "Back" at the bottom left.
    auto makeButton = [&](const char* name, const char* file, const char* label, float side)
    {
        SCompoundSprite* layout =
            textures != nullptr ? textures->LoadCompound(PopupLayouts::kLobbyFolder, file, false) : nullptr;
        auto* button =
            m_pContainer->AddChild(std::make_unique<CFlashingButton>(m_pInput, name, CVec2(), layout, true, "TAP"));
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        const float half = button->GetW() * 0.5f;
        button->SetXY(MATHS::roundf(side * (halfWidth - half - 20.0f)), MATHS::roundf(halfHeight - 5.0f));
        PopupLayouts::MakeText(FindFont(kJoinTitleFont), label, CVec2(0.0f, 6.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_BOTTOM, button);
    };
    makeButton("Join", "join_button.json", "JOIN", 1.0f);
    makeButton("Back", "quit_button_active.json", "CANCEL", -1.0f);

    // 4. The busy overlay over the whole screen, hidden.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 screen(static_cast<float>(display->screenWidth), static_cast<float>(display->screenHeight));
    m_pBusyOverlay =
        m_pContainer->AddChild(std::make_unique<CColouredQuad>(CVec2(-screen.x, -screen.y), screen * 2.0f));
    m_pBusyOverlay->SetColour(CRGBA(0, 0, 0, 150), COLOURED_CORNER_ALL);
    m_pBusyOverlay->m_bVisible = false;
    m_pStatusText = PopupLayouts::MakeText(FindFont(kJoinBodyFont), "", CVec2(screen.x - 20.0f, screen.y),
                                           SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_CENTRE, m_pBusyOverlay);
    auto* spinner = m_pBusyOverlay->AddChild(std::make_unique<CSpinner>(
        textures != nullptr ? textures->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr));
    spinner->SetXY(screen.x + 20.0f, screen.y);

    // 5. The code rules of the server settings.
    m_Rules = ReadCodeRules(BRSKUSettings::GetInstance()->GetData("settings", true));
}

void CJoinPrivateMatchPopup::Uninit()
{
    CObserver<CSKUSettingsProcessed>::Unsubscribe(CObserver<CSKUSettingsProcessed>::GetSubscribedManager());
    CObserver<CCheckMatchDataEvent>::Unsubscribe(CObserver<CCheckMatchDataEvent>::GetSubscribedManager());
    m_pContainer = nullptr;
    m_pCodeText = nullptr;
    m_pStatusText = nullptr;
    m_pBusyOverlay = nullptr;
    m_pPendingButton = nullptr;
    CPopupScreenBase::Uninit();
}

void CJoinPrivateMatchPopup::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_pContainer != nullptr)
        m_pContainer->Process_r(time);
    CBaseButton* pending = m_pPendingButton;
    if (CBaseButton* button = TakeButtonAfterFlash(pending))
    {
        m_pPendingButton = nullptr;
        ActOnButton(button->GetName());
    }
}

void CJoinPrivateMatchPopup::Input(const SGameTime& time)
{
    CPopupScreenBase::Input(time);
    if (IsBusy() || m_pPendingButton != nullptr || m_eSubState != SUBSTATE_SHOWN)
        return;
    InputAll(time);
}

void CJoinPrivateMatchPopup::Draw()
{
    CPopupScreenBase::Draw();
}

bool CJoinPrivateMatchPopup::HandleBackButton()
{
    if (GetScreenRecursive("TextInputScreen") != nullptr)
        return false;
    ChangeState(SUBSTATE_HIDING);
    return true;
}

void CJoinPrivateMatchPopup::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (button == nullptr)
        return;
    if (auto* flashing = dynamic_cast<CFlashingButton*>(button))
    {
        m_pPendingButton = flashing;
        return;
    }
    ActOnButton(button->GetName());
}

void CJoinPrivateMatchPopup::ActOnButton(const std::string& name)
{
    if (name == "Text_Edit")
        OpenTextEntry();
    else if (name.find("Join") != std::string::npos)
        StartJoin();
    else if (name == "Back")
        ChangeState(SUBSTATE_HIDING);
}

// --- The code ---

void CJoinPrivateMatchPopup::OpenTextEntry()
{
    STextInputScreenData data(this, m_sCode, kCodePlaceholder, "Done", 1.0f, 115.0f, m_Rules.maxLength, 9,
                              m_Rules.capitalisation, 0, false);
    LoadWithData(new CTextInputScreen(), data, -10, 0);
}

void CJoinPrivateMatchPopup::TextInput(const std::string& text)
{
    const std::shared_ptr<CFont> font = m_pCodeText != nullptr ? m_pCodeText->GetFont() : nullptr;
    // Characters the field cannot draw are dropped, and so is the white space around the code:
    // a code of spaces alone counts as no code.
    m_sCode = StringHelper::TrimLeadingAndTrailingWhiteSpace(FontHelper::GetAllowedTextForFont(text, font, {}));
    if (m_pCodeText != nullptr)
        m_pCodeText->SetText(IsOnlyWhiteSpace(m_sCode) ? std::string(kCodePlaceholder) : m_sCode);
}

std::string CJoinPrivateMatchPopup::GetCodeFieldText() const
{
    return m_pCodeText != nullptr ? m_pCodeText->GetText() : std::string();
}

std::string CJoinPrivateMatchPopup::GetStatusText() const
{
    return m_pStatusText != nullptr ? m_pStatusText->GetText() : std::string();
}

bool CJoinPrivateMatchPopup::IsBusy() const
{
    return m_pBusyOverlay != nullptr && m_pBusyOverlay->m_bVisible;
}

// --- Joining ---

void CJoinPrivateMatchPopup::StartJoin()
{
    if (m_sCode.empty())
    {
        ShowErrorPopup("No Battle code entered", "Please enter a code and try again", "");
        return;
    }
    if (CleanCode(m_sCode).empty())
    {
        ShowErrorPopup("Invalid Battle code", "Please check the code and try again", "");
        return;
    }
    ShowBusy(true, "Updating room info...");
    CObserver<CSKUSettingsProcessed>::Subscribe(m_pEventManager);
    m_eJoinState = JOIN_UPDATING_ROOM_INFO;
    RequestServerSettings();
}

void CJoinPrivateMatchPopup::RequestServerSettings()
{
    BRSKUSettings::GetInstance()->Poll(0);
}

void CJoinPrivateMatchPopup::HandleEvent(CSKUSettingsProcessed* event, bool& /*handled*/)
{
    // 1. Stop waiting.
    CObserver<CSKUSettingsProcessed>::Unsubscribe(m_pEventManager);
    ShowBusy(false, GetStatusText());
    // 2. Applied: a player with club access joins at once, anyone else has the match checked.
    if (m_eJoinState != JOIN_UPDATING_ROOM_INFO || event == nullptr || !event->m_bApplied)
        return;
    if (HasClubAccess())
        Join(m_sCode);
    else
        CheckMatchData(m_sCode);
}

void CJoinPrivateMatchPopup::CheckMatchData(const std::string& code)
{
    // 1. Busy.
    m_eJoinState = JOIN_CHECKING_REQUIREMENTS;
    ShowBusy(true, "Checking requirements...");
    // 2. Ask for the match.
    CObserver<CCheckMatchDataEvent>::Subscribe(m_pEventManager);
    if (!m_pMatchMaker)
        m_pMatchMaker = std::make_unique<BRModuleMatchmaker>();
    BRMessageMatchmakingGet message;
    message.matchID = code;
    CEventManager* events = m_pEventManager;
    // 3. The answer comes back as an event, so a popup gone by then hears nothing.
    m_pMatchMaker->GetMatchByID(message,
                                [events, code](const BRError* error, BRResponseMatchmakingGet response)
                                {
                                    BRMatch match;
                                    match.matchID = response.match.matchID;
                                    match.playerCount = response.match.playerCount;
                                    match.metadata = response.match.metadata;
                                    match.playerGlobalID = "0";
                                    CCheckMatchDataEvent event(code, match, error);
                                    if (events != nullptr)
                                        events->SendEvent(event);
                                });
}

void CJoinPrivateMatchPopup::HandleEvent(CCheckMatchDataEvent* event, bool& /*handled*/)
{
    // 1. Stop waiting.
    CObserver<CCheckMatchDataEvent>::Unsubscribe(m_pEventManager);
    m_eJoinState = JOIN_IDLE;
    ShowBusy(false, GetStatusText());
    if (event == nullptr)
        return;
    // 2. No match data: matchmaking reports a bad code itself.
    if (event->m_pError != nullptr)
    {
        const BRError& error = *event->m_pError;
        LOG_ERROR("[Join Match] Error getting match data: %s",
                  StringHelper::Format("Code: %d\nType: %s\nReason: %s\nFix: %s", error.m_iCode,
                                       error.m_sTypeText.c_str(), error.m_sReason.c_str(), error.m_sFix.c_str())
                      .c_str());
        Join(event->m_sCode);
        return;
    }
    // 3. The match's room.
    auto crc = event->m_Match.metadata.find("match_room_crc");
    if (crc == event->m_Match.metadata.end() || !crc->second.is_number_unsigned() ||
        crc->second.get<uint64_t>() > UINT32_MAX)
    {
        ShowErrorPopup(LocalisedText(kNoRoomTitleText), LocalisedText(kNoRoomMessageText), "");
        return;
    }
    // 4. A room this game knows.
    CRoomDataList* rooms = m_pGamePointers != nullptr ? m_pGamePointers->m_pRoomDataList : nullptr;
    const RoomInfo* room =
        rooms != nullptr ? rooms->GetRoomByCRC(static_cast<uint32_t>(crc->second.get<uint64_t>()), m_pGamePointers)
                         : nullptr;
    if (room == nullptr)
    {
        ShowErrorPopup(LocalisedText(kUnknownRoomTitleText), LocalisedText(kUnknownRoomMessageText), "");
        return;
    }
    // 5. A club room needs the club.
    if (room->IsClubRoom() && !HasClubAccess())
    {
        SClubJoinPopupData club;
        club.delegate = this;
        CardPopupParts::OpenScreen(m_pGamePointers, this, "ClubJoinPopup", &club, -1);
        return;
    }
    // 6. Any other room.
    Join(event->m_sCode);
}

void CJoinPrivateMatchPopup::Join(const std::string& code)
{
    m_eJoinState = JOIN_JOINING;
    ShowBusy(true, "Joining game...");
    if (m_pEventManager != nullptr)
        m_pEventManager->SendEvent(std::make_unique<MatchmakingEvents::CPrivateMatchJoinedEvent>(CleanCode(code)));
    ChangeState(SUBSTATE_HIDING);
}

// --- Helpers ---

bool CJoinPrivateMatchPopup::HasClubAccess() const
{
    const CPlayerProfileV1* profile = m_pGamePointers != nullptr ? m_pGamePointers->m_pPlayerProfile : nullptr;
    return profile != nullptr && (profile->HasCurrentClubRoomMembership() || profile->HasFreeClubMemberEntry());
}

void CJoinPrivateMatchPopup::ShowBusy(bool busy, const std::string& status)
{
    if (m_pStatusText != nullptr)
        m_pStatusText->SetText(status);
    if (m_pBusyOverlay != nullptr)
        m_pBusyOverlay->m_bVisible = busy;
}

void CJoinPrivateMatchPopup::ShowErrorPopup(const std::string& title, const std::string& message,
                                            const std::string& suffix)
{
    const std::string text = title + (!title.empty() && !message.empty() ? "\n\n" : "") + message;
    SAlertScreenData data(nullptr, "ERROR OCCURRED", text);
    data.buttonNameSuffix = suffix;
    CardPopupParts::OpenScreen(m_pGamePointers, this, "AlertScreen", &data, -10);
}

std::string CJoinPrivateMatchPopup::LocalisedText(uint32_t number) const
{
    const CLoc* loc = m_pGamePointers != nullptr ? m_pGamePointers->m_pLoc : nullptr;
    return LocText(loc, number);
}

namespace
{
const CScreenRegistration kJoinPrivateMatchPopupRegistration("JoinPrivateMatchPopup",
                                                             MakeScreen<CJoinPrivateMatchPopup>);
} // namespace
