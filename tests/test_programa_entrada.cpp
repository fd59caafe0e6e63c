// The built program run in a scratch folder as a user would: the run data
// file, the editor hand-off through COMSPEC, and the first mesh read.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"

namespace {

namespace fs = std::filesystem;

using calor2d::teste::escrever;
using calor2d::teste::ler;

struct Execucao {
  int status;
  std::string erro;
};

// Runs calor2d in `pasta` with COMSPEC naming the stand-in interpreter
// (tests/interpretador_falso) or the program `comspec`, and the given
// arguments; standard output goes to saida.out.
Execucao executar(const fs::path& pasta, const std::string& comspec = CALOR2D_INTERPRETADOR_FALSO,
                  const std::vector<std::string>& argumentos = {}) {
  calor2d::teste::Comando c = calor2d::teste::comando_calor2d(pasta, {{"COMSPEC", comspec}});
  c.argumentos.insert(c.argumentos.end(), argumentos.begin(), argumentos.end());
  c.saida = "saida.out";
  return {calor2d::teste::executar(c).codigo, ler(pasta / "erro.out")};
}

using calor2d::teste::PastaDeTeste;

std::vector<std::string> arquivos(const fs::path& pasta) {
  std::vector<std::string> a;
  for (const auto& f : fs::directory_iterator(pasta)) a.push_back(f.path().filename().string());
  std::sort(a.begin(), a.end());
  return a;
}

// Asked for help or the version by its one argument, calor2d answers on
// standard output and neither runs nor touches a file; the editor is not
// started either.
// (The stand-in interpreter would leave the file "comandos".) On Windows the
// answer's lines end in CR LF, as console text does there.
TEST(ProgramaEntrada, AjudaEVersaoNaoTocamArquivos) {
  const PastaDeTeste p("entrada-ajuda");
  for (const char* argumento : {"--help", "-h"}) {
    const Execucao r = executar(p, CALOR2D_INTERPRETADOR_FALSO, {argumento});
    EXPECT_EQ(r.status, 0) << argumento;
    EXPECT_EQ(r.erro, "") << argumento;
    const std::string ajuda = calor2d::teste::sem_cr(ler(p / "saida.out"));
    EXPECT_EQ(ajuda.rfind("calor2d " CALOR2D_VERSAO ": ", 0), 0u) << ajuda;
    for (const char* nome : {"dados_poisson.txt", "_vert_fict.txt", "_cent_fict.txt", "<listing>.txt", "COMSPEC"})
      EXPECT_NE(ajuda.find(nome), std::string::npos) << nome;
  }
  const Execucao r = executar(p, CALOR2D_INTERPRETADOR_FALSO, {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(calor2d::teste::sem_cr(ler(p / "saida.out")), "calor2d " CALOR2D_VERSAO "\n");
  EXPECT_EQ(arquivos(p), (std::vector<std::string>{"erro.out", "saida.out"}));
}

// Any other arguments are ignored, as they always were: the run goes on as
// without them (here, in an empty folder, to F6501 on the new empty file).
TEST(ProgramaEntrada, OutrosArgumentosIgnorados) {
  const std::vector<std::string> casos[] = {{"--help", "extra"}, {"-h", "-h"}, {"--version", "--help"}, {"--ajuda"},
                                            {"-v"},              {"dados.txt"}, {""}};
  for (const auto& argumentos : casos) {
    const std::string nome = testing::PrintToString(argumentos);
    const PastaDeTeste p("entrada-argumentos");
    const Execucao r = executar(p, CALOR2D_INTERPRETADOR_FALSO, argumentos);
    EXPECT_EQ(r.status, 1) << nome;
    EXPECT_EQ(r.erro,
              "\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n"
              "- end of file: expected the value of nome_entrada (line 1)\r\n")
        << nome;
    EXPECT_EQ(ler(p / "saida.out"), "") << nome;
    EXPECT_EQ(arquivos(p),
              (std::vector<std::string>{"aberto_no_editor", "comandos", "dados_poisson.txt", "erro.out", "saida.out"}))
        << nome;
  }
}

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

// The stand-in interpreter saves what salvo_no_editor holds over the file it
// is given, as a user would in the editor.
TEST(ProgramaEntrada, OEditorRecebeOComandoEOQueEleGravaELido) {
  const PastaDeTeste p("entrada-editor");
  escrever(p / "salvo_no_editor", "gravada\nsaida\n1\n1\n1\n0\n0\n");
  const Execucao r = executar(p);
  EXPECT_EQ(ler(p / "comandos"), "/c|notepad dados_poisson.txt|");
  EXPECT_EQ(r.status, 1);
  // The mesh name the stand-in interpreter wrote is the one the run looks for.
  EXPECT_EQ(r.erro, "\r\nrun-time error F6501: READ(gravada.txt)\r\n- end of file: expected the value of N1 (line 1)\r\n");
  EXPECT_TRUE(fs::exists(p / "gravada.txt"));
}

// An interpreter whose path holds blanks is still found (on Windows its path
// is the one part of the command line quoted), and the command text
// arrives after "/c" unchanged. Wine quotes such a path itself when it is
// left bare, so there only the finding is checked.
TEST(ProgramaEntrada, InterpretadorNumaPastaComBrancos) {
  const PastaDeTeste p("entrada-interpretador-brancos");
  const fs::path falso(CALOR2D_INTERPRETADOR_FALSO);
  fs::create_directories(p / "pasta com brancos");
  const fs::path interpretador = fs::absolute(p / "pasta com brancos" / falso.filename());
  fs::copy_file(falso, interpretador);
  escrever(p / "dados_poisson.txt", "m\ns\n1\n1\n1\n0\n0\n");
  const Execucao r = executar(p, interpretador.string());
  EXPECT_EQ(ler(p / "comandos"), "/c|notepad dados_poisson.txt|");
  EXPECT_EQ(r.status, 1);  // the mesh file m.txt is empty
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
