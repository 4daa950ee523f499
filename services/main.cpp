// kesh5-services: the local stand-in for the game's online services. It prints one line per
// listener ("<name> <port>") and then "ready", and runs until it is sent SIGTERM or SIGINT.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "Http/ApiServer.h"
#include "Http/BoardScoreService.h"
#include "Http/ChatService.h"
#include "Http/FileStore.h"
#include "Http/GameServices.h"
#include "Http/PaymentService.h"
#include "Http/PubSubService.h"
#include "Http/TournamentIndex.h"
#include "Http/PublishedSettings.h"
#include "services/Relay/RelayServer.h"

#include <iostream>

namespace
{
// A placeholder: the deployment's signing key is a setting of the client and of this program.
const char kDefaultSigningKey[] = "0123456789ABCDEF";

struct SOptions
{
    std::string host = "127.0.0.1";
    int httpPort = 0;
    int relayPort = 0;
    std::string signingKey;
    std::string dataFolder; // empty: the state lives in memory only
    // Fault switches, control routes and the request log, for tests only.
    bool testControls = false;
    // The server settings published for the application and SKU; none when empty.
    std::string serverSettings;
    int appID = 1;
    int skuID = 1;
    // The products sold for money; none when empty.
    std::string storeCatalogue;
    // Lower caps than the stores' own (tests reach them without filling the real ones); 0 keeps
    // the store's.
    size_t maxAccounts = 0;
    size_t maxCloudBytes = 0;
    size_t maxCloudFiles = 0;
    size_t maxCloudTotalBytes = 0;
    CGameServices::STotals totals;
    // Seconds a relay connection has to take its seat before it is closed; 0 keeps the relay's.
    unsigned relaySeatSeconds = 0;
    // The longest a search for a match is held; -1 keeps the match-maker's.
    long searchHoldMs = -1;
    // The country the country look-up answers; "ZZ" (unknown) when empty.
    std::string country;
};

void PrintUsage()
{
    std::fprintf(stderr, "usage: kesh5-services [--host ADDRESS] [--http-port PORT] [--relay-port PORT]\n"
                         "                      [--data-dir FOLDER] [--test-controls]\n"
                         "                      [--server-settings FILE [--app-id ID] [--sku-id ID]]\n"
                         "                      [--store-catalogue FILE]\n"
                         "                      [--max-accounts N] [--max-cloud-bytes N] [--country CC]\n"
                         "                      [--max-cloud-files N] [--max-cloud-total-bytes N]\n"
                         "                      [--max-matches N] [--max-channel-messages N] [--max-tournaments N]\n"
                         "                      [--max-payment-orders N] [--max-boards N]\n"
                         "                      [--relay-seat-seconds N] [--search-hold-ms N]\n"
                         "  the signing key is read from KESH5_SERVICES_SIGNING_KEY (a placeholder by default)\n");
}

// The option's field among the lowered caps, with the store's own cap; null for other options.
size_t* LoweredCap(SOptions& options, const std::string& argument, size_t& cap)
{
    const struct
    {
        const char* name;
        size_t* field;
        size_t cap;
    } caps[] = {
        {"--max-accounts", &options.maxAccounts, CUserStore::kMaxUsers},
        {"--max-cloud-bytes", &options.maxCloudBytes, CFileStore::kMaxBytesPerOwner},
        {"--max-cloud-files", &options.maxCloudFiles, CFileStore::kMaxFiles},
        {"--max-cloud-total-bytes", &options.maxCloudTotalBytes, CFileStore::kMaxBytes},
        {"--max-matches", &options.totals.matches, CMatchmakingService::kMaxMatches},
        {"--max-channel-messages", &options.totals.channelMessages, CPubSubService::kMaxMessages},
        {"--max-tournaments", &options.totals.tournaments, CTournamentIndex::kMaxDocuments},
        {"--max-payment-orders", &options.totals.paymentOrders, CPaymentService::kMaxOrders},
        {"--max-boards", &options.totals.boards, CBoardScoreService::kMaxOtherBoards},
    };
    for (const auto& entry : caps)
        if (argument == entry.name)
        {
            cap = entry.cap;
            return entry.field;
        }
    return nullptr;
}

bool ReadOptions(int argc, char** argv, SOptions& options)
{
    size_t cap = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--test-controls")
        {
            options.testControls = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (argument == "--host")
            options.host = argv[++i];
        else if (argument == "--http-port")
            options.httpPort = std::atoi(argv[++i]);
        else if (argument == "--relay-port")
            options.relayPort = std::atoi(argv[++i]);
        else if (argument == "--data-dir")
            options.dataFolder = argv[++i];
        else if (argument == "--server-settings")
            options.serverSettings = argv[++i];
        else if (argument == "--app-id")
            options.appID = std::atoi(argv[++i]);
        else if (argument == "--sku-id")
            options.skuID = std::atoi(argv[++i]);
        else if (argument == "--store-catalogue")
            options.storeCatalogue = argv[++i];
        else if (argument == "--country")
            options.country = argv[++i];
        else if (size_t* lowered = LoweredCap(options, argument, cap))
        {
            // Only ever lower than the store's own cap.
            const std::string text = argv[++i];
            char* end = nullptr;
            const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || value < 1 || value > cap)
                return false;
            *lowered = static_cast<size_t>(value);
        }
        else if (argument == "--relay-seat-seconds")
        {
            const std::string text = argv[++i];
            char* end = nullptr;
            const unsigned long value = std::strtoul(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || value < 1 || value > 600)
                return false;
            options.relaySeatSeconds = static_cast<unsigned>(value);
        }
        else if (argument == "--search-hold-ms")
        {
            const std::string text = argv[++i];
            char* end = nullptr;
            const unsigned long value = std::strtoul(text.c_str(), &end, 10);
            if (text.empty() || *end != '\0' || value > CMatchmakingService::kMaxFindHoldMs)
                return false;
            options.searchHoldMs = static_cast<long>(value);
        }
        else
            return false;
    }
    const char* key = std::getenv("KESH5_SERVICES_SIGNING_KEY");
    options.signingKey = key && *key ? key : kDefaultSigningKey;
    const auto isPort = [](int port) { return port >= 0 && port <= 65535; };
    return isPort(options.httpPort) && isPort(options.relayPort);
}
} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    if (!ReadOptions(argc, argv, options))
    {
        PrintUsage();
        return 2;
    }

    // The HTTP gate holds up to its connection limit at once: room for them beside the relay's.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max)
    {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // The servers' threads inherit the blocked signals, so only the wait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    CApiServer api(options.signingKey, options.testControls);
    if (options.maxAccounts != 0)
        api.Users().SetMaxUsers(options.maxAccounts);
    if (options.maxCloudBytes != 0)
        api.Files().SetMaxBytesPerOwner(options.maxCloudBytes);
    api.Files().SetTotals(options.maxCloudFiles, options.maxCloudTotalBytes);
    api.GameServices().LowerTotals(options.totals);
    if (!options.country.empty() && !api.SetCountryCode(options.country))
    {
        std::fprintf(stderr, "kesh5-services: --country takes two capital letters, not \"%s\"\n",
                     options.country.c_str());
        return 2;
    }
    std::string dataError;
    if (!options.dataFolder.empty() && !api.UseDataFolder(options.dataFolder, dataError))
    {
        std::fprintf(stderr, "kesh5-services: cannot use the data in %s: %s\n", options.dataFolder.c_str(),
                     dataError.c_str());
        return 1;
    }
    // The relay starts first: the published settings carry its port.
    kesh5::relay::SRelaySettings relaySettings;
    relaySettings.address = options.host;
    relaySettings.port = static_cast<uint16_t>(options.relayPort);
    if (options.relaySeatSeconds != 0)
        relaySettings.placeDeadlineSeconds = options.relaySeatSeconds;
    // Recorded matches live beside the database, in a folder only this user reads.
    if (!options.dataFolder.empty())
    {
        relaySettings.recordingFolder = options.dataFolder + "/replays";
        if (::mkdir(relaySettings.recordingFolder.c_str(), 0700) != 0 && errno != EEXIST)
        {
            std::fprintf(stderr, "kesh5-services: cannot make %s: %s\n", relaySettings.recordingFolder.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    // A written recording finishes its match's record in the index; the host serves the file.
    if (!relaySettings.recordingFolder.empty())
    {
        api.SetRecordingFolder(relaySettings.recordingFolder);
        relaySettings.onMatchRecorded = [&api](const std::string& matchId, double seconds)
        { api.MatchRecorded(matchId, seconds); };
    }
    // Seats go only to the players the match-maker gave them; a closed room and the relay's view
    // of who lost reach the match-maker and the purses.
    relaySettings.admitSeat = [&api](const std::string& matchId, uint32_t slot,
                                     uint32_t checksum) -> std::optional<kesh5::relay::SRelaySeat>
    {
        const auto grant = api.GameServices().AdmitRelaySeat(matchId, slot, checksum);
        if (!grant)
            return std::nullopt;
        return kesh5::relay::SRelaySeat{grant->player, grant->openToSpectators};
    };
    relaySettings.onRoomClosed = [&api](const std::string& matchId) { api.GameServices().RelayRoomClosed(matchId); };
    relaySettings.onMatchDecided =
        [&api](const std::string& matchId, const std::string& defeated, const std::string& winner)
    { api.GameServices().RelayVerdict(matchId, defeated, winner); };
    kesh5::relay::CRelayServer relay(relaySettings);
    std::string relayError;
    if (!relay.Start(&relayError))
    {
        std::fprintf(stderr, "kesh5-services: relay: %s\n", relayError.c_str());
        return 1;
    }

    api.SetApplicationID(options.appID);
    if (!options.storeCatalogue.empty())
    {
        std::ifstream file(options.storeCatalogue);
        std::string catalogueError = file.is_open() ? std::string() : "the file cannot be read";
        const nlohmann::json catalogue =
            file.is_open() ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
        if (!catalogueError.empty() || !api.SetStoreCatalogue(catalogue, catalogueError))
        {
            std::fprintf(stderr, "kesh5-services: cannot use the store catalogue %s: %s\n",
                         options.storeCatalogue.c_str(), catalogueError.c_str());
            relay.Stop();
            return 1;
        }
    }
    PublishedSettings::PublishProfanityList(api.Files());
    PublishedSettings::PublishEventPanelImages(api.Files());
    if (!api.Start(options.host, options.httpPort))
    {
        std::fprintf(stderr, "kesh5-services: cannot listen on %s:%d\n", options.host.c_str(), options.httpPort);
        relay.Stop();
        return 1;
    }
    // Published once the HTTP server listens: the settings carry its chat address. Nobody asks for
    // them before the ports are printed below.
    const PublishedSettings::SChatEndpoint chat{"http://" + options.host + ":" + std::to_string(api.Port()) + "/chat",
                                                CChatService::SigningKeyFromEnvironment()};
    PublishedSettings::PublishCrossPromotion(api.Files(), options.appID,
                                             "http://" + options.host + ":" + std::to_string(api.Port()));
    std::string publishError;
    nlohmann::json rooms;
    nlohmann::json published;
    if (!options.serverSettings.empty() &&
        !PublishedSettings::PublishFromFile(api.Files(), options.appID, options.skuID, options.serverSettings,
                                            publishError, relay.GetPort(), &rooms, &published, &chat))
    {
        std::fprintf(stderr, "kesh5-services: cannot publish the server settings: %s\n", publishError.c_str());
        relay.Stop();
        api.Stop();
        return 1;
    }
    // The bank's purses take fees and pots from the rooms the game is told about, never from players.
    api.SetArenaRooms(rooms);
    // The opens the game is told about are the ones it may enter; the award bands name the
    // boundary ranks each board publishes.
    api.SetPublishedDocument(published);
    api.SetRelayAddress(options.host, relay.GetPort());
    if (options.searchHoldMs >= 0)
        api.GameServices().SetLongestSearchHold(options.searchHoldMs);
    std::printf("http %d\n", api.Port());
    std::fflush(stdout);
    kesh5::relay::PrintRelayPortLine(std::cout, relay.GetPort());
    kesh5::relay::PrintRelayUdpPortLine(std::cout, relay.GetUdpPort());
    std::cout << "ready" << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    relay.Stop();
    api.Stop();
    return 0;
}
