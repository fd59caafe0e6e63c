// calor2d-campo: the listing's fields read back as calor2d writes them, a
// listing cut short or empty named as such, the command line, the shared
// direct solution and the ParaView file. The judgement is in
// test_campo_julgamento.cpp, the mesh check in test_campo_malha.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "campo.hpp"
#include "campo_teste.hpp"
#include "coeficientes/coeficientes.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "resultados/relatorio.hpp"
#include "vts_teste.hpp"

namespace calor2d {
namespace {

using namespace campo;
using teste::campo;
using teste::com_malha;
using teste::dividir;
using teste::escrever;
using teste::gerada;
using teste::ler;
using teste::rodar;
using teste::Saida;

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

// A listing cut short says how far its table goes, an empty one that it is
// empty, one without the table that no line holds its heading.
TEST(CampoDaListagem, CortadaOuVaziaDitaComoTal) {
  Estado e;
  const std::string bytes = listagem_pequena(e);
  const std::size_t titulo = bytes.find("Campo de temperaturas");
  // Row 11 of the 16 begins on the line after the labels plus 10.
  std::size_t linha11 = titulo;
  for (int k = 0; k < 13; ++k) linha11 = bytes.find('\n', linha11) + 1;
  const std::int64_t numero = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<long>(linha11), '\n');
  const struct {
    std::string bytes;
    std::string esperado;
  } casos[] = {
      {bytes.substr(0, linha11), "saida.txt line " + std::to_string(numero - 1) +
                                     ": the temperature table ends at row 10 of 16 ((N1 + 2) x (N2 + 2)): the listing "
                                     "is cut short"},
      {bytes.substr(0, linha11 + 30), "saida.txt line " + std::to_string(numero) +
                                          ": the temperature table ends at row 10 of 16 ((N1 + 2) x (N2 + 2)), the next "
                                          "row cut after 30 of its 100 columns: the listing is cut short"},
      {"", "saida.txt is empty: expected calor2d's results listing"},
      {bytes.substr(0, titulo - 10), "saida.txt: expected the temperature table (the heading \"Campo de temperaturas "
                                     "(volumes reais)\" from column 5, an empty line and the line of labels), found no "
                                     "such heading in the whole file"},
  };
  for (const auto& c : casos) EXPECT_EQ(descrever(ler_listagem(c.bytes), "saida.txt"), c.esperado);
}

TEST(ProgramaCampo, LinhaDeComandoErrada) {
  const teste::PastaDeTeste pasta("campo-uso");
  const std::pair<const char*, const char*> casos[] = {
      {"--pasta inexistente", "calor2d-campo: --pasta must be an existing folder (got inexistente)"},
      {"--malha m --pasta .", "excludes --malha"},
      {"--saida ''", "calor2d-campo: --saida must not be empty"},
      {"--malha ''", "calor2d-campo: --malha must not be empty"},
      {"--estimativa -1", "calor2d-campo: --estimativa must be a number of sweeps from 0 to 2147483647 (got -1)"},
      {"--estimativa muitas", "calor2d-campo: --estimativa must be a number of sweeps"},
      {"--malha m --estimativa 5", "excludes --malha"},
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
  // The angles, which the CSV does not hold, of the grid itself.
  Estado e;
  malha::carregar_malha(m, e);
  std::vector<double> angulos;
  analise::cada_real(e, [&](long long, long long, long long P) { angulos.push_back(analise::nao_ortogonalidade(e, P, 1)); });
  const std::pair<const char*, std::vector<double>> esperados[] = {
      {"T", coluna(5)},         {"Ta", coluna(6)},      {"T_minus_Ta", diferenca},
      {"T_direct", coluna(7)},  {"iteration_error", coluna(8)}, {"residual", coluna(9)},
      {"area", coluna(10)},     {"non_orthogonality", angulos}};
  ASSERT_EQ(lido.celulas.size(), std::size(esperados));
  for (std::size_t c = 0; c < std::size(esperados); ++c) {
    EXPECT_EQ(lido.celulas[c].first, esperados[c].first);
    ASSERT_EQ(esperados[c].second.size(), 18u) << esperados[c].first;
    EXPECT_EQ(lido.celulas[c].second, esperados[c].second) << esperados[c].first;
  }
  EXPECT_GT(*std::max_element(angulos.begin(), angulos.end()), 1.0);  // a skewed grid: angles to compare
}

}  // namespace
}  // namespace calor2d
