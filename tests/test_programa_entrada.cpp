// The built program run in a scratch folder as a user would: the run data
// file, the editor hand-off through COMSPEC, and the first mesh read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "execucao_teste.hpp"

namespace {

namespace fs = std::filesystem;

using calor2d::teste::escrever;
using calor2d::teste::ler;

struct Execucao {
  int status;
  std::string erro;
};

// Runs calor2d in `pasta` with COMSPEC naming the recorder (tests/gravador),
// or the program `comspec`.
Execucao executar(const fs::path& pasta, const std::string& comspec = CALOR2D_GRAVADOR) {
  const calor2d::teste::Fim fim = calor2d::teste::executar(calor2d::teste::comando_calor2d(pasta, {{"COMSPEC", comspec}}));
  return {fim.codigo, ler(pasta / "erro.out")};
}

using calor2d::teste::PastaDeTeste;

TEST(ProgramaEntrada, SemArquivoDeDadosCriaOVazioEFalha) {
  const PastaDeTeste p("entrada-sem-dados");
  const Execucao r = executar(p);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.erro,
            "\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n"
            "- end of file: expected the value of nome_entrada (line 1)\r\n");
  ASSERT_TRUE(fs::exists(p / "dados_poisson.txt"));
  EXPECT_EQ(fs::file_size(p / "dados_poisson.txt"), 0u);
}

TEST(ProgramaEntrada, SeisValoresFalhamNoSetimo) {
  const PastaDeTeste p("entrada-seis");
  escrever(p / "dados_poisson.txt", "malha  base\nsaida\n2 problema\n\n10\n3\n5\n");
  const Execucao r = executar(p);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.erro,
            "\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n"
            "- end of file: expected the value of lista_coeficientes (line 8)\r\n");
}

// The recorder saves what salvo_no_editor holds over the file it is given,
// as a user would in the editor.
TEST(ProgramaEntrada, OEditorRecebeOComandoEOQueEleGravaELido) {
  const PastaDeTeste p("entrada-editor");
  escrever(p / "salvo_no_editor", "gravada\nsaida\n1\n1\n1\n0\n0\n");
  const Execucao r = executar(p);
  EXPECT_EQ(ler(p / "comandos"), "/c|notepad dados_poisson.txt|");
  EXPECT_EQ(r.status, 1);
  // The mesh name the recorder wrote is the one the run looks for.
  EXPECT_EQ(r.erro, "\r\nrun-time error F6501: READ(gravada.txt)\r\n- end of file: expected the value of N1 (line 1)\r\n");
  EXPECT_TRUE(fs::exists(p / "gravada.txt"));
}

TEST(ProgramaEntrada, InterpretadorInexistenteNaoPara) {
  const PastaDeTeste p("entrada-sem-interpretador");
  escrever(p / "dados_poisson.txt", "m\ns\n1\n1\n1\n0\n0\n");
  const Execucao r = executar(p, (p / "nao_existe").string());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.erro, "\r\nrun-time error F6501: READ(m.txt)\r\n- end of file: expected the value of N1 (line 1)\r\n");
}

TEST(ProgramaEntrada, NomeNuloDaMalhaEDito) {
  const PastaDeTeste p("entrada-nome-nulo");
  escrever(p / "dados_poisson.txt", ",\ns\n1\n1\n1\n0\n0\n");
  const Execucao r = executar(p);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.erro,
            "\r\nrun-time error F6501: READ(.txt)\r\n- end of file: expected the value of N1 (line 1); "
            "the mesh base name (nome_entrada) in dados_poisson.txt is blank\r\n");
}

}  // namespace
