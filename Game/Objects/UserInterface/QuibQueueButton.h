#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Framework/NewFramework/Graphics/Objects/SpriteButton.h"

class CFont;
class CQuibFactory;
class CQuibWave;
class CTextObject;
class CTextureManager;
struct SSpriteInfo;

// The button of one queued wave on the send queue strip: a box with the wave's quib count. It
// copies the wave's id and count when built, so the count stays readable after the wave moves on.
class CQuibQueueButton : public CSpriteButton
{
public:
    CQuibQueueButton(CInput* input, const std::string& name, const CQuibWave* wave, const SSpriteInfo* boxFrame,
                     CTextureManager* textures, CQuibFactory* quibs, std::shared_ptr<CFont> font);
    // The same from the id and count alone (a wave that the strip copied).
    CQuibQueueButton(CInput* input, const std::string& name, uint32_t waveId, uint32_t quibCount,
                     const SSpriteInfo* boxFrame, CTextureManager* textures, CQuibFactory* quibs,
                     std::shared_ptr<CFont> font);
    ~CQuibQueueButton() override;

    uint32_t GetWaveId() const { return m_uWaveId; }
    uint32_t GetQuibCount() const { return m_uQuibCount; }
    CTextObject* GetCountText() const { return m_pCountText; }

private:
    uint32_t m_uWaveId;
    uint32_t m_uQuibCount;
    CTextObject* m_pCountText = nullptr; // child of the button
};
