// calor2d-campo's mesh check: each problem the files can have named once,
// by kind, with no kind hidden behind many of another; grids written with
// fewer digits and mirrored grids judged as the sound grids they are.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "campo.hpp"
#include "campo_teste.hpp"

namespace calor2d {
namespace {

using namespace campo;
using teste::campo;
using teste::com_malha;
using teste::escrever;
using teste::gerada;
using teste::ler;
using teste::rodar;
using teste::Saida;
using teste::trocar_linha;

// The mesh files of a grid as texts, changed by a case.
struct ArquivosMalha {
  std::string cabecalho, tabela, centroides;
};

ArquivosMalha textos(const malha::Malha& m) {
  return {malha::texto_cabecalho(m), malha::texto_vertices(m), malha::texto_centroides(m)};
}

// The lines of two reals after the first `pular` lines of `t`, written again
// with `digitos` significant digits, x and y swapped when `espelhar` (the
// mirror image about y = x, which maps the L-shaped domain onto itself).
std::string reescrever(const std::string& t, int pular, int digitos, bool espelhar) {
  std::stringstream entrada(t);
  std::string s, linha;
  for (int k = 0; std::getline(entrada, linha); ++k) {
    if (k < pular) {
      s += linha + "\n";
      continue;
    }
    char* fim = nullptr;
    const double x = std::strtod(linha.c_str(), &fim);
    const double y = std::strtod(fim, nullptr);
    char b[80];
    std::snprintf(b, sizeof b, "%.*g %.*g\n", digitos, espelhar ? y : x, digitos, espelhar ? x : y);
    s += b;
  }
  return s;
}

void reescrever(ArquivosMalha& a, int digitos, bool espelhar) {
  a.cabecalho = reescrever(a.cabecalho, 2, digitos, espelhar);
  a.centroides = reescrever(a.centroides, 0, digitos, espelhar);
}

void gravar(const fs::path& pasta, const ArquivosMalha& a) {
  escrever(pasta / "malha.txt", a.cabecalho);
  escrever(pasta / "malha_vert_fict.txt", a.tabela);
  escrever(pasta / "malha_cent_fict.txt", a.centroides);
}

TEST(ProgramaCampo, ProblemasDaMalhaNomeados) {
  const malha::Malha m2 = gerada(24, 8, 2);
  const ArquivosMalha sa = textos(m2), tipo1 = textos(gerada(24, 8, 1)), maior = textos(gerada(48, 16, 2));
  // Vertex (a, b) is line 3 + a + 25*b of the header file.
  const auto vertice = [](int a, int b) { return 3 + a + 25 * b; };
  const std::string espelhada = "\nmesh: sound, and mirrored: its volumes run clockwise";
  const struct {
    const char* nome;
    std::function<void(ArquivosMalha&)> mudar;
    std::string esperado;  // on standard error; for a sound mesh (status 0, nothing on standard error), on standard output
    bool sadia = false;
  } casos[] = {
      {"sound", [](ArquivosMalha&) {}, "\nmesh: sound\n", true},
      // Eight significant digits put a boundary midpoint some 2e-9 off, far
      // inside 1e-6 of its face: the same grid.
      {"8 digits", [](ArquivosMalha& a) { reescrever(a, 8, false); }, "\nmesh: sound\n", true},
      // x and y swapped in both files: every volume runs clockwise, on the
      // mirrored domain; calor2d runs it and gets the same Tm_num.
      {"mirrored", [](ArquivosMalha& a) { reescrever(a, 17, true); }, espelhada, true},
      {"mirrored, 8 digits", [](ArquivosMalha& a) { reescrever(a, 8, true); }, espelhada, true},
      // A vertex moved into the cut-out corner folds the two volumes it joins.
      {"folded", [&](ArquivosMalha& a) { a.cabecalho = trocar_linha(a.cabecalho, vertice(12, 6), "0.75 0.75"); },
       "volume P 195 (i 13, j 8) is folded"},
      // One volume's corners listed clockwise among counter-clockwise ones:
      // line 50 of the table, P 81, its south-east and north-west swapped.
      {"inverted among counter-clockwise",
       [&](ArquivosMalha& a) {
         std::stringstream linha(teste::dividir(a.tabela, '\n')[49]);
         std::string P, sw, se, ne, nw;
         linha >> P >> sw >> se >> ne >> nw;
         a.tabela = trocar_linha(a.tabela, 50, P + " " + sw + " " + nw + " " + ne + " " + se);
       },
       "volume P 81 (i 3, j 4) is inverted: its corners run clockwise"},
      // The vertices mirrored, the centroids not: the fictitious centroids
      // lie off their faces (more than a kind shows, so counted) and the
      // corner ones off the corners, each kind in its own lines.
      {"mirrored vertices only", [](ArquivosMalha& a) { a.cabecalho = reescrever(a.cabecalho, 2, 17, true); },
       "misplaced centroids in all, the first 5 shown\ncalor2d-campo: the centroid of the south-west corner volume"},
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
      // 1e-7 off is 1.6e-6 of the east line's faces of 1/16: too far.
      {"east line 1e-7 off",
       [&](ArquivosMalha& a) { a.cabecalho = trocar_linha(a.cabecalho, vertice(24, 4), "1.0000001 0.25"); },
       "boundary: the east line of malha.txt (grid column a = 24): its vertex 4, (1.0000001, 0.25), lies 1"},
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
    gravar(pasta, a);
    const Saida r = campo(pasta, "--malha malha");
    if (c.sadia) {
      EXPECT_EQ(r.estado, 0) << c.nome << "\n" << r.erro;
      EXPECT_EQ(r.erro, "") << c.nome;
      EXPECT_NE(r.saida.find(c.esperado), std::string::npos) << c.nome << "\n" << r.saida;
      EXPECT_NE(r.saida.find("| boundary | on the L-shaped domain"), std::string::npos) << r.saida;
      EXPECT_NE(r.saida.find("| jacobian_min |"), std::string::npos);
      EXPECT_EQ(r.saida.find("-0.7"), std::string::npos) << c.nome;  // the quality in the grid's own orientation
      // The header file's name stands for the base.
      EXPECT_EQ(campo(pasta, "--malha malha.txt").estado, 0);
      continue;
    }
    EXPECT_EQ(r.estado, 1) << c.nome;
    EXPECT_NE(r.erro.find("calor2d-campo: "), std::string::npos) << c.nome;
    EXPECT_NE(r.erro.find(c.esperado), std::string::npos) << c.nome << "\n" << r.erro;
    // A mesh that could be read has its summary, which does not call it sound.
    EXPECT_TRUE(r.saida.empty() || r.saida.find("\nmesh: ") != std::string::npos) << c.nome;
    EXPECT_EQ(r.saida.find("mesh: sound"), std::string::npos) << c.nome;
  }
}

// The problems are listed kind by kind, five of each and the count of the
// rest, so that every kind shows however many of another there are.
TEST(ProblemasCampo, AgrupadosPorEspecie) {
  Problemas p;
  for (int k = 0; k < 30; ++k) p.push_back({Especie::volume, "volume " + std::to_string(k)});
  p.push_back({Especie::canto, "corner"});
  for (int k = 0; k < 7; ++k) p.push_back({Especie::centroide, "centroid " + std::to_string(k)});
  p.push_back({Especie::arquivo, "file"});
  EXPECT_EQ(lista_de_problemas(p, "- "),
            "- file\n- volume 0\n- volume 1\n- volume 2\n- volume 3\n- volume 4\n"
            "- 30 folded or inverted volumes in all, the first 5 shown\n"
            "- centroid 0\n- centroid 1\n- centroid 2\n- centroid 3\n- centroid 4\n"
            "- 7 misplaced centroids in all, the first 5 shown\n- corner\n");
}

// A clockwise 24 x 8 grid, the mirror image of calor2d-malha's, run to
// convergence: sound, converged, status 0, the mirror said in one line;
// with its reals written to 8 digits as well.
TEST(ProgramaCampo, GradeEspelhadaConvergida) {
  for (int digitos : {17, 8}) {
    const teste::PastaDeTeste pasta("campo-espelhada");
    ArquivosMalha a = textos(gerada(24, 8, 2));
    reescrever(a, digitos, true);
    gravar(pasta, a);
    rodar(pasta, 1000);
    const Saida r = campo(pasta, "");
    EXPECT_EQ(r.estado, 0) << digitos << "\n" << r.erro;
    EXPECT_TRUE(r.erro.empty() || r.erro.find("gnuplot not found") != std::string::npos) << r.erro;
    EXPECT_EQ(r.saida.find("# calor2d-campo: saida.txt\n\nmesh: sound, and mirrored: its volumes run clockwise, the "
                           "mirror image about y = x of calor2d-malha's grids"),
              0u)
        << r.saida;
    EXPECT_NE(r.saida.find("\n\nconverged: yes - "), std::string::npos) << r.saida;
    // calor2d's mean on the mirrored grid is that of the grid itself.
    EXPECT_NE(r.saida.find("| 0.26704441"), std::string::npos) << r.saida;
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

}  // namespace
}  // namespace calor2d
