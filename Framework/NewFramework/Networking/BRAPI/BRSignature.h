#pragma once

#include <cstdint>
#include <string>

// How requests are signed and replies checked.
class BRSignature
{
public:
    // "counter:first:second"; the process-wide counter (shared by every caller, any thread) then
    // grows by one.
    static std::string GenerateNonce(uint64_t first, uint64_t second);
    // The nonce of a request sent now: "counter:<calendar seconds now>:<boot time>". The services
    // accept a nonce only within a window around its time, so each request carries its own time,
    // not the start of the run: a client running for days is not refused.
    static std::string GenerateRequestNonce();
    // MD5, as lower-case hex, of session + key + data + nonce joined without separators.
    static std::string Generate(const std::string& session, const std::string& privateKey, const std::string& data,
                                const std::string& nonce);
    // True when the HMAC-SHA1 of the data keyed with the private key, as lower-case hex, equals sig
    // exactly. Compared in constant time, so the comparison leaks nothing of the right signature.
    // The session is not used.
    static bool Verify(const std::string& session, const std::string& privateKey, const std::string& data,
                       const std::string& sig);

    // Tests start the counter over.
    static void ResetNonceCounterForTests();
};
