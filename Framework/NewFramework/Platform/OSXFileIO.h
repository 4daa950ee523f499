#pragma once

#include "Framework/NewFramework/IO/BaseFileIO.h"

// The platform's file access: fixes the storage roots in the user's folders.
class OSXFileIO : public CBaseFileIO
{
public:
    OSXFileIO() = default;
};
