// Crystal clusters: the time scaling of the size, the flat single shard, stripe rings by style,
// and the exact number of random draws per cluster (the caller's layout depends on it).
#include "gl_feedback.h"
#include "gl_fixture.h"

#include "core/show_context.h"
#include "parts/crystal_cluster.h"
#include "render/random.h"
#include "render/vec3.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Draws taken by draw() when the sequence starts from seed: found by replaying the sequence until
// the next three values after the call line up.
int CountDraws(std::uint32_t seed, const std::function<void()>& draw)
{
    SeedRandom(seed);
    draw();
    const int next[3] = {NextRandom(), NextRandom(), NextRandom()};
    SeedRandom(seed);
    std::vector<int> sequence;
    for (int i = 0; i < 2000; ++i) sequence.push_back(NextRandom());
    for (size_t n = 0; n + 3 < sequence.size(); ++n)
        if (sequence[n] == next[0] && sequence[n + 1] == next[1] && sequence[n + 2] == next[2])
            return static_cast<int>(n);
    return -1;
}

class CrystalClusterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gl.Ok()) << gl.error; }

    // Size after the call, primitives sent and draws taken for one cluster.
    struct Result { double size; PrimitiveCount count; int draws; };
    Result Draw(double size, int mode, double time)
    {
        Result r{};
        auto once = [&] {
            Vec3 position(1.7f, 0.0f, -3.4f);
            double s = size, t = time;
            DrawCrystalCluster(*context, position, s, mode, t);
            r.size = s;
        };
        r.count = CountPrimitives(once);
        r.draws = CountDraws(50002, once);
        return r;
    }

    GlTestContext gl;
    std::unique_ptr<ShowContext> context = std::make_unique<ShowContext>();
};

TEST_F(CrystalClusterTest, SizeFollowsTheTimeScaling)
{
    struct Case { double time; double factor; };
    for (Case c : {Case{-20.0, 0.0}, Case{-30.0, 0.0}, Case{-10.0, 1.0}, Case{0.0, 0.0}, Case{10.0, 1.0},
                   Case{25.0, 1.0}, Case{5.0, 0.4179}}) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(Draw(3.0, 14, c.time).size, 3.0 * c.factor, 3.0 * 1e-4);
    }
}

TEST_F(CrystalClusterTest, ShardsStripesAndDrawsPerStyle)
{
    // Lines: 16 outline segments per shard, 4 stripe segments per ring on the first shard.
    // Draws: spinA, spinB; every shard q, (first shard) the quarter-turn test, (intro) a spin,
    // (side shards) r1, r2, the turn and (intro) a second spin, then the unused draw and b.
    struct Case { double size; int mode; int shards; int rings; int draws; };
    for (Case c : {Case{3.0, 14, 8, 21, 2 + 4 + 7 * 6}, Case{3.0, kIntroClusterMode, 8, 6, 2 + 5 + 7 * 8},
                   Case{0.00009, 14, 1, 0, 2 + 4}, Case{0.00009, kIntroClusterMode, 1, 0, 2 + 5}}) {
        SCOPED_TRACE(testing::Message() << c.size << " mode " << c.mode);
        const Result r = Draw(c.size, c.mode, 12.0);
        EXPECT_EQ(r.draws, c.draws);
        EXPECT_EQ(r.count.lines, 16 * c.shards + 4 * c.rings);
        if (c.shards > 1) {   // six quads per shard; feedback may hand each over as two triangles
            EXPECT_TRUE(r.count.polygons == 6 * c.shards || r.count.polygons == 12 * c.shards)
                << r.count.polygons;
        }
    }
}

TEST_F(CrystalClusterTest, LeavesTheMatrixAndSetsTheClusterLight)
{
    GLfloat before[16], after[16];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    Vec3 p(0, 0, 0);
    double size = 2.0, time = 4.0;
    DrawCrystalCluster(*context, p, size, 20, time);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(after[i], before[i]);
    EXPECT_FLOAT_EQ(context->lightDirection.x, -3.0f);
    EXPECT_FLOAT_EQ(context->lightDirection.z, 4.0f);
}

} // namespace
