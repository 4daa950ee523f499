#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Game/Events/NetworkEvents.h"
#include "Game/Objects/Game/MatchSides.h"
#include "Game/Screens/Generic/Game/MatchLoop.h"

class CGame;
class CGameSystemPointers;
class CLegacyNetworkQueue;
class CNetworkMessage;

// One player action of a scripted match, carried out before the fixed step it names.
struct SMatchAction
{
    enum eKind : int
    {
        Place,     // buys a tower of the named type at (x, y), as the player drops one: refused off
                   // the placement mask, beyond the rules' limits or beyond the side's money
        Upgrade,   // buys the next tier of the n-th tower the script placed on the side, on that path
        Sell,      // sells the n-th tower the script placed on the side, for its sale value
        Send,      // a wave of the named send set, to the other side (to itself when it plays alone),
                   // regrowing and camouflaged when asked
        Touch,     // the side's pointer from this step on: held at (x, y), or released
        Ability,   // the n-th placed tower's manually fired weapon in the slot, when it is idle
        FirePower, // the named power at (x, y) with the seed, at the side its definition targets:
                   // the local side fires it itself, the opponent's copy as its event 51 arrives
    };

    int32_t step = 0;
    int32_t side = 0;
    eKind kind = Place;
    std::string tower; // type name, for Place
    std::string set;   // send-set name, for Send
    float x = 0.0f;
    float y = 0.0f;
    uint32_t placed = 0; // for Upgrade and Sell: which of the side's placed towers, from 0
    uint32_t path = 0;   // for Upgrade
    uint32_t slot = 0;   // for Ability
    bool held = true;    // for Touch
    bool regrow = false; // for Send
    bool camo = false;   // for Send
    std::string power{}; // power type name, for FirePower
    uint32_t seed = 0;   // for FirePower; 0 draws one from the power tower
};

// A scripted match: the map and modes both sides play, how many rounds, how often the state is
// digested, and the player actions.
struct SMatchScript
{
    std::string map = "park";
    std::vector<std::string> modes = {"Default/Default.mode", "Difficulty/Medium.mode", "Modes/Assault.mode"};
    int32_t sides = 1;
    int32_t rounds = 10;
    int32_t digestEvery = 600;
    int32_t maxSteps = 60 * 60 * 30;
    // The match seed both sides share: it seeds the quib adjustments and each side's card shuffle,
    // as the in-game screen does when round play starts.
    uint32_t matchSeed = 0;
    // A folder holding "Assets/..." that is searched before the shipped content (fixture maps,
    // modes and rounds); empty for none. A relative "assets" in a script file is taken from the
    // script's own folder.
    std::string assets;
    // The tower loadout both players bring; only its towers are placed. Empty places any tower.
    // "loadout": "new-player" in a script file takes the starter towers of a new profile.
    std::vector<std::string> loadout;
    bool newPlayerLoadout = false;
    // The side whose player plays on this client (the other is the opponent's copy); "localSide"
    // in a script file.
    int32_t localSide = 0;
    // Whether the sides' controllers pay the regular income ("income": true); off by default, as
    // the matches recorded before it were played without.
    bool income = false;
    // Whether this client plays only its local side ("networked": true): the other side's actions
    // are not performed here but arrive as its own client's network events, which the side's
    // network controller applies; the local side reports on the queue given to SetNetworkQueue.
    bool networked = false;
    std::vector<SMatchAction> actions;
};

// Reads a script file; false, with the reason in `error`, when it does not read.
bool LoadMatchScript(const std::string& path, SMatchScript& script, std::string& error);

// Plays a scripted match headless, as the in-game screen will: one or two sides built from the
// shipped content (the first Local, the second Remote), each with a base controller, stepped at
// 1/60 s (side 0 then side 1), rounds started after the modes' initial delay and 4.5 s after each
// round has ended on every side, and the match over when a side loses or the script's rounds are
// played. It digests the simulation state every N steps from the state's own queries. It resets
// every process-wide counter and seed it depends on when it starts, so one script gives one
// series of digests however often it runs in a process.
class CMatchHarness : public IMatchSides
{
public:
    static constexpr float kStep = CMatchLoop::kStepLength;

    explicit CMatchHarness(const SMatchScript& script);
    ~CMatchHarness();
    CMatchHarness(const CMatchHarness&) = delete;
    CMatchHarness& operator=(const CMatchHarness&) = delete;

    // Whether every side was built; a side whose map, rules or set-up did not load refuses to
    // start, and the match is then over before its first step, with the reason in GetError.
    bool IsReady() const { return m_Error.empty(); }
    const std::string& GetError() const { return m_Error; }
    // Plays to the end in frames of the given length, through the in-game screen's fixed-step
    // loop; the digest lines ("<step> <hex>"), the last one at the final step. The frame length
    // changes how many steps a frame runs, never what a step does, so the lines are the same for
    // any frame of at most six steps. None when the match could not start.
    std::vector<std::string> Run(float frameDelta = kStep);
    // One frame of one fixed step, with the actions due before it; false once the match is over.
    bool Step();
    // One frame of the given length: as many fixed steps as the loop owes; false once over.
    bool RunFrame(float frameDelta);
    // The state of every side, folded into one number.
    uint64_t Digest() const;

    CGame& GetSide(int index) const;
    // The sides as the in-game screen holds them; the script's local side is the local player's.
    CGame* GetSideGame(int side) const override;
    CGameSystemPointers* GetSidePointers(int side) const override;
    int GetLocalSideIndex() const override { return m_Script.localSide; }
    // The match queue the local side reports on (null: reports are only recorded).
    void SetNetworkQueue(CLegacyNetworkQueue* queue);
    // Called in every fixed step after the actions due and before the sides step, and after the
    // sides stepped: where a networked client exchanges its reports with the other client.
    void SetStepHooks(std::function<void()> beforeSides, std::function<void()> afterSides)
    {
        m_BeforeSides = std::move(beforeSides);
        m_AfterSides = std::move(afterSides);
    }
    // A relay message received from the other client, translated onto the bus of the side it
    // speaks of (the side that is not this client's); false when it is not a match message.
    bool ReceiveMessage(const CNetworkMessage& message);
    // A leak report of the opponent's client arriving for a side, as the network controller posts
    // it on the side's event manager.
    void ReceiveQuibLeaks(int side, const SOpponentQuibLeaks& report);
    // A played power of the opponent's client arriving for a side as a match message (event 51),
    // translated onto the side's event manager; false when the translator refuses it.
    bool ReceivePlayedPower(int side, const SOpponentPlayedAPower& payload);
    CGameSystemPointers& GetBag(int index) const;
    int32_t GetStep() const { return m_Step; }
    bool IsOver() const { return m_bOver; }
    // Per side: the RBE of the quibs that escaped, the rounds that ended and whether it lost.
    uint64_t GetEscapedRBE(int index) const;
    int32_t GetRoundsEnded(int index) const;
    bool HasLost(int index) const;
    const std::vector<SSentNetworkEvent>& GetSentEvents() const { return m_Sent; }
    // Runs the shared tower factory's background cache build to its end, as the game warms the
    // cache while a match may already be playing.
    void WarmTowerCache();
    // Placements, upgrades and sales the side's rules, map or money refused, each described.
    int32_t GetRefusedActions() const { return static_cast<int32_t>(m_Refusals.size()); }
    const std::vector<std::string>& GetRefusals() const { return m_Refusals; }
    // The tower names a side's player brought, in loadout order.
    const std::vector<std::string>& GetLoadout(int index) const;

private:
    struct SShared;
    struct SSide;

    // False when the side refuses to start; m_Error says why.
    bool BuildSide(int index);
    // One fixed step: the actions due, the round schedule, both sides; false once over.
    bool RunStep(const CMatchLoop::Sides& sides, const SGameTime& step);
    void Perform(const SMatchAction& action);
    void Refuse(const SMatchAction& action, const char* what);
    void FirePower(const SMatchAction& action);
    void ScheduleRounds();
    std::vector<std::string> NewPlayerLoadout() const;

    SMatchScript m_Script;
    std::unique_ptr<SShared> m_pShared;
    std::vector<std::unique_ptr<SSide>> m_Sides;
    std::vector<SSentNetworkEvent> m_Sent;
    int32_t m_Step = 0;
    int32_t m_NextRoundStep = -1;
    int32_t m_RoundsStarted = 0;
    unsigned m_NextSendId = 1; // the sending screen's running wave id
    bool m_bOver = false;
    CMatchLoop m_Loop;
    std::vector<std::string>* m_pDigestLines = nullptr; // while Run collects them
    std::vector<std::string> m_Refusals;
    std::string m_Error;
    std::function<void()> m_BeforeSides;
    std::function<void()> m_AfterSides;
    LegacyNet::CGameNetTickMessage m_LastTick; // the base of the next received tick
};
