// Failure reports: their exact bytes, and the floating-point traps of a run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <thread>

#include "erro_padrao_teste.hpp"
#include "servicos/falha.hpp"
#include "servicos/plataforma.hpp"

namespace calor2d {
namespace {

TEST(Relatorio, FormaExata) {
  struct Caso {
    Falha falha;
    const char* texto;
  };
  const Caso casos[] = {
      {falha_arquivo(6501, Instrucao::READ, "dados_poisson.txt", "end of file"),
       "\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n- end of file\r\n"},
      {falha_arquivo(numero::abrir, Instrucao::OPEN, "saida.txt", "x"),
       "\r\nrun-time error F6400: OPEN(saida.txt)\r\n- x\r\n"},
      // An allocation failure names no statement and no file.
      {falha_alocacao(6772, "no memory"), "\r\nrun-time error F6772\r\n- no memory\r\n"},
      {falha_matematica(numero::divisao_por_zero),
       "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
  };
  for (const auto& c : casos) EXPECT_EQ(texto_do_relatorio(c.falha), c.texto);
}

TEST(Relatorio, ModoLancarCarregaAFalha) {
  definir_modo_de_falha(ModoDeFalha::lancar);
  try {
    encerrar(falha_alocacao(6772, "x"));
    FAIL();
  } catch (const ErroDeExecucao& erro) {
    EXPECT_EQ(erro.falha.numero, 6772);
  }
  definir_modo_de_falha(ModoDeFalha::sair);
}

// Operands the compiler cannot fold away.
volatile double zero = 0.0;
volatile double um = 1.0;
volatile double grande = DBL_MAX;
volatile double minusculo = DBL_MIN;
volatile long double zero_longo = 0.0L;

TEST(PontoFlutuante, TrapsTerminamComORelatorioMath) {
  struct Caso {
    const char* nome;
    double (*conta)();
    const char* relatorio;
  };
  const Caso casos[] = {
      {"1/0", [] { return um / zero; }, "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
      {"0/0", [] { return zero / zero; }, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"},
      {"overflow", [] { return grande * 2.0; }, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"},
      // In long double: the x87 unit, which the runtime and some library
      // code use, traps as well.
      {"1/0 on the x87 unit", [] { return static_cast<double>(1.0L / zero_longo); },
       "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EXIT(
        {
          preparar_ponto_flutuante();
          volatile double r = c.conta();
          (void)r;
          std::_Exit(0);
        },
        testing::ExitedWithCode(1), teste::igual_sem_cr(c.relatorio));
  }
}

// A thread the system starts arms its own traps: on Windows it starts with
// every trap masked.
TEST(PontoFlutuante, ThreadArmaAsSuasArmadilhas) {
  EXPECT_EXIT(
      {
        preparar_ponto_flutuante();
        std::thread([] {
          armar_armadilhas();
          volatile double r = um / zero;
          (void)r;
        }).join();
        std::_Exit(0);
      },
      testing::ExitedWithCode(1),
      teste::igual_sem_cr("\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"));
}

TEST(PontoFlutuante, UnderflowESubnormaisPassam) {
  EXPECT_EXIT(
      {
        preparar_ponto_flutuante();
        volatile double r = minusculo * minusculo;  // underflows to zero
        volatile double s = minusculo / 4.0;        // a subnormal result
        volatile double t = s * 0.5;                // a subnormal operand
        std::_Exit(r == 0.0 && s > 0.0 && t > 0.0 ? 7 : 8);
      },
      testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace calor2d
