#pragma once

#include <string>

// What the console's "load_texture" and "unload_texture" commands ask of the texture manager.
// The texture manager installs itself; until one is installed the commands do nothing.
class IConsoleTextureHandler
{
public:
    virtual ~IConsoleTextureHandler() = default;

    virtual void LoadTexture(const std::string& name) = 0;
    virtual void UnloadTexture(const std::string& name) = 0;

    // The installed handler, or null. The installer keeps ownership and uninstalls it (null)
    // before deleting it.
    static void SetInstance(IConsoleTextureHandler* handler);
    static IConsoleTextureHandler* GetInstance();

private:
    static IConsoleTextureHandler* s_pInstance;
};
