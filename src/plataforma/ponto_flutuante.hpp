#pragma once
// The floating-point environment: the traps with which an invalid
// operation, a division by zero or an overflow ends the run, and the means
// of holding them for a while. One source file per system stands behind
// this header (posix/ponto_flutuante.cpp, windows/ponto_flutuante.cpp).

#include <cfenv>

namespace calor2d {

// Invalid operation, division by zero and overflow trap and end the run with
// the report of Codigo::invalida, divisao_por_zero or estouro; underflow,
// subnormal operands and inexact results pass. Called once, first thing in
// the run; arms the traps of the calling thread and sets up the reports.
void preparar_ponto_flutuante();

// Arms the traps of preparar_ponto_flutuante in the calling thread. Each
// thread has its own floating-point environment, and a thread the system
// starts need not inherit it (on Windows it starts with every trap masked):
// a thread that computes results calls this first.
void armar_armadilhas();

// The floating-point environment of the calling thread, kept to be put back.
struct AmbienteFP {
  fenv_t ambiente;
};

// Saves the calling thread's environment, then masks every trap and clears
// the flags: an exception now only raises its flag.
AmbienteFP suspender_armadilhas();
// Puts back the environment saved by suspender_armadilhas: its traps and its
// flags.
void restaurar_armadilhas(const AmbienteFP& salvo);
// Clears the exception flags of the calling thread.
void limpar_excecoes();
// True when an invalid operation, a division by zero or an overflow raised
// its flag in the calling thread since the flags were last cleared.
bool houve_excecao_grave();

}  // namespace calor2d
