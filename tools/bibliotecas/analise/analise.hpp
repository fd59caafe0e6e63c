#pragma once
// What the programs that judge calor2d's results, calor2d-estudo and
// calor2d-campo, share: the measures of a grid and of a field, the discrete
// system of a run solved as one linear system, the ParaView file of a grid
// and its cell fields, the progress line, the writing of their files and
// the hand-off of a plot to gnuplot.

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "variaveis/estado.hpp"

namespace calor2d::analise {

// f(i, j, P) for every real volume, rows south to north, each row west to
// east.
template <typename F>
void cada_real(const Estado& e, F f) {
  for (long long j = 2; j <= e.N2f - 1; ++j)
    for (long long i = 2; i <= e.N1f - 1; ++i) f(i, j, i + (j - 1) * e.N1f);
}

// ---------------------------------------------------------------------------
// Points of the plane, for the measures and the checks of a grid.

struct Ponto {
  double x, y;
};

inline Ponto operator-(Ponto a, Ponto b) { return {a.x - b.x, a.y - b.y}; }
inline Ponto operator+(Ponto a, Ponto b) { return {a.x + b.x, a.y + b.y}; }
inline Ponto operator*(double k, Ponto a) { return {k * a.x, k * a.y}; }
// The z component of a x b: positive when b lies counter-clockwise of a.
inline double vetorial(Ponto a, Ponto b) { return a.x * b.y - a.y * b.x; }
inline double escalar(Ponto a, Ponto b) { return a.x * b.x + a.y * b.y; }
// The length of a: sqrt(x*x + y*y), each step correctly rounded, so that
// every system gives the same bits (std::hypot comes from each system's
// mathematics library, and its last digit differs between them). Where a
// square could overflow, a coordinate of 2^511 or more that only a mesh
// file made by hand holds, both are scaled by 2^-600 first and the length
// by 2^600 after, which are exact.
inline double comprimento(Ponto a) {
  constexpr double limite = 0x1p511, reducao = 0x1p-600, ampliacao = 0x1p600;
  const bool grande = !(std::fabs(a.x) < limite && std::fabs(a.y) < limite);
  if (grande && std::isfinite(a.x) && std::isfinite(a.y)) return ampliacao * comprimento(reducao * a);
  return std::sqrt(a.x * a.x + a.y * a.y);
}

// Vertex v of the vertex list; centroid of volume P.
inline Ponto vertice(const Estado& e, int v) { return {e.x[v], e.y[v]}; }
inline Ponto centroide(const Estado& e, long long P) { return {e.xp[P], e.yp[P]}; }

// Corners of real volume P as the vertex table gives them: south-west,
// south-east, north-east, north-west (counter-clockwise on a sound grid).
std::array<Ponto, 4> cantos(const Estado& e, long long P);

// ---------------------------------------------------------------------------
// Measures of a grid and of a field.

// Norms of a difference field over the real volumes; L1 and L2 are weighted
// by the volumes' areas and divided by the total area, so that they are
// means comparable from grid to grid.
struct Normas {
  double L1 = 0.0;
  double L2 = 0.0;
  double max = 0.0;
  long long onde = 0;  // the volume of the max (the first, in volume order); 0 without real volumes
};

struct Qualidade {
  double area_min = 0.0;
  double area_max = 0.0;
  double jacobiano_min = 0.0;       // smallest scaled corner Jacobian, 1 for a rectangle
  double nao_ortogonalidade = 0.0;  // largest angle, degrees, over faces between real volumes
  double razao_aspecto = 0.0;       // largest ratio of mean side lengths in ksi and eta
};

// Area of real volume P, dksi*deta/|Jp|, the area every mean of calor2d uses.
double area_volume(const Estado& e, long long P);
// Square root of the mean area of the real volumes.
double espacamento_medio(const Estado& e);
// Norms of a - b over the real volumes.
Normas normas_diferenca(const Estado& e, const Campo& a, const Campo& b);
// The grid's orientation: 1 when its real volumes' corners, in the vertex
// table's order (south-west, south-east, north-east, north-west), run
// counter-clockwise, as calor2d-malha writes them; -1 when more of them run
// clockwise than counter-clockwise, as in the mirror image of such a grid.
int orientacao(const Estado& e);
// Largest non-orthogonality angle, in degrees, over the faces that real
// volume P shares with other real volumes (0 when it shares none), in the
// grid's orientation `sinal`.
double nao_ortogonalidade(const Estado& e, long long P, int sinal);
// Per real volume: its area; the scaled Jacobian at each corner; the ratio
// of its mean side lengths; the non-orthogonality of its faces.
Qualidade qualidade_malha(const Estado& e);

// ---------------------------------------------------------------------------
// The discrete system solved as one linear system.

// How the system was solved.
enum class Metodo {
  lu,          // sparse LU (Eigen's SparseLU, unknowns in nested-dissection order)
  iterativo,   // BiCGSTAB with an incomplete LU preconditioner (Eigen)
  multigrade,  // PETSc: a Krylov method preconditioned by algebraic multigrid, over every process
};

// Which solution the user asked for.
enum class Escolha {
  automatica,  // the sparse LU up to limiar_multigrade unknowns, PETSc above (where this build has it)
  lu,          // the sparse LU (BiCGSTAB where it would not fit in memory)
  petsc,       // PETSc whatever the size
};

// The relative residual |b - A*T| / |b| the iterative solution must reach.
inline constexpr double tolerancia_iterativa = 1e-14;

// The relative residual PETSc's solution must reach. The reference must be
// exact to within 1e-3 of the bar calor2d-campo judges a run against, 1 % of
// the discretisation error (max); that error falls at order 1, so the bar
// halves with each refinement: 1.3e-6 on a 1024 x 512 type 1 grid (problem
// 2), 3.4e-7 on 4096 x 2048. The error an iterative solution leaves is
// A^-1 times its residual. Once the multigrid cycles have damped its rough
// part, what is left is smooth, where A^-1 is largest (1/lambda_min of a
// Laplacian grows as h^-2), so the same relative residual leaves a larger
// error on a finer grid: against the LU's solution, max error / relative
// residual measured 2 on 256 x 128, 33 on 512 x 256 and 168 on 1024 x 512,
// close to a factor 4.5 a refinement, which gives about 3400 on 4096 x 2048.
// A relative residual of 1e-14 then leaves an error of 3.4e-11 there, 1e-4
// of the bar; 1e-12 would leave 1e-2 of it. 1e-14 is also about the least a
// residual computed in double precision shows on these grids (the LU's own
// is 2e-15 to 3e-15). The solutions of problem 1 and 2 on grids fine enough
// for PETSc have their bar well above round-off; a problem without an
// analytical field has b = 0 and the solution 0.0 exactly.
inline constexpr double tolerancia_multigrade = 1e-14;

// Unknowns from which the automatic choice takes PETSc. PETSc's solve alone
// is faster than the LU's from some 30 000 unknowns (bench_grandes), but a
// program started without mpirun first spends about a second starting MPI;
// with that second the LU is faster up to about 250 000 unknowns (2.5 s
// against 1.8 + 1 s on 724 x 362), and its memory is no concern there.
inline constexpr long long limiar_multigrade = 250000;

// The steps of a solution that take long, as a progress line names them.
enum class FaseSolucao {
  montagem,    // the matrix assembled
  fatoracao,   // the sparse LU factorised
  preparacao,  // an iterative method's preconditioner built (the multigrid hierarchy)
  iteracoes,   // the Krylov iterations (counted)
};

// The phase on a progress line: "assembling", "factorising (sparse LU)",
// "setting up the preconditioner", "iterating"; the count after it is
// the iteration (contagem_da_fase).
const char* texto_da_fase(FaseSolucao f);
inline constexpr const char* contagem_da_fase = "iteration";

struct OpcoesSolucao {
  bool iterativa = false;     // iterative even when the LU would fit in memory
  std::uint64_t memoria = 0;  // bytes the machine can give; 0: as the system says
  Escolha escolha = Escolha::automatica;
  std::function<void(FaseSolucao)> fase = {};    // told as each step starts (rank 0)
  std::function<void(long long)> iteracao = {};  // told the number of each Krylov iteration (rank 0)
};

struct Solucao {
  Metodo metodo = Metodo::lu;
  long long incognitas = 0;
  double residuo_relativo = 0.0;  // |b - A*T| / |b| of the T found, 2-norms (0 when b = 0 and T = 0)
  double tolerancia = 0.0;        // the relative residual an iterative method had to reach; 0 for the LU
  bool convergiu = true;          // the relative residual is within the tolerance (the LU: always)
  long long iteracoes = 0;        // iterative: Krylov iterations
  bool memoria_insuficiente = false;  // the iterative solution was chosen because the LU would not fit
  std::string krylov, precondicionador;  // multigrade: as PETSc names them ("bcgs", "hypre BoomerAMG")
  int processos = 1;                     // multigrade: processes the system was spread over
};

// The choice a command line names: "auto", "lu" or "petsc" (the last in a
// build with PETSc only); nothing for another text.
std::optional<Escolha> ler_escolha(std::string_view texto);
// What ler_escolha accepts, for the refusal of another text: "must be auto,
// lu or petsc".
std::string escolhas_aceitas();
// The option's help: what each choice does.
std::string ajuda_da_escolha();

// The method for people: "sparse LU", "BiCGSTAB", "PETSc bcgs with hypre
// BoomerAMG".
std::string nome_do_metodo(const Solucao& s);

// Bytes the sparse LU of the system of n unknowns is expected to take:
// measured on the generator's grids, about 100*n*log2(n), taken with a
// margin.
std::uint64_t memoria_lu(long long incognitas);

// The equations of the Gauss-Seidel sweeps,
//   ap*T(P) - ae*T(E) - aw*T(W) - ... - asw*T(SW) = bp,
// over every volume but the four corners, solved as one linear system; T
// gets the solution and the corners 0.0, which is what they hold in a run.
// As o.escolha asks: by PETSc (paralelo.hpp), or by sparse LU when it fits
// in memory, otherwise (or when asked) by BiCGSTAB; an iterative method
// must reach its tolerance and says whether it did. Rank 0 only. Throws
// std::runtime_error when the LU finds the matrix singular or PETSc fails.
Solucao resolver_sistema(Estado& e, const OpcoesSolucao& o = {});

// A cell field of a ParaView file: its name and its value on real volume P.
struct CampoCelula {
  std::string nome;
  std::function<double(long long P)> valor;
};

// The cell fields both programs write, named as ParaView's Calculator takes
// names in its expressions (letters, digits and underscores; "T-Ta" would
// read as T minus Ta): T (the field `T`), Ta and T_minus_Ta; area and
// non_orthogonality, in the grid's orientation. The fields refer to `e`
// and `T`, which must outlive them.
std::vector<CampoCelula> campos_da_solucao(const Estado& e, const Campo& T);
std::vector<CampoCelula> campos_da_malha(const Estado& e);

// The number of grid point (a, b), a = 0..N1 along ksi and b = 0..N2 along
// eta, through the vertex table: a corner of the real volumes around it, so
// that the mesh's own vertex numbering does not matter.
int vertice_da_grade(const Estado& e, long long a, long long b);

// A number in a printf format ("%.4e"), for reports.
std::string formatar(const char* formato, double v);

// Appends the value with 17 significant digits (printf's %.17g), so that
// reading it back gives the same double.
void acrescentar_real(std::string& s, double v);

// VTK XML StructuredGrid of the grid in `e`: the vertices as points and the
// given fields as cell data, the first one the active scalars.
std::string arquivo_vts(const Estado& e, const std::vector<CampoCelula>& campos);

// Gives the file `arquivo` exactly `conteudo`, all or nothing. Throws
// std::runtime_error, with a one-line message for people, when it cannot.
void gravar(const std::filesystem::path& arquivo, const std::string& conteudo);

// Runs "gnuplot <roteiro>" in the folder `pasta`. Nothing when it drew the
// plot; otherwise the one-line warning that says why not and how to draw it
// from the files left there (`dados`, the data the script reads).
std::optional<std::string> desenhar(const std::filesystem::path& pasta, const std::string& roteiro,
                                    const std::string& dados);

// The line that shows progress: a text, an optional count after it, and the
// time since the start, redrawn by a thread of its own at once after a
// change and at least once a period otherwise, so that the line moves while
// one long step (a factorisation) runs.
class Progresso {
 public:
  // Receives each state of the line, and "" when the line is to be cleared
  // at the end; called from the drawing thread only.
  using Desenho = std::function<void(const std::string& linha)>;

  Progresso(Desenho desenhar, std::chrono::milliseconds periodo);
  // Stops the drawing thread, which clears the line.
  ~Progresso();
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

  // The text from now on, and the name of the count shown after it once it
  // is above 0 ("generating" and "sweep": "generating: sweep 1520"); the
  // count starts again from 0.
  void mostrar(std::string texto, std::string contagem = {});
  // The count; cheap enough to be called on every sweep.
  void contar(long long k);

 private:
  std::string linha() const;  // with mutex_ held
  void desenhar_sempre();

  Desenho desenhar_;
  std::chrono::milliseconds periodo_;
  std::chrono::steady_clock::time_point inicio_;
  std::mutex mutex_;
  std::condition_variable mudanca_;
  bool parar_ = false;
  bool mudou_ = false;
  std::string texto_, contagem_;
  std::atomic<long long> k_{0};
  std::thread desenhista_;
};

// The options `o` with each phase of the solution shown on `p` after the
// text `antes` gives at that moment ("solving: assembling",
// "solving: iterating: iteration 12").
OpcoesSolucao com_progresso(OpcoesSolucao o, Progresso& p, std::function<std::string()> antes);

// The line cut to fit a terminal of `largura` columns: its first largura - 1
// bytes at most (a console that wraps as soon as its last column is written
// would start a new line at each redraw), never cutting a UTF-8 character
// in two; a byte is at most one column.
std::string linha_na_largura(const std::string& linha, int largura);

// The line on standard error, rewritten in place: carriage return, clear to
// the end of the line, the text cut to the terminal's width, which is asked
// of the system each time. A line longer than the terminal would wrap, and
// each redraw would leave a stale line behind. Without a width nothing is
// drawn.
void desenhar_no_terminal(const std::string& linha);

}  // namespace calor2d::analise
