#pragma once
// The schedule of a solution: blocks of sweeps between two looks at the
// floating-point flags, groups of sweeps in flight, the tiles of a group,
// and the threads that take the groups in turn (README.md in this folder).

#include <cstdint>

#include "solver/gauss_seidel_rapido.hpp"
#include "solver/rapido/espaco.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

// Runs `varreduras` sweeps of engine `motor` on the workspace, with the
// floating-point traps masked. Returns the sweeps done before the block in
// which an invalid operation, a division by zero or an overflow raised its
// flag, with T put back as it was at the start of that block; or all of
// them.
std::int64_t executar(const Contexto& c, Espaco& e, const MotorRapido& motor, std::int64_t varreduras);

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE
