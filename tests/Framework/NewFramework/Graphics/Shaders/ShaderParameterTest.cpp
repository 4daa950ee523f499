#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstring>

#include "Framework/NewFramework/Graphics/Shaders/ShaderManager.h"
#include "tests/Support/CaptureLog.h"

TEST(ShaderParameterTest, TheSameValueAgainChangesNothing)
{
    SShaderParameter parameter(0, GL_FLOAT_VEC4, 1, 16);
    const float zero[4] = {0, 0, 0, 0};
    parameter.SetValue(zero, sizeof(zero), 0);
    EXPECT_FALSE(parameter.changed);

    const float colour[4] = {1, 0.5f, 0, 1};
    parameter.SetValue(colour, sizeof(colour), 0);
    EXPECT_TRUE(parameter.changed);
    EXPECT_EQ(std::memcmp(parameter.value, colour, sizeof(colour)), 0);
}

TEST(ShaderParameterTest, AWritePastTheValueIsCutToFitAndReported)
{
    CCaptureLog log;
    SShaderParameter parameter(0, GL_FLOAT_VEC2, 1, 8);
    const float values[4] = {1, 2, 3, 4};
    parameter.SetValue(values, sizeof(values), 4); // 16 bytes at 4 into 8

    EXPECT_TRUE(parameter.changed);
    const float* stored = static_cast<const float*>(parameter.value);
    EXPECT_EQ(stored[0], 0.0f);
    EXPECT_EQ(stored[1], 1.0f);
    EXPECT_TRUE(log.HasLineEndingWith("Shader parameter write of 16 bytes at offset 4 is cut to its 8 bytes"));
}

TEST(ShaderParameterTest, AWriteThatStartsPastTheValueIsRefused)
{
    CCaptureLog log;
    SShaderParameter parameter(0, GL_FLOAT, 1, 4);
    const float value = 3.0f;
    parameter.SetValue(&value, sizeof(value), 4);
    parameter.SetValue(&value, sizeof(value), 0xFFFFFFFFu);

    EXPECT_FALSE(parameter.changed);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.HasLineEndingWith("Shader parameter write at offset 4 is past its 4 bytes"));
}

TEST(ShaderParameterTest, ParameterSizesFollowTheUniformType)
{
    struct SCase
    {
        unsigned int type;
        int count;
        unsigned int bytes;
    };
    const SCase cases[] = {
        {GL_INT, 1, 4},         {GL_SAMPLER_2D, 1, 4},  {GL_FLOAT, 3, 12},      {GL_FLOAT_VEC2, 1, 8},
        {GL_BOOL_VEC3, 1, 12},  {GL_FLOAT_VEC4, 2, 32}, {GL_FLOAT_MAT2, 1, 16}, {GL_FLOAT_MAT3, 1, 36},
        {GL_FLOAT_MAT4, 1, 64}, {GL_INT_VEC4, 1, 16},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CShaderManager::GetParameterSize(c.type, c.count), c.bytes) << std::hex << c.type;

    CCaptureLog log;
    EXPECT_EQ(CShaderManager::GetParameterSize(GL_DOUBLE, 1), 0u);
    EXPECT_TRUE(log.HasLineEndingWith(std::string("Unknown shader parameter type ") + std::to_string(GL_DOUBLE)));
}
