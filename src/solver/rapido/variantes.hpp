#pragma once
// The solution of each compilation of the engine (variante.hpp): vectors of
// four lanes or of eight, the one entry point that entrada.cpp calls and
// that each compilation defines for its own lane count.

#include <cstdint>
#include <optional>

#include "solver/gauss_seidel_rapido.hpp"
#include "solver/sistema_discreto.hpp"

namespace calor2d::rapido {

// `varreduras` sweeps of engine `motor` over the system by vectors of
// `lanes` lanes, T written back into the system. Returns the sweeps done
// before a block in which a floating-point flag was raised (T as at the
// start of that block), or all of them; nothing when the workspace cannot be
// had (T untouched).
template <int lanes>
std::optional<std::int64_t> resolver(const SistemaDiscreto& sistema, std::int64_t varreduras,
                                     const MotorRapido& motor);
template <>
std::optional<std::int64_t> resolver<4>(const SistemaDiscreto&, std::int64_t, const MotorRapido&);
template <>
std::optional<std::int64_t> resolver<8>(const SistemaDiscreto&, std::int64_t, const MotorRapido&);

}  // namespace calor2d::rapido
