#include "Game/Screens/Splash/TQSplashScreen.h"

#include <algorithm>
#include <exception>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"
#include "Framework/NewFramework/IO/BaseFileIO.h"
#include "Framework/NewFramework/IO/FilePolicy.h"
#include "Framework/NewFramework/Loc/Loc.h"
#include "Game/Audio/GameMusicManager.h"
#include "Game/Audio/GameSFXManager.h"
#include "Game/Factories/PowerFactory.h"
#include "Game/Factories/QuibFactory.h"
#include "Game/Factories/QuibSetFactory.h"
#include "Game/Factories/TowerFactory.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Application/GlobalGameValues.h"
#include "Game/Managers/HintsManager.h"
#include "Game/Objects/Account/UserContextSwitch.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"
#include "Game/Settings/LocalSettings.h"

namespace
{
const char* const kSplashFolder = "Assets/JSON/ScreenDefinitions/BrannockSplashScreen/";
const char* const kSplashLayout = "brannock_splash.json";
const char* const kSplashTexture = "tarn_splash";
constexpr float kFadeSeconds = 0.5f;
constexpr float kCoverWidth = 1000.0f;
// The sound joins the animation once its running timeline is past this.
constexpr float kSchwingTime = 0.8f;
// Frames of black cover alone after the closing fade before the menu is opened.
constexpr int32_t kFramesBeforeMenu = 3;

// A definition list that fails to read is logged; the splash goes on with what it has.
template <typename Factory> void RebuildDefinitions(Factory* factory)
{
    if (factory == nullptr)
        return;
    try
    {
        factory->RebuildCache();
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("%sCacheList.json: %s", factory->m_Path.c_str(), error.what());
    }
}
} // namespace

bool CTQSplashScreen::s_bFirstFrame = false;
bool CTQSplashScreen::s_bSchwingPlayed = false;

CTQSplashScreen::CTQSplashScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("TQSplashScreen", pointers) {}

CTQSplashScreen::~CTQSplashScreen()
{
    delete m_pSplashAnimation;
    delete m_pBlackCover;
}

void CTQSplashScreen::ResetRunForTests()
{
    s_bFirstFrame = false;
    s_bSchwingPlayed = false;
}

void CTQSplashScreen::Init(IScreenData* data)
{
    // 1. Base initialisation; the sheets the next screens need load while the splash runs.
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "lobby_screen");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");

    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float halfW = static_cast<float>(display->screenWidth.load() / 2);
    const float halfH = static_cast<float>(display->screenHeight.load() / 2);

    // 2. The maker's animation; without its layout the black cover alone shows.
    SCompoundSprite* layout =
        m_pTextureManager ? m_pTextureManager->LoadCompound(kSplashFolder, kSplashLayout, true) : nullptr;
    if (layout)
    {
        m_pSplashAnimation = new CCompoundSprite(CVec2(halfW, halfH), layout, nullptr);
        m_pSplashAnimation->UpdateTransform(true);
    }
    else
    {
        LOG_ERROR("%s%s could not be loaded: the splash shows black", kSplashFolder, kSplashLayout);
    }

    // 3. The black cover over everything.
    m_pBlackCover = new CColouredQuad(CVec2(halfW, halfH), CVec2(kCoverWidth, static_cast<float>(2 * (halfH))));
    m_pBlackCover->SetColourf(0.0f, 0.0f, 0.0f, 1.0f, COLOURED_CORNER_ALL);

    // 4. The sound effects and the music manager.
    C_GameSFXManager* effects = C_GameSFXManager::Instance();
    effects->SetGamePointers(m_pGamePointers);
    effects->PreLoadAll(SFX_FILE_GLOBAL, true);
    effects->PreLoadAll(SFX_FILE_MENU, true);
    C_GameMusicManager::Instance()->SetGamePointers(m_pGamePointers);

    // 5. The first stage.
    m_iStage = eStage_FadeIn;
    m_fStageTimer = 0.0f;
    LOG_WARNING("Reached the first screen: %s", GetName().c_str());
}

void CTQSplashScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    delete m_pSplashAnimation;
    m_pSplashAnimation = nullptr;
    delete m_pBlackCover;
    m_pBlackCover = nullptr;
    CRenderSystem::UnloadTexture(kSplashTexture);
}

void CTQSplashScreen::Show()
{
    CQuibsBaseScreen::Show();
    m_fStageTimer = 0.0f;
}

void CTQSplashScreen::CentreOnScreen()
{
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 centre(static_cast<float>(display->screenWidth.load() / 2),
                       static_cast<float>(display->screenHeight.load() / 2));
    if (m_pSplashAnimation)
        m_pSplashAnimation->SetXY(centre);
    if (m_pBlackCover)
        m_pBlackCover->SetXY(centre);
}

void CTQSplashScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    // 1. A resized window keeps both centred.
    CentreOnScreen();

    // 2. The long first frame after content loading does not eat the fade-in.
    SGameTime frame = time;
    if (!s_bFirstFrame)
    {
        frame.fDeltaTime = 0.0f;
        s_bFirstFrame = true;
    }

    // 3. The animation, then 4. the stage.
    if (m_pSplashAnimation)
        m_pSplashAnimation->Process(frame);
    RunStage(frame.fDeltaTime);
}

void CTQSplashScreen::RunStage(float delta)
{
    CAnimationSystem* timeline = m_pSplashAnimation ? m_pSplashAnimation->GetAnimationSystem() : nullptr;
    switch (m_iStage)
    {
    case eStage_FadeIn:
        m_fStageTimer += delta;
        if (m_pBlackCover)
            m_pBlackCover->SetAlphaf(1.0f - std::clamp(m_fStageTimer / kFadeSeconds, 0.0f, 1.0f), COLOURED_CORNER_ALL);
        if (m_fStageTimer >= kFadeSeconds)
            m_iStage = eStage_Load1;
        break;
    case eStage_Load1:
        LoadGameData1();
        m_iStage = eStage_StartAnimation;
        break;
    case eStage_StartAnimation:
        if (timeline)
            timeline->PlayTill(timeline->GetLength() - 0.0001f);
        m_iStage = eStage_Animation;
        break;
    case eStage_Animation:
        if (timeline && timeline->GetPlayMode() != CAnimationSystem::PLAY_STOPPED)
        {
            if (timeline->GetTime() > kSchwingTime && !s_bSchwingPlayed)
            {
                C_GameSFXManager::PlayFromEnum(SFX_SCHWING);
                s_bSchwingPlayed = true;
            }
            break;
        }
        m_iStage = eStage_Load2;
        m_fStageTimer = 0.0f;
        break;
    case eStage_Load2:
        LoadGameData2();
        m_iStage = eStage_Pause;
        break;
    case eStage_Pause:
        m_iStage = eStage_FadeOut;
        break;
    case eStage_FadeOut:
    default:
        // The timer is read before this frame's delta joins it.
        if (m_pBlackCover)
            m_pBlackCover->SetAlphaf(std::clamp(m_fStageTimer / kFadeSeconds, 0.0f, 1.0f), COLOURED_CORNER_ALL);
        if (m_fStageTimer > kFadeSeconds)
        {
            const int32_t before = m_iFramesAfterFadeOut++;
            if (before >= kFramesBeforeMenu && !m_bMainMenuRequested)
                OpenMainMenu();
        }
        m_fStageTimer += delta;
        break;
    }
}

void CTQSplashScreen::Draw()
{
    if (m_pSplashAnimation && m_iFramesAfterFadeOut == 0)
        m_pSplashAnimation->Draw(true);
    if (m_pBlackCover)
        m_pBlackCover->Draw(true);
}

float CTQSplashScreen::GetCoverAlpha() const
{
    return m_pBlackCover ? static_cast<float>(m_pBlackCover->GetCornerAlpha(COLOURED_CORNER_TOP_LEFT)) / 255.0f : 1.0f;
}

void CTQSplashScreen::LoadGameData1()
{
    CGameSystemPointers* bag = m_pGamePointers;
    // 1. and 2. The quib and quib-set definitions.
    if (bag)
    {
        RebuildDefinitions(bag->m_pQuibFactory);
        RebuildDefinitions(bag->m_pQuibSetFactory);
    }

    // 3. The current language's fonts.
    if (m_pLoc && m_pFontManager)
    {
        if (const auto* fonts = m_pLoc->GetFonts(nullptr))
            m_pFontManager->AddFonts(*fonts);
    }

    // 4. The device's settings; a missing or unreadable file leaves the defaults (both on).
    LocalSettings settings;
    decrypt_and_deserialize(settings, m_pFileIO, c_LocalSettingsFile,
                            m_pFileIO ? m_pFileIO->m_documentPolicy : CFilePolicy(), true);

    // 5. Music and sound effects follow them.
    C_GameMusicManager::Instance()->SetMusicEnabled(settings.m_bMusic);
    C_GameSFXManager::Instance()->SetSFXEnabled(settings.m_bSFX);
}

void CTQSplashScreen::LoadGameData2()
{
    CGameSystemPointers* bag = m_pGamePointers;
    // 1. The towers, and the background build of the upgraded towers that nobody waits for.
    if (bag && bag->m_pTowerFactory)
    {
        RebuildDefinitions(bag->m_pTowerFactory);
        bag->m_pTowerFactory->BeginASyncCacheBuild();
    }

    // 2. The powers.
    if (bag)
        RebuildDefinitions(bag->m_pPowerFactory);

    // 3. The menu music.
    C_GameMusicManager* music = C_GameMusicManager::Instance();
    music->SetGamePointers(bag);
    music->StartNewTrack("musicMain.mp3");

    // 4. The hints.
    CHintsManager::Instance()->SetGamePointers(bag);
    try
    {
        CHintsManager::Instance()->BuildCache();
    }
    catch (const std::exception& error)
    {
        LOG_ERROR("Assets/JSON/hints.json: %s", error.what());
    }
}

void CTQSplashScreen::OpenMainMenu()
{
    m_bMainMenuRequested = true;
    CBaseScreen* parent = GetParent();
    CQuibsBaseScreen* menu =
        parent ? GetScreenForParadigm("MainMenuScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers)
               : nullptr;
    if (!menu)
    {
        LOG_ERROR("The main menu could not be created after the splash");
        return;
    }
    // The menu reads the record in its Init, which Load runs at once, and deletes it. It waits
    // with the user switch until the signed-in player's profile is in place and loaded.
    auto* data = new SMainMenuScreenData();
    data->m_eState = CMainMenuScreen::eMM_UserSwitch;
    data->m_pTask = std::make_shared<UserContextSwitch>(m_pGamePointers);
    parent->Load(menu, data, 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
}

namespace
{
const CScreenRegistration kTQSplashScreenRegistration("TQSplashScreen", MakeScreen<CTQSplashScreen>);
} // namespace
