#include "frame/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Angle_Case {
  float in;
  float out;
};

TEST(NormalAngleDeg, BringsIntoRangeKeepingBothEnds) {
  const Angle_Case cases[] = {
      {190, -170}, {-190, 170}, {540, 180}, {-540, -180}, {-180, -180}, {180, 180},
      {0, 0},      {725, 5},    {-725, -5}, {359.5f, -0.5f},
  };
  for (const Angle_Case& c : cases) {
    EXPECT_FLOAT_EQ(get_normal_angle_deg(c.in), c.out) << c.in;
    float v = c.in;
    normalize_angle_deg(&v);
    EXPECT_FLOAT_EQ(v, c.out) << c.in;
  }
}

TEST(NormalAngleRad, BringsIntoRangeWithSinglePrecisionSteps) {
  const Angle_Case cases[] = {
      {3.5f, -2.7831855f}, {-3.5f, 2.7831855f}, {0, 0}, {1, 1}, {-1, -1}, {7, 7 - 6.2831853f},
  };
  for (const Angle_Case& c : cases) {
    EXPECT_FLOAT_EQ(get_normal_angle_rad(c.in), c.out) << c.in;
    float v = c.in;
    normalize_angle_rad(&v);
    EXPECT_FLOAT_EQ(v, c.out) << c.in;
  }
}

// Non-finite angles give 0; huge finite ones end inside the range instead of
// looping for ever (a step of 360 no longer changes such a float).
TEST(NormalAngle, NonFiniteAndHugeInputsTerminate) {
  for (float a : {kInf, -kInf, kNaN}) {
    EXPECT_EQ(get_normal_angle_deg(a), 0.0f) << a;
    EXPECT_EQ(get_normal_angle_rad(a), 0.0f) << a;
  }
  for (float a : {1e9f, -1e9f, 3.4e38f, -3.4e38f, 1e20f}) {
    float d = get_normal_angle_deg(a);
    EXPECT_TRUE(d >= -180 && d <= 180) << a << " -> " << d;
    float r = get_normal_angle_rad(a);
    EXPECT_TRUE(r >= -3.1415927f && r <= 3.1415927f) << a << " -> " << r;
  }
  // 1e9 = 2777777 x 360 + 280, so it is the direction -80.
  EXPECT_FLOAT_EQ(get_normal_angle_deg(1e9f), -80);
}

TEST(IsBetween2Angles, ArcsAndComplements) {
  struct Case {
    float a1, a2;
    bool positive;
    float x;
    bool expected;
  };
  const Case cases[] = {
      {-30, 30, true, 0, true},
      {-30, 30, true, 30, true},     // ends included when the arc does not pass 180
      {-30, 30, true, -30, true},
      {-30, 30, true, 31, false},
      {150, -150, true, 180, true},  // arc through 180
      {150, -150, true, -170, true},
      {150, -150, true, 150, false},  // ends excluded there
      {150, -150, true, -150, false},
      {150, -150, true, 0, false},
      {-30, 30, false, 0, false},
      {-30, 30, false, 90, true},
      {330, 30, true, 0, true},  // 330 becomes -30
      {330, 30, true, 40, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_between_2_angles(c.a1, c.a2, c.positive, c.x), c.expected)
        << c.a1 << " " << c.a2 << " " << c.positive << " " << c.x;
  }
}

// Halves go away from zero on both sides of 0.
TEST(Round, HalfAwayFromZeroForBothSigns) {
  struct Case {
    float x;
    int digits;
    float expected;
  };
  const Case cases[] = {
      {2.345f, 2, 2.35f},  {-2.345f, 2, -2.35f}, {-2.341f, 2, -2.34f}, {2.341f, 2, 2.34f},
      {1.235f, 2, 1.24f},  {1.234f, 2, 1.23f},   {-1.234f, 2, -1.23f}, {0.5f, 0, 1},
      {-0.5f, 0, -1},      {-0.4f, 0, 0},        {1234, -2, 1200},     {-1250, -2, -1300},
      {3.14159f, 0, 3},    {0, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(round(c.x, c.digits), c.expected) << c.x << " at " << c.digits;
  }
}

TEST(IntPow, RepeatedMultiplication) {
  EXPECT_FLOAT_EQ(int_pow(2, -3), 0.125f);
  EXPECT_FLOAT_EQ(int_pow(5, 0), 1);
  EXPECT_FLOAT_EQ(int_pow(0, 0), 1);
  EXPECT_FLOAT_EQ(int_pow(3, 4), 81);
  EXPECT_FLOAT_EQ(int_pow(-2, 3), -8);
  EXPECT_FLOAT_EQ(int_pow(10, -2), 0.01f);
}

TEST(ArcFunctions, ClampedAndInDegrees) {
  EXPECT_EQ(ACos(1.2f), 0);
  EXPECT_EQ(ACos(1), 0);
  EXPECT_EQ(ACos(-1), 180);
  EXPECT_EQ(ACos(-7), 180);
  EXPECT_FLOAT_EQ(ACos(0.5f), 60);
  EXPECT_EQ(ASin(1), 90);
  EXPECT_EQ(ASin(-3), -90);
  EXPECT_FLOAT_EQ(ASin(0.5f), 30);
  EXPECT_FLOAT_EQ(ASin(-0.5f), -30);
}

TEST(CalcCycles, GeometricSeries) {
  struct Case {
    float first, ratio, dist, expected;
  };
  const Case cases[] = {
      {1, 0.5f, 1.5f, 2},
      {1, 0.5f, 2, -1},     // the series only approaches 2
      {1, 0.5f, 3, -1},     // never gets there
      {0, 0.9f, 5, -1},     // no first step
      {-1, 0.9f, 5, -1},
      {1, -0.1f, 1, -1},    // negative ratio
      {2, 0.9f, 0, 0},
      {1, 2, 3, 2},         // growing series: 1 + 2
      {2, 1, 5, 2.5f},      // no decay: dist / first, not 0 / 0
      {2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(calc_cycles(c.first, c.ratio, c.dist), c.expected, 1e-5) << c.first << " " << c.ratio << " " << c.dist;
  }
}

TEST(Randomize, SeedsTheGeneratorAndReturnsTheSeed) {
  int seed = randomize();
  EXPECT_GE(seed, 0);
  EXPECT_LT(seed, 1000000);
  long first = random();
  srandom(static_cast<unsigned>(seed));
  EXPECT_EQ(random(), first);
}

TEST(Equation, EveryBranch) {
  struct Case {
    double a1, b1, c1, a2, b2, c2;
    bool solved;
    double x, y;
  };
  const double nf = 3.4028235e38;
  const Case cases[] = {
      {2, 1, 5, 1, -1, 1, true, 2, 1},  // general elimination
      {2, 0, 4, 1, 1, 5, true, 2, 3},   // x from the first line
      {0, 2, 4, 1, 1, 5, true, 3, 2},   // y from the first line
      {1, 0, 2, 0, 1, 3, true, 2, 3},   // both directly
      {0, 1, 1, 0, 2, 2, false, nf, nf},
      {1, 0, 1, 2, 0, 2, false, nf, nf},
      {1, 1, 3, 2, 0, 4, true, 2, 1},   // x from the second line
      {1, 1, 3, 0, 2, 2, true, 2, 1},   // y from the second line
      // Parallel or degenerate: no solution rather than infinities or NaN.
      {1, 1, 1, 2, 2, 3, false, nf, nf},
      {1, 1, 1, 2, 2, 2, false, nf, nf},
      {0, 0, 1, 1, 1, 2, false, nf, nf},
      {1, 1, 1, 0, 0, 2, false, nf, nf},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(equation(c.a1, c.b1, c.c1, c.a2, c.b2, c.c2, &x, &y), c.solved);
    EXPECT_DOUBLE_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(y, c.y);
  }
}

TEST(Mod, SubtractsWhileNotBelowAndNeverHangs) {
  EXPECT_DOUBLE_EQ(mod(7, 3), 1);
  EXPECT_DOUBLE_EQ(mod(6, 3), 0);
  EXPECT_DOUBLE_EQ(mod(2, 3), 2);
  EXPECT_DOUBLE_EQ(mod(-1, 3), -1);
  EXPECT_DOUBLE_EQ(mod(-5, -1), -5);  // already below b
  EXPECT_DOUBLE_EQ(mod(1e12 + 5, 7), std::fmod(1e12 + 5, 7));
  // Would subtract for ever: no answer.
  EXPECT_TRUE(std::isnan(mod(7, -1)));
  EXPECT_TRUE(std::isnan(mod(7, 0)));
  EXPECT_TRUE(std::isnan(mod(INFINITY, 3)));
  EXPECT_TRUE(std::isnan(mod(NAN, 3)));
}

}  // namespace
