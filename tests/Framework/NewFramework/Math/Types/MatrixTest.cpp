#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"
#include "Framework/NewFramework/Math/Types/Vec3.h"
#include "Framework/NewFramework/Math/Types/Vec4.h"
#include "tests/Support/ExpectNearVec2.h"

namespace
{
void ExpectNear(const CMatrix& actual, const CMatrix& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

CMatrix Translation(float x, float y, float z)
{
    CMatrix m(1);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = z;
    return m;
}

// A general matrix with no special structure.
CMatrix General()
{
    return CMatrix(2, 1, 0, 0, -1, 3, 1, 0, 0.5f, 0, 4, 1, 5, -2, 1, 1);
}
} // namespace

TEST(MatrixTest, NonZeroFlagGivesIdentityAndElementsGoColumnByColumn)
{
    const CMatrix zero(0);
    for (float element : zero.m)
        EXPECT_EQ(element, 0.0f);
    EXPECT_EQ(CMatrix(1), CMatrix(7));
    const CMatrix identity(1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(identity.m[i], i % 5 == 0 ? 1.0f : 0.0f);

    const CMatrix byElement(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(byElement.m[i], static_cast<float>(i));
    EXPECT_EQ(CMatrix(byElement.m), byElement);
    CMatrix set(0);
    set.Set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(set, byElement);
}

TEST(MatrixTest, VectorConstructorNeedsSixteenElements)
{
    std::vector<float> values(15, 1.0f);
    EXPECT_THROW(CMatrix{values}, std::out_of_range);
    values.assign(17, 2.0f);
    values[16] = 99.0f;
    const CMatrix m(values);
    for (float element : m.m)
        EXPECT_EQ(element, 2.0f);
}

TEST(MatrixTest, EqualityIsExactAndNaNIsNeverEqual)
{
    CMatrix a(1);
    CMatrix b(1);
    EXPECT_TRUE(a == b);
    b.m[7] = 1e-30f;
    EXPECT_TRUE(a != b);
    a.m[3] = std::nanf("");
    EXPECT_FALSE(a == CMatrix(a));
}

TEST(MatrixTest, OrthographicScreenProjectionPutsTheOriginTopLeft)
{
    CMatrix projection(1);
    projection.LoadOrthographic(0, 480, 320, 0, 10, -10);
    ExpectNear(projection * CVec2(0, 0), CVec2(-1, 1));
    ExpectNear(projection * CVec2(480, 320), CVec2(1, -1));
    ExpectNear(projection * CVec2(240, 160), CVec2(0, 0));
    // m[10] is +2 / (far − near).
    EXPECT_EQ(projection.m[10], 2.0f / (-10.0f - 10.0f));
    EXPECT_EQ(projection.m[15], 1.0f);
}

TEST(MatrixTest, PerspectiveFromVerticalAndHorizontalFields)
{
    CMatrix vertical(1);
    vertical.LoadPerspective(90, 2, 1, 101, true);
    // tan 45° = 1: top = 1, right = 2.
    EXPECT_NEAR(vertical.m[0], 0.5f, 1e-6f);
    EXPECT_NEAR(vertical.m[5], 1.0f, 1e-6f);
    EXPECT_EQ(vertical.m[10], -102.0f / 100.0f);
    EXPECT_EQ(vertical.m[11], -1.0f);
    EXPECT_EQ(vertical.m[14], -202.0f / 100.0f);
    EXPECT_EQ(vertical.m[15], 0.0f);

    CMatrix horizontal(1);
    horizontal.LoadPerspective(90, 2, 1, 101, false);
    // right = 1, top = 0.5.
    EXPECT_NEAR(horizontal.m[0], 1.0f, 1e-6f);
    EXPECT_NEAR(horizontal.m[5], 2.0f, 1e-6f);
}

TEST(MatrixTest, LookAtMovesTheEyeToTheOrigin)
{
    CMatrix view(0);
    view.LoadLookAt(CVec3(0, 0, 10), CVec3(0, 0, 0), CVec3(0, 1, 0));
    // Looking down −z from z = 10 with y up: the identity rotation and a −10 shift in z.
    ExpectNear(view, Translation(0, 0, -10));
    const CVec3 eye = view * CVec3(0, 0, 10);
    EXPECT_NEAR(eye.x, 0.0f, 1e-6f);
    EXPECT_NEAR(eye.y, 0.0f, 1e-6f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-6f);
}

TEST(MatrixTest, ResetBuildsTranslationAndZRotation)
{
    CMatrix m(0);
    m.Reset(CVec2(10, 20), 0);
    CMatrix expected(1);
    expected.m[12] = 10;
    expected.m[13] = 20;
    EXPECT_EQ(m, expected);

    m.Reset(CVec2(0, 0), 90);
    CVec2 out;
    m.MultiplyPoint(CVec2(1, 0), out);
    ExpectNear(out, CVec2(0, 1));

    m.Reset(CVec3(1, 2, 3), 0);
    EXPECT_EQ(m, Translation(1, 2, 3));
}

TEST(MatrixTest, CompositionPostMultiplies)
{
    CMatrix m(1);
    m.Translate(CVec2(10, 0));
    m.Scale(CVec2(2, 3));
    // The scale applies first, then the translation.
    ExpectNear(m * CVec2(1, 1), CVec2(12, 3));

    CMatrix turned = Translation(5, 0, 0);
    turned.RotZ(90);
    ExpectNear(turned * CVec2(1, 0), CVec2(5, 1));

    CMatrix moved(1);
    moved.Translate(CVec3(1, 2, 3));
    EXPECT_EQ(moved, Translation(1, 2, 3));
    moved.Scale(CVec3(2, 2, 2));
    const CVec3 p = moved * CVec3(1, 1, 1);
    EXPECT_EQ(p.z, 5.0f);
}

TEST(MatrixTest, RotateUsesOnlyAxisComponentsExactlyOne)
{
    CMatrix unchanged = General();
    unchanged.Rotate(90, CVec3(0.5f, 0.5f, 0));
    EXPECT_EQ(unchanged, General());

    CMatrix viaRotate = General();
    viaRotate.Rotate(90, CVec3(0, 0, 1));
    CMatrix viaRotZ = General();
    viaRotZ.RotZ(90);
    ExpectNear(viaRotate, viaRotZ);

    // RotX and RotY turn the other way from the usual right-handed rotations: y goes toward −z,
    // z toward −x.
    CMatrix rotX(1);
    rotX.RotX(90);
    const CVec3 y = rotX * CVec3(0, 1, 0);
    EXPECT_NEAR(y.z, -1.0f, 1e-6f);
    CMatrix rotY(1);
    rotY.RotY(90);
    const CVec3 z = rotY * CVec3(0, 0, 1);
    EXPECT_NEAR(z.x, -1.0f, 1e-6f);
}

TEST(MatrixTest, RotateZAndSkewOverwriteOnlyTheirElements)
{
    CMatrix m = General();
    m.RotateZ(30);
    const CMatrix before = General();
    for (int i = 0; i < 16; ++i)
    {
        if (i == 0 || i == 1 || i == 4 || i == 5)
            continue;
        EXPECT_EQ(m.m[i], before.m[i]) << i;
    }
    EXPECT_NEAR(m.m[0], 0.8660254f, 1e-6f);
    EXPECT_NEAR(m.m[1], 0.5f, 1e-6f);
    EXPECT_NEAR(m.m[4], -0.5f, 1e-6f);

    CMatrix skewed = General();
    skewed.Skew(CVec2(0.25f, 0.75f));
    CMatrix expected = General();
    expected.m[1] = 0.75f;
    expected.m[4] = 0.25f;
    EXPECT_EQ(skewed, expected);
}

TEST(MatrixTest, ProductOrderMatters)
{
    const CMatrix a = Translation(10, 0, 0);
    CMatrix b(1);
    b.RotZ(90);
    EXPECT_NE(a * b, b * a);

    CMatrix post = a;
    post.PostMultiply(b);
    EXPECT_EQ(post, a * b);
    CMatrix pre = a;
    pre.PreMultiply(b);
    EXPECT_EQ(pre, b * a);
    CMatrix times = a;
    times *= b;
    EXPECT_EQ(times, a * b);

    // In-place products read their inputs before writing.
    CMatrix self = General();
    self *= self;
    EXPECT_EQ(self, General() * General());
    CMatrix selfPre = General();
    selfPre.PreMultiply(selfPre);
    EXPECT_EQ(selfPre, General() * General());
}

TEST(MatrixTest, ProductMatchesTheTextbookSum)
{
    const CMatrix a = General();
    const CMatrix b = General().Transpose();
    const CMatrix product = a * b;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + r] * b.m[4 * c + k];
            EXPECT_FLOAT_EQ(product.m[4 * c + r], sum);
        }
    }
}

TEST(MatrixTest, SumsDifferencesAndScalarsWorkElementByElement)
{
    const CMatrix a = General();
    const CMatrix sum = a + a;
    EXPECT_EQ(sum, a * 2.0f);
    EXPECT_EQ(sum - a, a);
    EXPECT_EQ(-a + a, CMatrix(0));
    CMatrix accumulated = a;
    accumulated += a;
    accumulated -= a;
    accumulated *= 3.0f;
    EXPECT_EQ(accumulated, a * 3.0f);
}

TEST(MatrixTest, PointTransformsTakeWAsOne)
{
    const CMatrix m = Translation(1, 2, 3);
    EXPECT_EQ(m * CVec4(1, 1, 1, 0), CVec4(2, 3, 4, 1));
    const CVec3 p = m * CVec3(1, 1, 1);
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.z, 4.0f);
    EXPECT_EQ(m * CVec2(1, 1), CVec2(2, 3));
    const float in[2] = {5, 6};
    float out[2] = {};
    m.MultiplyPoint2f(in, out);
    EXPECT_EQ(out[0], 6.0f);
    EXPECT_EQ(out[1], 8.0f);
}

TEST(MatrixTest, InverseUndoesTheMatrixAndNegatesATranslation)
{
    const CMatrix a = General();
    EXPECT_NEAR(a.Determinant(), a.Transpose().Determinant(), 1e-4f);
    CMatrix scale(1);
    scale.m[0] = 2;
    scale.m[5] = 3;
    scale.m[10] = 4;
    EXPECT_EQ(scale.Determinant(), 24.0f);

    CMatrix inverse(0);
    ASSERT_TRUE(a.Inverse(inverse));
    ExpectNear(a * inverse, CMatrix(1));
    ExpectNear(inverse * a, CMatrix(1));

    CMatrix translationInverse(0);
    ASSERT_TRUE(Translation(3, -4, 5).Inverse(translationInverse));
    EXPECT_EQ(translationInverse, Translation(-3, 4, -5));
}

TEST(MatrixTest, NearSingularMatrixIsNotInverted)
{
    CMatrix tiny(1);
    tiny.m[0] = 1e-6f; // determinant 1e-6
    CMatrix out = General();
    EXPECT_FALSE(tiny.Inverse(out));
    EXPECT_EQ(out, General());

    CMatrix singular(1);
    singular.m[5] = 0.0f;
    EXPECT_FALSE(singular.Inverse(out));
    EXPECT_EQ(out, General());

    // The threshold is absolute: the screen's own projection (determinant about 2.6e-6) is
    // refused as well.
    CMatrix projection(1);
    projection.LoadOrthographic(0, 480, 320, 0, 10, -10);
    EXPECT_FALSE(projection.Inverse(out));

    // Just above the threshold still inverts.
    CMatrix small(1);
    small.m[0] = 2e-5f;
    EXPECT_TRUE(small.Inverse(out));
}

TEST(MatrixTest, TransposeSwapsRowsAndColumns)
{
    const CMatrix m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const CMatrix t = m.Transpose();
    EXPECT_EQ(t.m[1], 4.0f);
    EXPECT_EQ(t.m[12], 3.0f);
    EXPECT_EQ(t.Transpose(), m);
}

TEST(MatrixTest, UnProjectMapsScreenPointsBack)
{
    const CVec2 viewport(480, 320);
    const CVec3 centre = CMatrix::UnProject(CVec2(240, 160), 2.0f, viewport, CMatrix(1));
    EXPECT_EQ(centre.x, 0.0f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(centre.z, 0.0f);
    const CVec3 topLeft = CMatrix::UnProject(CVec2(0, 0), 1.0f, viewport, CMatrix(1));
    EXPECT_EQ(topLeft.x, -1.0f);
    EXPECT_EQ(topLeft.y, 1.0f);
    EXPECT_EQ(topLeft.z, 0.0f);

    // Back through a transform: (120, 80) is (−0.5, 0.5) before it.
    CMatrix transform = Translation(1, 1, 0);
    transform.Scale(CVec2(2, 2));
    const CVec3 point = CMatrix::UnProject(CVec2(120, 80), 1.0f, viewport, transform);
    EXPECT_EQ(point.x, -0.75f);
    EXPECT_EQ(point.y, -0.25f);

    // A transform with no inverse is taken as the identity.
    const CVec3 fallback = CMatrix::UnProject(CVec2(0, 0), 1.0f, viewport, CMatrix(0));
    EXPECT_EQ(fallback.x, -1.0f);
    EXPECT_EQ(fallback.y, 1.0f);
}

TEST(MatrixTest, ToStringPrintsRows)
{
    const CMatrix m = Translation(1.5f, -2, 0);
    EXPECT_EQ(m.ToString(), "+1.00000000 | +0.00000000 | +0.00000000 | +1.50000000\n"
                            "+0.00000000 | +1.00000000 | +0.00000000 | -2.00000000\n"
                            "+0.00000000 | +0.00000000 | +1.00000000 | +0.00000000\n"
                            "+0.00000000 | +0.00000000 | +0.00000000 | +1.00000000");
}
