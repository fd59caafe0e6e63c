#pragma once
// The sine that every formula of the run takes, and pi: calor2d's own, so
// that no result depends on the C maths library of the system it runs on.
// Each is the double nearest the exact value, on every platform and with
// every compiler; the same run gives the same listing everywhere.

namespace calor2d {

// The double nearest pi, 3.141592653589793 (0x1.921fb54442d18p+1): what a
// correctly rounded arccos(-1) gives.
inline constexpr double pi = 0x1.921fb54442d18p+1;

// The sine of x (radians) rounded to the nearest double, ties to even, for
// every finite x: sin(+-0) = +-0, and huge arguments are reduced exactly.
// A finite x raises neither the invalid operation, nor a division by zero,
// nor an overflow (only inexact, and underflow for subnormal x), so it runs
// with the traps armed. An infinity is an invalid operation, which with the
// traps armed ends the run with the invalid-operation report, and gives a
// not-a-number; a not-a-number gives a not-a-number (a signalling one raises
// invalid).
double seno(double x);

}  // namespace calor2d
