// Failure reports: their exact bytes, and the floating-point traps of a run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "erro_padrao_teste.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "servicos/falha.hpp"

namespace calor2d {
namespace {

TEST(Relatorio, FormaExata) {
  struct Caso {
    Falha falha;
    const char* texto;
  };
  const Caso casos[] = {
      {falha_arquivo(Codigo::fim_do_arquivo, "dados_poisson.txt", "end of file"),
       "\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n- end of file\r\n"},
      {falha_arquivo(Codigo::abertura, "saida.txt", "x"),
       "\r\nrun-time error F6400: OPEN(saida.txt)\r\n- x\r\n"},
      // An allocation failure names no statement and no file.
      {falha_alocacao(Codigo::memoria, "no memory"), "\r\nrun-time error F6772\r\n- no memory\r\n"},
      {falha_matematica(Codigo::divisao_por_zero),
       "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
  };
  for (const auto& c : casos) EXPECT_EQ(texto_do_relatorio(c.falha), c.texto);
}

TEST(Relatorio, ModoLancarCarregaAFalha) {
  definir_modo_de_falha(ModoDeFalha::lancar);
  try {
    encerrar(falha_alocacao(Codigo::memoria, "x"));
    FAIL();
  } catch (const ErroDeExecucao& erro) {
    EXPECT_EQ(erro.falha.numero, 6772);
  }
  definir_modo_de_falha(ModoDeFalha::sair);
}

// The README's table of failure reports is the catalogue, no more and no
// less: each letter and number with its statement, and no failure left out
// or listed twice.
TEST(Relatorio, CatalogoIgualAoDoLeiaMe) {
  std::multiset<std::string> no_catalogo_;
  for (const Catalogado& c : catalogo) no_catalogo_.insert(c.letra + std::to_string(c.numero) + " " + palavra(c.instrucao));
  // Rows "| F6501 | READ | ... |".
  std::ifstream leia_me(std::string(CALOR2D_FIXTURES) + "/../../README.md");
  std::multiset<std::string> no_leia_me;
  for (std::string linha; std::getline(leia_me, linha);) {
    if (linha.size() < 9 || linha[0] != '|' || (linha[2] != 'F' && linha[2] != 'M') ||
        linha.find_first_not_of("0123456789", 3) != 7)
      continue;
    const auto fim = linha.find('|', 9);
    std::string instrucao = linha.substr(9, fim - 9);
    instrucao.erase(instrucao.find_last_not_of(' ') + 1);
    instrucao.erase(0, std::min(instrucao.find_first_not_of(' '), instrucao.size()));
    no_leia_me.insert(linha.substr(2, 5) + " " + instrucao);
  }
  EXPECT_EQ(no_leia_me, no_catalogo_);
  EXPECT_EQ(std::set<std::string>(no_catalogo_.begin(), no_catalogo_.end()).size(), no_catalogo_.size());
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
