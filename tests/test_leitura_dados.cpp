// The run data file: seven values, one per line, descriptions ignored.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "entrada/entrada.hpp"
#include "entrada/leitura_dados.hpp"
#include "execucao_teste.hpp"
#include "servicos/falha.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;

// Writes a data file with CR LF line ends, a quoted name holding a blank, a blank record and
// garbage after the seventh value, then reads it through leitura_dados with the test folder as
// working directory.
TEST(LeituraDados, SeteValoresComDescricoes) {
  const teste::PastaDeTeste pasta("leitura-dados");
  const fs::path anterior = fs::current_path();
  fs::current_path(pasta);
  // COMSPEC is set only around the read and cleared after it, and the working directory is
  // restored before any check runs.
  teste::definir_variavel("COMSPEC", CALOR2D_INTERPRETADOR_FALSO);  // no editor in tests
  std::ofstream("dados_poisson.txt", std::ios::binary)
      << "'malha 1'  nome da malha\r\nsaida resultados\r\n\r\n2 problema\r\n  100 itsolver\r\n7\r\n2 metricas\r\n"
         "1 coeficientes\r\nlixo\r\n";
  Estado e;
  leitura_dados(e);
  teste::definir_variavel("COMSPEC", std::nullopt);
  fs::current_path(anterior);
  EXPECT_EQ(nome_aparado(e.nome_entrada), "malha 1");
  // The name is padded with blanks through its last byte, index 119.
  EXPECT_EQ(e.nome_entrada[119], ' ');
  EXPECT_EQ(nome_aparado(e.nome_saida), "saida");
  EXPECT_EQ(e.problema, 2);
  EXPECT_EQ(e.itsolver, 100);
  EXPECT_EQ(e.itmax, 7);
  EXPECT_EQ(e.lista_metricas, 2);
  EXPECT_EQ(e.lista_coeficientes, 1);
}

TEST(LeituraDados, NomeComByteNuloNaoViraNomeDeArquivo) {
  // Failures are thrown as ErroDeExecucao only while the mode is lancar, and the mode is set back
  // to sair at the end.
  definir_modo_de_falha(ModoDeFalha::lancar);
  using namespace std::string_literals;
  // The s suffix keeps the embedded NUL inside the data, where a plain C string would end at it.
  const std::pair<std::string, const char*> casos[] = {
      {"ma\0lha\nsaida\n1\n1\n1\n0\n0\n"s,
       "expected a file name as the value of nome_entrada, found one holding a NUL byte (line 1)"},
      {"malha\n'sa\0ida'\n1\n1\n1\n0\n0\n"s,
       "expected a file name as the value of nome_saida, found one holding a NUL byte (line 2)"},
  };
  for (const auto& [dados, descricao] : casos) {
    Entrada f = Entrada::de_memoria("dados_poisson.txt", dados);
    Estado e;
    try {
      ler_dados(e, f);
      ADD_FAILURE() << "a name with a NUL byte was accepted";
    } catch (const ErroDeExecucao& erro) {
      // Each case reports failure 6508 against the data file, and the description names the
      // offending name's line.
      EXPECT_EQ(erro.falha.numero, 6508);
      EXPECT_EQ(erro.falha.arquivo, "dados_poisson.txt");
      EXPECT_EQ(erro.falha.descricao, descricao);
    }
  }
  definir_modo_de_falha(ModoDeFalha::sair);
}

}  // namespace
}  // namespace calor2d
