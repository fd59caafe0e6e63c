// The built program run in a scratch folder as a user would: the run data
// file, the editor hand-off through COMSPEC, and the first mesh read.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "execucao_teste.hpp"

namespace {

namespace fs = std::filesystem;

using calor2d::teste::escrever;
using calor2d::teste::ler;

struct Execucao {
  int status;
  std::string erro;
};

// Runs calor2d in `pasta` with COMSPEC set to `comspec` (a program that
// does nothing by default, so no editor is ever involved) and the given
// arguments; standard output goes to saida.out.
Execucao executar(const fs::path& pasta, const std::string& comspec = "true", const std::string& argumentos = "") {
  const std::string cmd = "cd '" + pasta.string() + "' && COMSPEC='" + comspec + "' '" CALOR2D_PROGRAMA "' " +
                          argumentos + " >saida.out 2>erro.out";
  const int s = std::system(cmd.c_str());
  return {WIFEXITED(s) ? WEXITSTATUS(s) : -1, ler(pasta / "erro.out")};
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
TEST(ProgramaEntrada, AjudaEVersaoNaoTocamArquivos) {
  const PastaDeTeste p("entrada-ajuda");
  const std::string comspec = (p / "nao_chamar.sh").string();
  escrever(comspec, "#!/bin/sh\ntouch editor_chamado\n");
  fs::permissions(comspec, fs::perms::owner_all);
  for (const char* argumento : {"--help", "-h"}) {
    const Execucao r = executar(p, comspec, argumento);
    EXPECT_EQ(r.status, 0) << argumento;
    EXPECT_EQ(r.erro, "") << argumento;
    const std::string ajuda = ler(p / "saida.out");
    EXPECT_EQ(ajuda.rfind("calor2d " CALOR2D_VERSAO ": ", 0), 0u) << ajuda;
    for (const char* nome : {"dados_poisson.txt", "_vert_fict.txt", "_cent_fict.txt", "<listing>.txt", "COMSPEC"})
      EXPECT_NE(ajuda.find(nome), std::string::npos) << nome;
  }
  const Execucao r = executar(p, comspec, "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ler(p / "saida.out"), "calor2d " CALOR2D_VERSAO "\n");
  EXPECT_EQ(arquivos(p), (std::vector<std::string>{"erro.out", "nao_chamar.sh", "saida.out"}));
}

// Any other arguments are ignored, as they always were: the run goes on as
// without them (here, in an empty folder, to F6501 on the new empty file).
TEST(ProgramaEntrada, OutrosArgumentosIgnorados) {
  for (const char* argumentos : {"--help extra", "-h -h", "--version --help", "--ajuda", "-v", "dados.txt", "''"}) {
    const PastaDeTeste p("entrada-argumentos");
    const Execucao r = executar(p, "true", argumentos);
    EXPECT_EQ(r.status, 1) << argumentos;
    EXPECT_EQ(r.erro,
              "\r\nrun-time error F6501: READ(dados_poisson.txt)\r\n"
              "- end of file: expected the value of nome_entrada (line 1)\r\n")
        << argumentos;
    EXPECT_EQ(ler(p / "saida.out"), "") << argumentos;
    EXPECT_EQ(arquivos(p), (std::vector<std::string>{"dados_poisson.txt", "erro.out", "saida.out"})) << argumentos;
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

TEST(ProgramaEntrada, OEditorRecebeOComandoEOQueEleGravaELido) {
  const PastaDeTeste p("entrada-editor");
  const fs::path gravador = p / "gravador.sh";
  escrever(gravador,
           "#!/bin/sh\n"
           "printf '%s\\n' \"$#\" \"$1\" \"$2\" > argumentos.txt\n"
           "printf 'gravada\\nsaida\\n1\\n1\\n1\\n0\\n0\\n' > dados_poisson.txt\n");
  fs::permissions(gravador, fs::perms::owner_all);
  const Execucao r = executar(p, gravador.string());
  EXPECT_EQ(ler(p / "argumentos.txt"), "2\n/c\nnotepad dados_poisson.txt\n");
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
