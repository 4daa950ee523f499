// match-digest: plays a scripted match headless and prints the digests of its state.
//
//   match-digest SCRIPT.json                 prints one line "<step> <digest>" per digest
//   match-digest SCRIPT.json --check GOLDEN  compares with the golden lines; exit 1 on a difference
//   match-digest SCRIPT.json --relay PORT --side N
//                                            plays side N as one client of a live match through the
//                                            relay on 127.0.0.1:PORT and prints the digests taken
//                                            where the two clients meet; exit 1 when the match fails
// A match whose sides cannot start (a map that does not load) exits 1 with the reason.

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Match/MatchHarness.h"
#include "tests/Match/MatchNetworkClient.h"

namespace
{
std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    }
    return lines;
}

int PlayThroughRelay(const char* path, const char* port, const char* side)
{
    SMatchScript script;
    std::string error;
    if (!LoadMatchScript(path, script, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    SMatchRelay relay;
    const long portNumber = std::strtol(port, nullptr, 10);
    const long sideNumber = std::strtol(side, nullptr, 10);
    if (portNumber <= 0 || portNumber > 65535 || (sideNumber != 0 && sideNumber != 1) || script.sides != 2)
    {
        std::fprintf(stderr, "%s: a relay port, side 0 or 1 and a two-side script are needed\n", path);
        return 2;
    }
    relay.port = static_cast<uint16_t>(portNumber);
    script.localSide = static_cast<int32_t>(sideNumber);
    std::vector<std::string> digests;
    if (!PlayNetworkedMatch(script, relay, digests, error))
    {
        std::fprintf(stderr, "%s: side %ld: %s\n", path, sideNumber, error.c_str());
        return 1;
    }
    for (const std::string& line : digests)
        std::printf("%s\n", line.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[2]) == "--relay" && std::string(argv[4]) == "--side")
        return PlayThroughRelay(argv[1], argv[3], argv[5]);
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--check"))
    {
        std::fprintf(stderr, "usage: %s SCRIPT.json [--check GOLDEN]\n", argv[0]);
        return 2;
    }
    SMatchScript script;
    std::string error;
    if (!LoadMatchScript(argv[1], script, error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::vector<std::string> digests;
    {
        CMatchHarness harness(script);
        if (!harness.IsReady())
        {
            std::fprintf(stderr, "%s: the match cannot start: %s\n", argv[1], harness.GetError().c_str());
            return 1;
        }
        digests = harness.Run();
        // Actions the side's map, rules or money refused leave the script doing less than it says.
        for (const std::string& refusal : harness.GetRefusals())
            std::fprintf(stderr, "%s: %s\n", argv[1], refusal.c_str());
    }
    if (argc == 2)
    {
        for (const std::string& line : digests)
            std::printf("%s\n", line.c_str());
        return 0;
    }

    const std::vector<std::string> golden = ReadLines(argv[3]);
    if (golden == digests)
    {
        std::printf("%zu digests match %s\n", digests.size(), argv[3]);
        return 0;
    }
    std::fprintf(stderr, "digests differ from %s\n", argv[3]);
    for (size_t i = 0; i < std::max(golden.size(), digests.size()); ++i)
    {
        const std::string want = i < golden.size() ? golden[i] : "(none)";
        const std::string got = i < digests.size() ? digests[i] : "(none)";
        if (want != got)
            std::fprintf(stderr, "  line %zu: golden %s, got %s\n", i + 1, want.c_str(), got.c_str());
    }
    return 1;
}
