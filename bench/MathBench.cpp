#include <benchmark/benchmark.h>

#include "Framework/NewFramework/Math/Collision/AABoundingBox2D.h"
#include "Framework/NewFramework/Math/Collision/BoundingCircle2D.h"
#include "Framework/NewFramework/Math/Collision/Collide.h"
#include "Framework/NewFramework/Math/Collision/OBoundingBox2D.h"
#include "Framework/NewFramework/Math/Types/Matrix.h"
#include "Framework/NewFramework/Math/Types/Vec2.h"

// Every scene node's world transform is one product per frame.
static void BM_MatrixMultiply(benchmark::State& state)
{
    CMatrix parent(1);
    parent.Reset(CVec2(10, 20), 30);
    CMatrix local(1);
    local.Reset(CVec2(5, 5), 15);
    local.Scale(CVec2(2, 2));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(parent * local);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply);

// The common box–circle cases should stop at the band test.
static void BM_CollideBoxCircle(benchmark::State& state)
{
    const AABoundingBox2D box(0, 10, 0, 10);
    const BoundingCircle2D near(5, 5, 1);
    const BoundingCircle2D edge(12, 5, 3);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Collide(&box, &near));
        benchmark::DoNotOptimize(Collide(&box, &edge));
    }
}
BENCHMARK(BM_CollideBoxCircle);

static void BM_CollideOrientedBoxes(benchmark::State& state)
{
    const OBoundingBox2D a(CVec2(0, 0), CVec2(4, 2), 30);
    const OBoundingBox2D b(CVec2(3, 1), CVec2(4, 2), -20);
    for (auto _ : state)
        benchmark::DoNotOptimize(Collide(&a, &b));
}
BENCHMARK(BM_CollideOrientedBoxes);
