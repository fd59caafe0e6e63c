// calor2d-estudo as a user runs it: refused options, --help and --version,
// a whole series equal to the library's, earlier studies' files, and
// gnuplot found on PATH or missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#endif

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
    EXPECT_EQ(r.estado, 2) << argumentos;  // a bad command line, told apart from a failed study
    EXPECT_EQ(r.saida, "") << argumentos;
    EXPECT_EQ(r.erro.rfind("calor2d-estudo: ", 0), 0u) << r.erro;
    EXPECT_NE(r.erro.find(esperado), std::string::npos) << r.erro;
    EXPECT_EQ(std::count(r.erro.begin(), r.erro.end(), '\n'), 1) << r.erro;
    EXPECT_FALSE(fs::exists(pasta / "saida")) << argumentos;
  }
}

// A study that cannot be done is a failure, status 1, not a bad command
// line: here its folder is a file.
TEST(ProgramaEstudo, FalhaNaoEUsoErrado) {
  const teste::PastaDeTeste pasta("estudo-falha");
  teste::escrever(pasta / "ocupado", "a file\n");
  const Execucao r = executar_estudo(pasta, "--malhas 4x2,8x4,16x8 --saida ocupado");
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.erro.rfind("calor2d-estudo: cannot create the folder ocupado - expected a folder that can be made", 0),
            0u)
      << r.erro;
  EXPECT_EQ(std::count(r.erro.begin(), r.erro.end(), '\n'), 1) << r.erro;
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
                                  conteudo(pasta / "resultado" / "gci.csv"))
                .celulas,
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
// Windows), started in the study's folder with the script; the stand-in
// interpreter stands in for it, and its status 0 leaves nothing to report.
TEST(ProgramaEstudo, GnuplotDoPathDesenhaNaPastaDoEstudo) {
  const teste::PastaDeTeste pasta("estudo-gnuplot-do-path");
  const fs::path programas = fs::absolute(pasta / "programas");
  fs::create_directories(programas);
  const fs::path falso(CALOR2D_INTERPRETADOR_FALSO);
  fs::copy_file(falso, programas / ("gnuplot" + falso.extension().string()));
  const Execucao r = executar_estudo(pasta, "--malhas 4x2,8x4,16x8 --saida s", {{"PATH", programas.string()}});
  EXPECT_EQ(r.estado, 0);
  EXPECT_EQ(r.erro, "");
  // "?|estudo.gp|": not an interpreter's "/c" form; on Windows the text
  // after the program's name keeps its blank.
  EXPECT_THAT(conteudo(pasta / "s" / "comandos"), testing::AnyOf("?|estudo.gp|", "?| estudo.gp|"));
}

// The columns that README.md, under "What differs on Windows", says may
// differ between systems: the names between backquotes in its item on the
// figures of calor2d-estudo.
std::set<std::string> colunas_que_podem_diferir() {
  const std::string readme = conteudo(fs::path(CALOR2D_FIXTURES) / ".." / ".." / "README.md");
  const std::size_t inicio = readme.find("\n- The figures of `calor2d-estudo` that come from logarithms");
  std::set<std::string> nomes;
  if (inicio == std::string::npos) return nomes;
  const std::size_t fim = std::min(readme.find("\n- ", inicio + 1), readme.find("\n\n", inicio + 1));
  for (std::size_t a = readme.find('`', inicio); a < fim; a = readme.find('`', a + 1)) {
    const std::size_t b = readme.find('`', a + 1);
    nomes.insert(readme.substr(a + 1, b - a - 1));
    a = b;
  }
  return nomes;
}

// A study's CSV files are those the Linux build wrote, kept among the
// fixtures, on every system: byte for byte in every column but those
// README.md names as coming from each system's mathematics library, and
// those within a few units of the last place. (With std::hypot, the
// Windows build's jacobian_min differed in its last digits.)
TEST(ProgramaEstudo, MesmosNumerosEmTodoSistema) {
  const std::set<std::string> podem_diferir = colunas_que_podem_diferir();
  for (const char* nome : {"p_L1", "p_Tm", "nonorth_max_deg", "p", "Tm_ext", "GCI_fine_pct", "behaviour"})
    EXPECT_TRUE(podem_diferir.contains(nome)) << nome;
  for (const char* nome : {"h", "L2", "Tm_num", "it_max", "jacobian_min", "aspect_max", "r21", "e_a_pct"})
    EXPECT_FALSE(podem_diferir.contains(nome)) << nome;

  const teste::PastaDeTeste pasta("estudo-todo-sistema");
  const Execucao r = executar_estudo(pasta, "--malhas 12x4,24x8,48x16 --varreduras 1000 --saida s",
                                     {{"PATH", (pasta / "sem-gnuplot").string()}});
  ASSERT_EQ(r.estado, 0) << r.erro;
  const fs::path fixtures = fs::path(CALOR2D_FIXTURES) / "estudo";
  for (const char* arquivo : {"estudo.csv", "gci.csv"}) {
    const std::string texto = conteudo(pasta / "s" / arquivo);
    if (std::getenv("CALOR2D_REFAZER_LISTAGENS") != nullptr) teste::escrever(fixtures / arquivo, texto);
    const teste::Linhas feitas = teste::ler_csv(texto), esperadas = teste::ler_csv(conteudo(fixtures / arquivo));
    ASSERT_EQ(feitas.size(), esperadas.size()) << arquivo;
    ASSERT_GE(feitas.size(), 1u) << arquivo;
    int iguais = 0;
    for (const auto& [chave, colunas] : esperadas) {
      ASSERT_TRUE(feitas.contains(chave)) << arquivo << " " << chave;
      for (const auto& [nome, esperado] : colunas) {
        const std::string& feito = feitas.at(chave).at(nome);
        if (!podem_diferir.contains(nome)) {
          EXPECT_EQ(feito, esperado) << arquivo << " " << chave << " " << nome;
          ++iguais;
        } else if (!esperado.empty() && std::isdigit(static_cast<unsigned char>(esperado.back()))) {
          const double f = std::strtod(feito.c_str(), nullptr), e = std::strtod(esperado.c_str(), nullptr);
          EXPECT_NEAR(f, e, 1e-12 * std::fabs(e)) << arquivo << " " << chave << " " << nome;
        }
      }
    }
    EXPECT_GE(iguais, 5) << arquivo;
  }
}

// README.md shows what the study prints for problem 2 on type 2 grids, the
// default series: every row of its tables is the program's, and the
// iteration errors (max) it gives for 1000 sweeps are those measured, to
// the two digits it shows them with.
TEST(ProgramaEstudo, ReadmeMostraOQueOEstudoImprime) {
  const std::string readme = conteudo(fs::path(CALOR2D_FIXTURES) / ".." / ".." / "README.md");
  const teste::PastaDeTeste pasta("estudo-readme");
  const Execucao r = executar_estudo(pasta, "--varreduras 1000 --saida s", {{"PATH", (pasta / "sem-gnuplot").string()}});
  ASSERT_EQ(r.estado, 0) << r.erro;
  int linhas = 0;
  std::string titulo;
  std::istringstream saida(r.saida);
  for (std::string linha; std::getline(saida, linha);) {
    if (linha.starts_with("## ")) titulo = linha;
    if (titulo == "## Iteration error" || !linha.starts_with("| ") || linha.starts_with("| grid")) continue;
    EXPECT_NE(readme.find("\n" + linha + "\n"), std::string::npos) << titulo << "\n" << linha;
    ++linhas;
  }
  EXPECT_EQ(linhas, 5 + 4 + 5 + 3);
  const std::string frase = "the same study shows an iteration error (max) of ";
  const std::size_t k = readme.find(frase);
  ASSERT_NE(k, std::string::npos);
  std::string numeros = readme.substr(k + frase.size(), 90);
  std::replace(numeros.begin(), numeros.end(), '\n', ' ');
  const teste::Linhas csv = teste::ler_csv(conteudo(pasta / "s" / "estudo.csv"));
  std::istringstream leitura(numeros);
  for (const char* malha : {"12x4", "48x16", "96x32", "192x64"}) {
    std::string valor, em, nome;
    leitura >> valor;
    if (valor == "and") leitura >> valor;  // "8.2e-3 on 96x32 and 0.16 on 192x64"
    leitura >> em >> nome;
    if (nome.ends_with(",")) nome.pop_back();
    ASSERT_EQ(nome, malha) << numeros;
    const double medido = std::stod(csv.at(malha).at("it_max"));
    EXPECT_NEAR(std::stod(valor), medido, 0.05 * medido) << malha;
  }
}

// On a terminal of 40 columns every state of the progress line is cut to
// fit, so that no redraw wraps and leaves a stale line behind; a terminal
// that reports no width gets no line at all. The study's standard error is
// a pseudo-terminal of that width; the stand-in interpreter stands in for
// gnuplot.
TEST(ProgramaEstudo, LinhaDeProgressoCabeNoTerminal) {
#ifdef _WIN32
  GTEST_SKIP() << "the terminal of a set width is a POSIX pseudo-terminal (openpty); a Windows console's width "
                  "(GetConsoleScreenBufferInfo) would need a console of the test's own, which wine does not give it";
#else
  const teste::PastaDeTeste pasta("estudo-terminal");
  const fs::path programas = fs::absolute(pasta / "programas");
  fs::create_directories(programas);
  fs::copy_file(CALOR2D_INTERPRETADOR_FALSO, programas / "gnuplot");
  for (const unsigned short colunas : {40, 0}) {
    winsize tamanho{};
    tamanho.ws_row = 24;
    tamanho.ws_col = colunas;
    int mestre = -1, escravo = -1;
    ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, &tamanho), 0);
    ::fcntl(mestre, F_SETFD, FD_CLOEXEC);
    ::fcntl(escravo, F_SETFD, FD_CLOEXEC);
    teste::Comando c = teste::comando_com_palavras(CALOR2D_ESTUDO, "--malhas 24x8,48x16,96x32 --saida s", pasta);
    c.ambiente = {{"PATH", programas.string()}};
    c.terminal = escravo;
    teste::Processo processo(c);
    ::close(escravo);
    // What the study drew, until it ends and the terminal's last writer
    // is gone.
    std::string tela;
    char bloco[4096];
    for (ssize_t n; (n = ::read(mestre, bloco, sizeof bloco)) > 0;) tela.append(bloco, static_cast<std::size_t>(n));
    ::close(mestre);
    EXPECT_EQ(processo.esperar(), teste::saiu_com(0)) << colunas;
    if (colunas == 0) {
      EXPECT_EQ(tela, "");
      continue;
    }
    // Each drawing is "\r\033[K" and the line; the last, empty, clears it.
    const std::string apagar = "\r\033[K";
    ASSERT_EQ(tela.rfind(apagar, 0), 0u) << tela;
    std::size_t cortadas = 0, desenhos = 0;
    for (std::size_t a = 0; a < tela.size(); ++desenhos) {
      const std::size_t b = std::min(tela.find(apagar, a + apagar.size()), tela.size());
      const std::string linha = tela.substr(a + apagar.size(), b - a - apagar.size());
      EXPECT_LE(linha.size(), 39u) << linha;
      EXPECT_EQ(linha.find_first_of("\r\n"), std::string::npos) << linha;
      cortadas += linha.size() == 39 ? 1 : 0;
      a = b;
    }
    // The lines of the grids ("grid 2/3: 48x16, 768 volumes, generating:
    // sweep 1520, 0.3 s") are longer than that: they were drawn, and cut.
    EXPECT_GT(cortadas, 0u) << tela;
    EXPECT_GT(desenhos, 2u) << tela;
    EXPECT_TRUE(tela.ends_with(apagar)) << tela;
  }
#endif
}

}  // namespace
}  // namespace calor2d
