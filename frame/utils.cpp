#include "frame/utils.h"

#include <sys/time.h>

#include <cmath>
#include <cstdlib>

namespace {
const double kPi = 3.14159265358979323846;
}

float get_normal_angle_deg(float a) {
  if (!std::isfinite(a)) return 0;
  // Far out of range a step of 360 may not change a float at all: take the
  // remainder first (exact), then finish with the range loops.
  if (a > 3600.0f || a < -3600.0f) a = std::fmod(a, 360.0f);
  while (a < -180.0f) a += 360.0f;
  while (a > 180.0f) a -= 360.0f;
  return a;
}

void normalize_angle_deg(float* a) { *a = get_normal_angle_deg(*a); }

float get_normal_angle_rad(float a) {
  if (!std::isfinite(a)) return 0;
  if (a > 64.0f || a < -64.0f) a = static_cast<float>(std::fmod(static_cast<double>(a), 2 * kPi));
  while (a < -kPi) a = static_cast<float>(a + 2 * kPi);
  while (a > kPi) a = static_cast<float>(a - 2 * kPi);
  return a;
}

void normalize_angle_rad(float* a) { *a = get_normal_angle_rad(*a); }

bool is_between_2_angles(float a1, float a2, bool positive, float x) {
  if (!positive) return !is_between_2_angles(a1, a2, true, x);
  a1 = get_normal_angle_deg(a1);
  a2 = get_normal_angle_deg(a2);
  if (a1 <= a2) return a1 <= x && x <= a2;
  // The arc passes through 180: the complement of a2..a1, ends excluded.
  return !(a2 <= x && x <= a1);
}

float round(float x, int digits) {
  float p = int_pow(10.0f, digits);
  float v = x * p;
  // Round the magnitude, so that halves go away from zero on both sides.
  float m = std::fabs(v);
  float r = std::fmod(m, 1.0f);
  float rounded = r >= 0.5f ? std::ceil(m) : std::floor(m);
  if (v < 0) rounded = -rounded;
  return rounded / p;
}

namespace {
float power_of(float x, unsigned n) {
  float result = 1.0f;
  for (unsigned i = 0; i < n; ++i) result *= x;
  return result;
}
}  // namespace

float int_pow(float x, int n) {
  if (n < 0) return 1.0f / power_of(x, 0u - static_cast<unsigned>(n));
  return power_of(x, static_cast<unsigned>(n));
}

float ACos(float x) {
  if (x >= 1.0f) return 0.0f;
  if (x <= -1.0f) return 180.0f;
  return static_cast<float>(std::acos(x) * 180.0 / kPi);
}

float ASin(float x) {
  if (x >= 1.0f) return 90.0f;
  if (x <= -1.0f) return -90.0f;
  return static_cast<float>(std::asin(x) * 180.0 / kPi);
}

float calc_cycles(float first, float ratio, float dist) {
  if (ratio < 0 || first <= 0) return -1;
  // Without decay every step covers first: the log form would give 0 / 0.
  if (ratio == 1) return dist / first;
  float arg = 1 + (ratio - 1) * dist / first;
  if (arg <= 0) return -1;
  return std::log(arg) / std::log(ratio);
}

long long wall_clock_us() {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_usec;
}

int randomize() {
  static struct timeval now;
  static int seed;
  gettimeofday(&now, nullptr);
  seed = static_cast<int>(now.tv_usec);
  srandom(static_cast<unsigned>(seed));
  return seed;
}

bool equation(double a1, double b1, double c1, double a2, double b2, double c2, double* x, double* y) {
  const double not_found = 3.4028235e38;
  *x = not_found;
  *y = not_found;
  if ((a1 == 0 && a2 == 0) || (b1 == 0 && b2 == 0)) return false;
  bool x_set = false;
  bool y_set = false;
  if (b1 == 0 && a1 != 0) {
    *x = c1 / a1;
    x_set = true;
  } else if (b2 == 0 && a1 != 0) {
    *x = c2 / a2;
    x_set = true;
  }
  if (a1 == 0 && b1 != 0) {
    *y = c1 / b1;
    y_set = true;
  } else if (a2 == 0 && b2 != 0) {
    *y = c2 / b2;
    y_set = true;
  }
  if (!x_set && !y_set) {
    double k = a2 / a1;
    *y = (c2 - k * c1) / (b2 - k * b1);
    *x = (c1 - b1 * *y) / a1;
  } else if (!x_set) {
    *x = a1 == 0 ? (c2 - b2 * *y) / a2 : (c1 - b1 * *y) / a1;
  } else if (!y_set) {
    *y = b1 == 0 ? (c2 - a2 * *x) / b2 : (c1 - a1 * *x) / b1;
  }
  // Parallel or degenerate equations divide by zero on the way: no solution.
  if (!std::isfinite(*x) || !std::isfinite(*y)) {
    *x = not_found;
    *y = not_found;
    return false;
  }
  return true;
}

double mod(double a, double b) {
  if (a < b) return a;
  // From here the subtraction would never end for these.
  if (!(b > 0) || !std::isfinite(a) || !std::isfinite(b)) return NAN;
  if (a / b > 1e6) return std::fmod(a, b);
  while (a >= b) a -= b;
  return a;
}
