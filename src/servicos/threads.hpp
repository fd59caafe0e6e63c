#pragma once
// How the solver runs: settings of the run, from its environment.

namespace calor2d {

// CALOR2D_THREADS when it holds a whole number from 1 to 256, otherwise the
// cores of the process.
int threads_do_solver();

// What CALOR2D_MOTOR asks of the sweeps. Unset or empty: the engine the grid
// calls for, and nothing said. "simples": the plain order whatever the grid
// (the reference the engine is compared with). Any value: one line on
// standard error names the sweeps that ran, so that a test or a user can
// tell which engine a run took (the listing never says).
struct PedidoDoMotor {
  bool simples = false;
  bool nomear = false;
};
PedidoDoMotor motor_do_ambiente();

}  // namespace calor2d
