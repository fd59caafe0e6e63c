// The floating-point traps on Windows (built with mingw-w64).

#include "plataforma/ponto_flutuante.hpp"

#include <windows.h>

#include <xmmintrin.h>

#include <atomic>
#include <string>

#include "plataforma/maquina.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

// Both units are armed: SSE, where every double of the program is computed,
// and the x87 unit, which the runtime's long double and some library code
// use. Each register is set directly: on x86-64 the runtime's _controlfp_s
// reaches only the SSE control register (MXCSR), and mingw-w64's fenv
// functions only the x87 control word.

// MXCSR: exception flags in bits 0-5, their masks in bits 7-12 (invalid,
// denormal, divide, overflow, underflow, precision). The x87 control word
// holds the masks in bits 0-5 and the x87 status word the flags, in the
// same order.
constexpr unsigned int flags = 0x3F;
constexpr unsigned int invalida = 0x01, divisao = 0x04, estouro = 0x08;
constexpr unsigned int graves = invalida | divisao | estouro;
constexpr unsigned int sse_mascaras = flags << 7;

unsigned short palavra_de_controle_x87() {
  unsigned short p = 0;
  __asm__ volatile("fnstcw %0" : "=m"(p));
  return p;
}

void definir_palavra_de_controle_x87(unsigned short p) { __asm__ volatile("fldcw %0" : : "m"(p)); }

unsigned short palavra_de_estado_x87() {
  unsigned short p = 0;
  __asm__ volatile("fnstsw %0" : "=m"(p));
  return p;
}

void limpar_flags_x87() { __asm__ volatile("fnclex"); }

// The reports a trap ends the run with, formed before any trap can fire.
const RelatoriosMatematicos* relatorios = nullptr;

// Set by the first thread that traps: another one that traps meanwhile
// (the solver's threads run the same sweep) waits for the end instead of
// writing a second report.
std::atomic<bool> relatado{false};

LONG CALLBACK ao_erro_de_ponto_flutuante(EXCEPTION_POINTERS* e) {
  const std::string* t = nullptr;
  switch (e->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_FLT_INVALID_OPERATION: t = &relatorios->invalida; break;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: t = &relatorios->divisao_por_zero; break;
    case EXCEPTION_FLT_OVERFLOW: t = &relatorios->estouro; break;
    case STATUS_FLOAT_MULTIPLE_TRAPS:
    case STATUS_FLOAT_MULTIPLE_FAULTS: {
      // An SSE instruction on several values: the flags it raised say which
      // exceptions, and the first armed one names the report.
      const unsigned int csr = e->ContextRecord->MxCsr;
      const unsigned int armadas = ~(csr >> 7) & csr & flags;
      t = (armadas & invalida)  ? &relatorios->invalida
          : (armadas & divisao) ? &relatorios->divisao_por_zero
                                : &relatorios->estouro;
      break;
    }
    default: return EXCEPTION_CONTINUE_SEARCH;
  }
  if (relatado.exchange(true)) Sleep(INFINITE);
  escrever_erro_padrao(*t);
  esperar_enter_em_console_propria();
  TerminateProcess(GetCurrentProcess(), 1);
  return EXCEPTION_CONTINUE_SEARCH;  // not reached
}

}  // namespace

void preparar_ponto_flutuante() {
  if (relatorios == nullptr) {
    relatorios = &relatorios_matematicos();
    AddVectoredExceptionHandler(1, ao_erro_de_ponto_flutuante);
  }
  armar_armadilhas();
}

void armar_armadilhas() {
  limpar_flags_x87();
  definir_palavra_de_controle_x87(static_cast<unsigned short>((palavra_de_controle_x87() | flags) & ~graves));
  _mm_setcsr((_mm_getcsr() & ~(sse_mascaras | flags)) | (sse_mascaras & ~(graves << 7)));
}

AmbienteFP suspender_armadilhas() {
  AmbienteFP salvo{};
  salvo.ambiente.__control_word = palavra_de_controle_x87();
  salvo.ambiente.__mxcsr = _mm_getcsr();
  limpar_flags_x87();
  definir_palavra_de_controle_x87(static_cast<unsigned short>(salvo.ambiente.__control_word | flags));
  _mm_setcsr((salvo.ambiente.__mxcsr | sse_mascaras) & ~flags);
  return salvo;
}

void restaurar_armadilhas(const AmbienteFP& salvo) {
  limpar_flags_x87();
  definir_palavra_de_controle_x87(salvo.ambiente.__control_word);
  _mm_setcsr(salvo.ambiente.__mxcsr);
}

void limpar_excecoes() {
  limpar_flags_x87();
  _mm_setcsr(_mm_getcsr() & ~flags);
}

bool houve_excecao_grave() { return ((_mm_getcsr() | palavra_de_estado_x87()) & graves) != 0; }

}  // namespace calor2d
