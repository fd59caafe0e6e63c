// Every input of the fuzzers' seed corpus and every input that once ran
// wrong, replayed through the same harness functions as the fuzzers: each
// must run or end with a well-formed report.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "arnes.hpp"
#include "servicos/falha.hpp"

namespace calor2d::arnes {
namespace {

namespace fs = std::filesystem;

struct Alvo {
  const char* programa;
  std::string (*funcao)(std::span<const std::uint8_t>);
};

std::string processar_com_limite(std::span<const std::uint8_t> bytes) { return processar(bytes); }

const Alvo alvos[] = {
    {"fuzz_leitura_lista", ler_listas},
    {"fuzz_leitura_rapida", comparar_leitores},
    {"fuzz_entrada", processar_com_limite},
#ifdef CALOR2D_COM_MPFR
    {"fuzz_seno", seno_contra_mpfr},  // only where the build found MPFR
#endif
};

class Regressoes : public ::testing::TestWithParam<Alvo> {
 protected:
  void TearDown() override { definir_modo_de_falha(ModoDeFalha::sair); }
};

TEST_P(Regressoes, TodaEntradaRodaOuRelataBem) {
  const Alvo& alvo = GetParam();
  int entradas = 0;
  for (const char* pasta : {"corpus", "regressions"}) {
    const fs::path p = fs::path(CALOR2D_FUZZ_DADOS) / pasta / alvo.programa;
    if (!fs::exists(p)) continue;
    for (const auto& bytes : arquivos_da_pasta(p.string())) {
      ++entradas;
      EXPECT_EQ(alvo.funcao(bytes), "") << p << " input of " << bytes.size() << " bytes: "
                                        << std::string(bytes.begin(), bytes.end());
    }
  }
  // The seed corpus is never empty.
  EXPECT_GT(entradas, 0);
}

INSTANTIATE_TEST_SUITE_P(Alvos, Regressoes, ::testing::ValuesIn(alvos),
                         [](const auto& info) { return std::string(info.param.programa); });

// The form check itself: it must reject what is not a report.
TEST(FormaDoRelatorio, RejeitaOQueNaoERelatorio) {
  const std::string arquivos[] = {"dados_poisson.txt"};
  struct Caso {
    const char* texto;
    bool aceito;
  };
  const Caso casos[] = {
      {"\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n- end of file\r\n", true},
      {"\r\nrun-time error F6772\r\n- no memory\r\n", true},
      {"\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n", true},
      {"run-time error F6501: READ(dados_poisson.txt)\r\n- x\r\n", false},   // no leading line end
      {"\r\nrun-time error F6501: READ(dados_poisson.txt)\n- x\n", false},    // LF alone
      {"\r\nrun-time error X6501: READ(dados_poisson.txt)\r\n- x\r\n", false},
      {"\r\nrun-time error F651: READ(dados_poisson.txt)\r\n- x\r\n", false},  // three digits
      {"\r\nrun-time error F65011: READ(dados_poisson.txt)\r\n- x\r\n", false},
      {"\r\nrun-time error F6501: READ(malha.txt)\r\n- x\r\n", false},  // not an input of the run
      {"\r\nrun-time error F6501: LER(dados_poisson.txt)\r\n- x\r\n", false},
      {"\r\nrun-time error M6103: READ(dados_poisson.txt)\r\n- x\r\n", false},
      {"\r\nrun-time error F6501: READ(dados_poisson.txt)\r\nx\r\n", false},
      {"\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n- \r\n", false},  // nothing said
      {"\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n- a\r\nb\r\n", false},
  };
  for (const auto& c : casos) EXPECT_EQ(conferir_relatorio(c.texto, arquivos).empty(), c.aceito) << c.texto;
}

}  // namespace
}  // namespace calor2d::arnes
