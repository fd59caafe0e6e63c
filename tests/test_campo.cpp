// calor2d-campo: the listing's fields read back as calor2d writes them, a
// converged and an unconverged run judged, the mesh problems named, the
// files it writes, and its command line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "campo.hpp"
#include "coeficientes/coeficientes.hpp"
#include "dados/relatorio.hpp"
#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "gerador.hpp"
#include "malha_teste.hpp"
#include "processamento/processamento.hpp"
#include "servicos/plataforma.hpp"
#include "servicos/seno.hpp"
#include "solver/gauss_seidel.hpp"
#include "vts_teste.hpp"

namespace calor2d {
namespace {

using namespace campo;
using teste::escrever;
using teste::ler;

TEST(CampoDaListagem, FormasDoRegistroDeVinteECincoColunas) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* texto;
    ErroCampo erro;
    double valor;  // NaN: not a number expected
  } casos[] = {
      {"    1.234567890123457E-01", ErroCampo::nenhum, 0.1234567890123457},
      {"   -1.234560000000000E-04", ErroCampo::nenhum, -1.23456e-4},
      {"    0.000000000000000E+00", ErroCampo::nenhum, 0.0},
      // Exponents past two digits drop the letter.
      {"    1.500000000000000-120", ErroCampo::nenhum, 1.5e-120},
      {"   -4.940656458412465-324", ErroCampo::nenhum, -4.9406564584124654e-324},
      // The largest double, rounded to 16 digits, prints a little above it.
      {"    1.797693134862316+308", ErroCampo::nenhum, std::numeric_limits<double>::max()},
      {"1#INF....................", ErroCampo::nenhum, inf},
      {"1#IND....................", ErroCampo::nenhum, NAN},
      {"1#QNAN...................", ErroCampo::nenhum, NAN},
      {"1#SNAN...................", ErroCampo::nenhum, NAN},
      {"*************************", ErroCampo::asteriscos, 0.0},
      {"    9.999999999999999+999", ErroCampo::fora_da_faixa, 0.0},
      // Not as calor2d writes: three digits where two hold the exponent, a
      // signed or unnormalised zero, a short mantissa, a small letter, a
      // marker with something after it, a field of the wrong width.
      {"    1.500000000000000+050", ErroCampo::forma, 0.0},
      {"   -0.000000000000000E+00", ErroCampo::forma, 0.0},
      {"    0.500000000000000E+00", ErroCampo::forma, 0.0},
      {"     1.50000000000000E-05", ErroCampo::forma, 0.0},
      {"    1.234567890123457e-01", ErroCampo::forma, 0.0},
      {"1#INF.........x..........", ErroCampo::forma, 0.0},
      {"   1.234567890123457E-01", ErroCampo::forma, 0.0},
      {"                         ", ErroCampo::forma, 0.0},
  };
  for (const auto& c : casos) {
    const ValorLido v = ler_campo(c.texto);
    EXPECT_EQ(v.erro, c.erro) << c.texto;
    if (c.erro != ErroCampo::nenhum) continue;
    if (std::isnan(c.valor))
      EXPECT_TRUE(std::isnan(v.valor)) << c.texto;
    else
      EXPECT_EQ(v.valor, c.valor) << c.texto;
  }
}

// A listing of calor2d's own writing, on a 2 x 2 grid with all four
// groups of tables, some values that need the marker forms.
std::string listagem_pequena(Estado& e) {
  e = teste::malha_cartesiana(2, 2, 0.5, 0.5);
  e.problema = 1;
  e.itsolver = 7;
  e.itmax = 3;
  e.lista_metricas = 1;
  e.lista_coeficientes = 1;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
  solucao_analitica(e);
  for (long long P = 1; P <= e.Ntf; ++P) e.T[P] = 1.0 / 3.0 * P;
  e.T[6] = std::numeric_limits<double>::infinity();
  e.T[7] = -1.5e-120;
  e.T[10] = std::numeric_limits<double>::quiet_NaN();
  e.Tm_num = 0.25;
  e.Tm_an = 0.2;
  return texto_da_listagem(e);
}

TEST(CampoDaListagem, LeOQueORelatorioEscreve) {
  Estado e;
  const std::string bytes = listagem_pequena(e);
  const ResultadoListagem r = ler_listagem(bytes);
  ASSERT_EQ(r.erro, ErroListagem::nenhum) << descrever(r, "saida.txt");
  const Listagem& l = r.listagem;
  EXPECT_EQ(l.problema, 1);
  EXPECT_EQ(l.malha, "malha.txt");
  EXPECT_EQ(l.N1, 2);
  EXPECT_EQ(l.N2, 2);
  EXPECT_EQ(l.Nt, 4);
  EXPECT_EQ(l.itsolver, 7);
  EXPECT_EQ(l.itmax, 3);
  ASSERT_EQ(l.T.size(), 16u);
  // Each value comes back as the nearest double to its 16 digits.
  for (long long P = 1; P <= e.Ntf; ++P) {
    const auto k = static_cast<std::size_t>(P - 1);
    EXPECT_EQ(l.xp[k], e.xp[P]);
    EXPECT_EQ(l.Ta[k], e.Ta[P]);
    if (P == 10) {
      EXPECT_TRUE(std::isnan(l.T[k]));
      continue;
    }
    if (P == 6) continue;
    EXPECT_NEAR(l.T[k], e.T[P], 5e-16 * std::fabs(e.T[P])) << P;
  }
  EXPECT_EQ(l.T[6 - 1], std::numeric_limits<double>::infinity());
  EXPECT_EQ(l.T[7 - 1], -1.5e-120);
  EXPECT_EQ(l.Tm_num, 0.25);
  EXPECT_EQ(l.Tm_an, 0.2);
  // The LF line ends of a copied file read the same.
  std::string lf = bytes;
  for (std::size_t k; (k = lf.find("\r\n")) != std::string::npos;) lf.erase(k, 1);
  EXPECT_EQ(ler_listagem(lf).listagem.T.size(), 16u);
}

TEST(CampoDaListagem, UmCampoIlegivelNomeadoPelaLinha) {
  Estado e;
  const std::string bytes = listagem_pequena(e);
  // The row of volume 11: the line after the labels plus 10.
  const std::size_t titulo = bytes.find("Campo de temperaturas");
  std::int64_t linha_titulo = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<long>(titulo), '\n');
  const std::int64_t linha = linha_titulo + 3 + 11;
  std::size_t inicio = 0;
  for (std::int64_t k = 1; k < linha; ++k) inicio = bytes.find('\n', inicio) + 1;
  const struct {
    std::size_t coluna;  // first column of the replaced text, from 0
    std::string texto;
    std::string esperado;
  } casos[] = {
      {50, std::string(25, '*'), "line " + std::to_string(linha) +
                                     ": field 3 (T, columns 51-75): expected a number, found a field of asterisks"},
      {75, "    1.5E-01              ", "line " + std::to_string(linha) + ": field 4 (Ta, columns 76-100): expected "
                                                                            "a number as the listing writes it"},
      {99, "", "line " + std::to_string(linha) + ": expected a row of the temperature table, four fields of 25 "
                                                  "columns (100 in all), found 99 columns"},
  };
  for (const auto& c : casos) {
    std::string b = bytes;
    b.replace(inicio + c.coluna, c.texto.empty() ? 1 : c.texto.size(), c.texto);
    const ResultadoListagem r = ler_listagem(b);
    EXPECT_NE(r.erro, ErroListagem::nenhum);
    EXPECT_NE(descrever(r, "saida.txt").find("saida.txt " + c.esperado), std::string::npos) << descrever(r, "saida.txt");
  }
  // Without the table or the means.
  EXPECT_EQ(ler_listagem(bytes.substr(0, titulo)).erro, ErroListagem::sem_tabela);
  EXPECT_EQ(ler_listagem(bytes.substr(0, bytes.rfind("Tm_an") - 60)).erro, ErroListagem::sem_medias);
}

// ---------------------------------------------------------------------------
// The program on run folders.

struct Saida {
  int estado = -1;
  std::string saida, erro;
};

// The program's standard output and error are text, with CR LF line ends
// on Windows: taken back to LF.
Saida saida_de(const teste::Comando& c) {
  const Saida r{teste::executar(c).codigo, teste::sem_cr(ler(c.pasta / "saida.out")),
                teste::sem_cr(ler(c.pasta / "erro.out"))};
  fs::remove(c.pasta / "saida.out");
  fs::remove(c.pasta / "erro.out");
  return r;
}

Saida campo(const fs::path& pasta, const std::string& argumentos, teste::Ambiente ambiente = {}) {
  teste::Comando c = teste::comando_com_palavras(CALOR2D_CAMPO, argumentos, pasta);
  c.ambiente = std::move(ambiente);
  return saida_de(c);
}

malha::Malha gerada(int N1, int N2, int tipo) {
  malha::Opcoes o;
  o.N1 = N1;
  o.N2 = N2;
  o.tipo = tipo;
  return malha::gerar_malha(o);
}

// The mesh files "malha" of a generated grid in `pasta`.
void com_malha(const fs::path& pasta, int N1, int N2, int tipo) {
  malha::gravar_malha(gerada(N1, N2, tipo), (pasta / "malha").string());
}

// calor2d run in `pasta` on `problema` with `varreduras` sweeps.
void rodar(const fs::path& pasta, int varreduras, int problema = 2) {
  escrever(pasta / "dados_poisson.txt",
           "malha\nsaida\n" + std::to_string(problema) + "\n" + std::to_string(varreduras) + "\n1\n0\n0\n");
  ASSERT_EQ(teste::executar(teste::comando_calor2d(pasta)), teste::saiu_com(0));
}

// The number after `antes` in `texto`.
double numero_depois(const std::string& texto, const std::string& antes) {
  const std::size_t k = texto.find(antes);
  if (k == std::string::npos) return NAN;
  return std::strtod(texto.c_str() + k + antes.size(), nullptr);
}

std::vector<std::string> dividir(const std::string& linha, char separador) {
  std::vector<std::string> campos;
  std::stringstream s(linha);
  for (std::string c; std::getline(s, c, separador);) campos.push_back(c);
  return campos;
}

TEST(ProgramaCampo, ExecucaoConvergida24x8) {
  const teste::PastaDeTeste pasta("campo-24x8");
  com_malha(pasta, 24, 8, 2);
  rodar(pasta, 1000);
  std::vector<std::string> antes;
  for (const char* a : {"dados_poisson.txt", "malha.txt", "malha_vert_fict.txt", "malha_cent_fict.txt", "saida.txt"})
    antes.push_back(ler(pasta / a));

  const Saida r = campo(pasta, "");
  EXPECT_EQ(r.estado, 0) << r.erro;
  EXPECT_NE(r.saida.find("\nconverged: yes (bar: iteration error (max) below 1 % of the discretisation error (max)"),
            std::string::npos)
      << r.saida;
  EXPECT_LT(numero_depois(r.saida, "; iteration error (max) "), 1e-12);
  EXPECT_EQ(r.saida.find("Sweeps still needed"), std::string::npos);
  EXPECT_TRUE(r.erro.empty() || r.erro.find("gnuplot not found") != std::string::npos) << r.erro;

  // The run's files are as they were; the new ones are in campo/.
  std::size_t k = 0;
  for (const char* a : {"dados_poisson.txt", "malha.txt", "malha_vert_fict.txt", "malha_cent_fict.txt", "saida.txt"})
    EXPECT_EQ(ler(pasta / a), antes[k++]) << a;

  // One row per real volume by volume number; T exactly as the listing
  // reads, the iteration error its difference from T_direct.
  const ResultadoListagem l = ler_listagem(antes[4]);
  std::stringstream csv(ler(pasta / "campo" / "saida_campo.csv"));
  std::string linha;
  std::getline(csv, linha);
  EXPECT_EQ(linha, "i,j,P,xp,yp,T,Ta,T_direct,iteration_error,residual,area");
  int linhas = 0;
  long long anterior = 0;
  while (std::getline(csv, linha)) {
    const auto c = dividir(linha, ',');
    ASSERT_EQ(c.size(), 11u) << linha;
    const long long i = std::stoll(c[0]), j = std::stoll(c[1]), P = std::stoll(c[2]);
    EXPECT_EQ(P, i + (j - 1) * 26);
    EXPECT_GT(P, anterior);
    anterior = P;
    EXPECT_TRUE(i >= 2 && i <= 25 && j >= 2 && j <= 9) << linha;
    EXPECT_EQ(std::strtod(c[5].c_str(), nullptr), l.listagem.T[static_cast<std::size_t>(P - 1)]) << linha;
    EXPECT_EQ(std::strtod(c[8].c_str(), nullptr),
              std::strtod(c[5].c_str(), nullptr) - std::strtod(c[7].c_str(), nullptr));
    // The residual of a converged field is at round-off on every volume, the
    // ones along the boundary included: the ring is rebuilt from the real
    // T, not left at the listing's analytical values (which would leave a
    // residual of the size of the discretisation error there).
    EXPECT_LT(std::fabs(std::strtod(c[9].c_str(), nullptr)), 1e-12) << linha;
    ++linhas;
  }
  EXPECT_EQ(linhas, 24 * 8);
  if (r.erro.empty()) {
    EXPECT_EQ(ler(pasta / "campo" / "saida_campo.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  }

  // Without an analytical field the bar is relative to T, and the line says so.
  rodar(pasta, 10, 3);
  const Saida sem = campo(pasta, "");
  EXPECT_EQ(sem.estado, 0) << sem.erro;
  EXPECT_NE(sem.saida.find("\nconverged: yes (bar: iteration error (max) below 1e-10 times max |T|, 0.0000e+00, the "
                           "problem having no analytical field; "),
            std::string::npos)
      << sem.saida;
}

TEST(ProgramaCampo, ExecucaoNaoConvergida96x32) {
  // The truth: plain sweeps from the run's start until the iteration error
  // (max) is below 1 % of the discretisation error (max).
  Estado e;
  e.pi = pi;
  e.problema = 2;
  malha::carregar_malha(gerada(96, 32, 2), e);
  construir_sistema(e);
  analise::resolver_sistema(e);
  Campo direto;
  direto.alocar(e.Ntf);
  for (long long P = 1; P <= e.Ntf; ++P) direto[P] = e.T[P];
  solucao_analitica(e);
  const auto maior = [&](const Campo& a, const Campo& b) {
    double m = 0.0;
    for (int j = 2; j <= e.N2f - 1; ++j)
      for (int i = 2; i <= e.N1f - 1; ++i) m = std::max(m, std::fabs(a[teste::volume(e, i, j)] - b[teste::volume(e, i, j)]));
    return m;
  };
  const double barra = 0.01 * maior(direto, e.Ta);
  teste::preencher(e.T, 0.0);
  long long verdade = 0;
  while (!(maior(e.T, direto) < barra)) {
    gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, 1);
    ASSERT_LT(++verdade, 1000000);
  }

  // After 100 sweeps the count is found by running the sweeps; after 1000,
  // from the contraction. Either way within a factor 2 of the truth.
  const teste::PastaDeTeste pasta("campo-96x32");
  com_malha(pasta, 96, 32, 2);
  for (const auto& [feitas, forma] : {std::pair{100, "Sweeps still needed: "}, {1000, "Sweeps still needed: about "}}) {
    rodar(pasta, feitas);
    const Saida r = campo(pasta, "--saida fora");
    EXPECT_EQ(r.estado, 3) << r.erro;
    EXPECT_NE(r.saida.find("\nconverged: no (bar: iteration error (max) below 1 % of the discretisation error (max)"),
              std::string::npos)
        << r.saida;
    const double sugeridas = numero_depois(r.saida, forma);
    ASSERT_FALSE(std::isnan(sugeridas)) << r.saida;
    EXPECT_GE(sugeridas, (verdade - feitas) / 2.0) << verdade;
    EXPECT_LE(sugeridas, (verdade - feitas) * 2.0) << verdade;
    EXPECT_TRUE(fs::exists(pasta / "fora" / "saida.vts"));
  }
}

// The mesh files of a 24 x 8 type 2 grid as texts, changed by a case.
struct ArquivosMalha {
  std::string cabecalho, tabela, centroides;
};

ArquivosMalha textos(const malha::Malha& m) {
  return {malha::texto_cabecalho(m), malha::texto_vertices(m), malha::texto_centroides(m)};
}

// Line k (from 1) of `t` replaced.
std::string trocar_linha(const std::string& t, int k, const std::string& nova) {
  std::size_t inicio = 0;
  for (int n = 1; n < k; ++n) inicio = t.find('\n', inicio) + 1;
  return t.substr(0, inicio) + nova + t.substr(t.find('\n', inicio));
}

TEST(ProgramaCampo, ProblemasDaMalhaNomeados) {
  const malha::Malha m2 = gerada(24, 8, 2);
  const ArquivosMalha sa = textos(m2), tipo1 = textos(gerada(24, 8, 1)), maior = textos(gerada(48, 16, 2));
  // Vertex (a, b) is line 3 + a + 25*b of the header file.
  const auto vertice = [](int a, int b) { return 3 + a + 25 * b; };
  const struct {
    const char* nome;
    std::function<void(ArquivosMalha&)> mudar;
    const char* esperado;  // on standard error; empty: a sound mesh
  } casos[] = {
      {"sound", [](ArquivosMalha&) {}, ""},
      // A vertex moved into the cut-out corner folds the two volumes it joins.
      {"folded", [&](ArquivosMalha& a) { a.cabecalho = trocar_linha(a.cabecalho, vertice(12, 6), "0.75 0.75"); },
       "volume P 195 (i 13, j 8) is folded"},
      // x and y swapped: every volume runs clockwise; the list is capped.
      {"inverted",
       [&](ArquivosMalha& a) {
         std::string t = a.cabecalho.substr(0, a.cabecalho.find('\n', a.cabecalho.find('\n') + 1) + 1);
         for (std::size_t k = 0; k < m2.x.size(); ++k) {
           char b[80];
           std::snprintf(b, sizeof b, "%.17g %.17g\n", m2.y[k], m2.x[k]);
           t += b;
         }
         a.cabecalho = t;
       },
       "volume P 28 (i 2, j 2) is inverted: its corners run clockwise"},
      {"centroids of another grid", [&](ArquivosMalha& a) { a.centroides = tipo1.centroides; },
       "the centroid of P 61 (i 9, j 3) in malha_cent_fict.txt, (0.0933908046, 0.4333692529), lies outside the "
       "volume that malha.txt and malha_vert_fict.txt give it"},
      {"table of a larger grid", [&](ArquivosMalha& a) { a.tabela = maior.tabela; },
       "READ(malha_vert_fict.txt) - volume 28 has vertex number 0 at its south-west corner"},
      {"centroids of a larger grid", [&](ArquivosMalha& a) { a.centroides = maior.centroides; },
       "malha_cent_fict.txt holds 640 lines more than the 260 (one per volume, (N1 + 2) x (N2 + 2)) that the header "
       "of malha.txt asks for: the files are not of one grid"},
      {"east line off x = 1", [&](ArquivosMalha& a) { a.cabecalho = trocar_linha(a.cabecalho, vertice(24, 4), "1.05 0.25"); },
       "boundary: the east line of malha.txt (grid column a = 24): its vertex 4, (1.05, 0.25), lies 0.05 off it"},
      {"north faces not even",
       [&](ArquivosMalha& a) { a.cabecalho = trocar_linha(a.cabecalho, vertice(1, 8), "0.5 0.95"); },
       "boundary: the north line of malha.txt (grid row b = 8): its face 1 has its midpoint at (0.5, 0.975), where "
       "calor2d's boundary values are taken at (0.5, 0.9791666667)"},
      // calor2d reads it (no vertex table, four centroids); nothing can be measured.
      {"no real volume", [&](ArquivosMalha& a) { a.cabecalho = trocar_linha(a.cabecalho, 1, "0 0 25 9 2"); },
       "malha.txt: N1 = 0 and N2 = 0: expected a grid of at least one real volume along ksi and along eta"},
      {"corner centroid", [&](ArquivosMalha& a) { a.centroides = trocar_linha(a.centroides, 1, "0 0.9"); },
       "the centroid of the south-west corner volume P 1 (i 1, j 1) in malha_cent_fict.txt, (0, 0.9), is not at the "
       "domain's corner (0, 1)"},
  };
  for (const auto& c : casos) {
    const teste::PastaDeTeste pasta("campo-malha");
    ArquivosMalha a = sa;
    c.mudar(a);
    escrever(pasta / "malha.txt", a.cabecalho);
    escrever(pasta / "malha_vert_fict.txt", a.tabela);
    escrever(pasta / "malha_cent_fict.txt", a.centroides);
    const Saida r = campo(pasta, "--malha malha");
    if (std::string(c.esperado).empty()) {
      EXPECT_EQ(r.estado, 0) << r.erro;
      EXPECT_EQ(r.erro, "");
      EXPECT_NE(r.saida.find("\nmesh: sound\n"), std::string::npos) << r.saida;
      EXPECT_NE(r.saida.find("| boundary | on the L-shaped domain"), std::string::npos) << r.saida;
      // The header file's name stands for the base.
      EXPECT_EQ(campo(pasta, "--malha malha.txt").estado, 0);
      continue;
    }
    EXPECT_EQ(r.estado, 1) << c.nome;
    EXPECT_NE(r.erro.find("calor2d-campo: "), std::string::npos) << c.nome;
    EXPECT_NE(r.erro.find(c.esperado), std::string::npos) << c.nome << "\n" << r.erro;
    // At most 20 problems, then their count.
    const auto linhas = std::count(r.erro.begin(), r.erro.end(), '\n');
    EXPECT_LE(linhas, 21) << c.nome;
    if (linhas == 21) {
      EXPECT_NE(r.erro.find("problems in all, the first 20 shown"), std::string::npos);
    }
  }
}

TEST(ProgramaCampo, ArquivosQueFaltamOuNaoCombinam) {
  // A missing file is named, and not created.
  const teste::PastaDeTeste falta("campo-falta");
  fs::path pasta = falta;
  com_malha(pasta, 12, 4, 2);
  fs::remove(pasta / "malha_cent_fict.txt");
  Saida r = campo(pasta, "--malha malha");
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.erro, "calor2d-campo: missing file: malha_cent_fict.txt (the centroids of the volumes)\n");
  EXPECT_FALSE(fs::exists(pasta / "malha_cent_fict.txt"));
  r = campo(pasta, "");
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.erro, "calor2d-campo: missing file: dados_poisson.txt (the run data file)\n");
  EXPECT_FALSE(fs::exists(pasta / "dados_poisson.txt"));

  // A listing made on another mesh of the same size.
  const teste::PastaDeTeste outra("campo-outra");
  pasta = outra;
  com_malha(pasta, 12, 4, 1);
  rodar(pasta, 10);
  malha::gravar_malha(gerada(12, 4, 2), (pasta / "malha").string());
  r = campo(pasta, "");
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.erro.find("calor2d-campo: saida.txt: the centroids of "), std::string::npos) << r.erro;
  EXPECT_NE(r.erro.find(" rows differ from malha_cent_fict.txt (the first on line "), std::string::npos) << r.erro;
  EXPECT_FALSE(fs::exists(pasta / "campo"));

  // The mesh of the listing under another name: judged, with a note.
  malha::gravar_malha(gerada(12, 4, 1), (pasta / "outra").string());
  escrever(pasta / "dados_poisson.txt", "outra\nsaida\n2\n10\n1\n0\n0\n");
  r = campo(pasta, "");
  EXPECT_EQ(r.estado, 3) << r.erro;
  EXPECT_NE(r.saida.find("Note: the listing names the mesh malha.txt, where dados_poisson.txt now names outra.txt; "
                         "their centroids agree"),
            std::string::npos)
      << r.saida;
}

TEST(ProgramaCampo, LinhaDeComandoErrada) {
  const teste::PastaDeTeste pasta("campo-uso");
  const std::pair<const char*, const char*> casos[] = {
      {"--pasta inexistente", "calor2d-campo: --pasta must be an existing folder (got inexistente)"},
      {"--malha m --pasta .", "excludes --malha"},
      {"--saida ''", "calor2d-campo: --saida must not be empty"},
      {"--malha ''", "calor2d-campo: --malha must not be empty"},
      {"--desconhecida", "--desconhecida"},
  };
  for (const auto& [argumentos, esperado] : casos) {
    const Saida r = campo(pasta, argumentos);
    EXPECT_EQ(r.estado, 2) << argumentos;
    EXPECT_EQ(r.saida, "");
    EXPECT_NE(r.erro.find(esperado), std::string::npos) << r.erro;
    EXPECT_EQ(std::count(r.erro.begin(), r.erro.end(), '\n'), 1) << r.erro;
  }
}

TEST(ProgramaCampo, SemGnuplotDizEGuardaDadosERoteiro) {
  const teste::PastaDeTeste pasta("campo-sem-gnuplot");
  com_malha(pasta, 12, 4, 2);
  rodar(pasta, 2000);
  const Saida r = campo(pasta, "", {{"PATH", "/nonexistent"}});
  EXPECT_EQ(r.estado, 0) << r.erro;
  EXPECT_EQ(r.erro,
            "calor2d-campo: gnuplot not found - the plot was not drawn; the data (saida_campo.dat) and the script "
            "(saida_campo.gp) are in campo: run \"gnuplot saida_campo.gp\" there\n");
  EXPECT_TRUE(fs::exists(pasta / "campo" / "saida_campo.gp"));
  EXPECT_FALSE(fs::exists(pasta / "campo" / "saida_campo.png"));
}

// ---------------------------------------------------------------------------
// The shared solution and the ParaView file.

TEST(SolucaoCampo, IterativaIgualALu) {
  for (int tipo : {1, 2}) {
    Estado e;
    e.pi = pi;
    e.problema = 2;
    malha::carregar_malha(gerada(24, 8, tipo), e);
    construir_sistema(e);
    const analise::Solucao lu = analise::resolver_sistema(e);
    EXPECT_EQ(lu.metodo, analise::Metodo::lu);
    EXPECT_LT(lu.residuo_relativo, 1e-14);
    std::vector<double> T(e.T.dados(), e.T.dados() + e.Ntf);
    const analise::Solucao it = analise::resolver_sistema(e, {true, 0});
    EXPECT_EQ(it.metodo, analise::Metodo::iterativo);
    EXPECT_TRUE(it.convergiu);
    EXPECT_LE(it.residuo_relativo, analise::tolerancia_iterativa);
    for (long long P = 1; P <= e.Ntf; ++P) EXPECT_NEAR(e.T[P], T[static_cast<std::size_t>(P - 1)], 1e-13) << P;
    // Past memory the iterative solution is chosen by itself.
    EXPECT_TRUE(analise::resolver_sistema(e, {false, 1}).memoria_insuficiente);
  }
}

TEST(ProgramaCampo, VtsLidoPeloLeitorDoParaView) {
  const std::string python = teste::python_com_vtk();
  if (python.empty()) GTEST_SKIP() << "no Python with VTK's reader (Debian: python3-vtk9): the .vts file cannot be read back";
  const teste::PastaDeTeste pasta("campo-vts");
  com_malha(pasta, 6, 3, 2);
  rodar(pasta, 5);
  ASSERT_EQ(campo(pasta, "").estado, 3);
  const teste::VtsLido lido = teste::ler_vts(python, pasta, "campo/saida.vts");
  ASSERT_TRUE(lido.lido);
  EXPECT_EQ(lido.nx, 7);
  EXPECT_EQ(lido.ny, 4);
  EXPECT_EQ(lido.nz, 1);
  const malha::Malha m = gerada(6, 3, 2);
  ASSERT_EQ(lido.pontos.size(), 28u);
  for (std::size_t k = 0; k < 28; ++k) {
    EXPECT_EQ(lido.pontos[k][0], m.x[k]);
    EXPECT_EQ(lido.pontos[k][1], m.y[k]);
    EXPECT_EQ(lido.pontos[k][2], 0.0);
  }
  // Every cell array by name, with the CSV's values where it has them.
  std::stringstream csv(ler(pasta / "campo" / "saida_campo.csv"));
  std::string linha;
  std::getline(csv, linha);
  std::vector<std::vector<double>> linhas;
  while (std::getline(csv, linha)) {
    linhas.emplace_back();
    for (const std::string& c : dividir(linha, ',')) linhas.back().push_back(std::strtod(c.c_str(), nullptr));
  }
  ASSERT_EQ(linhas.size(), 18u);
  const auto coluna = [&](std::size_t c) {
    std::vector<double> v;
    for (const auto& l : linhas) v.push_back(l[c]);
    return v;
  };
  std::vector<double> diferenca;
  for (const auto& l : linhas) diferenca.push_back(l[5] - l[6]);
  const std::pair<const char*, std::vector<double>> esperados[] = {
      {"T", coluna(5)},         {"Ta", coluna(6)},      {"T_minus_Ta", diferenca},
      {"T_direct", coluna(7)},  {"iteration_error", coluna(8)}, {"residual", coluna(9)},
      {"area", coluna(10)},     {"non_orthogonality", {}}};
  ASSERT_EQ(lido.celulas.size(), std::size(esperados));
  for (std::size_t c = 0; c < std::size(esperados); ++c) {
    EXPECT_EQ(lido.celulas[c].first, esperados[c].first);
    EXPECT_EQ(lido.celulas[c].second.size(), 18u);
    if (!esperados[c].second.empty()) {
      EXPECT_EQ(lido.celulas[c].second, esperados[c].second) << esperados[c].first;
    }
  }
}

}  // namespace
}  // namespace calor2d
