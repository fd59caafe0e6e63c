// The run data file: seven values, one per line, descriptions ignored.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dados/dados.hpp"

namespace calor2d {
namespace {

namespace fs = std::filesystem;

TEST(LeituraDados, SeteValoresComDescricoes) {
  const fs::path pasta = fs::path(::testing::TempDir()) / "calor2d_leitura_dados";
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  const fs::path anterior = fs::current_path();
  fs::current_path(pasta);
  setenv("COMSPEC", "true", 1);  // no editor in tests
  std::ofstream("dados_poisson.txt", std::ios::binary)
      << "'malha 1'  nome da malha\r\nsaida resultados\r\n\r\n2 problema\r\n  100 itsolver\r\n7\r\n2 metricas\r\n"
         "1 coeficientes\r\nlixo\r\n";
  Estado e;
  leitura_dados(e);
  fs::current_path(anterior);
  EXPECT_EQ(nome_aparado(e.nome_entrada), "malha 1");
  EXPECT_EQ(e.nome_entrada[119], ' ');
  EXPECT_EQ(nome_aparado(e.nome_saida), "saida");
  EXPECT_EQ(e.problema, 2);
  EXPECT_EQ(e.itsolver, 100);
  EXPECT_EQ(e.itmax, 7);
  EXPECT_EQ(e.lista_metricas, 2);
  EXPECT_EQ(e.lista_coeficientes, 1);
}

}  // namespace
}  // namespace calor2d
