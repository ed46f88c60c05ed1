#include "inverse/gamut/JacobianSign.hpp"

#include <gtest/gtest.h>

namespace {

using pigmavel::gamut::ProveJacobianNegative;

TEST(JacobianSign, NegativeButAtTheOrangeCorner) {
    const auto proof = ProveJacobianNegative(12);
    EXPECT_TRUE(proof.negative);
    EXPECT_GT(proof.slope, 0.1); // about 0.148
    EXPECT_LT(proof.largest, 0.0);
    EXPECT_GT(proof.boxes, 0u);
}

// Too few halvings leave boxes whose interval holds 0: the proof must then fail, not pass.
TEST(JacobianSign, FailsWhenTheBoxesStayTooWide) {
    EXPECT_FALSE(ProveJacobianNegative(0).negative);
    EXPECT_FALSE(ProveJacobianNegative(1).negative);
}

} // namespace
