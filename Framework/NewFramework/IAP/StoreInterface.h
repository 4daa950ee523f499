#pragma once

class CApp;

// The in-app store.
class CStoreInterface
{
public:
    CStoreInterface() = default;
    virtual ~CStoreInterface() = default;
    CStoreInterface(const CStoreInterface&) = delete;
    CStoreInterface& operator=(const CStoreInterface&) = delete;
};

// The platform's store for the application.
CStoreInterface* CreateStoreInterface(CApp* app);
