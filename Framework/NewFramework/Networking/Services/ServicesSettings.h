#pragma once

#include <string>

// Where the game's online services are, as the player's environment sets it:
//   KESH5_SERVICES_URL    the services address (empty by default: nothing leaves the machine);
//   KESH5_SERVICES_LOCAL  "1" when that address is the local services double, which ./run starts.
// The double's mode is taken only for a plain-HTTP loopback address, so no outside server is
// ever shown the local account.
struct SServicesSettings
{
    std::string url;          // without a trailing slash
    bool localDouble = false; // the address is the local services double on this machine

    // Reads the two variables; a trailing slash of the address is dropped.
    static SServicesSettings FromEnvironment();
    // Whether the address is plain HTTP to this machine (127.0.0.0/8, localhost or [::1]).
    static bool IsLoopbackHttp(const std::string& url);
    // Whether a host names this machine literally: a dotted 127.0.0.0/8 address, ::1 (bare or in
    // brackets) or "localhost". Names that merely look like one do not count.
    static bool IsLoopbackHost(const std::string& host);

    // Every server cluster's address becomes the services address (its public file host the
    // address followed by "/public"), and the Steam stand-in's local account follows localDouble.
    void Apply() const;
};
