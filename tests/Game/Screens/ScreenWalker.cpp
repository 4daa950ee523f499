#include "tests/Game/Screens/ScreenWalker.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <span>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Graphics/Management/AssetBag.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/BaseButton.h"
#include "Framework/NewFramework/IO/Input.h"
#include "Framework/NewFramework/Networking/BRAPI/SignedInUser.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClient.h"
#include "Framework/NewFramework/Networking/BRAPI/Impl/BRFileClientImpl.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleGuild.h"
#include "Framework/NewFramework/Networking/BRAPI/Modules/BRModuleUser.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/UserInterface/RadioButtons.h"
#include "Game/Objects/UserInterface/StatefulButton.h"
#include "Game/Objects/UserInterface/MenuPopupEvents.h"
#include "Game/Screens/Generic/Menu/Account/LoginScreen.h"
#include "Game/Screens/Generic/Menu/Guilds/GuildInfoScreen.h"
#include "Game/Screens/Generic/Menu/Replays/SpectateWaitScreen.h"
#include "Game/Screens/Generic/Menu/Tournaments/Open/TournamentOpenScreen.h"
#include "Game/Screens/Generic/Menu/MainMenuScreen.h"
#include "Game/Screens/PopupScreenBase.h"
#include "Game/Screens/Screens.h"
#include "tests/Game/ServiceRequestsSettled.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/CaptureLog.h"

namespace ScreenWalk
{
namespace
{
constexpr float kFrameSeconds = 1.0f / 30.0f;
// Points a drawn box may pass its holder by before it counts: outlines and rounding.
constexpr float kSlack = 2.0f;
// Frames a press has to show its answer in.
constexpr int kAnswerFrames = 30;
// Presses of the back key or a closing button on the way back to the menu.
constexpr int kWayBackSteps = 6;
// Buttons pressed per screen.
constexpr size_t kMaxPresses = 16;
// Presses of a button kept as answering nothing, before its answer counts.
constexpr int kQuietPressTries = 3;
// Frames the fresh menu may take to reach its idle state.
constexpr int kMenuFrames = 900;
// Game seconds an opener's slides may take before the screen it opens shows.
constexpr double kOpenSeconds = 5.0;
// Game seconds a passing screen is watched for after it has settled.
constexpr double kPassingSeconds = 3.0;
// Game seconds a way back may take in all: a screen that closes by itself once its own clock
// runs out (a countdown to a retry) is given them while it still changes.
constexpr double kWayBackSeconds = 12.0;
// Game seconds a screen shows nothing new before it counts as standing still.
constexpr double kStillSeconds = 1.5;
// Seconds by the clock the services may take to answer.
constexpr auto kServicesTime = std::chrono::seconds(20);

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Whether the wrapped text breaks a line inside a word of the text.
bool BreaksInsideAWord(const std::string& text, const std::string& wrapped)
{
    std::vector<std::string> lines;
    std::stringstream split(wrapped);
    for (std::string line; std::getline(split, line, '\n');)
        lines.push_back(line);
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        std::string line = lines[i];
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        size_t start = 0;
        while (start < line.size() && std::isspace(static_cast<unsigned char>(line[start])))
            ++start;
        line = line.substr(start);
        if (line.empty())
            continue;
        if (text.compare(at, line.size(), line) != 0)
            return false; // the layout changed the text: nothing to compare
        at += line.size();
        if (i + 1 < lines.size() && at < text.size() && IsWordCharacter(line.back()) && IsWordCharacter(text[at]))
            return true;
    }
    return false;
}

const CBasePositionableObject* RootOf(const CBasePositionableObject* node)
{
    while (node->GetParent())
        node = node->GetParent();
    return node;
}

CBaseButton* AsButton(CBasePositionableObject* node)
{
    return dynamic_cast<CBaseButton*>(node);
}

// A picture drawn over a text, and the button it belongs to.
struct SCover
{
    const SDrawnObject* picture = nullptr;
    CBaseButton* button = nullptr;
};

// The first picture of a button drawn after the text (so over it) that covers a share of its words
// a player misses, where the button is none the text hangs from; no picture when none does.
SCover CoveringPicture(const std::vector<const SDrawnObject*>& objects, const SDrawnObject& text)
{
    // A sliver along an edge (a frame's outline, a glyph's stroke) hides no letter.
    constexpr float kCoveredShare = 0.15f;
    constexpr float kCoveredArea = 4.0f;
    const auto at = std::find(objects.begin(), objects.end(), &text);
    if (at == objects.end())
        return {};
    for (auto later = std::next(at); later != objects.end(); ++later)
    {
        const SDrawnObject* picture = *later;
        if (picture->text || !picture->sprite)
            continue;
        CBaseButton* button = nullptr;
        for (CBasePositionableObject* node = picture->node; node && !button; node = node->GetParent())
            button = AsButton(node);
        const auto* buttonNode = dynamic_cast<const CBasePositionableObject*>(button);
        // A screen over another covers it whole, as it means to: only one screen's own parts count.
        if (!buttonNode || RootOf(buttonNode) != RootOf(text.node) || text.node->IsInSubtreeOf(buttonNode) ||
            picture->node->IsInSubtreeOf(text.node))
            continue;
        const float covered = text.box.Intersection(picture->box).Area();
        if (covered > kCoveredArea && covered > kCoveredShare * text.box.Area())
            return {picture, button};
    }
    return {};
}

std::string Shorten(std::string text, size_t most)
{
    for (char& c : text)
        if (c == '\n' || c == '\t')
            c = ' ';
    if (text.size() > most)
        text = text.substr(0, most) + "...";
    return text;
}

bool ClosesAScreen(const std::string& name)
{
    const std::string lower = Lower(name);
    for (const char* word : {"back", "close", "home", "cancel", "exit", "done", "later", "continue", "dismiss", "skip",
                             "return", "collect", "claim", "confirmno", "notnow", "alertok"})
        if (lower.find(word) != std::string::npos)
            return true;
    for (const char* word : {"ok", "no", "x"})
    {
        const std::string w = word;
        if (lower == w || lower.rfind(w + "_", 0) == 0 || (lower.rfind(w, 0) == 0 && lower.size() <= w.size() + 2) ||
            (lower.size() > w.size() && lower.compare(lower.size() - w.size(), w.size(), w) == 0 &&
             !IsWordCharacter(lower[lower.size() - w.size() - 1])))
            return true;
    }
    return false;
}

// The YES of a lobby's or a match's own quit question, which leaves it for the menu; the main
// menu's own question ("ConfirmYesQuit") ends the game, and is answered NO like any other.
bool LeavesForTheMenu(const std::string& name)
{
    return name == "ConfirmYes_Quit";
}

// Whether a press on the way names the button: by its whole name, or by the start of it before a
// "*" (buttons named after what they show, such as a clan's id).
bool NamesButton(const std::string& press, const std::string& name)
{
    if (!press.empty() && press.back() == '*')
        return name.compare(0, press.size() - 1, press, 0, press.size() - 1) == 0;
    return name == press;
}

// A radio group's option already chosen: choosing it again is no change to answer.
bool IsChosenOption(CBaseButton* button)
{
    const auto* option = dynamic_cast<CStatefulButton*>(button);
    return option != nullptr && option->IsSelected() && dynamic_cast<CRadioButtons*>(option->GetParent()) != nullptr;
}

std::string Describe(const SDrawnBox& box)
{
    std::ostringstream text;
    text << "[" << static_cast<int>(box.min.x) << "," << static_cast<int>(box.min.y) << " - "
         << static_cast<int>(box.max.x) << "," << static_cast<int>(box.max.y) << "]";
    return text.str();
}

// The menu's states from its loading to its buttons in place, before it first becomes idle.
bool IsStartingUp(int state)
{
    return state >= CMainMenuScreen::eMM_UserSwitch && state <= CMainMenuScreen::eMM_ShowMenu;
}

// Appends the value as its bytes.
template <class T> void AppendBytes(std::string& to, T value)
{
    to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void AddOnce(std::vector<SFinding>& out, SFinding finding)
{
    for (const SFinding& seen : out)
        if (seen.kind == finding.kind && seen.element == finding.element && seen.road == finding.road)
            return;
    out.push_back(std::move(finding));
}
} // namespace

CWalker::CWalker(CStartedGame& game, CCaptureLog& log, SWalkWindow window) : m_game(game), m_log(log)
{
    // The design's points over the window as the render layer lays them: the design's height, and
    // the width the window's shape gives it.
    CGlobalVariables* display = CGlobalVariables::Instance();
    display->screenWidth = 512;
    display->screenHeight = 384;
    display->fullWidth = window.pixelHeight > 0 ? window.pixelWidth * 384 / window.pixelHeight : 512;
    display->fullHeight = 384;
}

CWalker::~CWalker()
{
    // The screens go before the data they were opened with.
    if (m_game.m_pScreenManager)
        m_game.m_pScreenManager->UnloadAllExcept(std::vector<CBaseScreen*>{});
    for (int i = 0; i < 3; ++i)
        Frame();
    m_data.clear();
}

void CWalker::OnFreshMenu(std::function<void()> action)
{
    m_onFreshMenu = std::move(action);
}

void CWalker::Frame()
{
    StartedGameTest::FinishAssetLoads(m_game);
    m_frame.Clear();
    StartedGameTest::RunFrame(m_game, kFrameSeconds);
    m_gameSeconds += kFrameSeconds;
    if (m_pLoadedHere != nullptr)
    {
        // Once gone, its address may come back as a screen the game opened.
        std::list<CBaseScreen*> screens;
        m_game.m_pScreenManager->GetScreenListRecursive(screens);
        if (std::find(screens.begin(), screens.end(), m_pLoadedHere) == screens.end())
            m_pLoadedHere = nullptr;
    }
    if (m_onFreshMenu && m_pMenu != nullptr)
    {
        CBaseScreen* menu = m_game.m_pScreenManager->GetScreenRecursive("MainMenuScreen");
        if (menu != nullptr && menu != m_pMenu && menu->GetState() != SCREEN_UNLOAD_REQUESTED)
            std::exchange(m_onFreshMenu, nullptr)();
    }
    if (m_onEachFrame)
        m_onEachFrame();
}

std::string CWalker::TreeSignature() const
{
    std::list<CBaseScreen*> screens;
    m_game.m_pScreenManager->GetScreenListRecursive(screens);
    std::string signature;
    for (CBaseScreen* screen : screens)
    {
        if (screen->GetState() == SCREEN_UNLOAD_REQUESTED || screen->GetState() == SCREEN_UNINITIALISED)
            continue;
        signature += screen->GetName();
        signature += ';';
    }
    return signature;
}

std::vector<const CBasePositionableObject*> CWalker::MenuDrift() const
{
    std::vector<const CBasePositionableObject*> drift;
    auto* menu = dynamic_cast<CMainMenuScreen*>(m_game.m_pScreenManager->GetScreenRecursive("MainMenuScreen"));
    if (menu == nullptr || menu->CBaseScreen::GetState() == SCREEN_UNLOAD_REQUESTED)
        return drift;
    std::vector<const CBasePositionableObject*> below;
    for (const CMainMenuScreen::SCloud& cloud : menu->GetClouds())
    {
        // A wheel the menu zooms (as it comes in) is the menu's own change, not its drift.
        const CBasePositionableObject* wheel = cloud.pHolder != nullptr ? cloud.pHolder->GetParent() : nullptr;
        if (wheel != nullptr && wheel->GetScale().x == 1.0f && wheel->GetScale().y == 1.0f)
            below.push_back(cloud.pHolder);
    }
    while (!below.empty())
    {
        const CBasePositionableObject* node = below.back();
        below.pop_back();
        drift.push_back(node);
        for (const CBasePositionableObject& child : node->GetChildren())
            below.push_back(&child);
    }
    std::sort(drift.begin(), drift.end());
    return drift;
}

std::string CWalker::ShownSignature(EShown detail, bool pastMenuDrift) const
{
    // The menu's clouds drift along their arc for as long as it shows: where they are is no
    // change to wait for, only that they are drawn and with what. A drawn node is known by its
    // address alone, as the frame may have freed it since.
    const std::vector<const CBasePositionableObject*> drift =
        pastMenuDrift ? MenuDrift() : std::vector<const CBasePositionableObject*>{};
    // A signature is only compared, never read: each part goes in as its bytes, each text with its
    // length, so that two frames sign alike only where they show alike.
    std::string signature = TreeSignature();
    signature += '|';
    signature.reserve(signature.size() + 32 * m_frame.Objects().size());
    for (const SDrawnObject& object : m_frame.Objects())
    {
        if (!object.visible)
            continue;
        if (object.text)
        {
            signature += 't';
            AppendBytes(signature, object.said.size());
            signature += object.said;
        }
        // What is drawn, with which picture and whether at any size: a tick box ticked or an
        // option's fill popped in is an answer as much as a moved node.
        if (detail != EShown::Structure)
        {
            AppendBytes(signature, object.node);
            AppendBytes(signature, object.picture);
            signature += object.box.Area() > 0.0f ? '+' : '-';
        }
        if (detail == EShown::Places && !object.box.IsEmpty() &&
            !std::binary_search(drift.begin(), drift.end(), object.node))
        {
            signature += '@';
            AppendBytes(signature, static_cast<int>(object.box.min.x));
            AppendBytes(signature, static_cast<int>(object.box.min.y));
        }
        else
            signature += 'o';
    }
    return signature;
}

void CWalker::Settle(int minimum, int maximum)
{
    SettleShown(minimum, maximum);
    // A screen that waits on the services (a loading or blocking screen, a request out) is given
    // the time the services take, by the clock; what a wait ends in (a refusal's alert sliding in
    // over the screen that waited) is settled in its turn, or the next press would take its slide
    // for the press's answer.
    const auto deadline = std::chrono::steady_clock::now() + kServicesTime;
    while (WaitForServices(deadline))
        SettleShown(0, maximum);
}

void CWalker::SettleShown(int minimum, int maximum)
{
    std::string last;
    int steady = 0;
    for (int i = 0; i < maximum; ++i)
    {
        Frame();
        std::string now = TreeSignature() + MenuState() + ";";
        std::list<CBaseScreen*> screens;
        m_game.m_pScreenManager->GetScreenListRecursive(screens);
        // A popup takes no press until it is shown, a while after its slide in has ended, and
        // stays in the way until its slide out has.
        bool sliding = false;
        for (CBaseScreen* screen : screens)
        {
            now += std::to_string(static_cast<int>(screen->GetState()));
            if (const auto* popup = dynamic_cast<const CPopupScreenBase*>(screen))
                sliding =
                    sliding || popup->GetSubState() == SUBSTATE_SHOWING || popup->GetSubState() == SUBSTATE_HIDING;
        }
        // Slides and tweens have ended when nothing moves but the menu's drift.
        now += ShownSignature(EShown::Places, true);
        steady = now == last ? steady + 1 : 0;
        last = now;
        if (i + 1 >= minimum && steady >= 3 && !sliding)
            break;
    }
}

bool CWalker::WaitForServices(std::chrono::steady_clock::time_point deadline)
{
    bool waited = false;
    while (IsWaiting())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frame();
        waited = true;
    }
    return waited;
}

bool CWalker::IsWaiting() const
{
    const std::string tree = TreeSignature();
    // A blocking screen waits on the work of whoever opened it, and a loading screen on its own clock
    // as well; an input blocker the walker opened itself waits on nothing, as only its opener closes it.
    std::list<CBaseScreen*> screens;
    m_game.m_pScreenManager->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
    {
        if (screen->GetState() == SCREEN_UNLOAD_REQUESTED || screen->GetState() == SCREEN_UNINITIALISED)
            continue;
        const std::string& name = screen->GetName();
        if (name == "LoadingScreen" ||
            ((name == "BRLoginInputBlockingScreen" || name == "InputBlockScreen") && screen != m_pLoadedHere))
            return true;
    }
    // A main menu the game opened afresh (a sign-in restarts it) is not yet one a player can use:
    // its start-up waits on more than the requests counted below (a device sign-in whose online
    // check failed, as a loaded double's may, tries again after three seconds of frames with
    // nothing out). Pressed meanwhile, its back key asks the quit question, and the sign-in's
    // backup notice comes only once it is idle: a road judged before then ran out of presses on a
    // menu still opening, not into a dead end. One under a popup (a save conflict to settle)
    // waits for the player's answer instead.
    const auto* menu =
        dynamic_cast<const CMainMenuScreen*>(m_game.m_pScreenManager->GetScreenRecursive("MainMenuScreen"));
    if (menu != nullptr && IsStartingUp(menu->GetState()) && tree == m_menuTree)
        return true;
    // A spectator's wait shows the relay's answer to its join (the watched game, or a refusal's
    // alert over it): until that answer it waits on the relay, whose time is the clock's.
    if (const auto* spectating =
            dynamic_cast<const CSpectateWaitScreen*>(m_game.m_pScreenManager->GetScreenRecursive("SpectateWaitScreen"));
        spectating != nullptr && spectating->GetState() == SCREEN_RUNNING && !spectating->IsFinished())
        return true;
    // The login popup's Create runs the session's own sign-in requests, which no module counts: the
    // popup shows its waiting mark until the session answers, and the answer (a refusal it logs) is
    // the press's own; on a loaded machine it comes after a settle of frames.
    if (const auto* login =
            dynamic_cast<const CLoginScreen*>(m_game.m_pScreenManager->GetScreenRecursive("LoginScreen"));
        login != nullptr && login->GetState() == SCREEN_RUNNING && login->IsWaiting())
        return true;
    // A sign-in's account requests and the profile upload that follows it end in screens of their
    // own (a fresh menu, the backup notice): a road waits for them, or a loaded machine shows them
    // only after the road has been judged.
    BRManager* manager = BRManager::GetManager();
    BRModules* modules = manager != nullptr ? manager->GetModules() : nullptr;
    if (modules != nullptr && modules->User() != nullptr && modules->User()->GetActiveRequestCount() != 0)
        return true;
    // The clan hub fetches its clan through a chain of the clan service's and the boards' requests,
    // and draws its side column and first page only once the chain has ended: pressed before then,
    // a side button pops in under a hub that takes no press until that page is in. The hub's own
    // fetch (or repair) stands for the whole chain, between whose steps no request need be out.
    if (modules != nullptr && modules->Guild() != nullptr && modules->Guild()->GetActiveRequestCount() != 0)
        return true;
    if (const auto* hub =
            dynamic_cast<const CGuildInfoScreen*>(m_game.m_pScreenManager->GetScreenRecursive("GuildInfoScreen"));
        hub != nullptr && hub->GetState() == SCREEN_RUNNING && (hub->HasFetchTask() || hub->HasSyncTask()))
        return true;
    // A hub switching pages, or showing its spinner over a request, takes no press (one switch at a
    // time): the switch ends once its groups have settled, which may take more than a settle's
    // frames after a late answer.
    for (CBaseScreen* screen : screens)
    {
        const auto* info = dynamic_cast<const CGenericInfoScreen*>(screen);
        if (info != nullptr && info->GetState() == SCREEN_RUNNING &&
            (info->GetPendingSubScreen() != nullptr || info->IsSpinnerShowing()))
            return true;
    }
    // The open's screen chooses its page once the services have told a signed-in player the open's
    // state, and loads it once the page before has hidden: a road judged before then, as on a
    // loaded machine, saw no page.
    if (const auto* open = dynamic_cast<const CTournamentOpenScreen*>(
            m_game.m_pScreenManager->GetScreenRecursive("TournamentOpenScreen"));
        open != nullptr && open->GetState() == SCREEN_RUNNING &&
        ((open->IsWaitingForOpenState() && !SignedInUserID().empty()) || open->GetPendingPage() != nullptr ||
         open->GetHidingPage() != nullptr))
        return true;
    // An upload held by the save conflict's question waits on the player's answer, not on the
    // services: a road judged while the question is up would wait its whole clock at every step.
    if (const BRFileClientImpl* files = BRFileClient::s_Instance.GetImpl();
        files != nullptr && files->GetRunningTransferCount() != 0 && tree.find("SaveDataScreen;") == std::string::npos)
        return true;
    return !ServiceRequestsSettled();
}

bool CWalker::ResetToMenu()
{
    CScreenManager* manager = m_game.m_pScreenManager;
    m_sMenuStuck.clear();
    m_menuNodes.clear();
    m_pMenu = new CMainMenuScreen(m_game.GetGamePointers());
    // The menu deletes the record it is opened with.
    manager->Load(m_pMenu, new SMainMenuScreenData(), 0.0f, SCREEN_FLAG_REPLACE_CHILDREN);
    for (int i = 0; i < kMenuFrames && m_pMenu->GetState() != CMainMenuScreen::eMM_Idle; ++i)
        Frame();
    // Its start-up tasks wait on the services: a loaded machine is given their time by the clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m_pMenu->GetState() != CMainMenuScreen::eMM_Idle && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Frame();
    }
    if (m_pMenu->GetState() != CMainMenuScreen::eMM_Idle)
    {
        m_sMenuStuck = "menu state " + std::to_string(static_cast<int>(m_pMenu->GetState())) + ", screen state " +
                       std::to_string(static_cast<int>(m_pMenu->CBaseScreen::GetState())) + ", tree " +
                       TreeSignature() + ", says \"" +
                       (m_pMenu->GetStatusText() ? m_pMenu->GetStatusText()->GetText() : std::string()) + "\"";
        return false;
    }
    Settle(3, 30);
    m_menuTree = TreeSignature();
    for (const SDrawnObject& object : m_frame.Objects())
        m_menuNodes.push_back(object.node);
    return true;
}

std::string CWalker::MenuState() const
{
    CBaseScreen* menu = m_game.m_pScreenManager->GetScreenRecursive("MainMenuScreen");
    if (menu == nullptr || menu != m_pMenu)
        return "gone";
    return std::to_string(static_cast<int>(m_pMenu->GetState()));
}

bool CWalker::AtMenu() const
{
    // A road may end in a menu the game opened afresh (a sign-in restarts it): that menu is the
    // way back as much as the first.
    const auto* menu =
        dynamic_cast<const CMainMenuScreen*>(m_game.m_pScreenManager->GetScreenRecursive("MainMenuScreen"));
    return menu != nullptr && menu->GetState() == CMainMenuScreen::eMM_Idle && TreeSignature() == m_menuTree;
}

CBaseScreen* CWalker::Running(const std::string& name) const
{
    CBaseScreen* screen = m_game.m_pScreenManager->GetScreenRecursive(name);
    return screen != nullptr && screen->GetState() == SCREEN_RUNNING ? screen : nullptr;
}

CBaseScreen* CWalker::RunningRegistered(const std::string& name) const
{
    if (CBaseScreen* screen = Running(name))
        return screen;
    const auto sameLetters = [&name](const std::string& other)
    {
        return other.size() == name.size() && std::equal(other.begin(), other.end(), name.begin(),
                                                         [](char a, char b) {
                                                             return std::tolower(static_cast<unsigned char>(a)) ==
                                                                    std::tolower(static_cast<unsigned char>(b));
                                                         });
    };
    std::list<CBaseScreen*> screens;
    m_game.m_pScreenManager->GetScreenListRecursive(screens);
    for (CBaseScreen* screen : screens)
        if (screen->GetState() == SCREEN_RUNNING && sameLetters(screen->GetName()))
            return screen;
    return nullptr;
}

CBaseScreen* CWalker::OpenThrough(const SScreenRow& row)
{
    // 1. The screen that opens it, as the menu opens that one.
    const SScreenRow opener{row.via, EOpen::MenuArea, row.depth, row.data, row.menuButton};
    if (Open(opener) == nullptr)
    {
        m_sNotOpened = std::string("its opener ") + row.via + " did not open";
        return nullptr;
    }
    // What the opener logged as it opened is the opener's row's finding.
    m_openLogFrom = m_log.lines.size();
    // 2. The opener's buttons, each clicked where it is drawn once the one before has answered.
    std::vector<std::string> presses;
    std::stringstream path(row.viaButton != nullptr ? row.viaButton : "");
    for (std::string press; std::getline(path, press, '>');)
        presses.push_back(press);
    for (const std::string& press : presses)
    {
        const auto pressable = [&press](const SDrawnButton& drawn)
        { return NamesButton(press, drawn.name) && !drawn.button->IsDisabled(); };
        // An opener that waits on the services or flies its buttons in shows them late.
        std::vector<SDrawnButton> buttons;
        auto button = buttons.end();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < 150 || std::chrono::steady_clock::now() < deadline; ++i)
        {
            buttons = Buttons(NewObjects());
            button = std::find_if(buttons.begin(), buttons.end(), pressable);
            if (button != buttons.end())
                break;
            Frame();
        }
        if (button == buttons.end())
        {
            m_sNotOpened =
                std::string(row.via) + " draws no button " + press + " on the way to " + row.name + "; it draws";
            for (const SDrawnButton& drawn : buttons)
                m_sNotOpened += " " + drawn.name + (drawn.button->IsDisabled() ? " (disabled)" : "");
            return nullptr;
        }
        // What the opener draws before its last press is the opener's, not the screen's.
        if (&press == &presses.back())
        {
            for (const SDrawnObject& object : m_frame.Objects())
                m_openerNodes.push_back(object.node);
        }
        Click(button->box.Centre());
        Settle(10, 60);
    }
    // 3. The opener's own call, where nothing it draws opens the screen: asked again until it
    // opens, as a player presses again once the opener has come to the page that holds it.
    const auto inTree = [this, &row] { return m_game.m_pScreenManager->GetScreenRecursive(row.name) != nullptr; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (row.ask != nullptr && !inTree() && std::chrono::steady_clock::now() < deadline)
    {
        for (const SDrawnObject& object : m_frame.Objects())
            m_openerNodes.push_back(object.node);
        row.ask(*m_pMenu);
        for (int i = 0; i < 10 && !inTree(); ++i)
            Frame();
    }
    // 4. The screen, once its opener has gone out of the way.
    WaitToOpen([this, &row] { return Running(row.name) != nullptr; });
    Settle(10, 60);
    CBaseScreen* opened = Running(row.name);
    if (opened == nullptr)
        m_sNotOpened = std::string("not running after ") + row.via + " > " +
                       (row.viaButton != nullptr ? row.viaButton : "") + ": " + TreeSignature();
    return opened;
}

void CWalker::WaitToOpen(const std::function<bool()>& opened)
{
    const double from = m_gameSeconds;
    const auto deadline = std::chrono::steady_clock::now() + kServicesTime;
    while (!opened())
    {
        // Past the slides' time only an answer the services still owe can open it.
        if (m_gameSeconds - from >= kOpenSeconds && (!IsWaiting() || std::chrono::steady_clock::now() >= deadline))
            return;
        Frame();
    }
}

CBaseScreen* CWalker::Open(const SScreenRow& row)
{
    m_sNotOpened.clear();
    m_openerNodes.clear();
    m_openLogFrom = m_log.lines.size();
    if (row.prepare != nullptr)
        row.prepare(*m_pMenu);
    if (m_onEachOpening)
        m_onEachOpening();
    if (row.open == EOpen::MainMenu)
        return m_pMenu;
    if (row.via != nullptr)
        return OpenThrough(row);
    if (row.ask != nullptr)
    {
        // What the game does opens it, once the services have answered.
        row.ask(*m_pMenu);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0;
             (i < 150 || std::chrono::steady_clock::now() < deadline) && RunningRegistered(row.name) == nullptr; ++i)
            Frame();
        Settle(10, 60);
        CBaseScreen* opened = RunningRegistered(row.name);
        if (opened == nullptr)
            m_sNotOpened = "not running after what opens it: " + TreeSignature();
        return opened;
    }
    if (row.menuButton)
    {
        m_pMenu->HandleButton(row.menuButton, "");
        // The menu's buttons fly out before it opens the area.
        WaitToOpen([this, &row] { return m_game.m_pScreenManager->GetScreenRecursive(row.name) != nullptr; });
        Settle(10, 60);
        CBaseScreen* opened = m_game.m_pScreenManager->GetScreenRecursive(row.name);
        return opened != nullptr && opened->GetState() == SCREEN_RUNNING ? opened : nullptr;
    }
    if (row.open == EOpen::MenuQueue)
    {
        std::list<CBaseScreen*> before;
        m_game.m_pScreenManager->GetScreenListRecursive(before);
        // The request owns its data, as the game's requests do.
        CEventManager::SendEvent(m_game.GetGamePointers()->m_pEventManager,
                                 std::make_unique<COpenMenuPopupEvent>(row.name, static_cast<int32_t>(row.depth),
                                                                       row.data ? row.data(*m_pMenu) : nullptr, true,
                                                                       true));
        // The menu opens the front of its queue when it next runs; a few screens go by another
        // name than the registry's, so the new screen is the one that was not there before.
        CBaseScreen* opened = nullptr;
        auto findOpened = [&]
        {
            std::list<CBaseScreen*> now;
            m_game.m_pScreenManager->GetScreenListRecursive(now);
            for (CBaseScreen* screen : now)
                if (std::find(before.begin(), before.end(), screen) == before.end() &&
                    (screen->GetName() == row.name || opened == nullptr))
                    opened = screen;
            return opened;
        };
        WaitToOpen([&findOpened] { return findOpened() != nullptr; });
        Settle(10, 60);
        opened = nullptr;
        findOpened();
        return opened;
    }
    CQuibsBaseScreen* screen = GetScreenForParadigm(row.name, UIParadigm_Tablet, m_game.GetGamePointers());
    if (!screen)
        return nullptr;
    IScreenData* data = nullptr;
    if (row.data)
    {
        m_data.emplace_back(row.data(*m_pMenu));
        data = m_data.back().get();
    }
    if (row.open == EOpen::MenuArea)
    {
        m_pMenu->Load(screen, data, row.depth, 0);
        m_pMenu->ChangeState(CMainMenuScreen::eMM_InScreen);
    }
    else
    {
        m_game.m_pScreenManager->Load(screen, data, row.depth, 0);
        m_pLoadedHere = screen;
    }
    Settle(10, 60);
    // Still there, or it closed itself as it opened (by the object: a few screens go by another
    // name than the registry's); one that has asked to be unloaded has closed.
    std::list<CBaseScreen*> screens;
    m_game.m_pScreenManager->GetScreenListRecursive(screens);
    const bool there = std::find(screens.begin(), screens.end(), screen) != screens.end();
    return there && screen->GetState() != SCREEN_UNLOAD_REQUESTED ? screen : nullptr;
}

std::vector<const SDrawnObject*> CWalker::NewObjects(bool withOpener) const
{
    std::unordered_set<const CBasePositionableObject*> old(m_menuNodes.begin(), m_menuNodes.end());
    if (!withOpener)
        old.insert(m_openerNodes.begin(), m_openerNodes.end());
    // A picture drawn at no size (a panel popped out to scale 0) shows the player nothing.
    std::vector<const SDrawnObject*> objects;
    for (const SDrawnObject& object : m_frame.Objects())
        if (object.visible && object.box.Area() > 0.0f && old.count(object.node) == 0)
            objects.push_back(&object);
    return objects;
}

std::vector<SDrawnButton> CWalker::Buttons(const std::vector<const SDrawnObject*>& objects) const
{
    std::vector<SDrawnButton> buttons;
    std::unordered_map<CBaseButton*, size_t> index;
    for (const SDrawnObject* object : objects)
    {
        if (object->text)
            continue;
        for (CBasePositionableObject* node = object->node; node; node = node->GetParent())
        {
            CBaseButton* button = AsButton(node);
            if (!button)
                continue;
            auto [at, added] = index.emplace(button, buttons.size());
            if (added)
                buttons.push_back({button, button->GetName(), {}, {}, RootOf(node)});
            buttons[at->second].box.Add(object->box);
            buttons[at->second].pieces.push_back(object->box);
        }
    }
    return buttons;
}

std::vector<SDrawnButton> CWalker::PressableButtons() const
{
    std::vector<SDrawnButton> buttons = Buttons(NewObjects());
    std::unordered_set<const CBaseButton*> drawn;
    for (const SDrawnButton& button : buttons)
        drawn.insert(button.button);
    std::unordered_set<const CBasePositionableObject*> old(m_menuNodes.begin(), m_menuNodes.end());
    old.insert(m_openerNodes.begin(), m_openerNodes.end());
    for (const SDrawnObject& object : m_frame.Objects())
    {
        CBaseButton* button = object.visible || object.text ? nullptr : AsButton(object.node);
        if (button == nullptr || object.box.Area() <= 0.0f || old.count(object.node) != 0 || drawn.count(button) != 0)
            continue;
        drawn.insert(button);
        buttons.push_back({button, button->GetName(), object.box, {object.box}, RootOf(object.node)});
    }
    return buttons;
}

void CWalker::Read(const std::string& screen, std::vector<SFinding>& out) const
{
    const std::vector<const SDrawnObject*> objects = NewObjects();
    const std::vector<SDrawnButton> buttons = Buttons(objects);
    std::unordered_map<const CBaseButton*, const SDrawnButton*> byButton;
    for (const SDrawnButton& button : buttons)
        byButton[button.button] = &button;
    std::unordered_map<const CBasePositionableObject*, const SDrawnObject*> drawn;
    for (const SDrawnObject* object : objects)
        drawn[object->node] = object;

    SDrawnBox window;
    window.Add(CVec2(0.0f, 0.0f));
    window.Add(CVec2(static_cast<float>(CGlobalVariables::Instance()->fullWidth.load()),
                     static_cast<float>(CGlobalVariables::Instance()->fullHeight.load())));
    auto partlyOutside = [&window](const SDrawnBox& box)
    { return !window.Holds(box, kSlack) && window.Intersection(box).Area() > 0.0f; };

    for (const SDrawnObject* object : objects)
    {
        // Pictures that fell back to the error sheet.
        if (object->sprite && !object->text && object->sprite->GetTexture() &&
            object->sprite->GetTexture()->m_sName == "error")
        {
            std::string where;
            for (CBasePositionableObject* node = object->node; node && where.empty(); node = node->GetParent())
                if (CBaseButton* button = AsButton(node))
                    where = " in button " + button->GetName();
            AddOnce(out, {screen, "error sprite" + where, Kind::kFallbackSprite, "", ""});
        }
        if (!object->text)
            continue;
        const std::string& text = object->said;
        if (text.find_first_not_of(" \n\t") == std::string::npos)
            continue;
        const std::string element = "\"" + Shorten(text, 60) + "\"";
        if (partlyOutside(object->box))
            AddOnce(out, {screen, element, Kind::kTextOutsideWindow, "", Describe(object->box)});
        if (BreaksInsideAWord(text, object->text->GetWrappedText()))
            AddOnce(out, {screen, element, Kind::kWordBroken, "", Shorten(object->text->GetWrappedText(), 80)});
        // Its button, else the nearest drawn picture it hangs from.
        const SDrawnButton* holder = nullptr;
        const SDrawnObject* panel = nullptr;
        for (CBasePositionableObject* node = object->node->GetParent(); node && !holder && !panel;
             node = node->GetParent())
        {
            if (CBaseButton* button = AsButton(node))
            {
                const auto found = byButton.find(button);
                if (found != byButton.end())
                    holder = found->second;
                continue;
            }
            const auto found = drawn.find(node);
            if (found != drawn.end() && found->second->box.Area() >= object->box.Area())
                panel = found->second;
        }
        // A text wholly beside its button (a radio box's caption) is not a label that runs past
        // it: only one that reaches into the button and out of it is.
        const bool beside = holder && holder->box.Intersection(object->box).IsEmpty();
        if (holder && !beside && !holder->box.Holds(object->box, kSlack))
            AddOnce(out, {screen, element + " on " + holder->name, Kind::kTextOutsideButton, "",
                          "text " + Describe(object->box) + ", button " + Describe(holder->box)});
        else if (panel && !panel->box.Holds(object->box, kSlack))
            AddOnce(out, {screen, element, Kind::kTextOutsidePanel, "",
                          "text " + Describe(object->box) + ", panel " + Describe(panel->box)});
        // A picture of another button drawn after the text over its words: a copy icon over a code.
        if (const SCover cover = CoveringPicture(objects, *object); cover.picture)
            AddOnce(out, {screen, element + " under " + cover.button->GetName(), Kind::kTextCovered, "",
                          "text " + Describe(object->box) + ", picture " + Describe(cover.picture->box)});
    }

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        const SDrawnButton& a = buttons[i];
        if (partlyOutside(a.box))
            AddOnce(out, {screen, a.name, Kind::kButtonOutsideWindow, "", ""});
        for (size_t j = i + 1; j < buttons.size(); ++j)
        {
            const SDrawnButton& b = buttons[j];
            if (a.layer != b.layer)
                continue;
            const auto* nodeA = dynamic_cast<const CBasePositionableObject*>(a.button);
            const auto* nodeB = dynamic_cast<const CBasePositionableObject*>(b.button);
            if (nodeA && nodeB && (nodeA->IsInSubtreeOf(nodeB) || nodeB->IsInSubtreeOf(nodeA)))
                continue;
            // What the player sees of both: the pictures that cover each other inside the window,
            // not the corners of two boxes that hold an icon or a marker standing off a frame.
            float both = 0.0f;
            for (const SDrawnBox& pieceA : a.pieces)
                for (const SDrawnBox& pieceB : b.pieces)
                    both = std::max(both, window.Intersection(pieceA).Intersection(pieceB).Area());
            const float smaller = std::min(a.box.Area(), b.box.Area());
            if (both > 16.0f && both > 0.2f * smaller)
            {
                const std::string pair = a.name < b.name ? a.name + " / " + b.name : b.name + " / " + a.name;
                AddOnce(out, {screen, pair, Kind::kButtonsOverlap, "", Describe(a.box) + " " + Describe(b.box)});
            }
        }
    }
}

void CWalker::ReadLog(const std::string& screen, size_t fromLine, const std::string& road,
                      std::vector<SFinding>& out) const
{
    for (size_t i = fromLine; i < m_log.lines.size(); ++i)
    {
        const std::string& line = m_log.lines[i];
        if (line.rfind(">> ", 0) != 0)
            continue;
        // The line without its source place: what it says.
        std::string said = line;
        if (const size_t space = said.find(' ', 3); space != std::string::npos)
            said = said.substr(space + 1);
        if (const size_t close = said.find(") "); close != std::string::npos && said.find('(') < close)
            said = said.substr(close + 2);
        const std::string lower = Lower(line);
        const char* kind = Kind::kLogError;
        if (line.find("_BRAssert") != std::string::npos)
            kind = Kind::kAssertion;
        else if (lower.find("load") != std::string::npos || lower.find("sspriteinfo") != std::string::npos ||
                 lower.find("font") != std::string::npos || lower.find("shader") != std::string::npos ||
                 lower.find("layout") != std::string::npos || lower.find("sheet") != std::string::npos)
            kind = Kind::kLoadFailure;
        AddOnce(out, {screen, Shorten(said, 140), kind, road, ""});
    }
}

void CWalker::Click(CVec2 point)
{
    CInput* input = m_game.m_pInput;
    input->SetContinuedTouch(0, point.x, point.y, &m_mouse, POINTER_MOUSE, 0.0f);
    Frame();
    input->SetFirstTouch(0, point.x, point.y, &m_mouse, POINTER_MOUSE, 0.0f);
    Frame();
    Frame();
    input->SetReleasedTouch(0, point.x, point.y, &m_mouse, POINTER_MOUSE);
    Frame();
}

void CWalker::PressKey(unsigned key)
{
    m_game.m_pInput->KeyPressed(static_cast<eSpecialKeyCodes>(key));
    Frame();
    m_game.m_pInput->KeyReleased(static_cast<eSpecialKeyCodes>(key));
    Frame();
}

bool CWalker::FindWayBack(const SScreenRow& row, std::string& road)
{
    const double from = m_gameSeconds;
    for (int step = 0; step < kWayBackSteps; ++step)
    {
        if (AtMenu())
            return true;
        const std::vector<SDrawnButton> drawn =
            row.wayBack != nullptr ? Buttons(NewObjects(true)) : std::vector<SDrawnButton>();
        const auto wayBack = std::find_if(drawn.begin(), drawn.end(),
                                          [&row](const SDrawnButton& button)
                                          { return !button.button->IsDisabled() && button.name == row.wayBack; });
        if (wayBack != drawn.end())
        {
            road += " > " + wayBack->name;
            Click(wayBack->box.Centre());
        }
        else if (step % 2 == 0)
        {
            PressKey(SPECIAL_KEY_ESCAPE);
            road += " > Escape";
        }
        else
        {
            // The opener's own closing buttons lead back as well; a quit question that leaves for
            // the menu is answered YES.
            const std::vector<SDrawnButton> buttons = Buttons(NewObjects(true));
            auto closing = std::find_if(buttons.begin(), buttons.end(),
                                        [](const SDrawnButton& button)
                                        { return !button.button->IsDisabled() && LeavesForTheMenu(button.name); });
            if (closing == buttons.end())
                closing = std::find_if(buttons.begin(), buttons.end(),
                                       [](const SDrawnButton& button)
                                       { return !button.button->IsDisabled() && ClosesAScreen(button.name); });
            if (closing == buttons.end())
                continue;
            road += " > " + closing->name;
            Click(closing->box.Centre());
        }
        Settle(5, 60);
    }
    // A screen that closes itself once its own clock runs out (a countdown to a retry) is given
    // the way back's time while what it shows still changes, and the services their answer.
    std::string last = ShownSignature(EShown::Places, true);
    double changed = m_gameSeconds;
    const auto deadline = std::chrono::steady_clock::now() + kServicesTime;
    while (!AtMenu() && m_gameSeconds - from < kWayBackSeconds &&
           (m_gameSeconds - changed < kStillSeconds || (IsWaiting() && std::chrono::steady_clock::now() < deadline)))
    {
        Frame();
        std::string now = ShownSignature(EShown::Places, true);
        if (now != last)
            changed = m_gameSeconds;
        last = std::move(now);
    }
    return AtMenu();
}

CWalker::EPressed CWalker::Press(const SScreenRow& row, const SPress& press, bool fresh,
                                 std::vector<SFinding>& findings)
{
    const std::string name = row.name;
    const std::string what = press.name.empty() ? "Escape" : press.name;
    if (!fresh)
    {
        // A menu the game opened afresh draws nodes the walker does not know as the menu's.
        const bool atMenu = AtMenu() && m_game.m_pScreenManager->GetScreenRecursive("MainMenuScreen") == m_pMenu;
        if (!atMenu && !ResetToMenu())
            return EPressed::Lost;
        if (!Open(row))
            return EPressed::Lost;
    }
    // The button again in the fresh screen, nearest the place it had.
    CVec2 at = press.at;
    if (!press.name.empty())
    {
        const std::vector<SDrawnButton> buttons = PressableButtons();
        float best = -1.0f;
        for (const SDrawnButton& button : buttons)
        {
            if (button.name != press.name)
                continue;
            const CVec2 centre = button.box.Centre();
            const float d =
                (centre.x - press.at.x) * (centre.x - press.at.x) + (centre.y - press.at.y) * (centre.y - press.at.y);
            if (best < 0.0f || d < best)
            {
                best = d;
                at = centre;
            }
        }
        if (best < 0.0f)
            return EPressed::NotDrawn; // not drawn this time (a rotating offer): nothing to press
    }
    std::string road = name + " > " + what;
    // A screen that moves by itself answers only by what it shows, not where; one whose
    // pictures play by themselves only by its texts and screens.
    const std::string stillPlaces = ShownSignature(EShown::Places);
    const std::string stillPictures = ShownSignature(EShown::Pictures);
    Frame();
    EShown detail = EShown::Structure;
    if (ShownSignature(EShown::Places) == stillPlaces)
        detail = EShown::Places;
    else if (ShownSignature(EShown::Pictures) == stillPictures)
        detail = EShown::Pictures;
    const size_t pressLog = m_log.lines.size();
    const std::string beforeShown = ShownSignature(detail);
    if (press.name.empty())
        PressKey(SPECIAL_KEY_ESCAPE);
    else
        Click(at);
    std::string answer;
    // Frames in which the game waits on another process (the services, the relay) do not count
    // against the answer's frames: that answer comes by the clock, later on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + kServicesTime;
    for (int f = 0; f < kAnswerFrames && answer.empty();)
    {
        if (pressLog < m_log.lines.size())
            answer = "the log: " + m_log.lines[pressLog]; // a logged word counts as the screen's answer
        else if (ShownSignature(detail) != beforeShown)
            answer = "what is shown changed";
        else if (IsWaiting() && std::chrono::steady_clock::now() < deadline)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Frame();
        }
        else
        {
            Frame();
            ++f;
        }
    }
    Settle(3, 45);
    ReadLog(name, pressLog, road, findings);
    if (answer.empty())
        AddOnce(findings, {name, what, Kind::kNoAnswer, road, "nothing changed within 30 frames"});
    else
        m_answers[what] = answer;
    if (!FindWayBack(row, road))
        AddOnce(findings, {name, what, Kind::kDeadEnd, road,
                           "no way back to the main menu: " + TreeSignature() + " menu state " + MenuState()});
    return answer.empty() ? EPressed::Unanswered : EPressed::Answered;
}

void CWalker::OnEachFrame(std::function<void()> action)
{
    m_onEachFrame = std::move(action);
}

void CWalker::OnEachOpening(std::function<void()> action)
{
    m_onEachOpening = std::move(action);
}

void CWalker::ExpectNoAnswer(std::set<std::string> presses)
{
    m_expectNoAnswer = std::move(presses);
}

std::string CWalker::AnsweredBy(const std::string& press) const
{
    auto found = m_answers.find(press);
    return found != m_answers.end() ? found->second : std::string();
}

CBaseScreen* CWalker::OpenAsAPlayer(const SScreenRow& row)
{
    if (row.open == EOpen::InMatch || !ResetToMenu())
        return nullptr;
    return Open(row);
}

void CWalker::RunForGameSeconds(double seconds)
{
    const double from = m_gameSeconds;
    while (m_gameSeconds - from < seconds)
        Frame();
}

bool CWalker::Shows(const std::string& words) const
{
    const std::span<const SDrawnObject> objects = m_frame.Objects();
    return std::any_of(objects.begin(), objects.end(),
                       [&words](const SDrawnObject& object) {
                           return object.text != nullptr && object.visible &&
                                  object.said.find(words) != std::string::npos;
                       });
}

bool CWalker::RunUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        Frame();
    }
    return true;
}

std::vector<SFinding> CWalker::Walk(const SScreenRow& row)
{
    std::vector<SFinding> findings;
    if (row.open == EOpen::InMatch)
        return findings;
    const std::string name = row.name;
    size_t logFrom = m_log.lines.size();
    if (!ResetToMenu())
    {
        findings.push_back(
            {name, "MainMenuScreen", Kind::kNotOpened, "start", "the main menu never became idle: " + m_sMenuStuck});
        return findings;
    }
    if (row.open == EOpen::MainMenu)
    {
        // The menu is what is walked: everything it draws counts.
        m_menuNodes.clear();
        ReadLog(name, logFrom, "start", findings);
    }
    logFrom = m_log.lines.size();
    CBaseScreen* screen = Open(row);
    if (!screen)
    {
        findings.push_back({name, name, Kind::kNotOpened, "open",
                            m_sNotOpened.empty() ? "the screen was not in the tree once opened" : m_sNotOpened});
        ReadLog(name, std::max(logFrom, m_openLogFrom), "open", findings);
        return findings;
    }
    Read(name, findings);
    ReadLog(name, std::max(logFrom, m_openLogFrom), "open", findings);
    if (row.open == EOpen::MainMenu && Buttons(NewObjects()).size() < 3)
        findings.push_back({name, "main buttons", Kind::kEmptyMenu, "start", "fewer than three buttons drawn"});
    if (row.open == EOpen::SelfClosing)
    {
        // A passing screen plays on by its own clock where nothing moves (a splash's sound comes
        // after its fade-in): what it logs meanwhile is its own.
        const double from = m_gameSeconds;
        while (m_gameSeconds - from < kPassingSeconds && Running(name) == screen)
            Frame();
        ReadLog(name, std::max(logFrom, m_openLogFrom), "open", findings);
        return findings;
    }

    // The presses: the back key first, then each button once, in a fixed order.
    std::vector<SPress> presses{{"", {}}};
    {
        std::vector<SDrawnButton> buttons = PressableButtons();
        std::sort(buttons.begin(), buttons.end(),
                  [](const SDrawnButton& a, const SDrawnButton& b)
                  { return a.name != b.name ? a.name < b.name : a.box.min.y < b.box.min.y; });
        for (const SDrawnButton& button : buttons)
            if (!button.button->IsDisabled() && !IsChosenOption(button.button) && presses.size() <= kMaxPresses)
                presses.push_back({button.name, button.box.Centre()});
    }

    bool fresh = true;
    for (const SPress& press : presses)
    {
        const std::string what = press.name.empty() ? "Escape" : press.name;
        // A press kept as answering nothing is tried again when it seems answered: a line the
        // services or a timer logged by themselves within its frames reads as an answer once,
        // while a mended press answers every time.
        const int tries = m_expectNoAnswer.count(what) != 0 ? kQuietPressTries : 1;
        EPressed pressed = EPressed::Answered;
        for (int i = 0; i < tries && pressed == EPressed::Answered; ++i)
        {
            pressed = Press(row, press, fresh, findings);
            fresh = false;
        }
        if (pressed == EPressed::Lost)
        {
            // The presses left are not walked: a finding, or a walk cut short passes unseen.
            AddOnce(findings,
                    {name, what, Kind::kNotOpened, "again for " + what,
                     m_sMenuStuck.empty() ? m_sNotOpened : "the main menu never became idle: " + m_sMenuStuck});
            break;
        }
    }
    return findings;
}
} // namespace ScreenWalk
