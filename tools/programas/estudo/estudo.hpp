#pragma once
// Grid-convergence study of calor2d's 9-point scheme: for each grid of a
// refinement series the discrete system is built by calor2d's own steps,
// solved directly, and compared with the analytical solution; between grids
// the observed orders and the three-grid grid convergence index of
// Celik et al. (2008) tell how the error behaves.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analise/medidas.hpp"
#include "analise/solucao.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::estudo {

// Real volumes along ksi and along eta.
struct Dimensao {
  int N1 = 0;
  int N2 = 0;
};

// Puts a mesh of N1 x N2 real volumes into `e` as the mesh reader would
// (counts, spacings, kind, x, y, vert, xp, yp) and yields a note for the
// report, empty when there is nothing to say. Throws std::invalid_argument
// for a size its mesh cannot have.
using ProdutorDeMalha = std::function<std::string(Dimensao d, Estado& e)>;

struct Opcoes {
  int problema = 2;
  int tipo = 2;
  std::vector<Dimensao> malhas = {{12, 4}, {24, 8}, {48, 16}, {96, 32}, {192, 64}};
  double deta = 1.0;
  double dksi = 1.0;
  std::string saida = "estudo";
  bool vts = false;
  int varreduras = 0;  // Gauss-Seidel sweeps whose iteration error is reported; 0 = none
  analise::OpcoesSolucao solucao;  // how each grid's system is solved, and the progress of the solve
};

// The measures of a grid and of a field, shared with calor2d-campo.
using analise::area_volume;
using analise::espacamento_medio;
using analise::nao_ortogonalidade;
using analise::Normas;
using analise::normas_diferenca;
using analise::Qualidade;
using analise::qualidade_malha;

struct ResultadoMalha {
  Dimensao malha;
  double h = 0.0;  // square root of the mean cell area
  Normas erro;     // T - Ta
  double Tm_num = 0.0;
  double Tm_an = 0.0;
  Qualidade qualidade;
  Normas erro_iteracao;  // sweeps - direct solution, when sweeps were asked for
  analise::Solucao solucao;  // how the system was solved
  std::string nota;
};

// Observed orders of a grid against the coarser grid before it; empty where
// an error is zero and no order exists.
struct Ordens {
  std::optional<double> L1, L2, max, Tm;
};

enum class Comportamento { monotono, oscilatorio, divergente, oscilatorio_divergente, sem_variacao };

// Three-grid procedure of Celik et al. (2008) on a scalar phi; grid 1 is
// the finest. The values after `comportamento` exist only when `definido`.
struct Gci {
  double r21 = 0.0, r32 = 0.0;
  Comportamento comportamento = Comportamento::sem_variacao;
  bool definido = false;
  double p = 0.0;                  // apparent order
  double phi_ext = 0.0;            // extrapolated value
  double e_a = 0.0;                // approximate relative error of grid 1
  double e_ext = 0.0;              // extrapolated relative error of grid 1
  double gci_fino = 0.0;           // GCI of grid 1, safety factor 1.25
  double razao_assintotica = 0.0;  // GCI_32 / (r21^p GCI_21): near 1 in the asymptotic range
};

// Observed order between a coarse and a fine grid: log(e_c/e_f)/log(h_c/h_f).
std::optional<double> ordem_observada(double e_grossa, double h_grossa, double e_fina, double h_fina);
Ordens ordens(const ResultadoMalha& grossa, const ResultadoMalha& fina);
Gci gci(double h1, double h2, double h3, double phi1, double phi2, double phi3);
const char* nome_comportamento(Comportamento c);

// Where a triple leaves the conditions under which the procedure's GCI is an
// error band: refinement ratios of at least 1.3, the same refinement along
// ksi and along eta, and grids in the asymptotic range, which for a scheme
// of formal order 2 means an apparent order near 2. The first three hold
// the GCI back from the report, as divergence does; the asymptotic ratio
// far from 1 is a warning only, since on coarse grids refined evenly it
// is no more than the ratio of the two finest values.
struct AlertasGci {
  bool razao_baixa = false;           // ratio_below_1.3: r21 or r32, as shown, below 1.3
  bool refinamento_desigual = false;  // nonuniform_refinement: ksi and eta ratios more than 1 % apart
  bool ordem_fora = false;            // order_out_of_range: p, as shown, below 0.5 or above 2.2
  bool nao_assintotico = false;       // not_asymptotic: the asymptotic ratio, as shown, outside 0.9 .. 1.1
};

// Ratios, orders and the asymptotic ratio are shown with three decimals,
// and compared with their bounds as shown, so that a ratio shown as 1.300
// is never flagged as below 1.3.
inline constexpr const char* formato_razao = "%.3f";

// The GCI of Tm_num over three successive grids, its flags, and, the exact
// Tm being known, how it fares against the true error of grid 1,
// |Tm_an - Tm_num|/|Tm_num| (relative to the grid's value, as the GCI is).
struct Triplo {
  Gci gci;
  AlertasGci alertas;
  std::optional<double> erro_verdadeiro;  // absent where Tm_num of grid 1 is 0
  std::optional<double> gci_sobre_erro;   // GCI / true error; absent without a GCI or a true error
  std::optional<bool> exato_na_faixa;     // Tm_num +- GCI*|Tm_num| holds Tm_an; absent without a GCI
};

// Grid 1 is the finest.
Triplo avaliar_triplo(const ResultadoMalha& m1, const ResultadoMalha& m2, const ResultadoMalha& m3);
// The behaviour followed by the flags: "monotonic; order_out_of_range".
std::string texto_comportamento(const Triplo& t);
// The GCI is held back from the report (shown as "\u2014", kept in the CSV
// file): a flag of the procedure's conditions, or a change between grids
// that grows with refinement, which the procedure does not cover.
bool gci_retido(const Triplo& t);

// The steps of a grid that take long, as the progress line names them
// (the solve's own phases come through Opcoes::solucao).
enum class Fase { gerando, resolvendo, varrendo };
using AvisoDeFase = std::function<void(Fase)>;

// One grid of the study: mesh, metrics, system, direct solution, optional
// sweeps, analytical field and the measurements. `e` keeps the grid's state;
// `aviso`, when given, is told as each phase starts.
ResultadoMalha estudar_malha(const Opcoes& o, Dimensao d, const ProdutorDeMalha& produtor, Estado& e,
                             const AvisoDeFase& aviso = {});

// How the grids' systems were solved, for the report's heading: "sparse LU"
// or, where the methods differ, "sparse LU (12x4 to 192x64) and PETSc bcgs
// with hypre BoomerAMG to a relative residual of 1e-14 (384x128 to
// 768x256)". The same whatever the number of processes.
std::string metodos_de_solucao(const std::vector<ResultadoMalha>& r);

// The whole report on standard output, and the two tables of the CSV files,
// whose columns are the same whatever the options (empty where a value is
// absent). A GCI held back shows as "—" in the report; the CSV keeps it
// beside the flags.
std::string relatorio_markdown(const Opcoes& o, const std::vector<ResultadoMalha>& r);
std::string csv_malhas(const Opcoes& o, const std::vector<ResultadoMalha>& r);
std::string csv_gci(const std::vector<ResultadoMalha>& r);
// gnuplot script that draws the norms of estudo.csv against h, log-log,
// with reference slopes 1 and 2 over the span of the data and each grid's h
// marked on the x axis, into estudo.png and estudo.svg; run in the output
// folder.
std::string roteiro_gnuplot(const Opcoes& o, const std::vector<ResultadoMalha>& r);

// A grid's h as the plot's tick label shows it, its round-off taken away
// (to 12 significant digits): exactly where it then has at most five
// significant digits (0.03125, the h of 48x16), otherwise to three. A value
// that three digits would round as a tie has four digits and shows
// exactly, so the same h never gets two labels, whichever way its
// round-off falls or however a C library breaks ties (it was 0.0313 on
// elliptic grids, where h came out as 0.031250000000000007, and 0.0312 on
// the straight-segment grids of exactly 0.03125).
std::string rotulo_h(double h);

// The names of the files a study writes in its folder: estudo.csv, gci.csv,
// estudo.gp, estudo.png, estudo.svg and malha_<N1>x<N2>.vts.
bool nome_de_saida(std::string_view nome);
// Removes from `pasta` the files of those names an earlier study left, so
// that whatever of them is there after the study was written by it; nothing
// else is touched. Throws std::runtime_error when one cannot be removed.
void remover_saidas_antigas(const std::filesystem::path& pasta);
// VTK XML StructuredGrid of the grid in `e`: the vertices as points; T, Ta,
// T_minus_Ta, area and non_orthogonality as cell data.
std::string arquivo_vts(const Estado& e);

// Grids of the given kind (1 straight segments, 2 elliptic) from calor2d's
// mesh generator; its note says when the elliptic equations did not
// converge. `a_cada_varredura`, when given, is told the number of each
// elliptic sweep.
ProdutorDeMalha produtor_gerador(int tipo, double dksi, double deta,
                                 std::function<void(int)> a_cada_varredura = {});

// Name of a grid, "24x8".
std::string nome_malha(Dimensao d);

}  // namespace calor2d::estudo
