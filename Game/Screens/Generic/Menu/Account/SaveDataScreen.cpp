#include "Game/Screens/Generic/Menu/Account/SaveDataScreen.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <memory>

#include "Framework/NewFramework/Analytics/REZodedudad.h"
#include "Framework/NewFramework/Analytics/REZodedudadData.h"
#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientTypes.h"
#include "Game/Events/AcceptedServerSaveEvent.h"
#include "Game/Events/BattleScoreUpdated.h"
#include "Game/Events/ChoseServerSave.h"
#include "Game/Events/EnergyUpdated.h"
#include "Game/Events/MedallionsUpdated.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Kesh5Game.h"
#include "Game/Objects/Profile/PlayerProfileV1.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/ConfirmationScreen.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr float c_SaveFadeSeconds = 0.2f;
constexpr float c_SaveBackdropAlpha = 200.0f;
constexpr float c_SaveCardX = 110.0f;
constexpr const char* c_SaveCardFolder = "Assets/JSON/UILayout/Towers and Quibs/";
constexpr const char* c_SaveCardLayout = "blue_card_cloud.json";
constexpr const char* c_SaveDateFont = "vudadure_22_grey_stroke";
constexpr const char* c_SaveNumberFont = "vudadure_30_grey_stroke";
constexpr const char* c_SaveTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* c_SaveWarning =
    "You can only have one save file. Ensure you have chosen the correct save file before proceeding. After you "
    "choose a save it will become your main save file on all devices using this account.\n\nAre you sure this is "
    "the file you want to keep?";

void SaveScreenSendEvent(CGameSystemPointers* pointers, std::unique_ptr<IEvent> event)
{
    CEventManager::SendEvent(pointers ? pointers->m_pEventManager : nullptr, std::move(event));
}

void SaveScreenAnalytics(const REZodedudadData& data, AnalyticsEventGroups::Group group)
{
    REZodedudad::Instance()->SendDataEvent(data, true, group, 2);
}

CTextObject* SaveScreenText(const std::shared_ptr<CFont>& font, const std::string& text, CVec2 position,
                            SPRITE_ALIGNMENT alignX, CBasePositionableObject* parent, const CRGBA& colour)
{
    CTextObject* object = PopupLayouts::MakeText(font, text, position, alignX, SPRITE_ALIGNMENT_CENTRE, parent);
    if (object)
        object->SetColour(colour, 0);
    return object;
}
} // namespace

CSaveDataScreen::CSaveDataScreen(CGameSystemPointers* pointers) : CPopupScreenBase(c_sScreenName, pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
    m_fBackdropAlpha = c_SaveBackdropAlpha;
}

CSaveDataScreen::~CSaveDataScreen() = default;

std::string CSaveDataScreen::GetMonth(unsigned int month)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    return month >= 1 && month <= 12 ? names[month - 1] : "NoMonth";
}

std::string CSaveDataScreen::FormatSaveDate(int64_t savedAt)
{
    const std::time_t seconds = static_cast<std::time_t>(savedAt);
    std::tm broken{};
    if (!gmtime_r(&seconds, &broken))
        return std::string();
    char text[64];
    std::snprintf(text, sizeof(text), "%02d %s %d", broken.tm_mday,
                  GetMonth(static_cast<unsigned int>(broken.tm_mon + 1)).c_str(), broken.tm_year + 1900);
    return text;
}

void CSaveDataScreen::Init(IScreenData* data)
{
    // The popup and the conflict it settles.
    CPopupScreenBase::Init(data);
    if (const auto* conflict = ReceivedData(data))
    {
        m_sFolder = conflict->folder;
        m_sFileName = conflict->fileName;
        m_eLocation = conflict->location;
        m_ResolutionCallback = conflict->resolutionCallback;
    }
    else
    {
        LOG_ERROR("SaveDataScreen opened without the conflicting save");
    }

    // Fonts and sheets.
    for (const char* font : {c_SaveDateFont, c_SaveNumberFont, c_SaveTitleFont})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "lobby_screen"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // The scene: the two cards with their buttons and spinners.
    m_pScene = new CBasePositionableObject();
    m_pScene->SetParent(m_pRoot.get());
    m_pCloudCard = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, c_SaveCardFolder, c_SaveCardLayout);
    m_pCloudCard->SetXY(c_SaveCardX, 0.0f);
    m_pCloudCard->SetParent(m_pScene);
    m_pLocalCard = PopupLayouts::MakeCompound(m_pTextureManager, m_pEventManager, c_SaveCardFolder, c_SaveCardLayout);
    m_pLocalCard->SetXY(-c_SaveCardX, 0.0f);
    m_pLocalCard->SetParent(m_pScene);

    const SSpriteInfo* buttonFrame =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "rectangular_button_bg") : nullptr;
    const SSpriteInfo* wheelFrame =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("lobby_screen", "loading_wheel") : nullptr;
    const auto makeButton = [&](const char* name, CBasePositionableObject* card, CSpinner*& spinner)
    {
        auto* button = new CSpriteButton(m_pInput, name, CVec2(0.0f, 80.0f), buttonFrame, false);
        button->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
        button->SetParent(card);
        PopupLayouts::MakeText(FindFont(c_SaveTitleFont), "USE", CVec2(0.0f, -5.0f), SPRITE_ALIGNMENT_CENTRE,
                               SPRITE_ALIGNMENT_CENTRE, button);
        spinner = new CSpinner(wheelFrame);
        spinner->SetXY(0.0f, 80.0f);
        spinner->m_bVisible = false;
        spinner->SetParent(card);
        return button;
    };
    m_pUseCloudButton = makeButton("UseCloud", m_pCloudCard, m_pCloudSpinner);
    m_pUseLocalButton = makeButton("UseLocal", m_pLocalCard, m_pLocalSpinner);

    // Both sides.
    UpdateSaveInfo(SAVE_TYPE_LOCAL);
    UpdateSaveInfo(SAVE_TYPE_CLOUD);

    // The fade only times the opening and closing.
    if (m_pTransitions)
    {
        m_iFadeTransition = m_pTransitions->CreateTransition(1.0f, 0.0f, c_SaveFadeSeconds, TRANSITION_LINEAR, 0, true);
        m_pTransitions->Pause(m_iFadeTransition);
    }

    Process(SGameTime());

    Subscribe(m_pEventManager);
}

void CSaveDataScreen::TakeSaveInfo(SSaveInfo& info, const CPlayerProfileV1& profile)
{
    info.battleScore = profile.BattleScore;
    info.medallions = profile.Medallions;
    info.energy = profile.m_uEnergy;
    info.maxEnergy = profile.m_uEnergyCap;
    info.savedAt = profile.DateTime;
    info.hasData = true;
}

void CSaveDataScreen::UpdateSaveInfo(eSaveType side)
{
    CPlayerProfileV1* live = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    if (side == SAVE_TYPE_CLOUD)
    {
        // A scratch profile that can never be saved reads the downloaded copy; one that does
        // not read keeps its defaults, which are shown.
        CPlayerProfileV1 cloud;
        cloud.CanSave = false;
        cloud.SetGameSystemPointers(m_pGamePointers);
        if (live)
            cloud.SetTowerNames(live->GetTowerNames());
        cloud.SetSaveFileName(m_sFileName);
        cloud.SetDirectory(m_sFolder, m_eLocation);
        cloud.Load(m_pFileIO, false);
        TakeSaveInfo(m_saves[SAVE_TYPE_CLOUD], cloud);
    }
    else if (side == SAVE_TYPE_LOCAL)
    {
        if (live)
        {
            SaveScreenSendEvent(m_pGamePointers, std::make_unique<CBattleScoreUpdated>(live->BattleScore));
            SaveScreenSendEvent(m_pGamePointers, std::make_unique<CMedallionsUpdated>(live->Medallions));
            SaveScreenSendEvent(m_pGamePointers, std::make_unique<CEnergyUpdated>(live->m_uEnergy));
            TakeSaveInfo(m_saves[SAVE_TYPE_LOCAL], *live);
        }
    }
    else
    {
        return;
    }
    BuildSideDisplay(side);
}

void CSaveDataScreen::BuildSideDisplay(eSaveType side)
{
    if (!m_pScene)
        return;
    // A new node in place of the old.
    CBasePositionableObject*& display = m_pSideDisplays[side];
    if (display)
    {
        display->DeleteChildren();
        delete display;
    }
    display = new CBasePositionableObject();
    display->SetXY(side == SAVE_TYPE_LOCAL ? -c_SaveCardX : c_SaveCardX, 0.0f);
    display->SetParent(m_pScene);

    // The title.
    const CRGBA white(255, 255, 255, 255);
    if (CTextObject* title = SaveScreenText(FindFont(c_SaveTitleFont), side == SAVE_TYPE_LOCAL ? "LOCAL" : "THE CLOUD",
                                            CVec2(0.0f, -90.0f), SPRITE_ALIGNMENT_CENTRE, display, white))
        title->SetScale(1.3f, 1.3f);

    // The numbers, each beside its icon.
    const SSaveInfo& info = m_saves[side];
    if (!info.hasData)
        return;
    struct SRow
    {
        const char* icon;
        float y;
        std::string text;
        CRGBA colour;
    };
    char energy[64];
    std::snprintf(energy, sizeof(energy), "%" PRIu64 "/%" PRIu64, info.energy, info.maxEnergy);
    const SRow rows[] = {
        {"battlescore_icon", -48.0f, std::to_string(info.battleScore), g_MoneyTextGreen},
        {"energy_icon", -18.0f, energy, g_EnergyTextBlue},
        {"medal_icon", 12.0f, std::to_string(info.medallions), g_TokenTextOrange},
    };
    for (const SRow& row : rows)
    {
        const SSpriteInfo* frame =
            m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", row.icon) : nullptr;
        auto* icon = new CSprite(CVec2(-40.0f, row.y), frame, false);
        icon->SetParent(display);
        SaveScreenText(FindFont(c_SaveNumberFont), row.text, CVec2(-10.0f, row.y - 5.0f), SPRITE_ALIGNMENT_LEFT,
                       display, row.colour);
    }

    // The date it was saved.
    SaveScreenText(FindFont(c_SaveDateFont), FormatSaveDate(info.savedAt), CVec2(0.0f, 45.0f), SPRITE_ALIGNMENT_CENTRE,
                   display, white);
}

void CSaveDataScreen::Show()
{
    CPopupScreenBase::Show();
    if (m_pTransitions && m_iFadeTransition != -1)
        m_pTransitions->Resume(m_iFadeTransition);
}

void CSaveDataScreen::Process(const SGameTime& time)
{
    CPopupScreenBase::Process(time);
    if (m_eScreenState == SAVE_SCREEN_READY && m_pScene)
        m_pScene->Process_r(time);
    // The fade has run: shown, or gone when backing out. Until Show it waits, paused.
    const bool faded = !m_pTransitions || m_iFadeTransition == -1 ||
                       (!m_pTransitions->IsPaused(m_iFadeTransition) && m_pTransitions->IsEnded(m_iFadeTransition));
    if (m_eFadeState != FADE_SHOWN && faded)
    {
        if (m_eFadeState == FADE_BACKING_OUT && m_pScreenManager)
            m_pScreenManager->Unload(this);
        m_eFadeState = FADE_SHOWN;
    }
}

void CSaveDataScreen::Input(const SGameTime& time)
{
    if (m_eFadeState == FADE_SHOWN)
        InputAll(time);
}

void CSaveDataScreen::Draw()
{
    CPopupScreenBase::Draw();
}

void CSaveDataScreen::BackOut()
{
    if (m_pTransitions && m_iFadeTransition != -1)
    {
        m_pTransitions->ChangeTransition(m_iFadeTransition, 0.0f, 1.0f, c_SaveFadeSeconds, TRANSITION_LINEAR, 0, true);
        m_pTransitions->Resume(m_iFadeTransition);
    }
    m_eFadeState = FADE_BACKING_OUT;
}

void CSaveDataScreen::BringIn()
{
    if (m_pTransitions && m_iFadeTransition != -1)
        m_pTransitions->ChangeTransition(m_iFadeTransition, 1.0f, 0.0f, c_SaveFadeSeconds, TRANSITION_LINEAR, 0, true);
    m_eFadeState = FADE_BRINGING_IN;
}

void CSaveDataScreen::StartLoading()
{
    UpdateSaveInfo(SAVE_TYPE_LOCAL);
    UpdateSaveInfo(SAVE_TYPE_CLOUD);
    ChangeSaveScreenState(SAVE_SCREEN_READY);
}

void CSaveDataScreen::ButtonPressed(CBaseButton* button, SButtonCB& /*cb*/)
{
    if (!button || m_eFadeState != FADE_SHOWN)
        return;
    const std::string& name = button->GetName();
    if (name == "UseLocal")
    {
        m_bLocalChosen = true;
        OpenConfirmation();
    }
    else if (name == "UseCloud")
    {
        m_bCloudChosen = true;
        OpenConfirmation();
    }
    else if (name == "ConfirmYes")
    {
        // The cloud is preferred: after a failed upload both may be set.
        if (m_bCloudChosen)
            AcceptServerSave();
        else if (m_bLocalChosen)
            AcceptLocalSave();
    }
    else if (name == "ConfirmNo")
    {
        m_bLocalChosen = false;
        m_bCloudChosen = false;
    }
}

void CSaveDataScreen::OpenConfirmation()
{
    CQuibsBaseScreen* confirmation =
        GetScreenForParadigm("ConfirmationScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers);
    if (!confirmation)
        return;
    // The confirmation reads its data while it is loaded.
    SConfirmationScreenData question(this, nullptr, "WARNING!", c_SaveWarning);
    question.yesText = "ACCEPT";
    question.noText = "CANCEL";
    question.messageAlignment = SPRITE_ALIGNMENT_LEFT;
    question.scale = 1.3f;
    LoadWithData(confirmation, question, -1.0f, 0);
}

bool CSaveDataScreen::AnswerCallback(int resolution)
{
    if (m_bCallbackAnswered)
        return false;
    m_bCallbackAnswered = true;
    if (m_ResolutionCallback)
        m_ResolutionCallback(resolution);
    else
        LOG_ERROR("SaveDataScreen: no file client is waiting for the answer %d", resolution);
    return true;
}

bool CSaveDataScreen::CopyCloudSaveOverLocal(std::string& source, std::string& destination)
{
    CPlayerProfileV1* live = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;
    source = m_sFolder + "/" + m_sFileName;
    destination = live ? live->GetFullPath("", "") : std::string();
    if (!m_pFileIO || !live)
        return false;
    // A copy kept elsewhere than the cache is first brought there whole.
    std::string cachePath = source;
    if (m_eLocation == eFileLocation_Documents || m_eLocation == eFileLocation_External)
    {
        const CFilePolicy& policy =
            m_eLocation == eFileLocation_Documents ? m_pFileIO->m_documentPolicy : m_pFileIO->m_externalPolicy;
        cachePath = "SaveDataScreen/" + m_sFileName;
        if (!m_pFileIO->FileCopy(source, policy, cachePath, m_pFileIO->m_cachePolicy, IFile::eWriteSync_Force))
            return false;
    }
    // Only a copy that reads whole as this account's profile replaces the player's file, and the
    // local save is kept as the previous file.
    return live->TakeCloudCopy(m_pFileIO, cachePath) == CPlayerProfileV1::eCloudCopy_Taken;
}

void CSaveDataScreen::AcceptServerSave()
{
    // A choice that reaches a popup already removed comes too late: the file client heard
    // "unresolved" and asks again at the next sync, so nothing is copied over the local save.
    if (m_bRemoved)
    {
        LOG_ERROR("SaveDataScreen: the cloud save was chosen after the popup closed; the local save is kept");
        return;
    }
    CPlayerProfileV1* live = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr;

    std::string source;
    std::string destination;
    if (!CopyCloudSaveOverLocal(source, destination))
    {
        REZodedudadData data("profileFileCopyFailed");
        data.AddPair("stage", "CSaveDataScreen::AcceptServerSave")
            .AddPair("reason", "Error copying server file to local file")
            .AddPair("source", source)
            .AddPair("destination", destination);
        SaveScreenAnalytics(data, AnalyticsEventGroups::Account);
    }

    if (live)
    {
        live->Load(m_pFileIO, true);
        live->Apply();
    }

    // The file client hears one answer only, after the copy (its answer moves the downloaded
    // copy away) and before the menu restarts, which removes this popup.
    if (!AnswerCallback(BRCONFLICT_TAKE_SERVER))
    {
        REZodedudadData data("profileConflictError");
        data.AddPair("stage", "CSaveDataScreen::AcceptServerSave")
            .AddPair("reason", "Callback has already been called")
            .AddPair("source", source)
            .AddPair("destination", destination);
        SaveScreenAnalytics(data, AnalyticsEventGroups::Account);
        BR_ASSERT(false, "Already called the resolution callback, how has this been done twice?");
    }

    // The menu starts again with the profile; a menu that cannot is reported, and the rest
    // still runs.
    auto* game = m_pGamePointers ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
    const bool restarted = game && game->RestartMenu();
    if (!restarted)
        BR_ASSERT(false,
                  "profileConflictError: Should not have got here, but since we did, back out to avoid further issues");

    SaveScreenSendEvent(m_pGamePointers, std::make_unique<ChoseServerSave>());

    REZodedudadData manual("manualConflict");
    manual.AddPair("save", "server");
    SaveScreenAnalytics(manual, AnalyticsEventGroups::Global);
    SaveScreenSendEvent(m_pGamePointers, std::make_unique<CAcceptedServerSaveEvent>());

    if (!restarted)
        BackOut();
}

void CSaveDataScreen::AcceptLocalSave()
{
    if (m_bRemoved)
    {
        LOG_ERROR("SaveDataScreen: the local save was chosen after the popup closed; nothing is uploaded");
        return;
    }
    if (m_pLocalSpinner)
        m_pLocalSpinner->m_bVisible = true;
    if (m_pUseLocalButton)
    {
        m_pUseLocalButton->m_bVisible = false;
        m_pUseLocalButton->SetDisabled(true);
    }
    if (m_pUseCloudButton)
        m_pUseCloudButton->SetDisabled(true);

    // The file client uploads the local file over the cloud copy. Its result may come at
    // once, so the popup waits for it from here.
    m_bAwaitingUpload = true;
    AnswerCallback(BRCONFLICT_KEEP_LOCAL);

    REZodedudadData manual("manualConflict");
    manual.AddPair("save", "local");
    SaveScreenAnalytics(manual, AnalyticsEventGroups::Global);

    // A buffered upload whatever the interval; its result comes back as an event.
    if (CPlayerProfileV1* live = m_pGamePointers ? m_pGamePointers->m_pPlayerProfile : nullptr)
    {
        live->SetUploadMethod(eUpload_Buffered);
        live->Save(m_pFileIO, nullptr);
    }
}

void CSaveDataScreen::HandleEvent(ProfileUploadCompleted* event, bool& /*handled*/)
{
    if (!m_bAwaitingUpload || !event)
        return;
    // Failed: the choice is offered again.
    if (!event->m_bSuccess || event->m_Error.IsValid())
    {
        if (m_pLocalSpinner)
            m_pLocalSpinner->m_bVisible = false;
        if (m_pUseLocalButton)
        {
            m_pUseLocalButton->SetDisabled(false);
            m_pUseLocalButton->m_bVisible = true;
        }
        if (m_pUseCloudButton)
            m_pUseCloudButton->SetDisabled(false);
    }
    else
    {
        LocalSaveComplete();
    }
    m_bAwaitingUpload = false;
}

void CSaveDataScreen::LocalSaveComplete()
{
    auto* game = m_pGamePointers ? dynamic_cast<CKesh5Game*>(m_pGamePointers->m_pApp) : nullptr;
    if (game && game->RestartMenu())
        return;
    BR_ASSERT(false, "profileConflictError(AcceptLocalSave): Should not have got here, but since we did, back out to "
                     "avoid further issues");
    BackOut();
}

void CSaveDataScreen::Uninit()
{
    // Removed without a choice (the menu restarted under it): the file client's held transfer
    // ends as unresolved, nothing is overwritten, and the next sync asks again.
    if (!m_bCallbackAnswered && m_ResolutionCallback)
        AnswerCallback(BRCONFLICT_UNRESOLVED);
    m_bRemoved = true;
    Subscribe(nullptr);
    if (m_pTransitions && m_iFadeTransition != -1)
        m_pTransitions->DeleteTransition(m_iFadeTransition);
    m_iFadeTransition = -1;
    m_pScene = nullptr;
    m_pCloudCard = m_pLocalCard = nullptr;
    m_pUseCloudButton = m_pUseLocalButton = nullptr;
    m_pCloudSpinner = m_pLocalSpinner = nullptr;
    m_pSideDisplays.fill(nullptr);
    CPopupScreenBase::Uninit();
}

namespace
{
const CScreenRegistration kSaveDataScreenRegistration("SaveDataScreen", MakeScreen<CSaveDataScreen>);
} // namespace
