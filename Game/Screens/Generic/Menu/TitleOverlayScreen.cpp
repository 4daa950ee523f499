#include "Game/Screens/Generic/Menu/TitleOverlayScreen.h"

#include <string>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Graphics/Sprites/AnimationSystem.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Kesh5Game.h"
#include "Game/Screens/Screens.h"

namespace
{
const char* const kTitleFolder = "Assets/JSON/UILayout/Main Menu/";
const char* const kVersionFont = "vudadure_24_black_stroke";
constexpr float kTitleFade = 0.25f;
// The logo sits this far above the centre, the version line this far under the logo.
constexpr float kTitleRise = 90.0f;
constexpr float kTitleVersionDrop = 48.0f;
} // namespace

CTitleOverlayScreen::CTitleOverlayScreen(CGameSystemPointers* pointers)
    : CRootedScreen("TitleOverlayScreen", pointers), m_pOwnTransitions(std::make_unique<CTransitions>())
{
    m_pTransitionHelper = std::make_unique<CTransitionHelper>(m_pOwnTransitions.get(), GetName(), nullptr);
}

CTitleOverlayScreen::~CTitleOverlayScreen()
{
    m_pTransitionHelper.reset();
    m_pOwnTransitions.reset();
    m_Root.DeleteChildren();
}

int CTitleOverlayScreen::NewGroup()
{
    int& counter = m_pTransitionHelper->m_iGroupCounter;
    counter = counter < 0 ? 10000 : counter + 1;
    return counter;
}

void CTitleOverlayScreen::Init(IScreenData* data)
{
    CQuibsBaseScreen::Init(data);
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "shared_sheet");
    StartUsingAsset(CAssetBag::ASSET_TEXTURE, "main_menu");

    const CGlobalVariables* display = CGlobalVariables::Instance();
    const float halfW = static_cast<float>(display->screenWidth.load() / 2);
    const float halfH = static_cast<float>(display->screenHeight.load() / 2);

    // The two logo animations, hidden until asked for.
    auto makeLogo = [&](const char* file)
    {
        SCompoundSprite* layout =
            m_pTextureManager ? m_pTextureManager->LoadCompound(kTitleFolder, file, true) : nullptr;
        auto* logo = new CCompoundSprite(CVec2(halfW, halfH - kTitleRise), layout, nullptr);
        logo->SetParent(&m_Root);
        logo->m_bVisible = false;
        return logo;
    };
    m_pPopIn = makeLogo("title_logo_pop_in.json");
    m_pPopOut = makeLogo("title_logo_pop_out.json");
    if (m_pEventManager)
    {
        CObserver<CShowTitleEvent>::Subscribe(m_pEventManager);
        CObserver<CHideTitleEvent>::Subscribe(m_pEventManager);
    }

    // The version line, transparent until the logo shows.
    m_pVersionText = new CTextObject(m_pFontManager ? m_pFontManager->GetFont(kVersionFont) : nullptr, "");
    m_pVersionText->SetAlignmentXY(SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_BOTTOM);
    m_pVersionText->SetParent(&m_Root);
    m_pVersionText->SetXY(MATHS::roundf(halfW), MATHS::roundf(halfH - kTitleRise + kTitleVersionDrop));
    m_pVersionText->RefreshVertices();
    m_pVersionText->SetScale(0.8f, 0.8f);
    m_pVersionText->SetAlpha(0.0f);

    // The notice at the line's left.
    m_pNotice = new CSprite(
        CVec2(), m_pTextureManager ? m_pTextureManager->GetSpriteInfoPtr("shared_sheet", "copyright_notice") : nullptr,
        false);
    m_pNotice->SetParent(m_pVersionText);
    m_pNotice->SetAlignmentXY(SPRITE_ALIGNMENT_RIGHT, SPRITE_ALIGNMENT_BOTTOM);
    PlaceNotice();
    m_pNotice->SetAlphaf(0.0f, SPRITE_CORNER_ALL);

    UpdateVersionString(0);

    // Popping in: the line and notice fade in while the pop-in plays.
    m_iShowGroup = NewGroup();
    m_pTransitionHelper->AddTextAlphaIn(m_iShowGroup, m_pVersionText, kTitleFade, 0.0f, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddSpriteAlphaIn(m_iShowGroup, m_pNotice, kTitleFade, 0.0f, false, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddPositionableSetInvisible(m_iShowGroup, m_pPopOut, 0.0f);
    m_pTransitionHelper->AddPositionableSetVisible(m_iShowGroup, m_pPopIn, 0.0f);

    // Popping out: the mirror.
    m_iHideGroup = NewGroup();
    m_pTransitionHelper->AddTextAlphaOut(m_iHideGroup, m_pVersionText, kTitleFade, 0.0f, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddSpriteAlphaOut(m_iHideGroup, m_pNotice, kTitleFade, 0.0f, false, TRANSITION_LINEAR, false);
    m_pTransitionHelper->AddPositionableSetInvisible(m_iHideGroup, m_pPopIn, 0.0f);
    m_pTransitionHelper->AddPositionableSetVisible(m_iHideGroup, m_pPopOut, 0.0f);
    // The pop-out ends on a speck of the logo, not on nothing: it goes once the animation has played.
    CAnimationSystem* popOut = m_pPopOut->GetAnimationSystem();
    const float popOutSeconds = popOut != nullptr && popOut->GetLength() > 0.0f ? popOut->GetLength() : 0.3f;
    m_pTransitionHelper->AddPositionableSetInvisible(m_iHideGroup, m_pPopOut, popOutSeconds);
}

void CTitleOverlayScreen::PlaceNotice()
{
    if (!m_pVersionText || !m_pNotice)
        return;
    m_pNotice->SetXY(MATHS::roundf(-14.0f - m_pVersionText->GetW() * m_pVersionText->GetScale().x),
                     MATHS::roundf(3.0f));
}

void CTitleOverlayScreen::HandleEvent(CShowTitleEvent* /*event*/, bool& /*handled*/)
{
    AnimateIn();
}

void CTitleOverlayScreen::HandleEvent(CHideTitleEvent* /*event*/, bool& /*handled*/)
{
    AnimateOut();
}

void CTitleOverlayScreen::AnimateIn()
{
    if (!m_bShown && m_iShowGroup >= 0)
    {
        m_pOwnTransitions->ResetGroup(m_iHideGroup);
        m_pOwnTransitions->PauseGroup(m_iHideGroup);
        m_pTransitionHelper->Start(m_iShowGroup, 1.0f, false);
        // The logo's own animation starts with the group.
        if (CAnimationSystem* animation = m_pPopIn ? m_pPopIn->GetAnimationSystem() : nullptr)
            animation->Play(true);
    }
    m_bShown = true;
}

void CTitleOverlayScreen::AnimateOut()
{
    if (m_bShown && m_iHideGroup >= 0)
    {
        m_pOwnTransitions->ResetGroup(m_iShowGroup);
        m_pOwnTransitions->PauseGroup(m_iShowGroup);
        m_pTransitionHelper->Start(m_iHideGroup, 1.0f, false);
        if (CAnimationSystem* animation = m_pPopOut ? m_pPopOut->GetAnimationSystem() : nullptr)
            animation->Play(true);
    }
    m_bShown = false;
}

void CTitleOverlayScreen::UpdateVersionString(unsigned /*flags*/)
{
    if (!m_pVersionText || !m_bShown)
        return;
    auto* game = dynamic_cast<CKesh5Game*>(m_pApp);
    if (!game)
        return;
    std::string line;
    game->UpdateVersionString(line, false);
    if (line == m_pVersionText->GetText())
        return;
    m_pVersionText->SetText(line);
    m_pVersionText->RefreshVertices();
    PlaceNotice();
}

void CTitleOverlayScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    m_Root.Process_r(time);
    m_pOwnTransitions->ProcessTransitions(time.fDeltaTime);
    m_pTransitionHelper->Process(time);
    UpdateVersionString(0);
}

void CTitleOverlayScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pTransitionHelper->ClearAll();
    m_Root.DeleteChildren();
    m_pPopIn = nullptr;
    m_pPopOut = nullptr;
    m_pVersionText = nullptr;
    m_pNotice = nullptr;
    m_iShowGroup = -1;
    m_iHideGroup = -1;
    m_bShown = false;
}

namespace
{
const CScreenRegistration kTitleOverlayScreenRegistration("TitleOverlayScreen", MakeScreen<CTitleOverlayScreen>);
} // namespace
