/*
 * Checks a block that holds its input within a range and rounds it to one of a number of evenly
 * spaced levels. A case calls init with maximum, minimum and requested bits, in that order, and
 * then looks at the block's fields or at what step returns. The tests settle in turn which
 * resolution a request gets, what the levels do to an input, and how range and spacing are
 * reported.
 */
#include <gtest/gtest.h>

#include "blocks/converter.h"

namespace blocks {
namespace {

TEST(ConverterTest, TakesRequestUpToNextRealResolution) {
  struct Case {
    Real requested, bits;
    int levels;
  };
  // Requests below 1 get 1 bit and those above 24 get 24; one between two rows goes up, so 9.5
  // gets 12. The 1.5 bit row has three levels, which is not a power of two.
  for (Case c : {Case{-3, 1, 2}, Case{0, 1, 2}, Case{1, 1, 2}, Case{1.25, 1.5, 3}, Case{1.5, 1.5, 3},
                 Case{2, 2, 4}, Case{2.5, 3, 8}, Case{3, 3, 8}, Case{4, 4, 16}, Case{4.5, 5, 32},
                 Case{5, 5, 32}, Case{6, 6, 64}, Case{7, 7, 128}, Case{8, 8, 256}, Case{9, 9, 512},
                 Case{9.5, 12, 4096}, Case{10, 12, 4096}, Case{11, 12, 4096}, Case{12, 12, 4096},
                 Case{12.5, 18, 262144}, Case{13, 18, 262144}, Case{18, 18, 262144}, Case{18.5, 24, 16777216},
                 Case{40, 24, 16777216}}) {
    ConverterBlock converter;
    converter.init(10, 0, c.requested);
    EXPECT_EQ(converter.bits(), c.bits) << "requested " << c.requested;
    EXPECT_EQ(converter.levels, c.levels) << "requested " << c.requested;
    // Full scale must come back exactly, so the top level lies on the maximum at each resolution.
    EXPECT_DOUBLE_EQ(converter.step(10), 10) << "requested " << c.requested;
  }
}

TEST(ConverterTest, QuantisesInsideAndClampsOutside) {
  struct Case {
    Real max, min, bits, x, y;
  };
  // Three levels over 0 ... 10 lie 5 apart: 7.4 is 1.48 spacings and gives 5, 7.5 is 1.5 and gives
  // 10. With 5 bits over -2 ... 2 the spacing is 4/31, and 0.3 lies 17.825 spacings up, hence
  // level 18.
  for (Case c : {
           Case{10, 0, 1, 5, 10},  // a half level rounds up
           Case{10, 0, 1, 4.99, 0},
           Case{10, 0, 1.5, 2.5, 5},
           Case{10, 0, 1.5, 7.4, 5},
           Case{10, 0, 1.5, 7.5, 10},
           Case{10, 0, 1, -0.1, 0},
           Case{10, 0, 1, 1e9, 10},
           Case{2, -2, 5, 0.3, -2 + 18 * 4.0 / 31},
           Case{2, -2, 5, -5, -2},
           Case{2, -2, 5, 5, 2},
           Case{2, -2, 5, 0, -2 + 16 * 4.0 / 31},  // an even number of levels has none at 0
       }) {
    ConverterBlock converter;
    converter.init(c.max, c.min, c.bits);
    EXPECT_NEAR(converter.step(c.x), c.y, 1e-12) << c.min << " ... " << c.max << ", bits " << c.bits << ", x " << c.x;
  }
}

TEST(ConverterTest, QueriesReportRange) {
  ConverterBlock converter;
  converter.init(3, -1, 8);
  EXPECT_EQ(converter.minimum(), -1);
  EXPECT_EQ(converter.maximum(), 3);
  // 256 levels have 255 gaps between them, over a span of 4.
  EXPECT_DOUBLE_EQ(converter.stepSize, 4.0 / 255);
}

}  // namespace
}  // namespace blocks
