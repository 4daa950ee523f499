#include "Framework/NewFramework/Graphics/Render/VBOHelper.h"

#include "Framework/NewFramework/Utilities/StringHelper.h"

CVBOHelper::CVBOHelper() : m_uShaderId(StringHelper::CalculateFNV("default"))
{
    m_eBaseObjectType = BASE_OBJECT_VBO;
}
