#include "Framework/NewFramework/Platform/OpenGL/GLRenderLayer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "Framework/NewFramework/BaseApplication/GlobalVariables.h"
#include "Framework/NewFramework/Debug/Logging.h"
#include "Framework/NewFramework/Events/EventManager.h"
#include "Framework/NewFramework/Graphics/Management/Texture.h"
#include "Framework/NewFramework/Graphics/Render/RenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/RenderQueue.h"
#include "Framework/NewFramework/Graphics/Render/RenderToTexture.h"
#include "Framework/NewFramework/Graphics/Render/VBOCreatedEvent.h"
#include "Framework/NewFramework/Graphics/Render/VBODataEvent.h"
#include "Framework/NewFramework/Graphics/Render/VBORenderBatch.h"
#include "Framework/NewFramework/Graphics/Render/VertexTypes.h"
#include "Framework/NewFramework/Graphics/Shaders/BuiltInShaders.h"
#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

namespace
{
// The comparison functions of depth and stencil tests, by the engine's index.
constexpr GLenum s_vectorStencilEnum[8] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                           GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

// The stencil actions, by the engine's index.
constexpr GLenum g_stencil_ops[8] = {GL_KEEP,      GL_ZERO, GL_REPLACE,   GL_INCR,
                                     GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT};

constexpr int kVertexAttributeCount = 13;

GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

float FloatFromBits(uint32_t bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The tables above take indices 0 to 7; anything else is refused rather than read past the end.
bool IsTableIndex(uint32_t index, eChangeState state)
{
    if (index < 8)
        return true;
    LOG_ERROR("Render state %d takes an index from 0 to 7, not %u.", static_cast<int>(state), index);
    return false;
}

// Whether the blend factors named by the two state names keep a source of alpha 1 as it is.
bool BlendKeepsOpaqueSource(GLenum sourceFactor, GLenum destinationFactor)
{
    const GLint source = GetInteger(sourceFactor);
    const GLint destination = GetInteger(destinationFactor);
    return (source == GL_SRC_ALPHA || source == GL_ONE) &&
           (destination == GL_ONE_MINUS_SRC_ALPHA || destination == GL_ZERO);
}

// A coordinate from -1 to 1 across the viewport's span, in window pixels.
float NdcToWindow(float ndc, GLint origin, GLint size)
{
    return (ndc + 1.0f) * 0.5f * static_cast<float>(size) + static_cast<float>(origin);
}

SFrameBufferInfo* ActiveFrameBuffer()
{
    return CRenderToTexture::Instance()->m_pActiveFrameBuffer;
}
} // namespace

GLRenderLayer::GLRenderLayer() = default;

// --- Conversions -----------------------------------------------------------------------------

unsigned int GLRenderLayer::GenericToAPI_BufferTarget(eBufferTarget target)
{
    switch (target)
    {
    case BUFFER_TARGET_VERTEX:
        return GL_ARRAY_BUFFER;
    case BUFFER_TARGET_INDEX:
        return GL_ELEMENT_ARRAY_BUFFER;
    }
    LOG_ERROR("Unhandled buffer target: %d.", static_cast<int>(target));
    return GL_ARRAY_BUFFER;
}

unsigned int GLRenderLayer::GenericToAPI_DataUsage(eDataUsage usage)
{
    switch (usage)
    {
    case DATA_USAGE_STREAM_DRAW:
        return GL_STREAM_DRAW;
    case DATA_USAGE_STATIC_DRAW:
        return GL_STATIC_DRAW;
    case DATA_USAGE_DYNAMIC_DRAW:
        return GL_DYNAMIC_DRAW;
    }
    LOG_ERROR("Unhandled data usage: %d.", static_cast<int>(usage));
    return GL_DYNAMIC_DRAW;
}

unsigned int GLRenderLayer::GenericToAPI_CullFaceMode(eCullFaceMode mode)
{
    switch (mode)
    {
    case CULL_FACE_FRONT:
        return GL_FRONT;
    case CULL_FACE_BACK:
        return GL_BACK;
    case CULL_FACE_FRONT_AND_BACK:
        return GL_FRONT_AND_BACK;
    }
    LOG_ERROR("Unhandled cull-face-mode: %d.", static_cast<int>(mode));
    return GL_BACK;
}

unsigned int GLRenderLayer::GenericToAPI_PixelDataFormat(ePixelDataFormat format)
{
    switch (format)
    {
    case PIXEL_FORMAT_ALPHA:
        return GL_ALPHA;
    case PIXEL_FORMAT_RGB:
        return GL_RGB;
    case PIXEL_FORMAT_RGBA:
        return GL_RGBA;
    case PIXEL_FORMAT_LUMINANCE:
        return GL_LUMINANCE;
    case PIXEL_FORMAT_LUMINANCE_ALPHA:
        return GL_LUMINANCE_ALPHA;
    }
    LOG_ERROR("Unhandled pixel data format: %d.", static_cast<int>(format));
    return GL_RGBA;
}

unsigned int GLRenderLayer::GenericToAPI_PixelDataType(ePixelDataType type)
{
    switch (type)
    {
    case PIXEL_TYPE_UNSIGNED_BYTE:
        return GL_UNSIGNED_BYTE;
    case PIXEL_TYPE_UNSIGNED_SHORT_565:
        return GL_UNSIGNED_SHORT_5_6_5;
    case PIXEL_TYPE_UNSIGNED_SHORT_4444:
        return GL_UNSIGNED_SHORT_4_4_4_4;
    case PIXEL_TYPE_UNSIGNED_SHORT_5551:
        return GL_UNSIGNED_SHORT_5_5_5_1;
    }
    LOG_ERROR("Unhandled pixel data type: %d.", static_cast<int>(type));
    return GL_UNSIGNED_SHORT_4_4_4_4;
}

unsigned int GLRenderLayer::GenericToAPI_BlendEquation(eBlendEquation equation)
{
    switch (equation)
    {
    case BLEND_EQUATION_ADD:
        return GL_FUNC_ADD;
    case BLEND_EQUATION_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case BLEND_EQUATION_REVERSE_SUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    }
    LOG_ERROR("Unhandled blend equation: %d.", static_cast<int>(equation));
    return 0;
}

unsigned int GLRenderLayer::GenericToAPI_BlendFunction(eBlendFunc function)
{
    switch (function)
    {
    case BLEND_ZERO:
        return GL_ZERO;
    case BLEND_ONE:
        return GL_ONE;
    case BLEND_SRC_COLOUR:
        return GL_SRC_COLOR;
    case BLEND_ONE_MINUS_SRC_COLOUR:
        return GL_ONE_MINUS_SRC_COLOR;
    case BLEND_DST_COLOUR:
        return GL_DST_COLOR;
    case BLEND_ONE_MINUS_DST_COLOUR:
        return GL_ONE_MINUS_DST_COLOR;
    case BLEND_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case BLEND_ONE_MINUS_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BLEND_DST_ALPHA:
        return GL_DST_ALPHA;
    case BLEND_ONE_MINUS_DST_ALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case BLEND_SRC_ALPHA_SATURATE:
        return GL_SRC_ALPHA_SATURATE;
    case BLEND_CONSTANT_COLOUR:
        return GL_CONSTANT_COLOR;
    case BLEND_ONE_MINUS_CONSTANT_COLOUR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    case BLEND_CONSTANT_ALPHA:
        return GL_CONSTANT_ALPHA;
    case BLEND_ONE_MINUS_CONSTANT_ALPHA:
        return GL_ONE_MINUS_CONSTANT_ALPHA;
    }
    LOG_ERROR("Unhandled blend func: %d.", static_cast<int>(function));
    return GL_ONE;
}

unsigned int GLRenderLayer::ComponentTypeToGLType(eComponentType type)
{
    switch (type)
    {
    case COMPONENT_BYTE:
        return GL_BYTE;
    case COMPONENT_UNSIGNED_BYTE:
        return GL_UNSIGNED_BYTE;
    case COMPONENT_SHORT:
        return GL_SHORT;
    case COMPONENT_UNSIGNED_SHORT:
        return GL_UNSIGNED_SHORT;
    case COMPONENT_INT:
        return GL_INT;
    case COMPONENT_UNSIGNED_INT:
        return GL_UNSIGNED_INT;
    case COMPONENT_FLOAT:
        return GL_FLOAT;
    }
    LOG_ERROR("Unknown component type %lu", static_cast<unsigned long>(type));
    return 0;
}

unsigned int GLRenderLayer::RenderPrimitiveToGL(eRenderPrimitive primitive)
{
    switch (primitive)
    {
    case PRIMITIVE_TRIANGLES:
        return GL_TRIANGLES;
    case PRIMITIVE_TRIANGLE_STRIP:
        return GL_TRIANGLE_STRIP;
    case PRIMITIVE_TRIANGLE_FAN:
        return GL_TRIANGLE_FAN;
    case PRIMITIVE_LINES:
        return GL_LINES;
    case PRIMITIVE_LINE_STRIP:
        return GL_LINE_STRIP;
    case PRIMITIVE_LINE_LOOP:
        return GL_LINE_LOOP;
    case PRIMITIVE_POINTS:
        return GL_POINTS;
    }
    return GL_POINTS;
}

unsigned int GLRenderLayer::DebugRenderTypeToGL(eDebugRenderType type)
{
    switch (type)
    {
    case DEBUG_RENDER_TRIANGLE_FAN:
        return GL_TRIANGLE_FAN;
    case DEBUG_RENDER_TRIANGLES:
        return GL_TRIANGLES;
    case DEBUG_RENDER_LINES:
        return GL_LINES;
    case DEBUG_RENDER_LINE_STRIP:
        return GL_LINE_STRIP;
    case DEBUG_RENDER_POINTS:
        return GL_POINTS;
    }
    return 0;
}

unsigned int GLRenderLayer::GenericToAPI_BufferBit(uint32_t bits)
{
    unsigned int mask = 0;
    if (bits & CLEAR_DEPTH)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (bits & CLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    if (bits & CLEAR_COLOUR)
        mask |= GL_COLOR_BUFFER_BIT;
    return mask;
}

void GLRenderLayer::CheckGraphicsAPIError()
{
    CheckGlError("unknown", 0);
}

void GLRenderLayer::CheckGlError(const char* file, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        LOG_ERROR("GL error (%s:%d): %x\n", file, line, error);
}

void GLRenderLayer::ParseGLVersion(int& major, int& minor)
{
    ParseGLVersionText(reinterpret_cast<const char*>(glGetString(GL_VERSION)), major, minor);
}

void GLRenderLayer::ParseGLVersionText(const char* text, int& major, int& minor)
{
    major = 1;
    minor = 0;
    if (!text)
        return;
    while (*text && !std::isdigit(static_cast<unsigned char>(*text)))
        ++text;
    if (!*text)
        return;
    major = std::atoi(text);
    minor = text[1] == '.' ? std::atoi(text + 2) : 0;
}

// --- State -----------------------------------------------------------------------------------

void GLRenderLayer::PlatformSetup()
{
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    CGlobalVariables::Instance()->maxTextureSize = maxTextureSize;

    GLint activeTexture = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    m_iActiveTextureUnit = activeTexture - GL_TEXTURE0;
}

void GLRenderLayer::SetVertexAttribs(unsigned int mask)
{
    for (int i = 0; i < kVertexAttributeCount; ++i)
    {
        const unsigned int bit = 1u << i;
        if ((mask & bit) == (m_uEnabledAttributes & bit))
            continue;
        if (m_uEnabledAttributes & bit)
            glDisableVertexAttribArray(static_cast<GLuint>(i));
        else
            glEnableVertexAttribArray(static_cast<GLuint>(i));
    }
    m_uEnabledAttributes = mask;
}

bool GLRenderLayer::UseVertexFormat(const SVertexElement* format, const void* base)
{
    if (!format)
    {
        LOG_ERROR("No Vertex Format Supplied");
        return false;
    }
    unsigned int mask = 0;
    for (const SVertexElement* element = format; element->attribute != -1; ++element)
    {
        const auto* pointer = static_cast<const unsigned char*>(base) + element->offset;
        glVertexAttribPointer(static_cast<GLuint>(element->attribute), static_cast<GLint>(element->componentCount),
                              ComponentTypeToGLType(element->componentType), element->normalised ? GL_TRUE : GL_FALSE,
                              static_cast<GLsizei>(element->stride), pointer);
        mask |= 1u << element->attribute;
    }
    SetVertexAttribs(mask);
    return true;
}

void GLRenderLayer::SetCullEnabledChecked(bool enabled)
{
    if (enabled == m_bCullEnabled)
        return;
    m_bCullEnabled = enabled;
    if (enabled)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void GLRenderLayer::SetCullModeChecked(eCullFaceMode mode)
{
    if (mode == m_uCullFaceMode)
        return;
    m_uCullFaceMode = mode;
    glCullFace(GenericToAPI_CullFaceMode(mode));
}

void GLRenderLayer::UpdateModelViewProj(SShaderInfo* shader)
{
    m_modelViewProj = *m_projectionStack.GetMatrix() * *m_modelStack.GetMatrix();
    if (!shader)
        return;
    if (SShaderParameter* parameter = shader->GetCommonParameter(COMMON_SHADER_PARAM_MODEL_VIEW_PROJ))
        parameter->SetValue(&m_modelViewProj, sizeof(CMatrix), 0);
}

SRect GLRenderLayer::FullWindowScissorBox()
{
    CGlobalVariables* globals = CGlobalVariables::Instance();
    const float fullWidth = static_cast<float>(globals->fullWidth.load());
    const float fullHeight = static_cast<float>(globals->fullHeight.load());
    const float screenWidth = static_cast<float>(globals->screenWidth.load());
    const float screenHeight = static_cast<float>(globals->screenHeight.load());
    SRect box;
    box.x = (fullWidth - screenWidth) * -0.5f;
    box.y = (fullHeight - screenHeight) * -0.5f;
    box.width = fullWidth;
    box.height = fullHeight;
    return box;
}

void GLRenderLayer::BeginFrame()
{
    glEnable(GL_SCISSOR_TEST);
    m_scissorStack.push_back(FullWindowScissorBox());
    Scissor(&m_scissorStack.back());
}

unsigned int GLRenderLayer::TakeFrameClearBits()
{
    if (!m_bDepthStencilWritten)
        return GL_COLOR_BUFFER_BIT;
    m_bDepthStencilWritten = glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST);
    return GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
}

void GLRenderLayer::EndFrame()
{
    if (m_scissorStack.empty())
        return;
    m_scissorStack.clear();
    glDisable(GL_SCISSOR_TEST);
}

void GLRenderLayer::Resize(RectStruct* /*rect*/) {}

void GLRenderLayer::VSync(bool /*enabled*/) {}

void GLRenderLayer::UpdateTextureSubImage(const STextureSubImage& image)
{
    if (!image.texture)
        return;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image.texture->m_iPlatformData));
    glTexSubImage2D(GL_TEXTURE_2D, 0, image.x, image.y, static_cast<GLsizei>(image.width),
                    static_cast<GLsizei>(image.height), GenericToAPI_PixelDataFormat(image.format),
                    GenericToAPI_PixelDataType(image.type), image.pixels);
}

// --- The render queue's interpreter ----------------------------------------------------------

void GLRenderLayer::Draw(RenderOperationQueue* queue)
{
    while (!queue->empty())
    {
        const SRenderOperation operation = std::move(queue->front());
        queue->pop();

        // Drawing and scissors wait for the first frame.
        const bool waitsForFrame = operation.Type() <= RENDER_OP_END_SCISSOR;
        if (waitsForFrame && !m_bDrawingEnabled)
            continue;

        std::visit([this](const auto& op) { Perform(op); }, operation.payload);
    }
}

void GLRenderLayer::Perform(const SDrawBatchOp& op)
{
    if (op.batch)
        DrawBatch(op.batch);
}

void GLRenderLayer::Perform(const SBindTextureOp& op)
{
    BindTexture(op);
}

void GLRenderLayer::Perform(const SScissorOp& op)
{
    BeginScissor(op);
}

void GLRenderLayer::Perform(const SEndScissorOp&)
{
    EndScissor();
}

void GLRenderLayer::Perform(const SRecreateBuffersOp&)
{
    RecreateBuffers();
}

void GLRenderLayer::Perform(const SResizeViewportOp& op)
{
    RectStruct rect = op.rect;
    Resize(&rect);
}

void GLRenderLayer::Perform(const SVSyncOp& op)
{
    VSync(op.enabled);
}

void GLRenderLayer::Perform(const SChangeStateOp& op)
{
    ChangeState(op);
}

void GLRenderLayer::Perform(const SAddShader& op)
{
    AddShader(op);
}

void GLRenderLayer::Perform(const SSetShaderOp& op)
{
    SetShader(op.shaderId);
}

void GLRenderLayer::Perform(const SShaderParameterOp& op)
{
    SetShaderParameter(op);
}

void GLRenderLayer::Perform(const SCameraOp& op)
{
    SetCamera(op);
}

void GLRenderLayer::Perform(const SSetCameraMatrixOp& op)
{
    *m_projectionStack.GetMatrix() = op.matrix;
}

void GLRenderLayer::Perform(const SPushCameraMatrixOp&)
{
    m_projectionStack.Push();
}

void GLRenderLayer::Perform(const SPopCameraMatrixOp&)
{
    m_projectionStack.Pop();
}

void GLRenderLayer::Perform(const SFrameBufferOp& op)
{
    SetFrameBuffer(op);
}

void GLRenderLayer::Perform(const SCreateBufferOp& op)
{
    // A new name needs somewhere to go; a buffer only destroyed is named by the operation.
    if (!op.target && op.create)
        return;
    GLuint named = op.id;
    GLuint* target = op.target ? op.target : &named;
    if (*target != 0)
    {
        glDeleteBuffers(1, target);
        *target = 0;
    }
    if (op.create)
        glGenBuffers(1, target);
}

void GLRenderLayer::Perform(const SBindBufferOp& op)
{
    glBindBuffer(GenericToAPI_BufferTarget(op.target), op.id);
}

void GLRenderLayer::Perform(const SBufferDataOp& op)
{
    glBufferData(GenericToAPI_BufferTarget(op.target), op.size, op.data, GenericToAPI_DataUsage(op.usage));
    if (op.events)
        op.events->QueueEvent(std::make_unique<CVBODataEvent>(op.id));
}

void GLRenderLayer::Perform(const SVBOSetupOp& op)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    const GLenum target = GenericToAPI_BufferTarget(op.target);
    glBindBuffer(target, buffer);
    glBufferData(target, op.size, op.data, GenericToAPI_DataUsage(op.usage));
    if (op.events)
    {
        op.events->QueueEvent(std::make_unique<CVBOCreatedEvent>(op.id, op.target, buffer));
        op.events->QueueEvent(std::make_unique<CVBODataEvent>(op.id));
    }
}

void GLRenderLayer::Perform(const SDrawIndexedOp& op)
{
    glBindBuffer(GL_ARRAY_BUFFER, op.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, op.indexBuffer);
    if (UseVertexFormat(op.format, nullptr))
        glDrawElements(RenderPrimitiveToGL(op.primitive), static_cast<GLsizei>(op.count), GL_UNSIGNED_SHORT, op.offset);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GLRenderLayer::DrawBatchElements(IRenderBatch* batch, const void* vertexBase, const void* indexBase)
{
    if (!UseVertexFormat(batch->m_pVertexFormat, vertexBase))
        return;
    if (vertexBase && DrawBatchLessWhatIsUnseen(batch))
        return;
    const GLenum primitive = RenderPrimitiveToGL(batch->m_ePrimitive);
    if (batch->m_uIndexCount > 0)
        glDrawElements(primitive, static_cast<GLsizei>(batch->m_uIndexCount), GL_UNSIGNED_SHORT, indexBase);
    else
        glDrawArrays(primitive, 0, static_cast<GLsizei>(batch->m_uVertexCount));
}

bool GLRenderLayer::DrawBatchLessWhatIsUnseen(IRenderBatch* batch)
{
    // A faded-out glow among a button's sprites: its triangles are left out, the rest drawn.
    if (batch->HasClearTriangle() && DrawingClearVerticesChangesNothing())
    {
        batch->IndicesOfTrianglesNotClear(m_keptIndices);
        if (!m_keptIndices.empty())
            glDrawElements(RenderPrimitiveToGL(batch->m_ePrimitive), static_cast<GLsizei>(m_keptIndices.size()),
                           GL_UNSIGNED_SHORT, m_keptIndices.data());
        return true;
    }

    // A backdrop of one colour over the whole target: the clear fills it without shading or
    // blending a fragment.
    const std::optional<SFilledRectangle> rectangle = batch->LeadingFilledRectangle();
    const std::optional<SPixelBox> box = rectangle ? BoxFilledByDrawing(*rectangle) : std::nullopt;
    if (!box)
        return false;
    GLfloat savedColour[4] = {};
    GLint savedBox[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, savedColour);
    glGetIntegerv(GL_SCISSOR_BOX, savedBox);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    const CRGBA colour = rectangle->colour;
    glClearColor(colour.R() / 255.0f, colour.G() / 255.0f, colour.B() / 255.0f, colour.A() / 255.0f);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box->x, box->y, box->width, box->height);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(savedBox[0], savedBox[1], savedBox[2], savedBox[3]);
    if (!scissored)
        glDisable(GL_SCISSOR_TEST);
    glClearColor(savedColour[0], savedColour[1], savedColour[2], savedColour[3]);
    constexpr GLint kRectangleVertices = 6;
    if (batch->m_uVertexCount > static_cast<uint32_t>(kRectangleVertices))
        glDrawArrays(RenderPrimitiveToGL(batch->m_ePrimitive), kRectangleVertices,
                     static_cast<GLsizei>(batch->m_uVertexCount) - kRectangleVertices);
    return true;
}

void GLRenderLayer::NoteShaderAdded(size_t id, const std::string& fragmentSource)
{
    if (fragmentSource == c_sDefaultFragShader || fragmentSource == c_sColouredFragShader)
        m_alphaFromVertexShaders.insert(id);
    else
        m_alphaFromVertexShaders.erase(id);
    if (fragmentSource == c_sColouredFragShader)
        m_colourOnlyShaders.insert(id);
    else
        m_colourOnlyShaders.erase(id);
}

std::optional<GLRenderLayer::SPixelBox> GLRenderLayer::BoxFilledByDrawing(const SFilledRectangle& rectangle) const
{
    if (rectangle.colour.A() != 255 || !m_pCurrentShader || m_colourOnlyShaders.count(m_pCurrentShader->id) == 0)
        return std::nullopt;
    if (glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_COLOR_LOGIC_OP))
        return std::nullopt;
    // An opaque source replaces what is there, alpha included.
    if (glIsEnabled(GL_BLEND))
    {
        if (!BlendKeepsOpaqueSource(GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB) ||
            !BlendKeepsOpaqueSource(GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA) ||
            GetInteger(GL_BLEND_EQUATION_RGB) != GL_FUNC_ADD || GetInteger(GL_BLEND_EQUATION_ALPHA) != GL_FUNC_ADD)
            return std::nullopt;
    }

    // The rectangle in window pixels, through a transform that neither turns nor divides it.
    const float* m = m_modelViewProj.m;
    if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f || m[15] != 1.0f)
        return std::nullopt;
    const float xs[2] = {rectangle.minX, rectangle.maxX};
    const float ys[2] = {rectangle.minY, rectangle.maxY};
    for (float x : xs)
    {
        for (float y : ys)
        {
            const float z = m[2] * x + m[6] * y + m[14];
            if (z < -1.0f || z > 1.0f)
                return std::nullopt; // the near or far plane cuts it
        }
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float x0 = NdcToWindow(m[0] * xs[0] + m[12], viewport[0], viewport[2]);
    const float x1 = NdcToWindow(m[0] * xs[1] + m[12], viewport[0], viewport[2]);
    const float y0 = NdcToWindow(m[5] * ys[0] + m[13], viewport[1], viewport[3]);
    const float y1 = NdcToWindow(m[5] * ys[1] + m[13], viewport[1], viewport[3]);

    // Drawing reaches the viewport's pixels inside the scissor box; a clear ignores the viewport,
    // so a box must lie inside it.
    SPixelBox box{viewport[0], viewport[1], viewport[2], viewport[3]};
    if (glIsEnabled(GL_SCISSOR_TEST))
    {
        GLint scissor[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        if (scissor[0] < viewport[0] || scissor[1] < viewport[1] ||
            scissor[0] + scissor[2] > viewport[0] + viewport[2] || scissor[1] + scissor[3] > viewport[1] + viewport[3])
            return std::nullopt;
        box = {scissor[0], scissor[1], scissor[2], scissor[3]};
    }
    if (box.width <= 0 || box.height <= 0)
        return std::nullopt;

    // The rectangle must reach past every pixel centre of the box, a quarter pixel to spare for
    // rounding.
    constexpr float kSpare = 0.25f;
    const bool covers = std::min(x0, x1) <= static_cast<float>(box.x) + kSpare &&
                        std::max(x0, x1) >= static_cast<float>(box.x + box.width) - kSpare &&
                        std::min(y0, y1) <= static_cast<float>(box.y) + kSpare &&
                        std::max(y0, y1) >= static_cast<float>(box.y + box.height) - kSpare;
    if (!covers)
        return std::nullopt;
    return box;
}

bool GLRenderLayer::DrawingClearVerticesChangesNothing() const
{
    if (!m_pCurrentShader || m_alphaFromVertexShaders.count(m_pCurrentShader->id) == 0)
        return false;
    if (!glIsEnabled(GL_BLEND) || glIsEnabled(GL_STENCIL_TEST) || glIsEnabled(GL_COLOR_LOGIC_OP))
        return false;
    GLboolean depthWrite = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    if (glIsEnabled(GL_DEPTH_TEST) && depthWrite)
        return false;
    // Source alpha 0 then adds nothing and keeps all of what is there, alpha included.
    return GetInteger(GL_BLEND_SRC_RGB) == GL_SRC_ALPHA && GetInteger(GL_BLEND_SRC_ALPHA) == GL_SRC_ALPHA &&
           GetInteger(GL_BLEND_DST_RGB) == GL_ONE_MINUS_SRC_ALPHA &&
           GetInteger(GL_BLEND_DST_ALPHA) == GL_ONE_MINUS_SRC_ALPHA &&
           GetInteger(GL_BLEND_EQUATION_RGB) == GL_FUNC_ADD && GetInteger(GL_BLEND_EQUATION_ALPHA) == GL_FUNC_ADD;
}

void GLRenderLayer::DrawBatch(IRenderBatch* batch)
{
    // A wholly transparent batch (a faded-out cover over the whole screen) is not drawn where it
    // could not change a pixel: a software rasteriser would blend every pixel it covers.
    if (batch->m_eRenderMode != RENDER_MODE_VBO && batch->HasOnlyClearVertices() &&
        DrawingClearVerticesChangesNothing())
        return;
    switch (batch->m_eRenderMode)
    {
    case RENDER_MODE_TEXTURED:
    case RENDER_MODE_COLOURED:
    case RENDER_MODE_DEBUG_LINES:
    case RENDER_MODE_DEBUG_LINE_STRIP:
    case RENDER_MODE_DEBUG_POINTS:
    case RENDER_MODE_DEBUG_CIRCLE:
    case RENDER_MODE_DEBUG_BOX:
        RefreshShader();
        DrawBatchElements(batch, batch->m_pVertexData, batch->m_pIndexData);
        break;
    case RENDER_MODE_3D:
        m_modelStack.Push();
        *m_modelStack.GetMatrix() = batch->m_transform;
        RefreshShader();
        DrawBatchElements(batch, batch->m_pVertexData, batch->m_pIndexData);
        m_modelStack.Pop();
        break;
    case RENDER_MODE_VBO:
    {
        auto* vbo = static_cast<CVBORenderBatch*>(batch);
        if (vbo->m_bTransparent)
        {
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
        }
        else
        {
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        RefreshShader();
        glBindBuffer(GL_ARRAY_BUFFER, vbo->m_uVertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, vbo->m_uIndexBuffer);
        // Offsets now count within the bound buffers.
        DrawBatchElements(batch, nullptr, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        if (vbo->m_bTransparent)
            glDepthMask(GL_TRUE);
        else
            glEnable(GL_BLEND);
        break;
    }
    default:
        LOG_ERROR("Unhandled render mode: %d.", static_cast<int>(batch->m_eRenderMode));
        break;
    }
}

void GLRenderLayer::BindTexture(const SBindTextureOp& op)
{
    if (!op.texture || op.texture->m_iPlatformData == 0)
        return;
    if (op.unit != m_iActiveTextureUnit)
    {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + op.unit));
        m_iActiveTextureUnit = op.unit;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(op.texture->m_iPlatformData));
    if (m_iActiveTextureUnit != 0)
    {
        glActiveTexture(GL_TEXTURE0);
        m_iActiveTextureUnit = 0;
    }
}

void GLRenderLayer::BeginScissor(const SScissorOp& op)
{
    CGlobalVariables* globals = CGlobalVariables::Instance();
    const SFrameBufferInfo* frameBuffer = ActiveFrameBuffer();
    float x = op.x;
    float y = op.y;
    float width = op.width;
    float height = op.height;

    // Rectangles given for the window, scaled onto the frame buffer.
    const int32_t fullHeight = globals->fullHeight;
    if (frameBuffer && op.scaledToFrameBuffer && fullHeight > 0)
    {
        const float s = static_cast<float>(frameBuffer->iHeight) / static_cast<float>(fullHeight);
        const int32_t d = (globals->fullWidth - globals->screenWidth) / 2;
        x = (x - static_cast<float>(d) * globals->viewScale) * s;
        y *= s;
        width *= s;
        height *= s;
    }

    // Into the camera's frame; render targets are upside down.
    x -= m_fCameraOffsetX;
    y -= m_fCameraOffsetY;
    if (frameBuffer)
        y = static_cast<float>(globals->screenHeight) - y - height;

    // The camera's scale.
    x *= m_fCameraScale;
    y *= m_fCameraScale;
    width *= m_fCameraScale;
    height *= m_fCameraScale;

    // Cut to the box around it; an empty overlap gives a zero-sized box.
    float minX = x;
    float minY = y;
    float maxX = x + width;
    float maxY = y + height;
    if (!m_scissorStack.empty())
    {
        const SRect& outer = m_scissorStack.back();
        minX = std::max(minX, outer.x);
        minY = std::max(minY, outer.y);
        maxX = std::max(std::min(maxX, outer.x + outer.width), minX);
        maxY = std::max(std::min(maxY, outer.y + outer.height), minY);
    }

    // In force.
    SRect box;
    box.x = minX;
    box.y = minY;
    box.width = maxX - minX;
    box.height = maxY - minY;
    m_scissorStack.push_back(box);
    Scissor(&m_scissorStack.back());
}

void GLRenderLayer::EndScissor()
{
    if (!m_scissorStack.empty())
        m_scissorStack.pop_back();
    if (m_scissorStack.empty())
        glDisable(GL_SCISSOR_TEST);
    else
        Scissor(&m_scissorStack.back());
}

void GLRenderLayer::ChangeState(const SChangeStateOp& op)
{
    const uint32_t value = op.value;
    switch (op.state)
    {
    case CHANGE_STATE_DEPTH_TEST:
        value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        m_bDepthStencilWritten = m_bDepthStencilWritten || value != 0;
        break;
    case CHANGE_STATE_DEPTH_FUNC:
        if (IsTableIndex(value, op.state))
            glDepthFunc(s_vectorStencilEnum[value]);
        break;
    case CHANGE_STATE_CULL_ENABLED:
        SetCullEnabledChecked(value != 0);
        break;
    case CHANGE_STATE_CULL_FACE:
        SetCullModeChecked(static_cast<eCullFaceMode>(value));
        break;
    case CHANGE_STATE_BLEND_ENABLED:
        value ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
    case CHANGE_STATE_BLEND_FUNC:
        glBlendFunc(GenericToAPI_BlendFunction(static_cast<eBlendFunc>(value >> 16)),
                    GenericToAPI_BlendFunction(static_cast<eBlendFunc>(value & 0xFFu)));
        break;
    case CHANGE_STATE_BLEND_EQUATION:
        glBlendEquation(GenericToAPI_BlendEquation(static_cast<eBlendEquation>(value)));
        break;
    case CHANGE_STATE_COLOUR_MASK:
        glColorMask((value & 0xFF000000u) ? GL_TRUE : GL_FALSE, (value & 0x00FF0000u) ? GL_TRUE : GL_FALSE,
                    (value & 0x0000FF00u) ? GL_TRUE : GL_FALSE, (value & 0x000000FFu) ? GL_TRUE : GL_FALSE);
        break;
    case CHANGE_STATE_DEPTH_WRITE:
        glDepthMask(value ? GL_TRUE : GL_FALSE);
        break;
    case CHANGE_STATE_POLYGON_OFFSET:
        value ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
        break;
    case CHANGE_STATE_POLYGON_OFFSET_FACTOR:
    {
        GLfloat units = 0.0f;
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        glPolygonOffset(FloatFromBits(value), units);
        break;
    }
    case CHANGE_STATE_POLYGON_OFFSET_UNITS:
    {
        GLfloat factor = 0.0f;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
        glPolygonOffset(factor, FloatFromBits(value));
        break;
    }
    case CHANGE_STATE_CLEAR:
        glClear(GenericToAPI_BufferBit(value));
        m_bDepthStencilWritten = m_bDepthStencilWritten || (value & (CLEAR_DEPTH | CLEAR_STENCIL)) != 0;
        break;
    case CHANGE_STATE_STENCIL_TEST:
        value ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        m_bDepthStencilWritten = m_bDepthStencilWritten || value != 0;
        break;
    case CHANGE_STATE_STENCIL_FUNC:
        if (IsTableIndex(value >> 16, op.state))
            glStencilFunc(s_vectorStencilEnum[value >> 16], static_cast<GLint>(value & 0xFFu), 0xFFFF);
        break;
    case CHANGE_STATE_STENCIL_MASK:
        glStencilMask(value);
        break;
    case CHANGE_STATE_STENCIL_OP:
        if (IsTableIndex(value, op.state))
            glStencilOp(GL_KEEP, GL_KEEP, g_stencil_ops[value]);
        break;
    default:
        LOG_ERROR("Unhandled toggle state: %d.", static_cast<int>(op.state));
        break;
    }
}

void GLRenderLayer::AddShader(const SAddShader& op)
{
    if (!m_pShaderManager)
        return;
    const bool fromFiles = op.vertexSource.empty() || op.fragmentSource.empty();
    // Adding from source replaces a shader of the same name, which may be the one in use; its
    // entry is then gone, so the new program is selected in its place.
    const size_t id = StringHelper::CalculateFNV(op.name.c_str());
    const bool replacesCurrent = !fromFiles && m_pCurrentShader && m_pCurrentShader->id == id;

    const bool added = fromFiles ? m_pShaderManager->AddShader(op.name)
                                 : m_pShaderManager->AddShader(op.name, op.vertexSource, op.fragmentSource);
    if (added)
        NoteShaderAdded(id, op.fragmentSource);
    if (added && replacesCurrent)
    {
        m_pCurrentShader = nullptr;
        SetShader(id);
    }
}

void GLRenderLayer::SetShaderParameter(const SShaderParameterOp& op)
{
    SShaderInfo* shader = m_pShaderManager ? m_pShaderManager->GetShader(op.shaderId) : nullptr;
    if (!shader)
    {
        LOG_ERROR("Attempting to set shader parameter for an unknown shader id: '%lu'",
                  static_cast<unsigned long>(op.shaderId));
        return;
    }
    SShaderParameter* parameter = op.nameHash != 0 ? shader->GetParameter(op.nameHash) : shader->GetParameter(op.name);
    if (!parameter)
    {
        LOG_ERROR("Attempting to set shader '%s' parameter for an unknown parameter '%s'/FNV( %d ) (has the "
                  "parameter been optimised out?)",
                  shader->name.c_str(), op.name.c_str(), static_cast<int>(op.nameHash));
        return;
    }
    parameter->SetValue(op.data.get(), op.size, op.offset);
}

void GLRenderLayer::SetCamera(const SCameraOp& op)
{
    if (op.reset)
    {
        m_fCameraOffsetX = 0.0f;
        m_fCameraOffsetY = 0.0f;
        m_fCameraScale = 1.0f;
        m_projectionStack.Pop();
        UpdateModelViewProj(m_pCurrentShader);
        return;
    }

    const float l = op.rect.minX;
    const float r = op.rect.maxX;
    const float t = op.rect.minY;
    const float b = op.rect.maxY;

    // A camera without width or height has no projection. It is still pushed (unchanged) so the
    // reset that follows it pops the right copy.
    if (r == l || t == b)
    {
        LOG_ERROR("Camera rectangle (%f, %f, %f, %f) has no area; the camera is left as it was.", l, r, t, b);
        m_projectionStack.Push();
        UpdateModelViewProj(m_pCurrentShader);
        return;
    }

    // Render targets come out upright with the vertical axis turned over.
    CMatrix projection(1);
    if (ActiveFrameBuffer())
        projection.LoadOrthographic(l, r, t, b, 10.0f, -10.0f);
    else
        projection.LoadOrthographic(l, r, b, t, 10.0f, -10.0f);

    // Over the current camera.
    m_projectionStack.Push();
    *m_projectionStack.GetMatrix() = projection;

    // 3, 4. Scale and offset against the screen, for scissor boxes.
    CGlobalVariables* globals = CGlobalVariables::Instance();
    const float fullWidth = static_cast<float>(globals->fullWidth.load());
    const float fullHeight = static_cast<float>(globals->fullHeight.load());
    m_fCameraScale = fullWidth / (r - l);
    if (m_fCameraScale != 0.0f)
    {
        m_fCameraOffsetX = (fullWidth - static_cast<float>(globals->screenWidth.load())) * 0.5f / m_fCameraScale + l;
        m_fCameraOffsetY = (fullHeight - static_cast<float>(globals->screenHeight.load())) * 0.5f / m_fCameraScale + t;
    }
    UpdateModelViewProj(m_pCurrentShader);
}

void GLRenderLayer::SetFrameBuffer(const SFrameBufferOp& op)
{
    // The target and its projection.
    CRenderToTexture::Instance()->SetActiveFrameBuffer(op.name, op.offset, op.scale, m_projectionStack);

    // The shader sees the new projection.
    if (m_pCurrentShader)
    {
        UpdateModelViewProj(m_pCurrentShader);
        m_pShaderManager->CommitVariableChanges(m_pCurrentShader);
    }

    // Clear.
    const SFrameBufferInfo* frameBuffer = ActiveFrameBuffer();
    if (op.clear)
    {
        if (frameBuffer && frameBuffer->bDepthStencil)
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        else
            glClear(GL_COLOR_BUFFER_BIT);
    }

    // Scissors start afresh: none on a frame buffer, the full window on the window.
    m_scissorStack.clear();
    if (frameBuffer)
    {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    m_scissorStack.push_back(FullWindowScissorBox());
    Scissor(&m_scissorStack.back());
}
