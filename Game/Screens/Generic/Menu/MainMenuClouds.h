#pragma once

#include <vector>

class CBasePositionableObject;
class CTextureManager;

// The clouds behind the main menu: five of them on a wheel whose pivot lies far below the screen,
// drifting one way along their arc and re-entering at the other end. Main thread only.
class CMainMenuClouds
{
public:
    struct SCloud
    {
        CBasePositionableObject* pHolder = nullptr;
        float fSpeed = 0.0f; // degrees per second
    };

    // Builds the wheel under the parent, each cloud at a random angle, all drifting one random way.
    void Build(CBasePositionableObject* parent, CTextureManager* textures);
    // Drifts the clouds along their arc.
    void Process(float deltaSeconds);
    // The wheel's scale: large while the menu zooms in, 1 at rest.
    void SetScale(float scale);
    // Forgets the nodes, which the menu's tree frees.
    void Clear();
    std::vector<SCloud>& GetClouds() { return m_Clouds; }

private:
    CBasePositionableObject* m_pLayer = nullptr; // in the menu's tree
    std::vector<SCloud> m_Clouds;
};
