#include "inverse/gamut/JacobianSign.hpp"

#include <gtest/gtest.h>

namespace {

using pigmavel::gamut::ProveJacobianNegative;

TEST(JacobianSign, NegativeButAtTheOrangeCorner) {
    const auto proof = ProveJacobianNegative(12);
    EXPECT_TRUE(proof.negative);
    // The figures the README quotes: near the corner at most -0.147 (u + v + w); 28 boxes.
    EXPECT_NEAR(proof.slope, 0.1476, 5e-4);
    EXPECT_EQ(proof.boxes, 28u);
    EXPECT_LT(proof.largest, 0.0);
}

// Too few halvings leave boxes whose interval holds 0: the proof must then fail, not pass.
TEST(JacobianSign, FailsWhenTheBoxesStayTooWide) {
    EXPECT_FALSE(ProveJacobianNegative(0).negative);
    EXPECT_FALSE(ProveJacobianNegative(1).negative);
}

} // namespace
