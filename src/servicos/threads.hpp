#pragma once
// How many threads the solver may use: a setting of the run, from its
// environment.

namespace calor2d {

// CALOR2D_THREADS when it holds a whole number from 1 to 256, otherwise the
// cores of the process.
int threads_do_solver();

}  // namespace calor2d
