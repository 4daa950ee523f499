#pragma once

#include <string>

#include <sys/types.h>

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

// Gives the running test the deadline of a test of `times` ordinary lengths, from now, unless what
// is left of its deadline is longer: for the few tests that must play more than a minute of a
// match's clock or wait on the services' start-up. Off when the deadline is off.
void StretchForTheRunningTest(unsigned times);

// Programs a test starts die with it when its deadline aborts it (no destructor runs then), so a
// hung scenario leaves no program behind to slow the tests after it. Forget a child once it is
// reaped, so its number, if reused, is never killed.
void KillOnDeadline(pid_t child);
void ForgetChild(pid_t child);
} // namespace TestDeadline
