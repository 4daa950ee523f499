// replay-print FILE [ID] [--save]
// Prints the recorded match in FILE as one JSON document: its id (ID, else the file's name without
// its extension) and every relay message with its event name, time, player and bytes. With --save
// the document is also written among the player's documents as "<id>.replayscript".
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Framework/NewFramework/Platform/OSXFileIO.h"
#include "Game/Objects/Replays/ReplayPrinter.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: replay-print FILE [ID] [--save]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments;
    bool save = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--save")
            save = true;
        else
            arguments.push_back(argument);
    }
    if (arguments.empty() || arguments.size() > 2)
        return Usage();

    std::ifstream file(arguments[0], std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "replay-print: cannot read %s\n", arguments[0].c_str());
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string id = arguments.size() == 2 ? arguments[1] : std::filesystem::path(arguments[0]).stem().string();

    Replays::CReplayPrinter printer(id);
    const bool whole = printer.AddRecording(bytes);
    std::printf("%s\n", printer.GetText().c_str());
    if (save)
    {
        OSXFileIO files;
        printer.Print(&files);
        const std::string name = printer.GetFileName();
        if (!files.FileExists(name, files.m_documentPolicy))
        {
            std::fprintf(stderr, "replay-print: could not save %s among the documents\n", name.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay-print: saved as %s\n", files.GetPath(eFileLocation_Documents, name).c_str());
    }
    if (!whole)
    {
        std::fprintf(stderr, "replay-print: the recording ends early; the records before the break are shown\n");
        return 1;
    }
    return 0;
}
