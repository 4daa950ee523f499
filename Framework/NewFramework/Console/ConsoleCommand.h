#pragma once

#include <cstdint>
#include <string>

// The tokens of one console line. The tokens point into the record's own copy of the line,
// so the record cannot be copied.
struct CommandArgs
{
    static constexpr uint32_t kMaxTokens = 32;
    static constexpr uint32_t kBufferSize = 2048; // lines are cut to 2047 bytes

    CommandArgs() = default;
    CommandArgs(const CommandArgs&) = delete;
    CommandArgs& operator=(const CommandArgs&) = delete;

    uint32_t count = 0;
    char* tokens[kMaxTokens] = {}; // token 0 is the command's name
    char buffer[kBufferSize] = {};
};

using ConsoleCommandHandler = void (*)(const CommandArgs& args);

// A named console command. Declare commands as static objects: construction adds them to the
// front of the global list, and they stay for the life of the process.
class ConsoleCommand
{
public:
    ConsoleCommand(const char* name, const char* description, ConsoleCommandHandler handler);
    ConsoleCommand(const ConsoleCommand&) = delete;
    ConsoleCommand& operator=(const ConsoleCommand&) = delete;

    const char* GetName() const { return m_name; }
    const char* GetDescription() const { return m_description; }
    ConsoleCommand* GetNext() const { return m_next; }

    // Moves the command to the front of the list, so it is found first next time, and runs it.
    void Run(const CommandArgs& args);

private:
    const char* m_name;
    const char* m_description;
    ConsoleCommandHandler m_handler;
    ConsoleCommand* m_next;
};

// Head of the command list; the most recently run command stands first.
extern ConsoleCommand* g_command_list_head;

// Running console lines. Main thread only.
namespace cmd
{
// Tokenises the line and runs the command its first token names; unknown names are ignored.
void execute(const std::string& line);
// Splits the line at white space into at most 32 tokens; a token that starts with a double
// quote runs to the next double quote, blanks included.
void tokenise(const std::string& line, CommandArgs& args);
// The command with exactly this name, or null.
ConsoleCommand* get(const std::string& name);
} // namespace cmd
