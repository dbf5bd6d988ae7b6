#ifndef FRAME_UTILS_H
#define FRAME_UTILS_H

// Angle and numeric helpers shared by every part of the agent.
// Angles are in degrees unless the name says rad.

// Brings an angle into -180..180 (both ends kept: 180 stays 180, -180 stays
// -180). A non-finite angle gives 0.
float get_normal_angle_deg(float a);
void normalize_angle_deg(float* a);

// Brings an angle in radians into -pi..pi, rounding to single precision after
// every step of 2 pi. A non-finite angle gives 0.
float get_normal_angle_rad(float a);
void normalize_angle_rad(float* a);

// Whether direction x lies on the arc that runs from a1 toward larger angles
// to a2; with positive false, whether it lies on the complement of that arc.
// a1 and a2 are brought into -180..180 first; x is used as given.
bool is_between_2_angles(float a1, float a2, bool positive, float x);

// x rounded to the given number of decimals, halves away from zero
// (negative digits round to tens, hundreds ...).
float round(float x, int digits);

// x^n by repeated multiplication; a negative n gives 1 / x^-n.
float int_pow(float x, int n);

// Arc cosine and arc sine in degrees, the argument clamped to -1..1.
float ACos(float x);
float ASin(float x);

// Fractional number of steps after which the geometric series first,
// first*ratio, first*ratio^2, ... covers dist; -1 when it never does.
float calc_cycles(float first, float ratio, float dist);

// Seeds random() from the microseconds of the time of day; returns the seed.
int randomize();

// Microseconds of the real-time clock (the clock the kernel stamps arriving
// datagrams with).
long long wall_clock_us();

// Solves a1 x + b1 y = c1, a2 x + b2 y = c2. False, with x and y both
// 3.4028235e38, when both a or both b are 0, or when the equations are
// parallel or degenerate (the elimination would divide by zero).
bool equation(double a1, double b1, double c1, double a2, double b2, double c2, double* x, double* y);

// a with b subtracted for as long as a is not below b. NaN when that never
// ends (b not positive while a >= b, or a non-finite operand).
double mod(double a, double b);

#endif
