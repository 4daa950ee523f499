#include "Framework/NewFramework/Math/Types/Matrix.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Framework/NewFramework/Math/Maths.h"
#include "Framework/NewFramework/Math/Types/Float4.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"
#include "Framework/NewFramework/Utilities/StringHelper.h"

static_assert(std::is_trivially_copyable_v<CMatrix>, "matrices are copied freely in hot paths");

namespace
{
// Determinants at or below this magnitude count as singular.
constexpr float kSingularDeterminant = 1e-5f;
static_assert(std::bit_cast<uint32_t>(kSingularDeterminant) == 0x3727C5ACu);

// Degrees to radians as the rotations take them: multiply by π first, then divide.
float Radians(float degrees)
{
    return degrees * MATHS::kPi / 180.0f;
}

float4 Column(const CMatrix& a, int c)
{
    return LoadFloat4(a.m + 4 * c);
}

void SetColumn(CMatrix& a, int c, float4 value)
{
    StoreFloat4(a.m + 4 * c, value);
}

// a × b, column by column.
CMatrix Multiply(const CMatrix& a, const CMatrix& b)
{
    const float4 c0 = Column(a, 0);
    const float4 c1 = Column(a, 1);
    const float4 c2 = Column(a, 2);
    const float4 c3 = Column(a, 3);
    CMatrix result(0);
    for (int c = 0; c < 4; ++c)
    {
        const float* column = b.m + 4 * c;
        SetColumn(result, c, c0 * column[0] + c1 * column[1] + c2 * column[2] + c3 * column[3]);
    }
    return result;
}

// The 2 × 2 minors of the first two columns (s) and of the last two (c), indexed by row pair.
struct SMinors
{
    float s[6];
    float c[6];
};

SMinors ComputeMinors(const float* m)
{
    // With a[i][j] = m[4i + j], a's rows are the matrix's columns.
    auto a = [m](int i, int j) { return m[4 * i + j]; };
    SMinors minors;
    minors.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    minors.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    minors.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    minors.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    minors.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    minors.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    minors.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    minors.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    minors.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    minors.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    minors.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    minors.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    return minors;
}

float DeterminantFromMinors(const SMinors& n)
{
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] + n.s[5] * n.c[0];
}
} // namespace

CMatrix::CMatrix(int identity)
{
    std::memset(m, 0, sizeof(m));
    if (identity != 0)
        Identity();
}

CMatrix::CMatrix(const float& m0, const float& m1, const float& m2, const float& m3, const float& m4, const float& m5,
                 const float& m6, const float& m7, const float& m8, const float& m9, const float& m10, const float& m11,
                 const float& m12, const float& m13, const float& m14, const float& m15)
{
    Set(m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15);
}

CMatrix::CMatrix(const std::vector<float>& elements)
{
    for (int i = 0; i < 16; ++i)
        m[i] = elements.at(static_cast<size_t>(i));
}

CMatrix::CMatrix(const float* elements)
{
    std::memcpy(m, elements, sizeof(m));
}

void CMatrix::Set(const float& m0, const float& m1, const float& m2, const float& m3, const float& m4, const float& m5,
                  const float& m6, const float& m7, const float& m8, const float& m9, const float& m10,
                  const float& m11, const float& m12, const float& m13, const float& m14, const float& m15)
{
    const float values[16] = {m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15};
    std::memcpy(m, values, sizeof(m));
}

void CMatrix::Identity()
{
    std::memset(m, 0, sizeof(m));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

bool CMatrix::operator==(const CMatrix& o) const
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(m[i] == o.m[i]))
            return false;
    }
    return true;
}

CMatrix CMatrix::Transpose() const
{
    CMatrix result(0);
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
            result.m[4 * r + c] = m[4 * c + r];
    }
    return result;
}

float CMatrix::Determinant() const
{
    return DeterminantFromMinors(ComputeMinors(m));
}

bool CMatrix::Inverse(CMatrix& out) const
{
    const SMinors n = ComputeMinors(m);
    const float determinant = DeterminantFromMinors(n);
    if (!(MATHS::fabs(determinant) > kSingularDeterminant))
        return false;

    // The adjugate over the same minors. It is worked out for a[i][j] = m[4i + j], the
    // transpose; the inverse of the transpose is the transposed inverse, so writing b[i][j]
    // to element 4i + j lands every entry in its column-major place.
    auto a = [this](int i, int j) { return m[4 * i + j]; };
    const float* s = n.s;
    const float* c = n.c;
    const float inv = 1.0f / determinant;
    float b[16];
    b[0] = a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3];
    b[1] = -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3];
    b[2] = a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3];
    b[3] = -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3];
    b[4] = -a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1];
    b[5] = a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1];
    b[6] = -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1];
    b[7] = a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1];
    b[8] = a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0];
    b[9] = -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0];
    b[10] = a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0];
    b[11] = -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0];
    b[12] = -a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0];
    b[13] = a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0];
    b[14] = -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0];
    b[15] = a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0];
    for (int i = 0; i < 16; ++i)
        out.m[i] = b[i] * inv;
    return true;
}

std::string CMatrix::ToString() const
{
    std::string text;
    for (int r = 0; r < 4; ++r)
    {
        if (r > 0)
            text += "\n";
        text += StringHelper::Format("%+8.8f | %+8.8f | %+8.8f | %+8.8f", m[r], m[4 + r], m[8 + r], m[12 + r]);
    }
    return text;
}

CMatrix CMatrix::operator-() const
{
    CMatrix result(*this);
    for (float& element : result.m)
        element = -element;
    return result;
}

CMatrix CMatrix::operator+(const CMatrix& o) const
{
    CMatrix result(*this);
    result += o;
    return result;
}

CMatrix CMatrix::operator-(const CMatrix& o) const
{
    CMatrix result(*this);
    result -= o;
    return result;
}

CMatrix& CMatrix::operator+=(const CMatrix& o)
{
    for (int i = 0; i < 16; ++i)
        m[i] += o.m[i];
    return *this;
}

CMatrix& CMatrix::operator-=(const CMatrix& o)
{
    for (int i = 0; i < 16; ++i)
        m[i] -= o.m[i];
    return *this;
}

CMatrix CMatrix::operator*(const float& s) const
{
    CMatrix result(*this);
    result *= s;
    return result;
}

CMatrix& CMatrix::operator*=(const float& s)
{
    for (float& element : m)
        element *= s;
    return *this;
}

CMatrix CMatrix::operator*(const CMatrix& o) const
{
    return Multiply(*this, o);
}

CMatrix& CMatrix::operator*=(const CMatrix& o)
{
    *this = Multiply(*this, o);
    return *this;
}

void CMatrix::PostMultiply(const CMatrix& o)
{
    *this = Multiply(*this, o);
}

void CMatrix::PreMultiply(const CMatrix& o)
{
    *this = Multiply(o, *this);
}

CVec4 CMatrix::operator*(const CVec4& v) const
{
    CVec4 result = v;
    result.MatrixTransform(m);
    return result;
}

CVec3 CMatrix::operator*(const CVec3& v) const
{
    const CVec4 result = *this * CVec4(v.x, v.y, v.z, 1.0f);
    return CVec3(result.x, result.y, result.z);
}

CVec2 CMatrix::operator*(const CVec2& v) const
{
    return CVec2(m[0] * v.x + m[4] * v.y + m[12], m[1] * v.x + m[5] * v.y + m[13]);
}

void CMatrix::MultiplyPoint(const CVec2& in, CVec2& out) const
{
    out = *this * in;
}

void CMatrix::MultiplyPoint2f(const float* in, float* out) const
{
    const CVec2 result = *this * CVec2(in[0], in[1]);
    out[0] = result.x;
    out[1] = result.y;
}

void CMatrix::LoadOrthographic(float left, float right, float bottom, float top, float nearZ, float farZ)
{
    *this = CMatrix(0);
    m[0] = 2.0f / (right - left);
    m[5] = 2.0f / (top - bottom);
    m[10] = 2.0f / (farZ - nearZ);
    m[12] = -(left + right) / (right - left);
    m[13] = -(bottom + top) / (top - bottom);
    m[14] = -(nearZ + farZ) / (farZ - nearZ);
    m[15] = 1.0f;
}

void CMatrix::LoadPerspective(float fov, float aspect, float nearZ, float farZ, bool fovIsVertical)
{
    const float t = MATHS::tanf(MATHS::DegToRad(fov) * 0.5f);
    float top = 0.0f;
    float right = 0.0f;
    if (fovIsVertical)
    {
        top = t * nearZ;
        right = aspect * top;
    }
    else
    {
        right = t * nearZ;
        top = (1.0f / aspect) * right;
    }
    *this = CMatrix(0);
    m[0] = 2.0f * nearZ / (2.0f * right);
    m[5] = 2.0f * nearZ / (2.0f * top);
    m[10] = -(nearZ + farZ) / (farZ - nearZ);
    m[11] = -1.0f;
    m[14] = nearZ * -2.0f * farZ / (farZ - nearZ);
}

void CMatrix::LoadLookAt(const CVec3& eye, const CVec3& centre, const CVec3& up)
{
    const CVec3 f = (eye - centre).Normalised();
    const CVec3 s = up.Cross(f).Normalised();
    const CVec3 u = f.Cross(s);
    const CVec3 rows[3] = {s, u, f};
    for (int r = 0; r < 3; ++r)
    {
        m[r] = rows[r].x;
        m[4 + r] = rows[r].y;
        m[8 + r] = rows[r].z;
        m[12 + r] = -rows[r].Dot(eye);
    }
    m[3] = m[7] = m[11] = 0.0f;
    m[15] = 1.0f;
}

void CMatrix::Reset(const CVec3& position, float angle)
{
    Identity();
    m[12] = position.x;
    m[13] = position.y;
    m[14] = position.z;
    if (angle != 0.0f)
        RotateZ(angle);
}

void CMatrix::Reset(const CVec2& position, float angle)
{
    Reset(CVec3(position.x, position.y, 0.0f), angle);
}

void CMatrix::Translate(const CVec3& t)
{
    SetColumn(*this, 3, Column(*this, 3) + (Column(*this, 0) * t.x + Column(*this, 1) * t.y + Column(*this, 2) * t.z));
}

void CMatrix::Translate(const CVec2& t)
{
    SetColumn(*this, 3, Column(*this, 3) + (Column(*this, 0) * t.x + Column(*this, 1) * t.y));
}

void CMatrix::Scale(const CVec3& s)
{
    SetColumn(*this, 0, Column(*this, 0) * s.x);
    SetColumn(*this, 1, Column(*this, 1) * s.y);
    SetColumn(*this, 2, Column(*this, 2) * s.z);
}

void CMatrix::Scale(const CVec2& s)
{
    SetColumn(*this, 0, Column(*this, 0) * s.x);
    SetColumn(*this, 1, Column(*this, 1) * s.y);
}

void CMatrix::RotX(const float& angle)
{
    const float a = Radians(angle);
    const float cosA = MATHS::cosf(a);
    const float sinA = MATHS::sinf(a);
    const float4 c1 = Column(*this, 1);
    const float4 c2 = Column(*this, 2);
    SetColumn(*this, 1, cosA * c1 - sinA * c2);
    SetColumn(*this, 2, sinA * c1 + cosA * c2);
}

void CMatrix::RotY(const float& angle)
{
    const float a = Radians(angle);
    const float cosA = MATHS::cosf(a);
    const float sinA = MATHS::sinf(a);
    const float4 c0 = Column(*this, 0);
    const float4 c2 = Column(*this, 2);
    SetColumn(*this, 0, cosA * c0 + sinA * c2);
    SetColumn(*this, 2, cosA * c2 - sinA * c0);
}

void CMatrix::RotZ(const float& angle)
{
    const float a = Radians(angle);
    const float cosA = MATHS::cosf(a);
    const float sinA = MATHS::sinf(a);
    const float4 c0 = Column(*this, 0);
    const float4 c1 = Column(*this, 1);
    SetColumn(*this, 0, cosA * c0 + sinA * c1);
    SetColumn(*this, 1, cosA * c1 - sinA * c0);
}

void CMatrix::Rotate(const float& angle, const CVec3& axis)
{
    CMatrix rotation(1);
    if (axis.x == 1.0f)
        rotation.RotX(angle);
    if (axis.y == 1.0f)
        rotation.RotY(angle);
    if (axis.z == 1.0f)
        rotation.RotZ(angle);
    PostMultiply(rotation);
}

void CMatrix::RotateZ(const float& angle)
{
    const float a = Radians(angle);
    const float cosA = MATHS::cosf(a);
    const float sinA = MATHS::sinf(a);
    m[0] = cosA;
    m[1] = sinA;
    m[4] = -sinA;
    m[5] = cosA;
}

void CMatrix::Skew(const CVec2& k)
{
    m[1] = k.y;
    m[4] = k.x;
}

CVec3 CMatrix::UnProject(CVec2 point, float depth, const CVec2& viewport, const CMatrix& transform)
{
    const CVec2 n = point / (viewport * 0.5f) - CVec2(1.0f, 1.0f);
    CMatrix inverse(1);
    transform.Inverse(inverse);
    const CVec4 v = inverse * CVec4(n.x, -n.y, 0.0f, 1.0f);
    return CVec3(v.x, v.y, v.z) * depth;
}
