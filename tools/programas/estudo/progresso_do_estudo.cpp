/*
 * Keeps the current grid's label in malha_ and shows it, with the phase, on one shared progress
 * line. malha must run before that grid's fase calls, since they prefix malha_. varredura only
 * advances the sweep count that fase(gerando) labelled.
 */
#include "progresso_do_estudo.hpp"

namespace calor2d::estudo {

ProgressoDoEstudo::ProgressoDoEstudo(Desenho desenhar, std::chrono::milliseconds periodo) : linha_(std::move(desenhar), periodo) {}

void ProgressoDoEstudo::malha(std::size_t k, std::size_t n, Dimensao d) {
  malha_ = "grid " + std::to_string(k) + "/" + std::to_string(n) + ": " + nome_malha(d) + ", " +
           std::to_string(static_cast<long long>(d.N1) * d.N2) + " volumes";
  linha_.mostrar(malha_);
}

// "grid 3/5: 48x16, 768 volumes, generating: sweep 1520".
void ProgressoDoEstudo::fase(Fase f) {
  switch (f) {
    case Fase::gerando: linha_.mostrar(malha_ + ", generating", "sweep"); return;
    case Fase::resolvendo: linha_.mostrar(malha_ + ", solving"); return;
    case Fase::varrendo: linha_.mostrar(malha_ + ", Gauss-Seidel sweeps"); return;
  }
}

analise::OpcoesSolucao ProgressoDoEstudo::com_fases(analise::OpcoesSolucao o) {
  // The lambda reads malha_ each time the solve calls it, so every grid shows its own label; it
  // holds this.
  return analise::com_progresso(std::move(o), linha_, [this] { return malha_ + ", solving"; });
}

void ProgressoDoEstudo::varredura(int k) { linha_.contar(k); }

void ProgressoDoEstudo::gravando() { linha_.mostrar("writing the files and the plot"); }

}  // namespace calor2d::estudo
