#include "Framework/NewFramework/Console/CommandBuffer.h"

#include <cstring>
#include <string>

#include "Framework/NewFramework/Console/ConsoleCommand.h"
#include "Framework/NewFramework/Debug/Logging.h"

namespace cmd_buffer
{
char g_cmd_buffer[kBufferSize];
uint32_t g_cmd_length = 0;

void add_text(const char* text)
{
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (g_cmd_length + length > kBufferSize - 1)
    {
        LOG_ERROR("command buffer overflow, ignoring add_text()");
        return;
    }
    std::memcpy(g_cmd_buffer + g_cmd_length, text, length);
    g_cmd_length += static_cast<uint32_t>(length);
}

void execute_buffer()
{
    while (g_cmd_length > 0)
    {
        uint32_t end = 0;
        while (end < g_cmd_length && g_cmd_buffer[end] != '\n' && g_cmd_buffer[end] != '\r')
            ++end;
        const bool terminated = end < g_cmd_length;

        // The line ends at its first zero byte; the buffer always has room for this one.
        g_cmd_buffer[end] = '\0';
        const std::string line(g_cmd_buffer);

        // Taken out before it runs, so a command may add text of its own.
        if (terminated)
        {
            g_cmd_length -= end + 1;
            std::memmove(g_cmd_buffer, g_cmd_buffer + end + 1, g_cmd_length);
        }
        else
        {
            g_cmd_length = 0;
        }
        cmd::execute(line);
    }
}

void clear()
{
    g_cmd_length = 0;
}
} // namespace cmd_buffer
