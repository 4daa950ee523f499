#pragma once

#include <cstdint>

// Text waiting to run on the console. The application drains it once a frame, at the start of
// the draw. Main thread only.
namespace cmd_buffer
{
constexpr uint32_t kBufferSize = 16384; // holds at most 16383 bytes of text

extern char g_cmd_buffer[kBufferSize];
extern uint32_t g_cmd_length;

// Appends the text; text that would not fit is refused whole, with an error.
void add_text(const char* text);
// Runs every line in the buffer, in order; text without a line end runs as a line too.
void execute_buffer();
// Empties the buffer without running it; for tests.
void clear();
} // namespace cmd_buffer
