#include "Game/Screens/Generic/Menu/TransitionScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Game/Objects/UserInterface/Spinner.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kLayoutFolder = "Assets/JSON/UILayout/";
const char* const kLayoutFile = "loading_screen.json";
const char* const kSheet = "loading_screen";
// The timeline rests here between the opening and the closing animation.
constexpr float kRestTime = 0.2f;
// The spinner fades over this much timeline on either side of the rest.
constexpr float kSpinnerFade = 0.05f;
// The loader works at least this long, so the screen never merely flashes.
constexpr float kLeastLoadSeconds = 0.25f;
// A frame longer than this (a stall, a debugger) is dropped whole.
constexpr float kLongestFrame = 1.0f;
constexpr uint32_t kCaptionElement = 1;

CBaseScreen* TopScreen(CBaseScreen* screen)
{
    while (screen && screen->GetParent())
        screen = screen->GetParent();
    return screen;
}
} // namespace

STransitionScreenData::~STransitionScreenData()
{
    delete m_pNextScreen;
    delete m_pNextScreenData;
}

CTransitionScreen::CTransitionScreen(CGameSystemPointers* pointers) : CQuibsBaseScreen("LoadingScreen", pointers)
{
    SetScreenProperty(SCREEN_BLOCKS_INPUT, true);
}

CTransitionScreen::~CTransitionScreen()
{
    if (!m_bNextScreenLoaded)
        delete m_pNextScreen;
    delete m_pNextScreenData;
    if (m_pLayout)
        m_pLayout->DeleteChildren();
    delete m_pLayout;
}

void CTransitionScreen::Init(IScreenData* data)
{
    // 1. Base initialisation and the layout's sheet.
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, kSheet);

    // 2. The record's fields; the next screen and its data leave it.
    if (auto* transition = ReceivedData(data))
    {
        m_pNextScreen = transition->m_pNextScreen;
        m_pNextScreenData = transition->m_pNextScreenData;
        transition->m_pNextScreen = nullptr;
        transition->m_pNextScreenData = nullptr;
        m_fNextScreenZ = transition->m_fNextScreenZ;
        m_pLoader = transition->m_pLoader;
        m_bUnloadOthers = transition->m_bUnloadOthers;
        m_LoadFlags = transition->m_LoadFlags;
    }

    // 3. The layout at the centre, resting at its start. A missing layout leaves an empty one
    // without a timeline, so the transition still runs its course.
    const CGlobalVariables* display = CGlobalVariables::Instance();
    const CVec2 centre(static_cast<float>(display->screenWidth.load() / 2),
                       static_cast<float>(display->screenHeight.load() / 2));
    SCompoundSprite* definition =
        m_pTextureManager ? m_pTextureManager->LoadCompound(kLayoutFolder, kLayoutFile, true) : nullptr;
    if (!definition && m_pTextureManager)
        LOG_ERROR("%s%s could not be loaded: the loading screen shows no layout", kLayoutFolder, kLayoutFile);
    m_pLayout = new CCompoundSprite(centre, definition, nullptr);
    if (CAnimationSystem* timeline = m_pLayout->GetAnimationSystem())
        timeline->SetTime(0.0001f, false);

    // 4. The spinner, hidden until the timeline rests.
    const SSpriteInfo* wheel =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "loading_wheel") : nullptr;
    m_pSpinner = new CSpinner(wheel);
    m_pSpinner->SetParent(m_pLayout);
    m_pSpinner->SetAlphaf(0.0f, SPRITE_CORNER_ALL);

    // 5. The caption on the layout's element 1.
    const SSpriteInfo* text = m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kSheet, "loading_text") : nullptr;
    m_pCaption = new CSprite(CVec2(-27.0f, 85.0f), text, false);
    CBasePositionableObject* holder = m_pLayout->GetSpriteByID(kCaptionElement);
    m_pCaption->SetParent(holder ? holder : m_pLayout);

    // 6. The caption and its dots, in the loading mode.
    m_bWaiting = true;
    ChangeText(false);
}

void CTransitionScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    if (m_pLayout)
        m_pLayout->DeleteChildren();
    delete m_pLayout;
    m_pLayout = nullptr;
    m_pSpinner = nullptr;
    m_pCaption = nullptr;
    // Touches that began over the loading screen end with it.
    if (m_pInput)
        m_pInput->ResetInput();
}

void CTransitionScreen::Show()
{
    CQuibsBaseScreen::Show();
    CAnimationSystem* timeline = m_pLayout ? m_pLayout->GetAnimationSystem() : nullptr;
    if (timeline)
        timeline->PlayTill(kRestTime);
}

void CTransitionScreen::ChangeText(bool waiting)
{
    // 1. The mode, and the old dots go.
    if (waiting == m_bWaiting || !m_pCaption)
        return;
    m_bWaiting = waiting;
    m_pCaption->DeleteChildren();

    // 2. The caption's frame, back on element 1.
    const SSpriteInfo* frame =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kSheet, waiting ? "waiting_text" : "loading_text")
                          : nullptr;
    m_pCaption->SetTexture(frame, true);
    CBasePositionableObject* holder = m_pLayout ? m_pLayout->GetSpriteByID(kCaptionElement) : nullptr;
    if (!holder)
        holder = m_pLayout;
    if (holder && m_pCaption->GetParent() != holder)
        m_pCaption->SetParent(holder);
    m_pCaption->SetX(-15.0f);

    // 3. Three dots in a row after the caption, their lower edges a point above the caption's.
    const SSpriteInfo* dotFrame =
        m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr(kSheet, waiting ? "waiting_dot" : "loading_dot")
                          : nullptr;
    const float offset = waiting ? -2.0f : -3.0f;
    const CVec2 captionHalf = m_pCaption->GetHalfSize();
    const CVec2 captionScale = m_pCaption->GetScale();
    for (int i = 1; i <= 3; ++i)
    {
        auto* dot = new CSprite(CVec2(), dotFrame, false);
        const CVec2 dotHalf = dot->GetHalfSize();
        const CVec2 dotScale = dot->GetScale();
        const float x =
            captionHalf.x * captionScale.x + offset + static_cast<float>(i) * (dotHalf.x * dotScale.x + 5.0f);
        const float y = captionHalf.y * captionScale.y - 1.0f - dotHalf.y * dotScale.y;
        dot->SetXY(std::round(x), std::round(y));
        dot->SetParent(m_pCaption);
    }
}

void CTransitionScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    // 1. Nothing without a layout, nor in a frame that stalled.
    if (!m_pLayout || time.fDeltaTime > kLongestFrame)
        return;

    // 2. The layout moves on and the loader works.
    m_pLayout->Process(time);
    PerformTick(time);

    // 3. Progress happens while the timeline stands.
    if (IsTimelineStopped())
        RunSubState(time.fDeltaTime);
    if (!m_pLayout)
        return;

    // 4. The spinner shows while the timeline rests between opening and closing.
    if (m_pSpinner)
    {
        const CAnimationSystem* timeline = m_pLayout->GetAnimationSystem();
        const float now = timeline ? timeline->GetTime() : kRestTime;
        const float alpha = 1.0f - std::clamp(std::fabs(now - kRestTime) / kSpinnerFade, 0.0f, 1.0f);
        m_pSpinner->SetAlphaf(alpha, SPRITE_CORNER_ALL);
        m_pSpinner->Process(time);
    }
}

void CTransitionScreen::Draw()
{
    if (m_pLayout)
        m_pLayout->Draw(true);
}

bool CTransitionScreen::IsTimelineStopped() const
{
    const CAnimationSystem* timeline = m_pLayout ? m_pLayout->GetAnimationSystem() : nullptr;
    return !timeline || timeline->GetPlayMode() == CAnimationSystem::PLAY_STOPPED;
}

void CTransitionScreen::RunSubState(float delta)
{
    switch (m_iSubState)
    {
    case 0:
        RunCogAnimations();
        m_iSubState = 1;
        break;
    case 1:
        m_iSubState = 2;
        break;
    case 2:
        // Loading starts on a frame that has moved time on.
        if (m_fSubStateTimer > 0.0f)
        {
            m_fSubStateTimer = 0.0f;
            PerformLoad();
            m_iSubState = 3;
        }
        else
        {
            m_fSubStateTimer += delta;
        }
        break;
    case 3:
        m_fSubStateTimer += delta;
        m_fWaitSeconds += delta;
        if (!CheckLoadCompleted())
        {
            if (m_fWaitSeconds > s_fLoadDeadline)
                GiveUp();
            break;
        }
        if (m_fSubStateTimer >= kLeastLoadSeconds)
        {
            SetupNextScreen();
            m_iSubState = 4;
        }
        break;
    case 4:
        m_fWaitSeconds += delta;
        if (!CheckScreenReady())
        {
            if (m_fWaitSeconds > s_fLoadDeadline)
                GiveUp();
            break;
        }
        if (CAnimationSystem* timeline = m_pLayout->GetAnimationSystem())
            timeline->Play(false);
        m_iSubState = 5;
        break;
    case 5:
        m_iSubState = 6;
        if (CBaseScreen* parent = GetParent())
            parent->Unload(this);
        FinishLoader();
        break;
    default:
        break;
    }
}

void CTransitionScreen::PerformTick(const SGameTime& /*time*/)
{
    if (m_pLoader)
        m_pLoader->Tick();
}

void CTransitionScreen::PerformLoad()
{
    if (m_pLoader)
        m_pLoader->StartLoading();
}

bool CTransitionScreen::CheckLoadCompleted() const
{
    return !m_pLoader || m_pLoader->HasCompletedLoading();
}

bool CTransitionScreen::CheckScreenReady() const
{
    if (!m_pNextScreen)
        return true;
    // The screen may have been closed by someone else since it was loaded: then it is not read.
    const CBaseScreen* parent = GetParent();
    if (!parent)
        return false;
    const std::vector<CBaseScreen*>& children = parent->GetChildren();
    if (std::find(children.begin(), children.end(), m_pNextScreen) == children.end())
        return false;
    if (m_pNextScreen->GetState() != SCREEN_RUNNING)
        return false;
    return !m_pLoader || m_pLoader->IsReady();
}

void CTransitionScreen::RunCogAnimations()
{
    if (!m_pLayout)
        return;
    for (CSprite* part : m_pLayout->GetParts())
    {
        auto* cog = dynamic_cast<CCompoundSprite*>(part);
        if (cog && cog->GetAnimationSystem())
            cog->GetAnimationSystem()->PlayLooping(false);
    }
}

void CTransitionScreen::SetupNextScreen()
{
    CBaseScreen* parent = GetParent();
    if (!m_pNextScreen || !parent)
        return;
    // The debug overlay stays through every transition.
    std::vector<CBaseScreen*> keep{this};
    CBaseScreen* top = TopScreen(this);
    if (CBaseScreen* debug = top ? top->GetScreenRecursive("InGameDebug") : nullptr)
        keep.push_back(debug);
    if (m_bUnloadOthers)
        parent->UnloadAllExcept(keep);
    // From here the parent owns the screen and the screen its data.
    IScreenData* data = m_pNextScreenData;
    m_pNextScreenData = nullptr;
    m_bNextScreenLoaded = true;
    parent->Load(m_pNextScreen, data, m_fNextScreenZ, m_LoadFlags);
}

void CTransitionScreen::FinishLoader()
{
    if (m_pLoader)
        m_pLoader->Cleanup();
    m_pLoader = nullptr;
}

void CTransitionScreen::GiveUp()
{
    LOG_ERROR("The loading screen waited %.0f s for %s and gives up: back to the main menu", s_fLoadDeadline,
              m_iSubState == 3 ? "its loading" : "the next screen");
    m_iSubState = 6;
    FinishLoader();
    if (!m_bNextScreenLoaded)
    {
        delete m_pNextScreen;
        m_bNextScreenLoaded = true;
    }
    m_pNextScreen = nullptr;
    delete m_pNextScreenData;
    m_pNextScreenData = nullptr;

    // A fresh main menu replaces everything, this screen included.
    CBaseScreen* top = TopScreen(this);
    CQuibsBaseScreen* menu =
        top ? GetScreenForParadigm("MainMenuScreen", CGlobalVariables::Instance()->uiParadigm, m_pGamePointers)
            : nullptr;
    if (!menu)
    {
        if (CBaseScreen* parent = GetParent())
            parent->Unload(this);
        return;
    }
    top->Load(menu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
}

namespace
{
// Its own name is "LoadingScreen".
const CScreenRegistration kTransitionScreenRegistration("TransitionScreen", MakeScreen<CTransitionScreen>);
} // namespace
