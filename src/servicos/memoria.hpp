#pragma once
// Before a group of arrays is allocated, the run makes sure the machine can
// give it: on a system that overcommits, an allocation beyond the free
// memory succeeds and the process is killed later, without a report.

#include <cstdint>
#include <string_view>

namespace calor2d {

// Ends the run with Codigo::memoria when `bytes` exceeds `disponivel`; `o_que` names
// the arrays in the description.
void exigir_memoria(std::uint64_t bytes, std::uint64_t disponivel, std::string_view o_que);

}  // namespace calor2d
