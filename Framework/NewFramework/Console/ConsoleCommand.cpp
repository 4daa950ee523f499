#include "Framework/NewFramework/Console/ConsoleCommand.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Framework/NewFramework/Console/ConsoleVariable.h"
#include "Framework/NewFramework/Debug/Logging.h"

// Constant-initialised, so commands in any unit can register during static initialisation.
ConsoleCommand* g_command_list_head = nullptr;

ConsoleCommand::ConsoleCommand(const char* name, const char* description, ConsoleCommandHandler handler)
    : m_name(name), m_description(description), m_handler(handler), m_next(g_command_list_head)
{
    g_command_list_head = this;
}

void ConsoleCommand::Run(const CommandArgs& args)
{
    if (this != g_command_list_head)
    {
        for (ConsoleCommand* previous = g_command_list_head; previous; previous = previous->m_next)
        {
            if (previous->m_next == this)
            {
                previous->m_next = m_next;
                m_next = g_command_list_head;
                g_command_list_head = this;
                break;
            }
        }
    }
    if (m_handler)
        m_handler(args);
}

namespace cmd
{
void execute(const std::string& line)
{
    CommandArgs args;
    tokenise(line, args);
    if (args.count == 0)
        return;
    if (ConsoleCommand* command = get(args.tokens[0]))
        command->Run(args);
}

void tokenise(const std::string& line, CommandArgs& args)
{
    const size_t length = std::min<size_t>(line.size(), CommandArgs::kBufferSize - 1);
    char* buffer = args.buffer;
    std::memcpy(buffer, line.data(), length);
    buffer[length] = '\0';
    std::fill(std::begin(args.tokens), std::end(args.tokens), nullptr);
    args.count = 0;

    size_t tokenStart = 0;
    size_t i = 0;
    while (i < length && args.count < CommandArgs::kMaxTokens)
    {
        const unsigned char c = static_cast<unsigned char>(buffer[i]);
        if (std::isspace(c))
        {
            if (i > tokenStart)
            {
                buffer[i] = '\0';
                args.tokens[args.count++] = buffer + tokenStart;
            }
            tokenStart = i + 1;
            ++i;
        }
        else if (c == '"' && i == tokenStart)
        {
            // A quoted token counts at once, empty or not, and the next one starts right after it.
            args.tokens[args.count++] = buffer + i + 1;
            char* closing = static_cast<char*>(std::memchr(buffer + i + 1, '"', length - i - 1));
            if (!closing)
            {
                tokenStart = length;
                break;
            }
            *closing = '\0';
            i = static_cast<size_t>(closing - buffer) + 1;
            tokenStart = i;
        }
        else
        {
            ++i;
        }
    }
    if (args.count < CommandArgs::kMaxTokens && tokenStart < length)
        args.tokens[args.count++] = buffer + tokenStart;
}

ConsoleCommand* get(const std::string& name)
{
    for (ConsoleCommand* command = g_command_list_head; command; command = command->GetNext())
    {
        if (name == command->GetName())
            return command;
    }
    return nullptr;
}
} // namespace cmd

// The console's own commands. They report only errors: the game has no console window, so
// listings, help texts and values have nowhere to go.
namespace
{
ConsoleCommand g_listVar("list_var", "Lists all available ConsoleVariables", [](const CommandArgs&) {});

ConsoleCommand g_listCmd("list_cmd", "Lists all available ConsoleCommands", [](const CommandArgs&) {});

ConsoleCommand g_help("help", "Prints the description of a ConsoleCommand or Variable",
                      [](const CommandArgs& args)
                      {
                          if (args.count != 2)
                          {
                              LOG_ERROR("usage: help <NAME>");
                              return;
                          }
                          if (!cmd::get(args.tokens[1]) && !cvar::get(args.tokens[1]))
                              LOG_ERROR("No command or variable found with name \"%s\"", args.tokens[1]);
                      });

ConsoleCommand g_print("print", "Prints the value of a ConsoleVariable",
                       [](const CommandArgs& args)
                       {
                           if (args.count != 2)
                           {
                               LOG_ERROR("usage: print <VAR_NAME>");
                               return;
                           }
                           if (!cvar::get(args.tokens[1]))
                               LOG_ERROR("variable \"%s\" doesn't exist", args.tokens[1]);
                       });

ConsoleCommand g_set("set", "Sets a ConsoleVariable value",
                     [](const CommandArgs& args)
                     {
                         if (args.count != 3)
                         {
                             LOG_ERROR("usage: set <VAR_NAME> <VALUE>");
                             return;
                         }
                         ConsoleVariable* variable = cvar::get(args.tokens[1]);
                         if (!variable)
                         {
                             LOG_ERROR("variable \"%s\" doesn't exist", args.tokens[1]);
                             return;
                         }
                         cvar::set(variable, args.tokens[2]);
                     });
} // namespace
