// The judgement of a run: the listing's field against the direct solution of
// the same discrete system, and that solution against the analytical field.

#include <cmath>

#include "campo.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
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

}  // namespace

Julgamento julgar(Estado& e, const Listagem& tabela, Campos& c, const OpcoesJulgamento& o) {
  Julgamento j;
  j.analitica = e.problema == 1 || e.problema == 2;
  j.varreduras = total_de_varreduras(tabela.itmax, tabela.itsolver);
  c.T.alocar(e.Ntf);
  c.direto.alocar(e.Ntf);
  c.residuo.alocar(e.Ntf);

  const std::string resolvendo = "solving the discrete system (" + std::to_string(e.Ntf - 4) + " unknowns)";
  if (o.progresso) o.progresso->mostrar(resolvendo);
  j.solucao = analise::resolver_sistema(e, o.progresso ? analise::com_progresso(o.solucao, *o.progresso, [&] { return resolvendo; })
                                                       : o.solucao);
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
  temperatura_media(e);
  j.Tm_de_T = e.Tm_num;
  if (!j.convergiu) {
    const long long orcamento = o.orcamento.value_or(orcamento_padrao(e));
    const auto indisponivel = [&](const char* motivo) {
      j.estimativa.forma = FormaEstimativa::indisponivel;
      j.estimativa.motivo = motivo;
    };
    if (orcamento <= 0)
      j.estimativa.forma = FormaEstimativa::pulada;
    else if (!std::isfinite(j.limite) || !std::isfinite(j.iteracao.max))
      indisponivel("the listing's field or the direct solution is not finite");
    else if (!(j.limite > 0.0))
      indisponivel("the bar is zero");
    else
      j.estimativa = estimar_varreduras(e, c.direto, j.limite, orcamento, o.progresso);
    copiar(e, c.T, e.T);
  }
  e.Tm_num = tabela.Tm_num;
  return j;
}

}  // namespace calor2d::campo
