#pragma once

#include <string>

// The service's side of request signatures and reply signatures.
namespace ServicesSigning
{
// MD5 of the text as 32 lower-case hex digits.
std::string Md5Hex(const std::string& text);
// HMAC-SHA1 of the message keyed with the key, as 40 lower-case hex digits.
std::string HmacSha1Hex(const std::string& key, const std::string& message);
// Compares every byte whatever the first difference.
bool EqualInConstantTime(const std::string& a, const std::string& b);
} // namespace ServicesSigning
