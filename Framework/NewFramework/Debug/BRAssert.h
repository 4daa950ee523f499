#pragma once

// Non-fatal assertion: when the condition is false, logs "<message> in <file> <function>, line <n>"
// as an error and reports a "BRAssert" analytics event. Always returns the condition; never stops.
bool _BRAssert(bool condition, const char* message, const char* file, const char* function, int line);

#define BR_ASSERT(condition, message) _BRAssert((condition), (message), __FILE__, __PRETTY_FUNCTION__, __LINE__)
