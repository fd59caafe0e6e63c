#pragma once
// What the programs that judge calor2d's results share: the discrete system
// of a run solved as one linear system, the ParaView file of a grid and its
// cell fields, the line that shows progress on a terminal, the hand-off of
// a plot to gnuplot and the writing of their files.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "variaveis/estado.hpp"

namespace calor2d::analise {

// How the system was solved.
enum class Metodo {
  lu,         // sparse LU (Eigen's SparseLU, unknowns in nested-dissection order)
  iterativo,  // BiCGSTAB with an incomplete LU preconditioner
};

// The relative residual |b - A*T| / |b| the iterative solution must reach.
inline constexpr double tolerancia_iterativa = 1e-14;

struct OpcoesSolucao {
  bool iterativa = false;     // iterative even when the LU would fit in memory
  std::uint64_t memoria = 0;  // bytes the machine can give; 0: as the system says
};

struct Solucao {
  Metodo metodo = Metodo::lu;
  long long incognitas = 0;
  double residuo_relativo = 0.0;  // |b - A*T| / |b| of the T found, 2-norms (0 when b = 0 and T = 0)
  bool convergiu = true;          // the relative residual is within tolerancia_iterativa (the LU: always)
  long long iteracoes = 0;        // iterative: BiCGSTAB iterations
  bool memoria_insuficiente = false;  // the iterative solution was chosen because the LU would not fit
};

// Bytes the sparse LU of the system of n unknowns is expected to take:
// measured on the generator's grids, about 100*n*log2(n), taken with a
// margin.
std::uint64_t memoria_lu(long long incognitas);

// The equations of the Gauss-Seidel sweeps,
//   ap*T(P) - ae*T(E) - aw*T(W) - ... - asw*T(SW) = bp,
// over every volume but the four corners, solved as one linear system; T
// gets the solution and the corners 0.0, which is what they hold in a run.
// By sparse LU when it fits in memory, otherwise (or when asked) by
// BiCGSTAB, which must reach tolerancia_iterativa and says whether it did.
// Throws std::runtime_error when the LU finds the matrix singular.
Solucao resolver_sistema(Estado& e, const OpcoesSolucao& o = {});

// A cell field of a ParaView file: its name and its value on real volume P.
struct CampoCelula {
  std::string nome;
  std::function<double(long long P)> valor;
};

// The number of grid point (a, b), a = 0..N1 along ksi and b = 0..N2 along
// eta, through the vertex table: a corner of the real volumes around it, so
// that the mesh's own vertex numbering does not matter.
int vertice_da_grade(const Estado& e, long long a, long long b);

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

// The line that shows progress on a terminal (standard error): the phase
// and the time since the start, redrawn in place four times a second while
// the work goes on, cleared at the end. Does nothing when standard error is
// not a terminal.
class Progresso {
 public:
  Progresso();
  ~Progresso();
  Progresso(const Progresso&) = delete;
  Progresso& operator=(const Progresso&) = delete;

  // The phase shown from now on.
  void mostrar(std::string fase);
  // Clears the line; nothing more is shown.
  void terminar();

 private:
  void desenhar_linha();

  bool ativo_;
  std::chrono::steady_clock::time_point inicio_;
  std::mutex mutex_;
  std::condition_variable sinal_;
  std::string fase_;
  bool fim_ = false;
  std::thread desenhista_;
};

}  // namespace calor2d::analise
