#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analise/arquivos.hpp"
#include "estudo.hpp"

namespace calor2d::estudo {

// e = C*h^p on both grids gives p = log(e_c/e_f)/log(h_c/h_f). A zero error
// (exact to round-off) or two equal spacings leave no order to measure.
std::optional<double> ordem_observada(double e_grossa, double h_grossa, double e_fina, double h_fina) {
  if (!(e_grossa > 0.0) || !(e_fina > 0.0) || !(h_grossa > 0.0) || !(h_fina > 0.0) || h_grossa == h_fina)
    return std::nullopt;
  return std::log(e_grossa / e_fina) / std::log(h_grossa / h_fina);
}

Ordens ordens(const ResultadoMalha& g, const ResultadoMalha& f) {
  return {ordem_observada(g.erro.L1, g.h, f.erro.L1, f.h), ordem_observada(g.erro.L2, g.h, f.erro.L2, f.h),
          ordem_observada(g.erro.max, g.h, f.erro.max, f.h),
          ordem_observada(std::fabs(g.Tm_num - g.Tm_an), g.h, std::fabs(f.Tm_num - f.Tm_an), f.h)};
}

const char* nome_comportamento(Comportamento c) {
  switch (c) {
    case Comportamento::monotono: return "monotonic";
    case Comportamento::oscilatorio: return "oscillatory";
    case Comportamento::divergente: return "divergent";
    case Comportamento::oscilatorio_divergente: return "oscillatory divergent";
    case Comportamento::sem_variacao: break;
  }
  return "no change";
}

// Celik et al. (2008), "Procedure for estimation and reporting of
// uncertainty due to discretization in CFD applications":
//   r21 = h2/h1, r32 = h3/h2, eps21 = phi2 - phi1, eps32 = phi3 - phi2,
//   s = sign(eps32/eps21),
//   p = |ln|eps32/eps21| + q(p)| / ln r21,  q(p) = ln((r21^p - s)/(r32^p - s)),
// solved by fixed-point iteration from q = 0; then
//   phi_ext = (r21^p phi1 - phi2)/(r21^p - 1),
//   e_a = |(phi1 - phi2)/phi1|, e_ext = |(phi_ext - phi1)/phi_ext|,
//   GCI_fine = 1.25 e_a/(r21^p - 1).
// The same p applied to grids 2 and 3 gives GCI_32, and GCI_32/(r21^p GCI_21)
// near 1 says the grids are in the asymptotic range. The ratio
// eps21/eps32 classifies the behaviour: in (0, 1) monotonic convergence,
// in (-1, 0) oscillatory convergence, beyond 1 in size divergence. Where
// the order cannot be formed (no change between grids, an iteration that
// does not settle, a zero value to divide by) only the behaviour is given.
Gci gci(double h1, double h2, double h3, double phi1, double phi2, double phi3) {
  Gci g;
  g.r21 = h2 / h1;
  g.r32 = h3 / h2;
  const double eps21 = phi2 - phi1;
  const double eps32 = phi3 - phi2;
  if (eps21 == 0.0 || eps32 == 0.0) return g;
  const double R = eps21 / eps32;
  if (R > 0.0)
    g.comportamento = R < 1.0 ? Comportamento::monotono : Comportamento::divergente;
  else
    g.comportamento = R > -1.0 ? Comportamento::oscilatorio : Comportamento::oscilatorio_divergente;
  if (!(g.r21 > 1.0) || !(g.r32 > 1.0) || phi1 == 0.0 || phi2 == 0.0) return g;

  const double s = eps32 / eps21 > 0.0 ? 1.0 : -1.0;
  const double ln_razao = std::log(std::fabs(eps32 / eps21));
  const double ln_r21 = std::log(g.r21);
  double p = std::fabs(ln_razao) / ln_r21;
  bool convergiu = false;
  for (int k = 0; k < 500 && !convergiu; ++k) {
    const double a = std::pow(g.r21, p) - s;
    const double b = std::pow(g.r32, p) - s;
    if (!(a > 0.0) || !(b > 0.0) || !(p < 100.0)) return g;
    const double novo = std::fabs(ln_razao + std::log(a / b)) / ln_r21;
    convergiu = std::fabs(novo - p) <= 1e-14 * novo;
    p = novo;
  }
  const double r21p = std::pow(g.r21, p);
  if (!convergiu || !(r21p - 1.0 > 0.0) || !(std::pow(g.r32, p) - 1.0 > 0.0)) return g;

  const double phi_ext = (r21p * phi1 - phi2) / (r21p - 1.0);
  if (phi_ext == 0.0) return g;
  g.definido = true;
  g.p = p;
  g.phi_ext = phi_ext;
  g.e_a = std::fabs((phi1 - phi2) / phi1);
  g.e_ext = std::fabs((g.phi_ext - phi1) / g.phi_ext);
  g.gci_fino = 1.25 * g.e_a / (r21p - 1.0);
  const double gci32 = 1.25 * std::fabs((phi2 - phi3) / phi2) / (std::pow(g.r32, p) - 1.0);
  g.razao_assintotica = gci32 / (r21p * g.gci_fino);
  return g;
}

namespace {

// The procedure asks for refinement ratios of at least 1.3; below that the
// differences between grids are too small against the error they estimate.
constexpr double razao_minima = 1.3;
// Refinement ratios along ksi and eta that differ by more than this many
// hundredths of the smaller refine the cells' shape along with their size.
constexpr long long desigualdade_centesimos = 1;
// Apparent orders taken as in the asymptotic range of a scheme of formal
// order 2: well below it, or above it, the triple is not there yet.
constexpr double ordem_minima = 0.5;
constexpr double ordem_maxima = 2.2;
// GCI_32/(r21^p GCI_21) is 1 where the error is C*h^p on all three grids;
// Roache's procedure, and the NPARC Alliance's verification pages that
// follow it, read a value of about 1 as the sign of the asymptotic range.
// A tenth either way is the band taken here. It is a weak test on its
// own: with equal ratios and a change that does not grow, the ratio is
// phi1/phi2 (the rest cancels), so only grids whose two finest values
// differ by more than 10 % fall outside it, as a change that grows with
// refinement does by far. Hence a warning, not a reason to hold back.
constexpr double assintotica_minima = 0.9;
constexpr double assintotica_maxima = 1.1;

// A value as the report shows it, three decimals: the flags compare what
// the reader sees.
double como_mostrado(double v) { return std::strtod(analise::formatar(formato_razao, v).c_str(), nullptr); }

// The refinement from `grossa` to `fina` along ksi, f1/g1, and along eta,
// f2/g2, differ by more than 1 % of the smaller: |f1 g2 - f2 g1| > 0.01
// min(f1 g2, f2 g1) after multiplying by g1 g2, in integers so that ratios
// exactly 1 % apart are not flagged by a rounding.
bool desigual(Dimensao grossa, Dimensao fina) {
  const long long ksi = static_cast<long long>(fina.N1) * grossa.N2;
  const long long eta = static_cast<long long>(fina.N2) * grossa.N1;
  return 100 * (ksi > eta ? ksi - eta : eta - ksi) > desigualdade_centesimos * std::min(ksi, eta);
}

}  // namespace

Triplo avaliar_triplo(const ResultadoMalha& m1, const ResultadoMalha& m2, const ResultadoMalha& m3) {
  Triplo t;
  t.gci = gci(m1.h, m2.h, m3.h, m1.Tm_num, m2.Tm_num, m3.Tm_num);
  const Gci& g = t.gci;
  t.alertas.razao_baixa = como_mostrado(g.r21) < razao_minima || como_mostrado(g.r32) < razao_minima;
  t.alertas.refinamento_desigual = desigual(m2.malha, m1.malha) || desigual(m3.malha, m2.malha);
  if (g.definido) {
    const double p = como_mostrado(g.p), assintotica = como_mostrado(g.razao_assintotica);
    t.alertas.ordem_fora = p < ordem_minima || p > ordem_maxima;
    t.alertas.nao_assintotico = assintotica < assintotica_minima || assintotica > assintotica_maxima;
  }

  const double erro = std::fabs(m1.Tm_an - m1.Tm_num);
  if (m1.Tm_num != 0.0) t.erro_verdadeiro = erro / std::fabs(m1.Tm_num);
  if (g.definido) {
    // The band Tm_num +- GCI*|Tm_num| of grid 1.
    t.exato_na_faixa = erro <= g.gci_fino * std::fabs(m1.Tm_num);
    if (t.erro_verdadeiro && *t.erro_verdadeiro > 0.0) t.gci_sobre_erro = g.gci_fino / *t.erro_verdadeiro;
  }
  return t;
}

std::string texto_comportamento(const Triplo& t) {
  std::string s = nome_comportamento(t.gci.comportamento);
  if (t.alertas.razao_baixa) s += "; ratio_below_1.3";
  if (t.alertas.refinamento_desigual) s += "; nonuniform_refinement";
  if (t.alertas.ordem_fora) s += "; order_out_of_range";
  if (t.alertas.nao_assintotico) s += "; not_asymptotic";
  return s;
}

bool gci_retido(const Triplo& t) {
  const Comportamento c = t.gci.comportamento;
  return t.alertas.razao_baixa || t.alertas.refinamento_desigual || t.alertas.ordem_fora ||
         c == Comportamento::divergente || c == Comportamento::oscilatorio_divergente;
}

}  // namespace calor2d::estudo
