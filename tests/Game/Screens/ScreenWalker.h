#pragma once
// The screen walker: every screen the registry builds, opened in a started game over the main
// menu as the game opens it, read as a player reads it (what is drawn where) and pressed button
// by button through the click road, each press from a fresh screen, with a way back to the main
// menu looked for after each.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/Support/DrawnFrame.h"

class CBaseButton;
class CBaseScreen;
class CCaptureLog;
class CMainMenuScreen;
class CStartedGame;
class IScreenData;

namespace ScreenWalk
{
// Where the game puts a screen when it opens it.
enum class EOpen
{
    MainMenu,   // the main menu itself
    MenuArea,   // a child of the main menu, which waits in its in-screen state (its areas)
    OverMenu,   // a popup loaded over the idle menu
    MenuQueue,  // a popup over the idle menu, asked of the menu's popup queue as the game asks it
    InMatch,    // only a running match's screens open it: not walked on its own
    SelfClosing // a blocking or passing screen its opener closes: read, not pressed
};

// One screen of the registry and how the walker opens it.
struct SScreenRow
{
    const char* name;
    EOpen open;
    float depth = -1.0f;
    // The data its opener passes; null when its openers pass none.
    IScreenData* (*data)(CMainMenuScreen& menu) = nullptr;
    // The menu's button that opens it, when the menu's own road is walked; else it is loaded as
    // its opener loads it.
    const char* menuButton = nullptr;
    // The screen whose button opens it, when only another screen opens it with what that screen
    // holds: that screen is opened as an area of the menu (with the data and menu button above),
    // then its buttons clicked in turn ("A>B", "View_*" for the first whose name starts so); none
    // when that screen opens it by itself.
    const char* via = nullptr;
    const char* viaButton = nullptr;
    // The player's state its openers open it in, set before each opening; null for a new player.
    void (*prepare)(CMainMenuScreen& menu) = nullptr;
    // The opener's own call that opens it, made once the via's presses (if any) are done, where
    // what opens it draws nothing to press: a hit area, a record the services list, what the game
    // does on a services' answer.
    void (*ask)(CMainMenuScreen& menu) = nullptr;
    // A button that leads back though its name does not say so, pressed first on every way back
    // where it is drawn: the warning's ACCEPT that settles what a screen asks before it lets go.
    const char* wayBack = nullptr;
};

// How much of a frame counts when two are compared.
enum class EShown
{
    Structure, // the screens and the texts
    Pictures,  // and which nodes are drawn, with which picture
    Places     // and where
};

// One fault the walker saw.
struct SFinding
{
    std::string screen;
    std::string element; // a button's name, a text, a sprite's frame or a log line
    std::string kind;
    std::string road; // the presses that led there, for the press findings
    std::string detail;
};

// A finding kept on purpose, with why; matched by screen, kind and element ("*" for any). A kept
// finding that a walk no longer sees fails the walk, so the list never outlives its faults, unless
// it is one seen only in some walks.
struct SKnownFinding
{
    const char* screen;
    const char* element;
    const char* kind;
    const char* reason;
    bool sometimes = false;
};

// The finding kinds.
namespace Kind
{
inline const char* const kTextOutsideButton = "text-outside-button";
inline const char* const kTextOutsidePanel = "text-outside-panel";
inline const char* const kTextOutsideWindow = "text-outside-window";
inline const char* const kTextCovered = "text-covered";
inline const char* const kWordBroken = "word-broken";
inline const char* const kButtonsOverlap = "buttons-overlap";
inline const char* const kButtonOutsideWindow = "button-outside-window";
inline const char* const kFallbackSprite = "fallback-sprite";
inline const char* const kLoadFailure = "load-failure";
inline const char* const kLogError = "log-error";
inline const char* const kAssertion = "assertion";
inline const char* const kNotOpened = "not-opened";
inline const char* const kNoAnswer = "no-answer";
inline const char* const kDeadEnd = "dead-end";
inline const char* const kEmptyMenu = "empty-main-menu";
} // namespace Kind

// A button as drawn: its box is what its own visuals cover, texts left out.
struct SDrawnButton
{
    CBaseButton* button = nullptr;
    std::string name;
    SDrawnBox box;
    std::vector<SDrawnBox> pieces;                  // each picture drawn of it, whose union the box holds
    const CBasePositionableObject* layer = nullptr; // the root of its scene tree
};

// The window a walk runs in, in pixels: the game lays its screens out in the design's points,
// the window's height 384 of them and its width as many as its shape gives.
struct SWalkWindow
{
    int pixelWidth = 1024; // the window the game opens
    int pixelHeight = 768;
};

// Walks one screen in one started game.
class CWalker
{
public:
    CWalker(CStartedGame& game, CCaptureLog& log, SWalkWindow window = SWalkWindow());
    ~CWalker();

    // The whole walk of the row: open, read, then every button and the back key.
    std::vector<SFinding> Walk(const SScreenRow& row);
    // Opens the row's screen over the fresh menu as its opener opens it and leaves it open for the
    // test to use; null when it did not open.
    CBaseScreen* OpenAsAPlayer(const SScreenRow& row);
    // Why the last opening failed, when known.
    const std::string& WhyNotOpened() const { return m_sNotOpened; }
    // Runs frames for the game seconds.
    void RunForGameSeconds(double seconds);
    // Whether the last frame drew a visible text that holds the words.
    bool Shows(const std::string& words) const;
    // Runs frames until the condition holds or the deadline by the clock passes; whether it held.
    bool RunUntil(const std::function<bool()>& condition, std::chrono::steady_clock::duration deadline);
    // Calls the action once, on the first frame that shows a main menu the game opened in place
    // of the walker's (a sign-in restarts it): a test sets the services' state that menu meets.
    void OnFreshMenu(std::function<void()> action);
    // Calls the action after each frame the walker runs: a test adds what the game may do by itself.
    void OnEachFrame(std::function<void()> action);
    // Calls the action before each opening of the walked screen, after the row's own state: a test
    // sets the player's values every opening meets.
    void OnEachOpening(std::function<void()> action);
    // The presses (by element name, "Escape" for the back key) known to answer nothing: one that
    // seems answered is pressed again before its answer counts.
    void ExpectNoAnswer(std::set<std::string> presses);
    // What showed the walk that the press answered, or empty when it did not (or was not made).
    std::string AnsweredBy(const std::string& press) const;

private:
    struct SPress
    {
        std::string name; // empty for the back key
        CVec2 at;
    };
    enum class EPressed
    {
        Answered,
        Unanswered,
        NotDrawn, // the button was not drawn this time
        Lost,     // the screen could not be opened again
    };
    // One press from the row's screen, opened afresh unless it is fresh already, its answer
    // judged and its way back walked.
    EPressed Press(const SScreenRow& row, const SPress& press, bool fresh, std::vector<SFinding>& findings);
    // The main menu, fresh, idle, with nothing over it; false when it never gets there.
    bool ResetToMenu();
    // Opens the row's screen the way its opener does and lets it settle; null when it did not open.
    CBaseScreen* Open(const SScreenRow& row);
    // Frames until the opening shows, for as long as its opener's slides take and past them while
    // the services owe an answer.
    void WaitToOpen(const std::function<bool()>& opened);
    // Opens the row's screen by a click in the screen that opens it.
    CBaseScreen* OpenThrough(const SScreenRow& row);
    // The screen of the name when it is in the tree and running, else null.
    CBaseScreen* Running(const std::string& name) const;
    // The running screen of the registry's name: a screen of that name, or one whose own name
    // differs from it only in case ("CrossPromoPopup" builds "CrossPromoPopUp").
    CBaseScreen* RunningRegistered(const std::string& name) const;
    // Frames until the screen tree and what it shows stop changing, at least the minimum, at most
    // the maximum, and past any wait on the services until what that wait ended in stops too.
    void Settle(int minimum, int maximum);
    // Frames until the screen tree and what it shows stop changing (no popup sliding), at least the
    // minimum, at most the maximum.
    void SettleShown(int minimum, int maximum);
    // Frames while a screen or a request waits on the services, until the deadline by the clock;
    // whether it ran any and the wait ended before the deadline.
    bool WaitForServices(std::chrono::steady_clock::time_point deadline);
    void Frame();
    // Whether a screen or a request waits on the services.
    bool IsWaiting() const;
    // The last frame's drawn objects that the menu alone did not draw, nor (unless asked) the
    // screen that opened the walked one.
    std::vector<const SDrawnObject*> NewObjects(bool withOpener = false) const;
    std::vector<SDrawnButton> Buttons(const std::vector<const SDrawnObject*>& objects) const;
    // What a player can press: the drawn buttons, and the clear ones laid over a picture or a
    // text (a header's region, an edit field) that draw only a transparent area.
    std::vector<SDrawnButton> PressableButtons() const;
    // The faults a player sees in the last frame.
    void Read(const std::string& screen, std::vector<SFinding>& out) const;
    void ReadLog(const std::string& screen, size_t fromLine, const std::string& road, std::vector<SFinding>& out) const;
    // Presses the button through the input store as a mouse click on the point.
    void Click(CVec2 point);
    void PressKey(unsigned key);
    // The names of the screens in the tree, in tree order, with their states.
    std::string TreeSignature() const;
    // What the last frame showed, in as much detail as asked; past the menu's drift, without where
    // its drifting clouds are.
    std::string ShownSignature(EShown detail, bool pastMenuDrift = false) const;
    // The nodes of the clouds the main menu in the tree drifts while their wheel is at rest, in
    // the order of their addresses.
    std::vector<const CBasePositionableObject*> MenuDrift() const;
    // Whether only the idle menu (and what it always keeps open) remains.
    bool AtMenu() const;
    // The menu's state as a number, or "gone".
    std::string MenuState() const;
    // Presses the row's way back where drawn, else the back key and the buttons that close a
    // screen, until the menu is back; the presses made go on the road.
    bool FindWayBack(const SScreenRow& row, std::string& road);

    CStartedGame& m_game;
    CCaptureLog& m_log;
    CDrawnFrame m_frame;
    CMainMenuScreen* m_pMenu = nullptr;                        // owned by the screen tree
    std::vector<const CBasePositionableObject*> m_menuNodes;   // what the idle menu draws
    std::vector<const CBasePositionableObject*> m_openerNodes; // what the walked screen's opener drew
    std::string m_menuTree;                                    // the idle menu's screen tree
    std::string m_sMenuStuck;                                  // where the menu stopped when it never became idle
    std::string m_sNotOpened;                                  // why the last opening failed, when known
    size_t m_openLogFrom = 0;                                  // the first log line the opened screen owns
    const CBaseScreen* m_pLoadedHere = nullptr;                // loaded by the walker, not the game: compared only
    double m_gameSeconds = 0.0;                                // the game time the walker's frames ran
    int m_mouse = 0;                                           // the handle of the walker's mouse
    std::function<void()> m_onFreshMenu;                       // called once a fresh menu shows
    std::function<void()> m_onEachFrame;                       // called after every frame
    std::function<void()> m_onEachOpening;                     // called before every opening
    std::set<std::string> m_expectNoAnswer;                    // presses known to answer nothing
    std::map<std::string, std::string> m_answers;              // each answered press: what answered it
    // The data screens were opened with; kept until the walk ends, as screens may read it as they go.
    std::vector<std::unique_ptr<IScreenData>> m_data;
};
} // namespace ScreenWalk
