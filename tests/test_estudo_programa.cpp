// calor2d-estudo as a user runs it: refused options, --help and --version,
// a whole series equal to the library's, earlier studies' files, and
// gnuplot found on PATH or missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "erro_padrao_teste.hpp"
#include "estudo.hpp"
#include "estudo_teste.hpp"
#include "execucao_teste.hpp"

namespace calor2d {
namespace {

using namespace estudo;
using teste::comparar_markdown_csv;

namespace fs = std::filesystem;

struct Execucao {
  int estado = -1;
  std::string saida, erro;
};

std::string conteudo(const fs::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The program writes text to its standard streams: on Windows each line
// ends in CR LF there, which is taken back to LF.
Execucao executar_estudo(const fs::path& pasta, const std::string& argumentos, teste::Ambiente ambiente = {}) {
  teste::Comando c = teste::comando_com_palavras(CALOR2D_ESTUDO, argumentos, pasta);
  c.ambiente = std::move(ambiente);
  const int estado = teste::executar(c).codigo;
  return {estado, teste::sem_cr(conteudo(pasta / "saida.out")), teste::sem_cr(conteudo(pasta / "erro.out"))};
}

TEST(ProgramaEstudo, OpcoesRecusadasNumaLinha) {
  const teste::PastaDeTeste pasta("estudo-recusa");
  const std::pair<const char*, const char*> casos[] = {
      {"--problema 3 --saida saida", "--problema must be 1 or 2 (got 3)"},
      {"--tipo dois --saida saida", "--tipo must be 1 or 2 (got dois)"},
      {"--malhas 12x4,24x --saida saida", "--malhas must be grid sizes N1xN2 (each side 1 to 20000) separated by "
                                          "commas, such as 12x4,24x8 (got 24x)"},
      {"--malhas 0x4 --saida saida", "--malhas must be grid sizes N1xN2"},
      {"--malhas '' --saida saida", "--malhas must be grid sizes N1xN2"},
      {"--malhas 12x4,25x8 --saida saida",
       "--malhas must give each grid an even N1, so that both corners of the L are vertices (got 25x8)"},
      {"--malhas 12x4,12x4 --saida saida", "--malhas must give each grid more volumes than the one before (got 12x4,12x4)"},
      // Two grids give no GCI: refused before anything is made.
      {"--malhas 12x4,24x8 --saida saida", "--malhas needs at least three grids for the GCI (got 2)"},
      {"--malhas 99999999999x4 --saida saida", "--malhas must be grid sizes N1xN2"},
      {"--deta -1 --saida saida", "--deta must be a positive finite number (got -1)"},
      {"--dksi 1e999 --saida saida", "--dksi must be a positive finite number (got 1e999)"},  // beyond the 8-byte range
      {"--varreduras -5 --saida saida", "--varreduras must be a number of sweeps from 0 to 2147483647 (got -5)"},
      {"--varreduras 3000000000 --saida saida", "--varreduras must be a number of sweeps"},
      {"--saida ''", "--saida must not be empty"},
      {"--vts=talvez --saida saida", "--vts"},
      {"--desconhecida --saida saida", "--desconhecida"},
  };
  for (const auto& [argumentos, esperado] : casos) {
    const Execucao r = executar_estudo(pasta, argumentos);
    EXPECT_EQ(r.estado, 1) << argumentos;
    EXPECT_EQ(r.saida, "") << argumentos;
    EXPECT_EQ(r.erro.rfind("calor2d-estudo: ", 0), 0u) << r.erro;
    EXPECT_NE(r.erro.find(esperado), std::string::npos) << r.erro;
    EXPECT_EQ(std::count(r.erro.begin(), r.erro.end(), '\n'), 1) << r.erro;
    EXPECT_FALSE(fs::exists(pasta / "saida")) << argumentos;
  }
}

// --version and --help answer on standard output and touch no file.
TEST(ProgramaEstudo, VersaoEAjuda) {
  const teste::PastaDeTeste pasta("estudo-versao");
  Execucao r = executar_estudo(pasta, "--version");
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.saida, "calor2d-estudo " CALOR2D_VERSAO "\n");
  r = executar_estudo(pasta, "--help");
  EXPECT_EQ(r.estado, 0);
  for (const char* opcao : {"--problema", "--tipo", "--malhas", "--saida", "--vts", "--varreduras", "--version"})
    EXPECT_NE(r.saida.find(opcao), std::string::npos) << opcao;
  EXPECT_NE(r.saida.find("--tipo 1|2=2"), std::string::npos) << r.saida;  // the default shown
  EXPECT_EQ(r.erro, "");
  std::vector<std::string> arquivos;
  for (const auto& a : fs::directory_iterator(pasta)) arquivos.push_back(a.path().filename().string());
  std::sort(arquivos.begin(), arquivos.end());
  EXPECT_EQ(arquivos, (std::vector<std::string>{"erro.out", "saida.out"}));
}

TEST(ProgramaEstudo, SerieCompletaIgualABiblioteca) {
  const teste::PastaDeTeste pasta("estudo-serie");
  const Execucao r =
      executar_estudo(pasta, "--problema 1 --tipo 1 --malhas 4x2,8x4,16x8 --vts --varreduras 25 --saida resultado");
  ASSERT_EQ(r.estado, 0) << r.erro;
  // Not a terminal: no progress line; gnuplot either drew or is reported missing.
  EXPECT_TRUE(r.erro.empty() || r.erro.find("gnuplot not found") != std::string::npos) << r.erro;

  // The same study in this process gives the same files, byte for byte.
  Opcoes o;
  o.problema = 1;
  o.tipo = 1;
  o.malhas = {{4, 2}, {8, 4}, {16, 8}};
  o.varreduras = 25;
  std::vector<ResultadoMalha> resultados;
  for (Dimensao d : o.malhas) {
    Estado e;
    resultados.push_back(estudar_malha(o, d, produtor_gerador(1, 1.0, 1.0), e));
    EXPECT_EQ(conteudo(pasta / "resultado" / ("malha_" + nome_malha(d) + ".vts")), arquivo_vts(e)) << nome_malha(d);
  }
  EXPECT_EQ(r.saida, relatorio_markdown(o, resultados));
  EXPECT_EQ(conteudo(pasta / "resultado" / "estudo.csv"), csv_malhas(o, resultados));
  EXPECT_EQ(conteudo(pasta / "resultado" / "gci.csv"), csv_gci(resultados));
  EXPECT_EQ(conteudo(pasta / "resultado" / "estudo.gp"), roteiro_gnuplot(o, resultados));
  EXPECT_GT(comparar_markdown_csv(r.saida, conteudo(pasta / "resultado" / "estudo.csv"),
                                  conteudo(pasta / "resultado" / "gci.csv")),
            40);
  if (r.erro.empty()) {
    const std::string png = conteudo(pasta / "resultado" / "estudo.png");
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const std::string svg = conteudo(pasta / "resultado" / "estudo.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
  }
}

// Over the folder of an earlier study: the files of the names a study
// writes that this one did not write are gone (the plot gnuplot could not
// draw, the .vts files of other grids), everything else is as it was.
TEST(ProgramaEstudo, SemGnuplotDizEGuardaDadosERoteiro) {
  const teste::PastaDeTeste pasta("estudo-sem-gnuplot");
  const fs::path s = pasta / "s";
  fs::create_directories(s / "malha_96x32.vts");  // a folder of such a name stays
  const std::vector<std::string> antigos{"estudo.csv", "gci.csv",        "estudo.gp",       "estudo.png",
                                         "estudo.svg", "malha_4x2.vts", "malha_192x64.vts"};
  const std::vector<std::string> alheios{"notas.txt", "estudo.png.old", "malha_04x2.vts", "malha_4x2.txt"};
  for (const auto& n : antigos) teste::escrever(s / n, "earlier study\n");
  for (const auto& n : alheios) teste::escrever(s / n, "the user's\n");
  // A PATH where no gnuplot can be found.
  const Execucao r = executar_estudo(pasta, "--malhas 4x2,8x4,16x8 --saida s", {{"PATH", "/nonexistent"}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.erro,
            "calor2d-estudo: gnuplot not found - the plot was not drawn; the data (estudo.csv) and the script "
            "(estudo.gp) are in s: run \"gnuplot estudo.gp\" there\n");
  EXPECT_NE(r.saida.find("## Discretisation error"), std::string::npos);
  std::vector<std::string> arquivos;
  for (const auto& a : fs::directory_iterator(s)) arquivos.push_back(a.path().filename().string());
  std::sort(arquivos.begin(), arquivos.end());
  EXPECT_EQ(arquivos, (std::vector<std::string>{"estudo.csv", "estudo.gp", "estudo.png.old", "gci.csv",
                                                "malha_04x2.vts", "malha_4x2.txt", "malha_96x32.vts", "notas.txt"}));
  EXPECT_NE(conteudo(s / "estudo.csv"), "earlier study\n");
  for (const auto& n : alheios) EXPECT_EQ(conteudo(s / n), "the user's\n") << n;
}

// gnuplot is the first program of that name on PATH (gnuplot.exe on
// Windows), started in the study's folder with the script; the recorder
// stands in for it, and its status 0 leaves nothing to report.
TEST(ProgramaEstudo, GnuplotDoPathDesenhaNaPastaDoEstudo) {
  const teste::PastaDeTeste pasta("estudo-gnuplot-do-path");
  const fs::path programas = fs::absolute(pasta / "programas");
  fs::create_directories(programas);
  const fs::path gravador(CALOR2D_GRAVADOR);
  fs::copy_file(gravador, programas / ("gnuplot" + gravador.extension().string()));
  const Execucao r = executar_estudo(pasta, "--malhas 4x2,8x4,16x8 --saida s", {{"PATH", programas.string()}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.erro, "");
  // "?|estudo.gp|": not an interpreter's "/c" form; on Windows the text
  // after the program's name keeps its blank.
  EXPECT_THAT(conteudo(pasta / "s" / "comandos"), testing::AnyOf("?|estudo.gp|", "?| estudo.gp|"));
}

}  // namespace
}  // namespace calor2d
