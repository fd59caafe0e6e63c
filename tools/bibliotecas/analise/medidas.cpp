#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "medidas.hpp"

namespace calor2d::analise {

using geometria::comprimento;
using geometria::escalar;
using geometria::Ponto;
using geometria::vetorial;

namespace {

// Angle, in degrees, between the normal of the face from a to b (pointing
// out of the volume whose corners run through a, b in the grid's
// orientation: counter-clockwise for `sinal` 1, clockwise for -1) and the
// line from that volume's centroid to the neighbour's: 0 on an orthogonal
// grid, above 90 where the centroids cross the face.
double angulo_face(Ponto a, Ponto b, Ponto de, Ponto para, int sinal) {
  const Ponto f = b - a;
  const Ponto normal{sinal * f.y, -sinal * f.x};
  const Ponto d = para - de;
  return std::atan2(std::fabs(vetorial(normal, d)), escalar(normal, d)) * (180.0 / std::acos(-1.0));
}

// Non-orthogonality of the east face of P (towards P+1) and of its north
// face (towards P+N1f).
double angulo_leste(const Estado& e, long long P, int sinal) {
  const auto c = cantos(e, P);
  return angulo_face(c[1], c[2], centroide(e, P), centroide(e, P + 1), sinal);
}
double angulo_norte(const Estado& e, long long P, int sinal) {
  const auto c = cantos(e, P);
  return angulo_face(c[2], c[3], centroide(e, P), centroide(e, P + e.N1f), sinal);
}

}  // namespace

geometria::Cantos cantos(const Estado& e, long long P) {
  geometria::Cantos c;
  for (int k = 0; k < 4; ++k) c[static_cast<std::size_t>(k)] = vertice(e, e.vert(P, k + 1));
  return c;
}

double area_volume(const Estado& e, long long P) { return e.dksi * e.deta / std::fabs(e.Jp[P]); }

double espacamento_medio(const Estado& e) {
  double soma = 0.0;
  cada_real(e, [&](long long, long long, long long P) { soma += area_volume(e, P); });
  return std::sqrt(soma / e.Nt);
}

// A difference that is not a number makes every norm not a number: the
// maximum too, which a plain comparison would let it slip past.
Normas normas_diferenca(const Estado& e, const Campo& a, const Campo& b) {
  double area = 0.0, s1 = 0.0, s2 = 0.0, maior = 0.0;
  long long onde = 0;
  cada_real(e, [&](long long, long long, long long P) {
    const double w = area_volume(e, P);
    const double d = std::fabs(a[P] - b[P]);
    area += w;
    s1 += w * d;
    s2 += w * d * d;
    if (onde == 0 || (!(d <= maior) && !std::isnan(maior))) {
      maior = d;
      onde = P;
    }
  });
  return {s1 / area, std::sqrt(s2 / area), maior, onde};
}

int orientacao(const Estado& e) {
  long long horarios = 0, anti_horarios = 0;
  cada_real(e, [&](long long, long long, long long P) {
    const double a = geometria::area_dupla(cantos(e, P));
    horarios += a < 0.0 ? 1 : 0;
    anti_horarios += a > 0.0 ? 1 : 0;
  });
  return horarios > anti_horarios ? -1 : 1;
}

double nao_ortogonalidade(const Estado& e, long long P, int sinal) {
  const long long i = (P - 1) % e.N1f + 1;
  const long long j = (P - 1) / e.N1f + 1;
  double maior = 0.0;
  if (i < e.N1f - 1) maior = std::max(maior, angulo_leste(e, P, sinal));
  if (i > 2) maior = std::max(maior, angulo_leste(e, P - 1, sinal));
  if (j < e.N2f - 1) maior = std::max(maior, angulo_norte(e, P, sinal));
  if (j > 2) maior = std::max(maior, angulo_norte(e, P - e.N1f, sinal));
  return maior;
}

// Per real volume: its area; the scaled Jacobian at each corner, the cross
// product of the two sides that meet there over the product of their
// lengths, taken in the grid's orientation (1 for a right angle, 0 or below
// for a degenerate corner or one folded against the rest of the grid); the
// ratio of its mean side lengths along ksi and along eta.
Qualidade qualidade_malha(const Estado& e) {
  const int sinal = orientacao(e);
  Qualidade q;
  q.area_min = std::numeric_limits<double>::max();
  q.jacobiano_min = std::numeric_limits<double>::max();
  cada_real(e, [&](long long i, long long j, long long P) {
    const double area = area_volume(e, P);
    q.area_min = std::min(q.area_min, area);
    q.area_max = std::max(q.area_max, area);

    const auto c = cantos(e, P);
    for (std::size_t k = 0; k < 4; ++k) {
      const double l = comprimento(c[(k + 1) % 4] - c[k]) * comprimento(c[(k + 3) % 4] - c[k]);
      q.jacobiano_min = std::min(q.jacobiano_min, l > 0.0 ? sinal * geometria::produto_no_canto(c, k) / l : 0.0);
    }
    const double ksi = 0.5 * (comprimento(c[1] - c[0]) + comprimento(c[2] - c[3]));
    const double eta = 0.5 * (comprimento(c[3] - c[0]) + comprimento(c[2] - c[1]));
    const double menor = std::min(ksi, eta);
    if (menor > 0.0) q.razao_aspecto = std::max(q.razao_aspecto, std::max(ksi, eta) / menor);

    if (i < e.N1f - 1) q.nao_ortogonalidade = std::max(q.nao_ortogonalidade, angulo_leste(e, P, sinal));
    if (j < e.N2f - 1) q.nao_ortogonalidade = std::max(q.nao_ortogonalidade, angulo_norte(e, P, sinal));
  });
  return q;
}

}  // namespace calor2d::analise
