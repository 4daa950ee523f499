#pragma once

#include <string>

// A per-test deadline: a test still running when it passes is named on stderr and the process
// aborts, so a hang costs its deadline instead of the whole shard's CTest timeout and says which
// test hung. Kept to an alarm signal: no thread of its own in every test process.
namespace TestDeadline
{
// The deadline in seconds: KESH5_TEST_DEADLINE, 0 for none, 120 when unset or unreadable.
unsigned SecondsFromEnvironment();

// Starts the deadline of the named test; 0 seconds leaves it off.
void Arm(const std::string& testName, unsigned seconds);

// Ends the deadline of the running test.
void Disarm();
} // namespace TestDeadline
