// The sweeps a run that has not converged still needs, found by running
// calor2d's own sweeps on a copy of the listing's field, within a budget
// counted in sweeps so that the same folder gives the same text on any
// machine.

#include <algorithm>
#include <cmath>

#include "analise/arquivos.hpp"
#include "campo.hpp"
#include "processamento/processamento.hpp"

namespace calor2d::campo {

namespace {

double maior_diferenca(const Estado& e, const Campo& a, const Campo& b) {
  return analise::normas_diferenca(e, a, b).max;
}

void copiar(const Estado& e, const Campo& de, Campo& para) {
  for (long long P = 1; P <= e.Ntf; ++P) para[P] = de[P];
}

// `n` sweeps of calor2d's own solver on e.T, the run data's counts kept.
void varrer(Estado& e, long long n) {
  const int itmax = e.itmax, itsolver = e.itsolver;
  e.itmax = 1;
  e.itsolver = static_cast<int>(n);
  resolver(e);
  e.itmax = itmax;
  e.itsolver = itsolver;
}

}  // namespace

long long orcamento_padrao(const Estado& e) {
  constexpr long long atualizacoes = 2'000'000'000;
  return std::clamp(atualizacoes / std::max<long long>(e.Ntf, 1), 1000LL, 100'000LL);
}

// The contraction per sweep is measured over windows of sweeps: the ratio
// of the max |change of T| of the last sweep of a window to that of the
// window before, to the power one over the window's length (the geometric
// mean of the ratios of successive changes). The count of sweeps depends on
// its logarithm, the rate, so the estimate is made once the rate varies by
// less than 1 % from one window to the next: the iteration error then falls
// by the contraction each sweep, and n more sweeps take it from its present
// value to the bar when contraction^n = bar / error.
//
// The windows double in length from 100 sweeps, the last one cut to what is
// left of the budget. On a fine grid the rate keeps drifting for a long
// time, the faster modes of the error dying out one after the other while
// the slowest takes over, slowly enough that two windows of 100 sweeps agree
// to 1 % long before the rate has settled: on 1024 x 512, from a 1000-sweep
// listing, they agree at a contraction of 0.999858 and foretell 96 749
// sweeps, while 96 749 sweeps leave the error at 4 % of the way and a
// contraction of 0.999981. Windows that double ask the rate to hold over a
// span that grows with the sweeps already run.
//
// A window whose sweeps bring the error under the bar is run again, a
// hundred sweeps at a time and the last hundred one by one, to count them.
Estimativa estimar_varreduras(Estado& e, const Campo& direto, double limite, long long orcamento,
                              analise::LinhaDeProgresso* progresso) {
  constexpr long long primeira = 100;
  Estimativa r;
  r.orcamento = orcamento;
  if (orcamento <= 0) return r;
  if (progresso) progresso->mostrar("estimating the sweeps still needed, at most " + std::to_string(orcamento), "sweep");
  Campo comeco, antes;
  comeco.alocar(e.Ntf);
  antes.alocar(e.Ntf);
  double mudanca_anterior = 0.0, taxa_anterior = 0.0, taxa_antes = 0.0;
  bool ha_taxa = false;
  long long k = 0;
  for (long long dobro = primeira;; dobro = k) {
    const long long janela = std::min(dobro, orcamento - k);
    if (janela <= 0) {
      // The bar was not met within the budget, so at least as many sweeps
      // again are needed. While the contraction grows, the slower modes
      // taking over, the sweeps it foretells are fewer than those still
      // needed too: the larger of the two is the bound.
      r.forma = FormaEstimativa::esgotada;
      r.varreduras = k;
      r.contracao = ha_taxa ? std::exp(taxa_anterior) : 0.0;
      if (ha_taxa && taxa_anterior < 0.0 && taxa_anterior > taxa_antes) {
        const double erro = maior_diferenca(e, e.T, direto);
        const double mais = std::ceil(std::log(limite / erro) / taxa_anterior);
        if (mais > static_cast<double>(k) && mais < 1e15) {
          r.crescendo = true;
          r.varreduras = static_cast<long long>(mais);
        }
      }
      return r;
    }
    if (progresso) progresso->contar(k);
    copiar(e, e.T, comeco);
    if (janela > 1) varrer(e, janela - 1);
    copiar(e, e.T, antes);
    varrer(e, 1);
    k += janela;
    const double mudanca = maior_diferenca(e, e.T, antes);
    const double erro = maior_diferenca(e, e.T, direto);
    r.medidas = k;
    if (erro < limite) {
      copiar(e, comeco, e.T);
      long long n = k - janela;
      const auto abaixo = [&] { return maior_diferenca(e, e.T, direto) < limite; };
      while (n + primeira < k) {
        copiar(e, e.T, antes);
        varrer(e, primeira);
        if (abaixo()) {
          copiar(e, antes, e.T);
          break;
        }
        n += primeira;
      }
      do {
        varrer(e, 1);
        ++n;
      } while (!abaixo() && n < k);
      r.forma = FormaEstimativa::contada;
      r.varreduras = n;
      return r;
    }
    const auto indisponivel = [&](std::string motivo) {
      r.forma = FormaEstimativa::indisponivel;
      r.motivo = std::move(motivo);
      return r;
    };
    if (!std::isfinite(mudanca) || !std::isfinite(erro)) return indisponivel("the sweeps diverge");
    if (mudanca == 0.0)
      return indisponivel("the sweeps no longer change T, at an iteration error of " + analise::formatar("%.4e", erro) +
                          ", above the bar");
    if (mudanca_anterior > 0.0) {
      const double taxa = std::log(mudanca / mudanca_anterior) / static_cast<double>(janela);
      if (ha_taxa && std::fabs(taxa - taxa_anterior) < 0.01 * std::fabs(taxa)) {
        if (!(taxa < 0.0))
          return indisponivel("the sweeps diverge: each multiplies the change of T by " +
                              analise::formatar("%.6f", std::exp(taxa)));
        // Beyond 10^15 sweeps (years of running) no count is worth giving.
        const double mais = std::ceil(std::log(limite / erro) / taxa);
        if (!(mais < 1e15))
          return indisponivel("the sweeps contract by " + analise::formatar("%.17g", std::exp(taxa)) +
                              " each: more than 1e15 would be needed");
        r.forma = FormaEstimativa::extrapolada;
        r.contracao = std::exp(taxa);
        r.varreduras = k + static_cast<long long>(mais);
        return r;
      }
      taxa_antes = ha_taxa ? taxa_anterior : taxa;
      taxa_anterior = taxa;
      ha_taxa = true;
    }
    mudanca_anterior = mudanca;
  }
}

}  // namespace calor2d::campo
