// The frame runs the game's hooks in their fixed order, and the energy recharge keeps partial
// periods and the cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "Framework/NewFramework/BaseApplication/ScreenManager.h"
#include "Framework/NewFramework/Networking/Http/CurlHttpRequestManager.h"
#include "Framework/NewFramework/Networking/Http/HttpCallback.h"
#include "Framework/NewFramework/Networking/Http/HttpRequest.h"
#include "Framework/NewFramework/Networking/Http/HttpRequestManager.h"
#include "Framework/NewFramework/Networking/BRAPI/BRManager.h"
#include "Framework/NewFramework/Platform/Clock.h"
#include "Game/Application/GameSystemPointers.h"
#include "Game/Objects/Chat/ChatSystemManager.h"
#include "Game/Objects/Matchmaking/MatchmakingManager.h"
#include "Game/Screens/QuibsBaseScreen.h"
#include "tests/Game/StartedGame.h"
#include "tests/Support/LoopbackHttpServer.h"
#include "tests/Support/ScopedClock.h"

namespace
{
using Hook = CKesh5Game::EFrameHook;

// Records each step of the frame as it runs it.
class CRecordingGame : public CStartedGame
{
protected:
    void RunFrameHook(EFrameHook hook) override
    {
        ran.push_back(hook);
        CStartedGame::RunFrameHook(hook);
    }

public:
    std::vector<EFrameHook> ran;
    std::vector<std::string>& m_sentChatMessageIds = ClanChat().SentMessageIds();
    bool ShouldHoldMatchMessages() const { return m_pMatchMessages->ShouldHold(); }
    void SetReachability(eREACH_Availability availability) { m_eReachability = availability; }
};

// A matchmaking manager whose foreground state a test sets, counting what the frame asks of it.
class CScriptedMatchmaking : public CMatchmakingManager
{
public:
    void Process(const SGameTime& time) override
    {
        ++processed;
        lastDelta = time.fDeltaTime;
    }
    void NotifyLostInternetAccess() override { ++lostInternet; }
    void SetState(MatchmakingState::eState state) { m_eCurrentState = state; }
    int processed = 0;
    float lastDelta = 0.0f;
    int lostInternet = 0;
};

CChatMessage ChatLine(const std::string& id, uint64_t time)
{
    return CChatMessage(CChatMessage::eCHAT_Regular, "hello", id, "someone", time, false);
}

// A hostile server's reply that announces a gigabyte. It sends a first part, stops there until the
// test lets it go on (or a minute passes), then sends until the client hangs up.
class CGigabyteReplyServer
{
public:
    static constexpr size_t kAnnounced = size_t(1) << 30;
    static constexpr size_t kFirstPart = size_t(2) << 20;

    CGigabyteReplyServer()
    {
        server.Server().Get("/gigabyte",
                            [this](const httplib::Request&, httplib::Response& response)
                            {
                                response.set_content_provider(
                                    kAnnounced, "application/json",
                                    [this](size_t offset, size_t length, httplib::DataSink& sink)
                                    { return SendFrom(offset, length, sink); });
                            });
    }
    // A server still held mid-reply is let go first, so stopping it does not wait out its minute.
    ~CGigabyteReplyServer()
    {
        Release();
        server.Stop();
    }

    // The first part is out and the server waits for Release().
    bool IsHeldMidReply()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return held;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        changed.notify_all();
    }

    CLoopbackHttpServer server;
    std::atomic<size_t> sent{0};

private:
    bool SendFrom(size_t offset, size_t length, httplib::DataSink& sink)
    {
        if (offset >= kFirstPart)
        {
            std::unique_lock<std::mutex> lock(mutex);
            held = true;
            changed.wait_for(lock, std::chrono::seconds(60), [this] { return released; });
            held = false;
        }
        const std::string piece(std::min<size_t>(length, 64u * 1024u), '7');
        if (!sink.write(piece.data(), piece.size()))
            return false;
        sent += piece.size();
        return true;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
};

// What reached the main thread of a finished request, without copying its body.
class CReplyNote : public IHttpCallback
{
public:
    void HttpComplete(const SHttpRequest& request) override { Note(request, false); }
    void HttpFailed(const SHttpRequest& request) override { Note(request, true); }

    bool delivered = false;
    bool failed = false;
    size_t bodySize = 0;
    size_t bodyCapacity = 0;
    std::string error;

private:
    void Note(const SHttpRequest& request, bool wasFailure)
    {
        delivered = true;
        failed = wasFailure;
        bodySize = request.m_DownloadedData.size();
        bodyCapacity = request.m_DownloadedData.capacity();
        error = request.GetErrorString();
    }
};

class Kesh5GameFrameTest : public StartedGameTest
{
protected:
    CManualClock clock;
};
} // namespace

TEST_F(Kesh5GameFrameTest, EveryFrameRunsTheHooksInTheirOrder)
{
    CRecordingGame* recording = Start<CRecordingGame>();
    const std::vector<Hook> expected = {
        Hook::BackKey,        Hook::TowerFactoryCheck, Hook::EngineFrame,        Hook::Transitions,
        Hook::RichPresence,   Hook::SteamCallbacks,    Hook::ServerSettingsPoll, Hook::ClanChat,
        Hook::OnlineServices, Hook::EventsPanel,       Hook::VideoSharePopup,    Hook::Music,
        Hook::EventQueue,     Hook::EnergyRecharge,    Hook::PendingProfileSave, Hook::PlatformTick,
        Hook::OnlineMark,     Hook::Matchmaking,       Hook::Tournaments,        Hook::Notifications,
        Hook::OnceASecond,    Hook::MatchMessages,
    };
    EXPECT_EQ(CKesh5Game::GetFrameHookOrder(), expected);
    for (int frame = 0; frame < 2; ++frame)
    {
        recording->ran.clear();
        Frame(0.016f);
        EXPECT_EQ(recording->ran, expected) << "frame " << frame;
    }
}

TEST_F(Kesh5GameFrameTest, EnergyRechargesWholePeriodsUpToTheCapAndKeepsTheRest)
{
    const CScopedClock scopedClock(clock);
    CRecordingGame* recording = Start<CRecordingGame>();
    CPlayerProfileV1* profile = recording->GetGamePointers()->m_pPlayerProfile;
    BRManager::GetManager()->StoreServerTime(1'800'000'000'000);
    ASSERT_TRUE(BRManager::IsServerTimeAvailable());
    const int64_t now = BRManager::GetTimeMS() / 1000;
    const int64_t rate = static_cast<int64_t>(profile->CalcEnergyRechargeRate());
    ASSERT_GT(rate, 1);

    struct SCase
    {
        uint64_t energy;
        uint64_t cap;
        int64_t sinceBase; // seconds between the stored time and now
        uint64_t energyAfter;
        int64_t baseAfter; // relative to now
    };
    const SCase cases[] = {
        {5, 20, rate - 1, 5, -(rate - 1)},                // less than a period: nothing changes
        {5, 20, 2 * rate + 3, 7, -3},                     // two periods, three seconds kept
        {18, 20, 100 * rate, 20, -100 * rate + 2 * rate}, // never above the cap
        {20, 20, 100 * rate, 20, -100 * rate},            // at the cap nothing happens
        {5, 20, -50, 5, 0},                               // the server clock went back
    };
    for (const SCase& c : cases)
    {
        profile->m_uEnergy = c.energy;
        profile->m_uEnergyCap = c.cap;
        profile->m_iEnergyRechargeBaseTime = now - c.sinceBase;
        recording->RechargeEnergy();
        EXPECT_EQ(profile->m_uEnergy, c.energyAfter) << c.sinceBase;
        EXPECT_EQ(profile->m_iEnergyRechargeBaseTime - now, c.baseAfter) << c.sinceBase;
    }
}

TEST_F(Kesh5GameFrameTest, SentChatMessagesAreForgottenOnceTheyComeBackAndOnlyNewMessagesAreRead)
{
    CRecordingGame* recording = Start<CRecordingGame>();
    CChatSystemManager* chat = recording->GetGamePointers()->m_pChatSystemManager;
    ASSERT_NE(chat, nullptr);
    recording->m_sentChatMessageIds = {"a", "b", "a"};

    chat->AddReceivedMessage(ChatLine("a", 10));
    chat->AddReceivedMessage(ChatLine("x", 11));
    Frame(0.016f);
    // One "a" came back: the first of the two waiting goes.
    EXPECT_EQ(recording->GetSentChatMessageIds(), (std::vector<std::string>{"b", "a"}));

    // Messages already seen are not read again; a newer one is.
    Frame(0.016f);
    EXPECT_EQ(recording->GetSentChatMessageIds(), (std::vector<std::string>{"b", "a"}));
    chat->AddReceivedMessage(ChatLine("b", 12));
    Frame(0.016f);
    EXPECT_EQ(recording->GetSentChatMessageIds(), (std::vector<std::string>{"a"}));
}

TEST_F(Kesh5GameFrameTest, MatchmakingRunsEveryFrameAndHearsOfALostNetworkOutsideItsOwnTest)
{
    CRecordingGame* recording = Start<CRecordingGame>();
    // The first frame starts networking with the game's own manager; it stands aside meanwhile.
    Frame(0.0f);
    CMatchmakingManager* own = recording->GetGamePointers()->m_pMatchmakingManager;
    CScriptedMatchmaking matchmaking;
    recording->GetGamePointers()->m_pMatchmakingManager = &matchmaking;
    struct SCase
    {
        MatchmakingState::eState state;
        eREACH_Availability reachable;
        int lostInternet;
    };
    const SCase cases[] = {
        {MatchmakingState::eFindMatch, REACH_REACHABLE, 0},
        {MatchmakingState::eFindMatch, REACH_NOT_REACHABLE, 1},
        {MatchmakingState::eTestInternetAccess, REACH_NOT_REACHABLE, 0},
    };
    for (const SCase& c : cases)
    {
        matchmaking.processed = 0;
        matchmaking.lostInternet = 0;
        matchmaking.SetState(c.state);
        recording->SetReachability(c.reachable);
        Frame(0.02f);
        EXPECT_EQ(matchmaking.processed, 1) << c.state;
        EXPECT_FLOAT_EQ(matchmaking.lastDelta, 0.02f);
        EXPECT_EQ(matchmaking.lostInternet, c.lostInternet) << c.state << " reachable " << c.reachable;
    }
    recording->GetGamePointers()->m_pMatchmakingManager = own;
}

TEST_F(Kesh5GameFrameTest, MatchMessagesWaitWhileTheScreensChangeOrAMatchIsHandedOver)
{
    CRecordingGame* recording = Start<CRecordingGame>();
    Frame(0.0f);
    CMatchmakingManager* own = recording->GetGamePointers()->m_pMatchmakingManager;
    CScriptedMatchmaking matchmaking;
    recording->GetGamePointers()->m_pMatchmakingManager = &matchmaking;
    CGameSystemPointers* bag = recording->GetGamePointers();
    EXPECT_FALSE(recording->ShouldHoldMatchMessages());

    auto* matchmakingScreen = new CQuibsBaseScreen("ZelkMatchmakingScreen", bag);
    recording->m_pScreenManager->Load(matchmakingScreen, nullptr, 0.0f, {});
    matchmaking.SetState(MatchmakingState::eFindMatch);
    EXPECT_FALSE(recording->ShouldHoldMatchMessages());
    matchmaking.SetState(MatchmakingState::eInGame);
    EXPECT_TRUE(recording->ShouldHoldMatchMessages());
    recording->m_pScreenManager->Unload(matchmakingScreen);
    Frame(0.016f);
    EXPECT_FALSE(recording->ShouldHoldMatchMessages());

    auto* transition = new CQuibsBaseScreen("TransitionScreen", bag);
    recording->m_pScreenManager->Load(transition, nullptr, 0.0f, {});
    EXPECT_TRUE(recording->ShouldHoldMatchMessages());
    recording->m_pScreenManager->Unload(transition);
    Frame(0.016f);

    // The match's loading screen waits for the opponent's "loaded" message: it must come through.
    auto* loading = new CQuibsBaseScreen("LoadingScreen", bag);
    recording->m_pScreenManager->Load(loading, nullptr, 0.0f, {});
    EXPECT_FALSE(recording->ShouldHoldMatchMessages());
    recording->GetGamePointers()->m_pMatchmakingManager = own;
}

TEST_F(Kesh5GameFrameTest, AGigabyteReplyIsRefusedOffTheMainThreadWhileTheFramesGoOn)
{
    CGigabyteReplyServer hostile;
    ASSERT_TRUE(hostile.server.Start());
    Start();
    ASSERT_NE(game->m_pHttpRequestManager, nullptr);
    CReplyNote note;
    SHttpRequest request;
    request.m_sURL = hostile.server.BaseUrl() + "/gigabyte";
    request.m_eMethod = HTTP_GET;
    game->m_pHttpRequestManager->Send(request, &note);

    // The HTTP thread reads the reply: the frames run on while it is held mid-way. A main thread
    // that read or waited for it would not come back from a frame until the server let go.
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [&hostile] { return hostile.IsHeldMidReply(); }));
    for (int frame = 0; frame < 30; ++frame)
    {
        Frame(0.016f);
        ASSERT_TRUE(hostile.IsHeldMidReply()) << frame;
        ASSERT_FALSE(note.delivered) << frame;
    }

    // Let go, the reply runs past the cap and is refused there; the main thread is handed the
    // failure with no body, not the first megabytes of it.
    hostile.Release();
    ASSERT_TRUE(StepUntil([this] { Frame(0.016f); }, [&note] { return note.delivered; }));
    EXPECT_TRUE(note.failed);
    EXPECT_NE(note.error.find("larger than"), std::string::npos) << note.error;
    EXPECT_EQ(note.bodySize, 0u);
    EXPECT_EQ(note.bodyCapacity, 0u);
    // The transfer ended near the cap: the rest of the gigabyte was never fetched.
    EXPECT_LT(hostile.sent.load(), 4 * CCurlHttpRequestManager::kDefaultMaxBodyBytes);
}
