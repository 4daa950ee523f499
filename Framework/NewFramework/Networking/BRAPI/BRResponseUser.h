#pragma once

#include <string>

// A user as the online services describe it. Only the id is kept so far: nothing signs in yet.
struct BRResponseUser
{
    std::string brapiID; // empty when nobody is signed in
};
