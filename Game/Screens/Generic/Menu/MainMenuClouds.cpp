#include "Game/Screens/Generic/Menu/MainMenuClouds.h"

#include "Framework/NewFramework/Graphics/Management/TextureManager.h"
#include "Framework/NewFramework/Graphics/Objects/Sprite.h"
#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Random/GlobalRandom.h"

namespace
{
// A random number in [0, 1).
float Random01()
{
    return static_cast<float>(static_cast<double>(CGlobalRandom::Rand()) / 2147483648.0);
}

// The arc the clouds travel, in degrees of the wheel.
constexpr float kArcStart = -10.0f;
constexpr float kArcEnd = 70.0f;
} // namespace

void CMainMenuClouds::Build(CBasePositionableObject* parent, CTextureManager* textures)
{
    m_pLayer = new CBasePositionableObject();
    m_pLayer->SetParent(parent);
    m_pLayer->SetXY(-100.0f, 1050.0f);
    m_pLayer->SetScale(10.0f, 10.0f);
    const float direction = CGlobalRandom::Rand() % 2 == 0 ? 1.0f : -1.0f;
    for (const float radius : {-985.0f, -1015.0f, -1045.0f, -1075.0f, -1105.0f})
    {
        auto* holder = new CBasePositionableObject();
        holder->SetParent(m_pLayer);
        holder->SetAngle(MATHS::lerp(kArcStart, kArcEnd, Random01()));
        static const char* const kClouds[] = {"cloud_01", "cloud_02", "cloud_03"};
        const char* frame = kClouds[CGlobalRandom::Rand() % 3];
        auto* cloud = new CSprite(CVec2(0.0f, radius),
                                  textures ? textures->GetSpriteInfoPtr("main_menu", frame) : nullptr, false);
        cloud->SetParent(holder);
        m_Clouds.push_back({holder, MATHS::lerp(0.6667f, 1.3333f, Random01()) * direction});
    }
}

void CMainMenuClouds::Process(float deltaSeconds)
{
    for (const SCloud& cloud : m_Clouds)
    {
        float angle = cloud.pHolder->GetAngle() + cloud.fSpeed * deltaSeconds;
        if (angle < kArcStart)
            angle = kArcEnd;
        else if (angle > kArcEnd)
            angle = kArcStart;
        cloud.pHolder->SetAngle(angle);
    }
}

void CMainMenuClouds::SetScale(float scale)
{
    if (m_pLayer)
        m_pLayer->SetScale(scale, scale);
}

void CMainMenuClouds::Clear()
{
    m_Clouds.clear();
    m_pLayer = nullptr;
}
