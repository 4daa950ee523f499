#pragma once

#include <string>

// The host name to use for a relay given as a bare IPv4 address: each "{}" of the pattern takes
// the address's next number. Unless the address has four parts it comes back unchanged; so does
// it, with an error logged, when the pattern has fewer than four placeholders.
std::string IPv4_to_domain_name(const std::string& address, const std::string& pattern);
// With the rewrite pattern of the current connect settings.
std::string IPv4_to_domain_name(const std::string& address);
