// The floating-point traps on Linux and other POSIX systems: the C
// library's fenv functions, and SIGFPE for the reports.

#include "plataforma/ponto_flutuante.hpp"

#include <fenv.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "plataforma/posix/comum.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

// The reports a trap ends the run with, formed before any trap can fire,
// so that the signal handler only writes bytes.
const RelatoriosMatematicos* relatorios = nullptr;

// Any other SIGFPE is reported as an invalid operation.
void ao_sinal_fpe(int, siginfo_t* info, void*) {
  const std::string* t = &relatorios->invalida;
  switch (info->si_code) {
    case FPE_FLTDIV: t = &relatorios->divisao_por_zero; break;
    case FPE_FLTOVF: t = &relatorios->estouro; break;
    default: break;
  }
  posix::escrever_tudo(STDERR_FILENO, *t);
  ::_exit(1);
}

}  // namespace

void preparar_ponto_flutuante() {
  relatorios = &relatorios_matematicos();
  struct sigaction acao = posix::acao_com(SA_SIGINFO);
  acao.sa_sigaction = ao_sinal_fpe;
  sigaction(SIGFPE, &acao, nullptr);
  armar_armadilhas();
}

void armar_armadilhas() {
  feclearexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

AmbienteFP suspender_armadilhas() {
  AmbienteFP salvo;
  feholdexcept(&salvo.ambiente);
  return salvo;
}

void restaurar_armadilhas(const AmbienteFP& salvo) { fesetenv(&salvo.ambiente); }

void limpar_excecoes() { feclearexcept(FE_ALL_EXCEPT); }

bool houve_excecao_grave() { return fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW) != 0; }

}  // namespace calor2d
