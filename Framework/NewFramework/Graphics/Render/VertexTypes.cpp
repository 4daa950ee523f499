#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"

const SVertexElement SVertexElement::End = {-1, 0, COMPONENT_BYTE, false, 0, 0};

const SVertexElement STexturedVertex::VertexFormat[] = {
    {0, 2, COMPONENT_FLOAT, false, 20, 0},
    {1, 4, COMPONENT_UNSIGNED_BYTE, true, 20, 8},
    {3, 2, COMPONENT_FLOAT, false, 20, 12},
    {-1, 0, COMPONENT_BYTE, false, 0, 0},
};

const SVertexElement SColouredVertex::VertexFormat[] = {
    {0, 2, COMPONENT_FLOAT, false, 12, 0},
    {1, 4, COMPONENT_UNSIGNED_BYTE, true, 12, 8},
    {-1, 0, COMPONENT_BYTE, false, 0, 0},
};

const SVertexElement S3dVertex::VertexFormat[] = {
    {0, 3, COMPONENT_FLOAT, false, 24, 0},
    {1, 4, COMPONENT_UNSIGNED_BYTE, true, 24, 12},
    {3, 2, COMPONENT_FLOAT, false, 24, 16},
    {-1, 0, COMPONENT_BYTE, false, 0, 0},
};
