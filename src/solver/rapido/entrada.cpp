// The entry points of the engine (solver/gauss_seidel_rapido.hpp): the
// choice of the engine, the check that the system is one the engine is
// proved against, and a solution from the field to the workspace and back.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "plataforma/maquina.hpp"
#include "servicos/falha.hpp"
#include "servicos/threads.hpp"
#include "solver/gauss_seidel.hpp"
#include "solver/gauss_seidel_rapido.hpp"
#include "solver/rapido/variantes.hpp"

namespace calor2d {

namespace {

// The plain sweeps, as many as asked, in calls of at most INT_MAX sweeps.
void varrer_simples(const SistemaDiscreto& sistema, std::int64_t varreduras) {
  while (varreduras > 0) {
    const int nesta_chamada = static_cast<int>(std::min<std::int64_t>(varreduras, INT_MAX));
    gauss_seidel(sistema.T, sistema.ap, sistema.ae, sistema.aw, sistema.an, sistema.as, sistema.ane, sistema.anw,
                 sistema.ase, sistema.asw, sistema.bp, sistema.N1f, sistema.N2f, sistema.Ntf, nesta_chamada);
    varreduras -= nesta_chamada;
  }
}

// True when the ring is that of the discretisation: every fictitious volume
// outside the corners has ap = 1, the coefficient of its real neighbour -1
// and the seven others 0; every coefficient and bp of a corner is 0. The
// engine is proved against such systems; any other goes to the plain sweep.
bool anel_da_discretizacao(const SistemaDiscreto& sistema) {
  const long long n1f = sistema.N1f, n2f = sistema.N2f;
  const std::array<const Campo*, 8> vizinhos = {&sistema.ae,  &sistema.aw,  &sistema.an,  &sistema.as,
                                                &sistema.ane, &sistema.anw, &sistema.ase, &sistema.asw};
  const auto ficticio = [&](long long P, const Campo& real) {
    if (sistema.ap[P] != 1.0) return false;
    for (const Campo* c : vizinhos)
      if ((*c)[P] != (c == &real ? -1.0 : 0.0)) return false;
    return true;
  };
  for (long long i = 2; i <= n1f - 1; ++i)
    if (!ficticio(i, sistema.an) || !ficticio((n2f - 1) * n1f + i, sistema.as)) return false;
  for (long long j = 2; j <= n2f - 1; ++j)
    if (!ficticio((j - 1) * n1f + 1, sistema.ae) || !ficticio(j * n1f, sistema.aw)) return false;
  for (const long long P : {1LL, n1f, (n2f - 1) * n1f + 1, n2f * n1f}) {
    if (sistema.ap[P] != 0.0 || sistema.bp[P] != 0.0) return false;
    for (const Campo* c : vizinhos)
      if ((*c)[P] != 0.0) return false;
  }
  return true;
}

// The engine of eight lanes runs where it is asked for and the processor
// has AVX-512; elsewhere that of four.
int lanes_do_motor(const MotorRapido& m) {
  return m.lanes == 8 && instrucoes_do_processador(m.instrucoes) == Instrucoes::avx512 ? 8 : 4;
}

std::string nome_das_instrucoes(Instrucoes instrucoes) {
  switch (instrucoes) {
    case Instrucoes::avx512:
      return "AVX-512";
    case Instrucoes::avx2:
      return "AVX2";
    case Instrucoes::base:
      break;
  }
  return "base instruction set";
}

// The line that names an engine's sweeps, such as "sweeps by the vector
// engine: 2 threads, 12 in flight, tiles of 64, AVX2, 4 lanes".
std::string nome_do_motor(const MotorRapido& m) {
  return "sweeps by the vector engine: " + std::to_string(m.threads) + (m.threads == 1 ? " thread, " : " threads, ") +
         std::to_string(m.em_voo) + " in flight, " +
         (m.largura > 0 ? "tiles of " + std::to_string(m.largura) : std::string("one tile")) + ", " +
         nome_das_instrucoes(instrucoes_do_processador(m.instrucoes)) + ", " + std::to_string(lanes_do_motor(m)) +
         " lanes";
}

}  // namespace

std::int64_t total_de_varreduras(int itmax, int itsolver) {
  if (itmax <= 0 || itsolver <= 0) return 0;
  return static_cast<std::int64_t>(itmax) * static_cast<std::int64_t>(itsolver);
}

bool escolher_motor(int N1f, int N2f, std::int64_t varreduras, int threads, MotorRapido& motor) {
  const std::int64_t n1 = N1f - 2, n2 = N2f - 2;
  motor = MotorRapido{};
  // Measured with bench_solver (README). Where the records no longer fit in
  // the shared cache (from about 512 x 256 volumes) each group reads them
  // from memory once: twelve sweeps in flight then pay, six below. In the
  // base set, two 128-bit halves per vector, three; and three on grids of
  // fewer than 64 columns, whose chains are a few positions long: there
  // more of them in a step were slower (4 to 48 columns, by up to a third).
  const bool grande = n1 * n2 >= 131072;
  motor.em_voo = !processador_tem_avx2() || n1 < 64 ? 3 : grande ? 12 : 6;
  // Threads share the tiles of each group, so they need several: they pay
  // from about 256 x 128 volumes (f of a group spans about N1 + 2 N2 values,
  // eight tiles there). Below, one thread on one tile is faster than two on
  // narrow tiles. On a busy machine the engine itself falls back to one
  // thread when that is faster.
  const std::int64_t faixa = n1 + 2 * n2;
  motor.threads = threads >= 2 && faixa >= 512 ? threads : 1;
  // Tiles of 64 values of f keep a group's working set in the core's own
  // cache on wide grids.
  motor.largura = grande || motor.threads > 1 ? 64 : 0;
  // Eight lanes in one 512-bit vector, where the processor has AVX-512, on
  // grids of 64 columns and 32 rows or more (on narrower ones most of a
  // vector's lanes hold ring volumes or padding) whose records still fit in
  // the shared cache; beyond, memory sets the pace and four lanes were as
  // fast or faster. A record is twice the bytes: tiles of 64 from 256 x 128
  // volumes on, even on one thread.
  if (instrucoes_do_processador(motor.instrucoes) == Instrucoes::avx512 && n1 >= 64 && n2 >= 32 && !grande) {
    motor.lanes = 8;
    motor.largura = faixa >= 512 ? 64 : 0;
  }
  // Below 16 x 16 volumes, or with fewer than 8 rows, the plain sweep is as
  // fast. Setting up the workspace costs several plain sweeps on the
  // largest grids (3 to 11 measured at 4096 x 2048: the memory is new to the
  // process, and the system clears each page), so short runs stay plain.
  return n2 >= 8 && n1 * n2 >= 256 && varreduras >= 64;
}

void gauss_seidel_varreduras(const SistemaDiscreto& sistema, std::int64_t varreduras) {
  const PedidoDoMotor pedido = motor_do_ambiente();
  MotorRapido motor;
  bool pelo_motor = false;
  if (!pedido.simples && escolher_motor(sistema.N1f, sistema.N2f, varreduras, threads_do_solver(), motor))
    pelo_motor = gauss_seidel_rapido(sistema, varreduras, motor);
  else
    varrer_simples(sistema, varreduras);
  if (pedido.nomear) avisar(pelo_motor ? nome_do_motor(motor) : "sweeps in the plain order");
}

bool gauss_seidel_rapido(const SistemaDiscreto& sistema, std::int64_t varreduras, const MotorRapido& motor) {
  std::optional<std::int64_t> feitas;
  if (varreduras > 0 && sistema.N1f >= 3 && sistema.N2f >= 3 && anel_da_discretizacao(sistema))
    feitas = lanes_do_motor(motor) == 8 ? rapido::resolver<8>(sistema, varreduras, motor)
                                        : rapido::resolver<4>(sistema, varreduras, motor);
  if (!feitas) {
    varrer_simples(sistema, varreduras);
    return false;
  }
  // A flag was raised: the plain order, traps armed, redoes the sweeps from
  // the start of that block and stops at the first trapped operation.
  if (*feitas < varreduras) varrer_simples(sistema, varreduras - *feitas);
  return true;
}

Instrucoes instrucoes_do_processador(Instrucoes pedidas) {
  if (pedidas >= Instrucoes::avx512 && processador_tem_avx512()) return Instrucoes::avx512;
  if (pedidas >= Instrucoes::avx2 && processador_tem_avx2()) return Instrucoes::avx2;
  return Instrucoes::base;
}

}  // namespace calor2d
