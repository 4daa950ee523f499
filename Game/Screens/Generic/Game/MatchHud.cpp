#include "Game/Screens/Generic/Game/MatchHud.h"

#include "Framework/NewFramework/Debug/Logging.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Rules/GameRules.h"
#include "Game/Screens/Generic/Game/GameHudScreen.h"
#include "Game/Screens/Generic/Game/GameScreen.h"
#include "Game/Screens/Generic/Game/InGameBorders.h"
#include "Game/Screens/Generic/Game/MatchCards.h"
#include "Game/Screens/Generic/Game/SandboxHud.h"
#include "Game/Screens/Generic/Game/SpectatorHudScreen.h"
#include "Game/Screens/Generic/Game/Tutorial/TutorialLoading.h"
#include "Game/Screens/Generic/Game/MatchContext.h"
#include "Game/Screens/Generic/Menu/TextInputScreen.h"
#include "Game/Screens/Screens.h"

namespace
{
// The HUD lies over the maps, the sandbox's panel over the HUD, the borders over both.
constexpr float kHudDepth = -2.0f;
constexpr float kSandboxPanelDepth = -1.0f;
constexpr float kBordersDepth = -6.0f;
// The keyboard lies in front of the HUD and its popups.
constexpr float kKeyboardDepth = -8.0f;
constexpr float kKeyboardLines = 1.0f;
constexpr float kKeyboardFieldWidth = 115.0f;
constexpr int32_t kKeyboardType = 9;
constexpr int32_t kKeyboardReturnKey = 4;

bool IsSandboxBag(const CGameSystemPointers* pointers)
{
    return pointers != nullptr && pointers->m_pGameRules != nullptr &&
           pointers->m_pGameRules->GetInfo().SandboxGame == 1;
}
// Both HUDs' records name the screen, its packet and both sides.
template <typename HudData> void DescribeMatch(HudData& data, CGameScreen& screen, SGameScreenPacket& packet)
{
    data.gameScreen = &screen;
    data.packet = &packet;
    for (int side = 0; side < CGameScreen::kSideCount; ++side)
    {
        data.sidePointers[static_cast<size_t>(side)] = screen.GetSidePointers(side);
        data.sideGames[static_cast<size_t>(side)] = screen.GetSideGame(side);
    }
}
} // namespace

void CMatchHud::Load()
{
    const eUserInterfaceParadigm paradigm = CGlobalVariables::Instance()->uiParadigm;
    if (m_Match.IsSpectating())
    {
        LoadSpectatorHud(paradigm);
    }
    else if (CGameHudScreen* hud = LoadPlayerHud(paradigm))
    {
        if (IsSandboxBag(m_Match.pointers))
            LoadSandboxPanel(*hud, paradigm);
        LoadTutorialOverlays(*hud);
    }
    LoadBorders();
}

void CMatchHud::LoadSpectatorHud(eUserInterfaceParadigm paradigm)
{
    SSpectatorHudData data;
    DescribeMatch(data, m_Match.screen, m_Match.packet);
    if (CQuibsBaseScreen* spectator = GetScreenForParadigm("SpectatorHudScreen", paradigm, m_Match.pointers))
        m_Match.screen.LoadWithData(spectator, data, kHudDepth, SCREEN_FLAG_REPLACE_CHILDREN);
    else
        LOG_ERROR("GameScreen: the spectator HUD could not be made; the match is shown without one");
}

CGameHudScreen* CMatchHud::LoadPlayerHud(eUserInterfaceParadigm paradigm)
{
    // The HUD reads its record in Init, which Load runs at once, so the record can live here.
    SGameHudData data;
    DescribeMatch(data, m_Match.screen, m_Match.packet);
    data.localSide = m_Match.localSide;
    data.cardInput = m_Match.parts.cards->TutorialInput();
    auto* hud = dynamic_cast<CGameHudScreen*>(GetScreenForParadigm("GameHudScreen", paradigm, m_Match.pointers));
    if (hud != nullptr)
        m_Match.screen.LoadWithData(hud, data, kHudDepth, SCREEN_FLAG_REPLACE_CHILDREN);
    else
        LOG_ERROR("GameScreen: the HUD could not be made; the match is shown without one");
    return hud;
}

void CMatchHud::LoadSandboxPanel(CGameHudScreen& hud, eUserInterfaceParadigm paradigm)
{
    SSandboxHudData sandbox;
    sandbox.gameHud = &hud;
    sandbox.firstSide = m_Match.GetSidePointers(0);
    sandbox.secondSide = m_Match.GetSidePointers(1);
    const RectStruct& play = hud.GetPlayRect();
    sandbox.playfield[0] = play.minX;
    sandbox.playfield[1] = play.minY;
    sandbox.playfield[2] = play.maxX;
    sandbox.playfield[3] = play.maxY;
    if (CQuibsBaseScreen* panel = GetScreenForParadigm("SandboxHud", paradigm, m_Match.pointers))
        m_Match.screen.LoadWithData(panel, sandbox, kSandboxPanelDepth, {});
}

void CMatchHud::LoadTutorialOverlays(CGameHudScreen& hud)
{
    LoadTutorialOverlay(m_Match.screen, hud);
    m_Match.parts.cards->LoadTutorialOverlay(hud);
}

void CMatchHud::LoadBorders()
{
    // The borders of displays wider than the layout.
    m_Match.screen.Load(new CInGameBorders(m_Match.pointers), nullptr, kBordersDepth, {});
}

void CMatchHud::OpenKeyboard(ITextInputScreenDelegate* delegate, int limit,
                             TextInputRules::Capitalisation capitalisation)
{
    STextInputScreenData data(delegate, "", "", "Done", kKeyboardLines, kKeyboardFieldWidth, limit, kKeyboardReturnKey,
                              capitalisation, kKeyboardType, true);
    m_Match.screen.LoadWithData(new CTextInputScreen(), data, kKeyboardDepth, {});
}
