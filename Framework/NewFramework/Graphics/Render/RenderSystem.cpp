#include "Framework/NewFramework/Graphics/Render/RenderSystem.h"

void CRenderSystem::ChangeState(eChangeState /*state*/, unsigned int /*value*/) {}
