#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpen_BadgeRewardScreen.h"

#include <algorithm>
#include <cmath>

#include "Framework/NewFramework/BaseApplication/GameTime.h"
#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/BRAssert.h"
#include "Framework/NewFramework/Graphics/Fonts/FontManager.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredButton.h"
#include "Framework/NewFramework/Graphics/Objects/ColouredQuad.h"
#include "Framework/NewFramework/Graphics/Objects/CompoundSprite.h"
#include "Framework/NewFramework/Graphics/Objects/ExplodedTextObject.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Math/Transitions/TransitionHelper.h"
#include "Framework/NewFramework/Math/Transitions/Transitions.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Profile/Badges/Badges.h"
#include "Game/Objects/UserInterface/UIHelpers.h"
#include "Game/Objects/UserInterface/PopupLayouts.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreenData.h"
#include "Game/Screens/Screens.h"

namespace
{
constexpr const char* kOpenRewardLabelFont = "vudadure_22_black_stroke";
constexpr const char* kOpenRewardTitleFont = "vudadure_30_yellow_grey_stroke";
constexpr const char* kOpenRewardLineFont = "vudadure_30_black_stroke";
constexpr const char* kOpenRewardBadgeFolder = "Assets/JSON/UILayout/BR Open/Badges/";
constexpr float kOpenRewardLetterStep = 0.05f;
constexpr float kOpenRewardLetterSeconds = 0.25f;
} // namespace

TournamentOpen_BadgeRewardScreen::TournamentOpen_BadgeRewardScreen(CGameSystemPointers* pointers)
    : CQuibsBaseScreen("TournamentOpen_BadgeRewardScreen", pointers),
      m_pRoot(std::make_unique<CBasePositionableObject>()), m_pOwnTransitions(std::make_unique<CTransitions>())
{
}

TournamentOpen_BadgeRewardScreen::~TournamentOpen_BadgeRewardScreen()
{
    // The sequencer's cells point into the tree: it goes first.
    m_pSequencer.reset();
    m_pRoot->DeleteChildren();
}

float TournamentOpen_BadgeRewardScreen::LetterDelay(size_t index, size_t count, float extra)
{
    return std::fabs(static_cast<float>(count) / 2.0f - static_cast<float>(index)) * kOpenRewardLetterStep + extra;
}

void TournamentOpen_BadgeRewardScreen::Init(IScreenData* data)
{
    // 1. Base and the badge.
    CQuibsBaseScreen::Init(data);
    auto* reward = ReceivedData(data);
    if (reward == nullptr)
    {
        BR_ASSERT(false, "bad data");
        m_bFailed = true;
        return;
    }
    m_Badge = reward->badge;
    m_pSequencer = std::make_unique<CTransitionHelper>(m_pOwnTransitions.get(), GetName(), m_pEventManager);

    // 2. Assets.
    for (const char* font : {kOpenRewardLabelFont, kOpenRewardTitleFont, kOpenRewardLineFont, "vudadure_20"})
        StartUsingAsset(CAssetBag::ASSET_FONT, font);
    for (const char* sheet : {"shared_sheet", "br_open_badges"})
        StartUsingAsset(CAssetBag::ASSET_TEXTURE, sheet);

    // 3.-4. The black backdrop over the whole screen.
    const CGlobalVariables* globals = CGlobalVariables::Instance();
    const float W = static_cast<float>(globals->screenWidth.load());
    const float H = static_cast<float>(globals->screenHeight.load());
    m_pRoot->SetXY(W * 0.5f, H * 0.5f);
    const float wide = H * globals->layoutAspectRatio;
    const float limit = static_cast<float>(globals->fullWidth.load());
    m_pBackdrop = m_pRoot->AddChild(std::make_unique<CColouredQuad>(CVec2(), CVec2(wide > limit ? wide : limit, H)));
    m_pBackdrop->SetColour(0, 0, 0, COLOURED_CORNER_ALL);

    // 5. The three texts.
    auto font = [this](const char* name)
    { return m_pFontManager != nullptr ? m_pFontManager->GetFont(name) : std::shared_ptr<CFont>(); };
    const struct
    {
        std::string text;
        CVec2 at;
        const char* font;
        float scale;
    } texts[] = {{"BRANNOCK OPEN", CVec2(0.0f, -90.0f), kOpenRewardTitleFont, 1.5f},
                 {reward->description.empty() ? std::string("Badge Awarded") : reward->description, CVec2(0.0f, 90.0f),
                  kOpenRewardLineFont, 1.5f},
                 {"Tap to collect", CVec2(0.0f, 120.0f), kOpenRewardTitleFont, 1.0f}};
    for (const auto& line : texts)
    {
        auto* text = m_pBackdrop->AddChild(std::make_unique<CExplodedTextObject>(font(line.font), line.text));
        text->SetXY(line.at);
        text->SetScale(line.scale, line.scale);
        text->RefreshVertices();
        m_Texts.push_back(text);
    }

    // 6. The glow, looping behind the badge.
    SCompoundSprite* glow = m_pTextureManager != nullptr
                                ? m_pTextureManager->LoadCompound(kOpenRewardBadgeFolder, "badge_glow_fx.json", true)
                                : nullptr;
    m_pGlow = m_pBackdrop->AddChild(std::make_unique<CCompoundSprite>(CVec2(), glow, m_pEventManager));
    m_pGlow->PlayLoopingRecursive(0.0f);
    m_pGlow->m_bVisible = false;

    // 7. The badge; one that cannot be drawn leaves nothing to celebrate.
    m_pBadge = NBadges::GetBadgeDisplayObj(m_Badge, m_pGamePointers, font(kOpenRewardLabelFont),
                                           NBadges::BADGE_DISPLAY_LARGE, 0, std::string(), true);
    if (m_pBadge == nullptr)
    {
        BR_ASSERT(false, "bad badge");
        m_bFailed = true;
        return;
    }
    m_pBadge->m_bVisible = false;
    m_pBackdrop->AddChild(m_pBadge);

    // 8. The reveal's group shows the glow and the badge at its start.
    m_iGroup = ++m_pSequencer->m_iGroupCounter;
    m_pSequencer->AddPositionableSetVisible(m_iGroup, m_pGlow, 0.0f);
    m_pSequencer->AddPositionableSetVisible(m_iGroup, m_pBadge, 0.0f);

    // 9.-10. The close and replay buttons.
    auto* close = m_pRoot->AddChild(std::make_unique<CColouredButton>(
        m_pInput, "Close", CVec2(W / 2.0f - 15.0f, 15.0f - H / 2.0f), CVec2(20.0f, 20.0f), true));
    close->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    PopupLayouts::MakeText(font(kOpenRewardLabelFont), "X", CVec2(), SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE,
                           close);
    auto* replay = m_pBackdrop->AddChild(std::make_unique<CColouredButton>(
        m_pInput, "Refresh", CVec2(W / 2.0f - 30.0f, H / 2.0f - 20.0f), CVec2(40.0f, 30.0f), true));
    replay->RegisterListener(SButtonListener{TOUCH_FLAG_ALL, BUTTON_MODE_CLICK, this});
    UIHelpers::FitLabelInButton(PopupLayouts::MakeText(font(kOpenRewardLabelFont), "Refresh", CVec2(),
                                                       SPRITE_ALIGNMENT_CENTRE, SPRITE_ALIGNMENT_CENTRE, replay));

    // 11. The letters burst in, the middle ones first; each flies in from further out.
    for (size_t t = 0; t < m_Texts.size(); ++t)
    {
        const std::vector<CTextObject*> letters = m_Texts[t]->GetLetters();
        const float extra = t == 2 ? 0.5f : 0.0f;
        const CVec2 anchor = t == 1 ? texts[1].at : texts[0].at;
        for (size_t i = 0; i < letters.size(); ++i)
        {
            CTextObject* letter = letters[i];
            const CVec2 at = letter->GetXY();
            const float delay = LetterDelay(i, letters.size(), extra);
            m_pSequencer->AddPositionableScale(m_iGroup, letter, 0.0f, 0.0f, CVec2(0.0f, 0.0f), CVec2(0.0f, 0.0f),
                                               TRANSITION_LINEAR, true);
            m_pSequencer->AddPositionableScale(m_iGroup, letter, kOpenRewardLetterSeconds, delay, CVec2(0.0f, 0.0f),
                                               CVec2(1.0f, 1.0f), TRANSITION_QUAD_IN, false);
            m_pSequencer->AddTextAlphaIn(m_iGroup, letter, kOpenRewardLetterSeconds, delay, TRANSITION_QUAD_IN, false);
            m_pSequencer->AddPositionChange(m_iGroup, letter, kOpenRewardLetterSeconds, delay,
                                            at + (at + anchor) * -0.2f, at, TRANSITION_LINEAR, false);
        }
    }

    // 12. The replay: the glow and the badge from their start, then the letters.
    m_Replay = [this]
    {
        if (m_pGlow != nullptr)
        {
            m_pGlow->SetTime(0.0f);
            m_pGlow->PlayLoopingRecursive(0.0f);
        }
        for (const CBasePositionableObject& child : m_pBadge->GetChildren())
        {
            if (auto* compound = dynamic_cast<CCompoundSprite*>(const_cast<CBasePositionableObject*>(&child)))
                compound->SetTime(0.0f);
        }
        m_pSequencer->Start(m_iGroup, 1.0f, false);
    };
}

bool TournamentOpen_BadgeRewardScreen::IsRevealRunning() const
{
    return m_pSequencer != nullptr && m_iGroup >= 0 && m_pSequencer->GetGroupIsActive(m_iGroup);
}

void TournamentOpen_BadgeRewardScreen::Show()
{
    CQuibsBaseScreen::Show();
    // Nothing to celebrate: the screen leaves as soon as it is in the tree.
    if (m_bFailed)
        return Close();
    if (m_Replay)
        m_Replay();
}

void TournamentOpen_BadgeRewardScreen::Process(const SGameTime& time)
{
    CQuibsBaseScreen::Process(time);
    if (m_bFailed)
        return Close();
    m_pRoot->Process_r(time);
    m_pOwnTransitions->ProcessTransitions(time.fDeltaTime);
    if (m_pSequencer != nullptr)
        m_pSequencer->Process(time);
}

void TournamentOpen_BadgeRewardScreen::Input(const SGameTime& time)
{
    InputAll(time);
    if (m_bClosing || m_pInput == nullptr)
        return;
    // Once the reveal is over, a tap anywhere collects.
    if (m_pInput->IsTouch(0, TOUCHSTATE_ENDED) && !IsRevealRunning())
        Close();
}

void TournamentOpen_BadgeRewardScreen::Draw()
{
    m_pRoot->Draw(true);
}

void TournamentOpen_BadgeRewardScreen::Close()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (m_pInput != nullptr)
        m_pInput->ResetInput();
    if (GetParent() != nullptr)
        GetParent()->Unload(this);
}

bool TournamentOpen_BadgeRewardScreen::HandleBackButton()
{
    Close();
    return true;
}

void TournamentOpen_BadgeRewardScreen::BackOut()
{
    Close();
}

void TournamentOpen_BadgeRewardScreen::ButtonPressed(CBaseButton* button, SButtonCB& cb)
{
    if (button == nullptr || cb.eMode != BUTTON_MODE_CLICK)
        return;
    const std::string& name = button->GetName();
    if (name == "AlertOk" || name == "Close")
        Close();
    else if (name == "Refresh" && m_Replay)
        m_Replay();
}

void TournamentOpen_BadgeRewardScreen::Uninit()
{
    CQuibsBaseScreen::Uninit();
    m_pSequencer.reset();
    m_Replay = nullptr;
    m_Texts.clear();
    m_pRoot->DeleteChildren();
    m_pBackdrop = nullptr;
    m_pGlow = nullptr;
    m_pBadge = nullptr;
}

namespace
{
const CScreenRegistration kTournamentOpen_BadgeRewardScreenRegistration("TournamentOpen_BadgeRewardScreen",
                                                                        MakeScreen<TournamentOpen_BadgeRewardScreen>);
} // namespace
