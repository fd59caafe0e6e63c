// The convergence study's report: the agreement of its Markdown tables with
// its CSV files, the series whose GCI would mislead held back, the names of
// the files it writes, its progress line and its ParaView files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "campo.hpp"
#include "coeficientes/coeficientes.hpp"
#include "estudo.hpp"
#include "estudo_teste.hpp"
#include "execucao_teste.hpp"
#include "malha_teste.hpp"
#include "progresso_do_estudo.hpp"
#include "vts_teste.hpp"

namespace calor2d {
namespace {

using namespace estudo;
using teste::comparar_markdown_csv;
using teste::ler_csv;
using teste::ler_markdown;
using teste::Linhas;

// Curved grids as the study's mesh source, dksi = 1/N1, deta = 1/N2.
std::string produtor_torto(Dimensao d, Estado& e) {
  teste::geometria(e, d.N1, d.N2, 1.0 / d.N1, 1.0 / d.N2, teste::posicao_torta(d.N1, d.N2));
  return d.N1 == 16 ? "a note" : "";
}

std::vector<ResultadoMalha> serie(const Opcoes& o) {
  std::vector<ResultadoMalha> r;
  for (Dimensao d : o.malhas) {
    Estado e;
    r.push_back(estudar_malha(o, d, produtor_torto, e));
  }
  return r;
}

Opcoes opcoes_pequenas() {
  Opcoes o;
  o.malhas = {{4, 2}, {8, 4}, {16, 8}, {32, 16}};
  o.varreduras = 40;
  return o;
}

TEST(RelatorioEstudo, MarkdownECsvConcordam) {
  const Opcoes o = opcoes_pequenas();
  const auto r = serie(o);
  const std::string md = relatorio_markdown(o, r);
  EXPECT_EQ(ler_markdown(md).size(), 5u) << md;
  EXPECT_GT(comparar_markdown_csv(md, csv_malhas(o, r), csv_gci(r)).celulas, 60);
  const Linhas malhas = ler_csv(csv_malhas(o, r));
  EXPECT_EQ(malhas.at("8x4").at("volumes"), "32");
  EXPECT_NE(md.find("Note, grid 16x8: a note"), std::string::npos);
  // The coarsest grid has no order: empty in the CSV.
  EXPECT_EQ(malhas.at("4x2").at("p_L2"), "");
  EXPECT_EQ(malhas.at("4x2").at("sweeps"), "40");
}

// Both ways: every GCI held back belongs to a divergent or flagged triple,
// and every such triple's GCI is held back. The generator's grids for
// problem 2: on type 2, a clean triple, then two flagged ratio_below_1.3
// and nothing else (ratios of 1.25 and 1.2); on type 1, one that diverges.
TEST(RelatorioEstudo, GciRetidoExatamenteOndeAlertado) {
  int retidos = 0, mostrados = 0;
  for (const auto& [tipo, malhas] :
       {std::pair{2, std::vector<Dimensao>{{8, 4}, {12, 6}, {16, 8}, {20, 10}, {24, 12}}},
        std::pair{1, std::vector<Dimensao>{{16, 8}, {32, 16}, {64, 32}}}}) {
    Opcoes o;
    o.tipo = tipo;
    o.malhas = malhas;
    std::vector<ResultadoMalha> r;
    for (Dimensao d : o.malhas) {
      Estado e;
      r.push_back(estudar_malha(o, d, produtor_gerador(o.tipo, 1.0, 1.0), e));
    }
    const teste::Comparacao c = comparar_markdown_csv(relatorio_markdown(o, r), csv_malhas(o, r), csv_gci(r));
    retidos += c.gci_retidos;
    mostrados += c.gci_mostrados;
  }
  EXPECT_EQ(retidos, 3);
  EXPECT_EQ(mostrados, 1);
  // Tm_num = 1 + h^2 on grids refined by 2: p = 2, but the two finest
  // values 15 % apart, so not_asymptotic, a warning that leaves it shown.
  Opcoes o;
  o.malhas = {{12, 4}, {24, 8}, {48, 16}};
  std::vector<ResultadoMalha> r(3);
  for (std::size_t k = 0; k < 3; ++k) {
    r[k].malha = o.malhas[k];
    r[k].h = 1.0 / (1 << k);
    r[k].Tm_num = 1.0 + r[k].h * r[k].h;
    r[k].Tm_an = 1.0;
  }
  EXPECT_EQ(ler_csv(csv_gci(r)).at("48x16/24x8/12x4").at("behaviour"), "monotonic; not_asymptotic");
  const teste::Comparacao c = comparar_markdown_csv(relatorio_markdown(o, r), csv_malhas(o, r), csv_gci(r));
  EXPECT_EQ(c.gci_retidos, 0);
  EXPECT_EQ(c.gci_mostrados, 1);
}

TEST(RelatorioEstudo, ErroDeIteracaoDeVarredurasPoucas) {
  const auto r = serie(opcoes_pequenas());
  // 40 sweeps leave a visible iteration error on the finest grid, larger
  // than on the coarsest, which they nearly solve.
  EXPECT_GT(r.back().erro_iteracao.max, 1e-6);
  EXPECT_GT(r.back().erro_iteracao.max, 10 * r.front().erro_iteracao.max);
  EXPECT_GE(r.back().erro_iteracao.max, r.back().erro_iteracao.L2);
  for (std::size_t k = 1; k < r.size(); ++k) EXPECT_LT(r[k].h, r[k - 1].h);
}

// The series in which the GCI of Tm_num misled, on the generator's grids
// for problem 2: each triple carries its flag or its divergence in gci.csv,
// and the report holds its GCI back.
TEST(RelatorioEstudo, SeriesEnganosasAlertadas) {
  struct Caso {
    int tipo;
    std::vector<Dimensao> malhas;
    std::vector<std::pair<std::string, double>> comportamento_e_p;
  };
  const Caso casos[] = {
      {2, {{12, 4}, {14, 4}, {16, 4}},
       {{"monotonic; ratio_below_1.3; nonuniform_refinement; order_out_of_range", 3.47}}},
      {2, {{12, 4}, {24, 4}, {48, 4}}, {{"monotonic; nonuniform_refinement; order_out_of_range", 3.28}}},
      // The default series on type 1 grids: apparent orders of 2.55 and 7.53.
      {1, Opcoes{}.malhas,
       {{"monotonic; order_out_of_range", 2.55},
        {"monotonic; order_out_of_range", 7.53},
        {"oscillatory divergent; order_out_of_range; not_asymptotic", 4.45}}},
      // The change between grids grows with refinement, the order in range:
      // a GCI of 0.027 % and 0.11 % against true errors of 0.068 % and 0.16 %.
      {1, {{16, 8}, {32, 16}, {64, 32}}, {{"divergent; not_asymptotic", 1.62}}},
      {2, {{4, 4}, {8, 8}, {16, 16}}, {{"divergent; not_asymptotic", 1.75}}},
  };
  for (const Caso& c : casos) {
    Opcoes o;
    o.tipo = c.tipo;
    o.malhas = c.malhas;
    std::vector<ResultadoMalha> r;
    for (Dimensao d : o.malhas) {
      Estado e;
      r.push_back(estudar_malha(o, d, produtor_gerador(o.tipo, 1.0, 1.0), e));
    }
    const Linhas gci = ler_csv(csv_gci(r));
    const auto md = ler_markdown(relatorio_markdown(o, r)).at("Grid convergence index of Tm_num");
    ASSERT_EQ(gci.size(), c.comportamento_e_p.size());
    for (std::size_t k = 0; k < c.comportamento_e_p.size(); ++k) {
      const std::string chave =
          nome_malha(r[k + 2].malha) + "/" + nome_malha(r[k + 1].malha) + "/" + nome_malha(r[k].malha);
      const auto& linha = gci.at(chave);
      EXPECT_EQ(linha.at("behaviour"), c.comportamento_e_p[k].first) << chave;
      EXPECT_NEAR(std::stod(linha.at("p")), c.comportamento_e_p[k].second, 0.005) << chave;
      EXPECT_GT(std::stod(linha.at("GCI_fine_pct")), 0.0) << chave;  // kept in the CSV
      EXPECT_EQ(md.at(chave).at("GCI_fine_pct"), "\u2014") << chave;
      // None of these bands holds the exact value.
      EXPECT_EQ(linha.at("exact_in_GCI_band"), "no") << chave;
      EXPECT_LT(std::stod(linha.at("GCI_over_true_error")), 1.0) << chave;
    }
  }
}

// The plot's tick labels of h, round-off taken away: exact where five
// significant digits hold h (the default series' h are powers of two),
// otherwise three digits, which then never round a tie.
TEST(RelatorioEstudo, RotulosDeH) {
  const std::pair<double, const char*> casos[] = {
      {0.125, "0.125"},
      {0.12499999999999999, "0.125"},  // 12x4 on type 2 grids
      {0.0625, "0.0625"},
      // 48x16 on type 1 and on type 2 grids: one label, where three digits
      // gave 0.0312 (a tie, broken to even) and 0.0313.
      {0.03125, "0.03125"},
      {0.031250000000000007, "0.03125"},
      {0.015625, "0.015625"},
      {0.0078124999999999887, "0.0078125"},
      {0.00390625, "0.00391"},  // six digits
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333"},
      {0.08333, "0.08333"},
      {0.0833333, "0.0833"},
      {2.5e-5, "2.5e-05"},
  };
  for (const auto& [h, rotulo] : casos) EXPECT_EQ(rotulo_h(h), rotulo) << h;
  Opcoes o;
  std::vector<ResultadoMalha> r(3);
  for (std::size_t k = 0; k < 3; ++k) {
    r[k].malha = o.malhas[k + 1];
    r[k].h = 0.0625 / (1 << k);
  }
  EXPECT_NE(roteiro_gnuplot(o, r).find("set xtics (\"0.0625\\n24x8\" 0.0625, \"0.03125\\n48x16\" 0.03125, "
                                       "\"0.015625\\n96x32\" 0.015625)\n"),
            std::string::npos)
      << roteiro_gnuplot(o, r);
}

// estudo.csv has the same columns with and without sweeps; without, their
// cells are empty.
TEST(RelatorioEstudo, ColunasFixas) {
  Opcoes com = opcoes_pequenas(), sem = opcoes_pequenas();
  sem.varreduras = 0;
  const std::string csv_com = csv_malhas(com, serie(com)), csv_sem = csv_malhas(sem, serie(sem));
  EXPECT_EQ(csv_com.substr(0, csv_com.find('\n')), csv_sem.substr(0, csv_sem.find('\n')));
  const Linhas linhas = ler_csv(csv_sem);
  for (const char* coluna : {"sweeps", "it_L2", "it_max"}) EXPECT_EQ(linhas.at("8x4").at(coluna), "") << coluna;
  EXPECT_NE(linhas.at("8x4").at("aspect_max"), "");
  // The report leaves the empty table out.
  EXPECT_EQ(relatorio_markdown(sem, serie(sem)).find("Iteration error"), std::string::npos);
}

TEST(SaidasEstudo, NomesQueUmEstudoGrava) {
  for (const char* nome : {"estudo.csv", "gci.csv", "estudo.gp", "estudo.png", "estudo.svg", "malha_12x4.vts",
                           "malha_192x64.vts", "malha_1x1.vts"})
    EXPECT_TRUE(nome_de_saida(nome)) << nome;
  for (const char* nome : {"estudo.csv.old", "Estudo.csv", "estudo", "malha_12x4.txt", "malha_12x4.vts.bak",
                           "malha_012x4.vts",  // the study never writes a leading zero
                           "malha_12x.vts", "malha_x4.vts", "malha_12x4x2.vts", "malha_12y4.vts", "malha_.vts",
                           "malha_-2x4.vts", "notas.txt", ""})
    EXPECT_FALSE(nome_de_saida(nome)) << nome;
}

// The line moves while the study is blocked in one long step, and says the
// phase and the time.
TEST(ProgressoEstudo, RedesenhaDuranteUmaEtapaLonga) {
  std::mutex m;
  std::vector<std::string> linhas;
  const auto quantas = [&] {
    const std::lock_guard<std::mutex> t(m);
    return linhas.size();
  };
  const auto esperar_por = [&](const std::function<bool()>& condicao) {
    for (int k = 0; k < 2000 && !condicao(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return condicao();
  };
  const auto ultima = [&] {
    const std::lock_guard<std::mutex> t(m);
    return linhas.empty() ? std::string() : linhas.back();
  };
  {
    ProgressoDoEstudo p(
        [&](const std::string& l) {
          const std::lock_guard<std::mutex> t(m);
          linhas.push_back(l);
        },
        std::chrono::milliseconds(10));
    p.malha(2, 5, {24, 8});
    p.fase(Fase::gerando);
    p.varredura(343);
    EXPECT_TRUE(esperar_por([&] { return ultima().find("sweep 343") != std::string::npos; })) << ultima();
    p.fase(Fase::resolvendo);
    ASSERT_TRUE(esperar_por([&] { return ultima().find("solving") != std::string::npos; })) << ultima();
    // No call now, as in a long factorisation: the line is still redrawn.
    const std::size_t antes = quantas();
    EXPECT_TRUE(esperar_por([&] { return quantas() >= antes + 3; }));
    // "<the phase>, <seconds with one decimal> s" (no std::regex: g++ 12 warns
    // inside it when the sanitizers are on).
    const auto segundos = [](const std::string& l, const std::string& fase) {
      if (!l.starts_with(fase) || !l.ends_with(" s")) return false;
      const std::string t = l.substr(fase.size(), l.size() - fase.size() - 2);
      const std::size_t ponto = t.find('.');
      return ponto != std::string::npos && ponto > 0 && ponto + 2 == t.size() &&
             t.find_first_not_of("0123456789.") == std::string::npos && t.find('.', ponto + 1) == std::string::npos;
    };
    EXPECT_TRUE(segundos(ultima(), "grid 2/5: 24x8, 192 volumes, solving, ")) << ultima();
    p.gravando();
    EXPECT_TRUE(esperar_por([&] { return ultima().starts_with("writing the files and the plot, "); })) << ultima();
  }
  // The end clears the line.
  EXPECT_EQ(ultima(), "");
}

TEST(VtsEstudo, LidoPeloLeitorDoParaView) {
  const std::string python = teste::python_com_vtk();
  if (python.empty()) GTEST_SKIP() << "no Python with VTK's reader (Debian: python3-vtk9): the .vts file cannot be read back";
  const teste::PastaDeTeste pasta("vts");
  Opcoes o;
  o.problema = 2;
  Estado e;
  estudar_malha(o, {6, 3}, produtor_torto, e);
  {
    std::ofstream f(pasta / "malha.vts");
    f << arquivo_vts(e);
  }
  const teste::VtsLido lido = teste::ler_vts(python, pasta, "malha.vts");
  ASSERT_TRUE(lido.lido);
  EXPECT_EQ(lido.nx, 7);
  EXPECT_EQ(lido.ny, 4);
  EXPECT_EQ(lido.nz, 1);
  // Points: a along ksi fastest; the grid's vertex (a, b) is number a + 7*b + 1.
  ASSERT_EQ(lido.pontos.size(), 28u);
  for (int k = 1; k <= 28; ++k) {
    EXPECT_EQ(lido.pontos[static_cast<std::size_t>(k - 1)][0], e.x[k]) << k;
    EXPECT_EQ(lido.pontos[static_cast<std::size_t>(k - 1)][1], e.y[k]) << k;
    EXPECT_EQ(lido.pontos[static_cast<std::size_t>(k - 1)][2], 0.0);
  }
  const std::pair<std::string, std::function<double(long long)>> campos[] = {
      {"T", [&](long long P) { return e.T[P]; }},
      {"Ta", [&](long long P) { return e.Ta[P]; }},
      {"T_minus_Ta", [&](long long P) { return e.T[P] - e.Ta[P]; }},
      {"area", [&](long long P) { return area_volume(e, P); }},
      {"non_orthogonality", [&](long long P) { return nao_ortogonalidade(e, P, 1); }},
  };
  ASSERT_EQ(lido.celulas.size(), std::size(campos));
  for (std::size_t c = 0; c < std::size(campos); ++c) {
    const auto& [nome, valor] = campos[c];
    EXPECT_EQ(lido.celulas[c].first, nome);
    ASSERT_EQ(lido.celulas[c].second.size(), 18u);
    std::size_t k = 0;
    for (int j = 2; j <= e.N2f - 1; ++j)
      for (int i = 2; i <= e.N1f - 1; ++i)
        EXPECT_EQ(lido.celulas[c].second[k++], valor(teste::volume(e, i, j))) << nome << " " << i << " " << j;
  }
  // A real check, not zeros: the field has an error and the grid is skewed.
  EXPECT_GT(nao_ortogonalidade(e, teste::volume(e, 3, 3), 1), 1.0);
}

// The cell arrays of both programs' .vts files have names that ParaView's
// Calculator takes in an expression (a letter or underscore, then letters,
// digits and underscores: "T-Ta" would be read as T minus Ta), and the
// arrays both write have the same names.
TEST(VtsEstudo, NomesQueACalculadoraDoParaViewAceita) {
  Opcoes o;
  Estado e;
  estudar_malha(o, {6, 3}, produtor_torto, e);
  const std::string vts = arquivo_vts(e);
  std::vector<std::string> do_estudo;
  for (std::size_t a = vts.find("Name=\""); a != std::string::npos; a = vts.find("Name=\"", a + 1))
    do_estudo.push_back(vts.substr(a + 6, vts.find('"', a + 6) - a - 6));
  EXPECT_EQ(do_estudo, (std::vector<std::string>{"T", "Ta", "T_minus_Ta", "area", "non_orthogonality"}));
  std::vector<std::string> do_campo;
  for (const analise::CampoCelula& c : campo::campos_vts(e, campo::Campos{})) do_campo.push_back(c.nome);
  EXPECT_EQ(do_campo, (std::vector<std::string>{"T", "Ta", "T_minus_Ta", "T_direct", "iteration_error", "residual",
                                                 "area", "non_orthogonality"}));
  const auto identificador = [](const std::string& n) {
    return !n.empty() && (std::isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_') &&
           std::all_of(n.begin(), n.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  };
  for (const auto& nomes : {do_estudo, do_campo})
    for (const std::string& n : nomes) EXPECT_TRUE(identificador(n)) << n;
}

// The line cut to the terminal's width: at most one byte less than its
// columns, never inside a UTF-8 character; nothing without a width.
TEST(ProgressoEstudo, LinhaCortadaNaLargura) {
  const std::string linha = "grid 2/5: 24x8, 192 volumes, solving, 0.3 s";  // 43 bytes
  const struct {
    std::string linha;
    int largura;
    std::string esperada;
  } casos[] = {
      {linha, 80, linha},
      {linha, 44, linha},  // 43 bytes and the cursor's column
      {linha, 43, linha.substr(0, 42)},
      {linha, 40, "grid 2/5: 24x8, 192 volumes, solving, 0"},
      {linha, 2, "g"},
      {linha, 1, ""},
      {linha, 0, ""},
      {linha, -3, ""},
      {"", 40, ""},
      // A folder's name with a c-cedilla and an a-tilde (C3 A7 and C3 A3 in
      // UTF-8): a cut inside the two bytes of the first takes both away.
      {"reading the run in a\xC3\xA7\xC3\xA3o", 22, "reading the run in a"},
      {"reading the run in a\xC3\xA7\xC3\xA3o", 23, "reading the run in a\xC3\xA7"},
  };
  for (const auto& c : casos) EXPECT_EQ(analise::linha_na_largura(c.linha, c.largura), c.esperada) << c.largura;
}

}  // namespace
}  // namespace calor2d
