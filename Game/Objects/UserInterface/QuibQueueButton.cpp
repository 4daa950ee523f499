#include "Game/Objects/UserInterface/QuibQueueButton.h"

#include <utility>

#include "Framework/NewFramework/Graphics/Objects/TextObject.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"
#include "Game/Objects/Waves/QuibWave.h"

CQuibQueueButton::CQuibQueueButton(CInput* input, const std::string& name, const CQuibWave* wave,
                                   const SSpriteInfo* boxFrame, CTextureManager* textures, CQuibFactory* quibs,
                                   std::shared_ptr<CFont> font)
    : CQuibQueueButton(input, name, wave ? wave->GetId() : 0u, wave ? wave->GetRemaining() : 0u, boxFrame, textures,
                       quibs, std::move(font))
{
}

CQuibQueueButton::CQuibQueueButton(CInput* input, const std::string& name, uint32_t waveId, uint32_t quibCount,
                                   const SSpriteInfo* boxFrame, CTextureManager* /*textures*/, CQuibFactory* /*quibs*/,
                                   std::shared_ptr<CFont> font)
    : CSpriteButton(input, name, CVec2(0.0f, 0.0f), boxFrame, false), m_uWaveId(waveId), m_uQuibCount(quibCount)
{
    m_pCountText = new CTextObject(CVec2(0.0f, 0.0f), font, StringHelper::Format("%u", quibCount));
    m_pCountText->SetParent(this);
}

CQuibQueueButton::~CQuibQueueButton()
{
    DeleteChildren();
}
