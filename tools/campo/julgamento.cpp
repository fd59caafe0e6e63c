// The judgement of a run: the listing's field against the direct solution of
// the same discrete system, and that solution against the analytical field.

#include <chrono>
#include <cmath>

#include "campo.hpp"
#include "processamento/processamento.hpp"
#include "solver/gauss_seidel_rapido.hpp"

namespace calor2d::campo {

namespace {

// The largest |a - b| over the real volumes.
double maior_diferenca(const Estado& e, const Campo& a, const Campo& b) {
  return analise::normas_diferenca(e, a, b).max;
}

// The listing's T on the real volumes; each fictitious volume of the ring
// as its own equation gives it from the real volume across its face
// (T = bp - T_real, the coefficient of the real neighbour being -1 and ap 1);
// the corners, which have no equation, 0.0 as in a run.
void campo_da_listagem(const Estado& e, const Listagem& l, Campo& T) {
  for (long long P = 1; P <= e.Ntf; ++P) T[P] = 0.0;
  analise::cada_real(e, [&](long long, long long, long long P) { T[P] = l.T[static_cast<std::size_t>(P - 1)]; });
  const long long n1f = e.N1f, n2f = e.N2f;
  const auto anel = [&](long long P, long long R, const Campo& a) { T[P] = (a[P] * T[R] + e.bp[P]) / e.ap[P]; };
  for (long long i = 2; i <= n1f - 1; ++i) {
    anel(i, i + n1f, e.an);
    anel((n2f - 1) * n1f + i, (n2f - 2) * n1f + i, e.as);
  }
  for (long long j = 2; j <= n2f - 1; ++j) {
    anel((j - 1) * n1f + 1, (j - 1) * n1f + 2, e.ae);
    anel(j * n1f, j * n1f - 1, e.aw);
  }
}

// (ap*T - (sum of a_nb*T_nb + bp))/ap on the real volumes, the sum in the
// order of the sweep.
void residuo(const Estado& e, const Campo& T, Campo& r) {
  const long long n1f = e.N1f;
  for (long long P = 1; P <= e.Ntf; ++P) r[P] = 0.0;
  analise::cada_real(e, [&](long long, long long, long long P) {
    const double soma = e.asw[P] * T[P - n1f - 1] + e.as[P] * T[P - n1f] + e.an[P] * T[P + n1f] +
                        e.anw[P] * T[P + n1f - 1] + e.aw[P] * T[P - 1] + e.ae[P] * T[P + 1] +
                        e.ase[P] * T[P - n1f + 1] + e.ane[P] * T[P + n1f + 1] + e.bp[P];
    r[P] = (e.ap[P] * T[P] - soma) / e.ap[P];
  });
}

void copiar(const Estado& e, const Campo& de, Campo& para) {
  for (long long P = 1; P <= e.Ntf; ++P) para[P] = de[P];
}

// `n` sweeps of calor2d's own solver on e.T.
void varrer(Estado& e, long long n) {
  e.itmax = 1;
  e.itsolver = static_cast<int>(n);
  resolver(e);
}

}  // namespace

// The contraction per sweep is measured over windows of sweeps: the ratio
// of the max |change of T| of the last sweep of a window to that of the
// window before, to the power one over the window's length (the geometric
// mean of the ratios of successive changes). The count of sweeps depends on
// its logarithm, the rate, so the estimate is made once the rate varies by
// less than 1 % from one window to the next: the iteration error then falls
// by the contraction each sweep, and n more sweeps take it from its present
// value to the bar when contraction^n = bar / error.
//
// The windows double in length from 100 sweeps. On a fine grid the rate
// keeps drifting for a long time, the faster modes of the error dying out
// one after the other while the slowest takes over, slowly enough that two
// windows of 100 sweeps agree to 1 % long before the rate has settled: on
// 1024 x 512, from a 1000-sweep listing, they agree at a contraction of
// 0.999858 and foretell 96 749 sweeps, while 96 749 sweeps leave the error at
// 4 % of the way and a contraction of 0.999981. Windows that double ask the
// rate to hold over a span that grows with the sweeps already run.
//
// A window whose sweeps bring the error under the bar is run again, a
// hundred sweeps at a time and the last hundred one by one, to count them.
Estimativa estimar_varreduras(Estado& e, const Campo& direto, double limite, const OpcoesJulgamento& o) {
  constexpr long long primeira = 100;
  const auto inicio = std::chrono::steady_clock::now();
  const auto segundos = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(); };
  if (o.progresso) o.progresso->mostrar("estimating the sweeps still needed", "sweep");
  Estimativa r;
  Campo comeco, antes;
  comeco.alocar(e.Ntf);
  antes.alocar(e.Ntf);
  double mudanca_anterior = 0.0, taxa_anterior = 0.0, taxa_antes = 0.0;
  bool ha_taxa = false;
  long long k = 0;
  for (long long janela = primeira;; janela = k) {
    // A window that would pass either limit is not begun; its time is
    // foretold from the sweeps run so far.
    const bool sem_varreduras = k + janela > o.max_varreduras;
    if (sem_varreduras || (k > 0 && segundos() * (k + janela) / k > o.max_segundos)) {
      r.medidas = k;
      r.motivo = "the contraction per sweep did not settle within the limit of " +
                 (sem_varreduras ? std::to_string(o.max_varreduras) + " sweeps"
                                 : std::to_string(static_cast<long long>(o.max_segundos)) + " s") +
                 " (" + std::to_string(k) + " sweeps run)";
      // While the contraction grows, the slower modes taking over, the
      // sweeps it foretells are fewer than those still needed.
      if (ha_taxa && taxa_anterior < 0.0 && taxa_anterior > taxa_antes) {
        const double erro = maior_diferenca(e, e.T, direto);
        r.motivo += "; the contraction was still growing, to " + analise::formatar("%.6f", std::exp(taxa_anterior)) +
                    ", at which " + analise::formatar("%.0f", std::ceil(std::log(limite / erro) / taxa_anterior)) +
                    " more sweeps would do: the run needs more than that";
      }
      return r;
    }
    if (o.progresso) o.progresso->contar(k);
    copiar(e, e.T, comeco);
    varrer(e, janela - 1);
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
      r.disponivel = r.contada = true;
      r.varreduras = n;
      return r;
    }
    if (!std::isfinite(mudanca) || !std::isfinite(erro)) {
      r.motivo = "the sweeps diverge";
      return r;
    }
    if (mudanca == 0.0) {
      r.motivo = "the sweeps no longer change T, at an iteration error of " + analise::formatar("%.4e", erro) +
                 ", above the bar";
      return r;
    }
    if (mudanca_anterior > 0.0) {
      const double taxa = std::log(mudanca / mudanca_anterior) / janela;
      if (ha_taxa && std::fabs(taxa - taxa_anterior) < 0.01 * std::fabs(taxa)) {
        if (!(taxa < 0.0)) {
          r.motivo = "the sweeps diverge: each multiplies the change of T by " + analise::formatar("%.6f", std::exp(taxa));
          return r;
        }
        // Beyond 10^15 sweeps (years of running) no count is worth giving.
        const double mais = std::ceil(std::log(limite / erro) / taxa);
        if (!(mais < 1e15)) {
          r.motivo = "the sweeps contract by " + analise::formatar("%.17g", std::exp(taxa)) +
                     " each: more than 1e15 would be needed";
          return r;
        }
        r.disponivel = true;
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

Julgamento julgar(Estado& e, const Listagem& tabela, Campos& c, const OpcoesJulgamento& o) {
  Julgamento j;
  j.analitica = e.problema == 1 || e.problema == 2;
  j.varreduras = total_de_varreduras(tabela.itmax, tabela.itsolver);
  c.T.alocar(e.Ntf);
  c.direto.alocar(e.Ntf);
  c.residuo.alocar(e.Ntf);

  if (o.progresso) o.progresso->mostrar("solving the discrete system (" + std::to_string(e.Ntf - 4) + " unknowns)");
  j.solucao = analise::resolver_sistema(e, o.solucao);
  copiar(e, e.T, c.direto);
  temperatura_media(e);
  j.Tm_direto = e.Tm_num;
  solucao_analitica(e);
  j.Tm_an = e.Tm_an;
  j.Tm_num = tabela.Tm_num;

  campo_da_listagem(e, tabela, c.T);
  residuo(e, c.T, c.residuo);
  Campo zero;
  zero.alocar(e.Ntf);
  j.iteracao = analise::normas_diferenca(e, c.T, c.direto);
  j.residuo = analise::normas_diferenca(e, c.residuo, zero);
  j.discretizacao = analise::normas_diferenca(e, c.direto, e.Ta);
  j.maximo_T = maior_diferenca(e, c.direto, zero);

  // The bar: 1 % of the discretisation error, unless there is no analytical
  // field or the scheme is exact on this grid to round-off; then an
  // iteration error at round-off level of the field itself.
  if (j.analitica && !(j.discretizacao.max < 1e-12 * j.maximo_T)) {
    j.barra = Barra::discretizacao;
    j.limite = 0.01 * j.discretizacao.max;
  } else {
    j.barra = Barra::relativa;
    j.limite = 1e-10 * j.maximo_T;
  }
  j.convergiu = j.iteracao.max < j.limite || j.iteracao.max == 0.0;

  copiar(e, c.T, e.T);
  if (!j.convergiu) {
    if (!std::isfinite(j.limite) || !std::isfinite(j.iteracao.max))
      j.estimativa.motivo = "the listing's field or the direct solution is not finite";
    else if (!(j.limite > 0.0))
      j.estimativa.motivo = "the bar is zero";
    else
      j.estimativa = estimar_varreduras(e, c.direto, j.limite, o);
    copiar(e, c.T, e.T);
  }
  e.Tm_num = tabela.Tm_num;
  return j;
}

}  // namespace calor2d::campo
