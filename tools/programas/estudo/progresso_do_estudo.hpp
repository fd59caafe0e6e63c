#pragma once
// The progress of a study: the grid, the phase it is in and the time spent,
// on the shared progress line (analise::LinhaDeProgresso), which keeps
// moving while one long step (an elliptic grid, a factorisation) runs.

#include <chrono>
#include <cstddef>
#include <string>

#include "analise/linha_de_progresso.hpp"
#include "estudo.hpp"

namespace calor2d::estudo {

class ProgressoDoEstudo {
 public:
  using Desenho = analise::LinhaDeProgresso::Desenho;

  ProgressoDoEstudo(Desenho desenhar, std::chrono::milliseconds periodo);

  // Grid k of n starts.
  void malha(std::size_t k, std::size_t n, Dimensao d);
  void fase(Fase f);
  // Elliptic sweep k of the grid being generated has ended; cheap enough
  // to be called on every sweep.
  void varredura(int k);
  // The options `o` with the solve's phases shown after the grid:
  // "grid 5/5: 4096x2048, 8388608 volumes, solving: iterating: iteration 12".
  analise::OpcoesSolucao com_fases(analise::OpcoesSolucao o);
  // The grids are done: the files and the plot are being written.
  void gravando();

 private:
  analise::LinhaDeProgresso linha_;
  std::string malha_;  // "grid 3/5: 48x16, 768 volumes"
};

using analise::desenhar_no_terminal;

}  // namespace calor2d::estudo
