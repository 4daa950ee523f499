#include "Framework/NewFramework/Math/Types/Vec4.h"

#include "Framework/NewFramework/Math/Types/Float4.h"

void CVec4::MatrixTransform(const float* m)
{
    const float4 column0 = LoadFloat4(m);
    const float4 column1 = LoadFloat4(m + 4);
    const float4 column2 = LoadFloat4(m + 8);
    const float4 column3 = LoadFloat4(m + 12);
    const float4 result = column0 * x + column1 * y + column2 * z + column3;
    x = result[0];
    y = result[1];
    z = result[2];
    w = result[3];
}
