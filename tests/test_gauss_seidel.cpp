// Gauss-Seidel sweeps: the order in which one sweep updates the volumes, the
// split of the sweeps between solver calls, and the first sweep from zero.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "malha_teste.hpp"
#include "processamento/processamento.hpp"
#include "solver/gauss_seidel.hpp"

namespace calor2d {
namespace {

void varrer(Estado& e, int itsolver) {
  gauss_seidel(e.T, e.ap, e.ae, e.aw, e.an, e.as, e.ane, e.anw, e.ase, e.asw, e.bp, e.N1f, e.N2f, e.Ntf, itsolver);
}

// Every non-corner volume gets T(P) = 1 + the sum of the current T of all
// its neighbours inside the grid, from a field with distinct integer values:
// each update then depends on which neighbours were already updated, and
// every sum is exact. The expected field replays the updates in the order
// the sweep must take on a 4 x 2 grid.
TEST(GaussSeidel, UmaVarreduraAtualizaOsVolumesNaOrdemDasCincoPassagens) {
  Estado e = teste::malha_cartesiana(4, 2, 0.25, 0.25);
  const long long n = e.N1f, ntf = e.Ntf;
  const auto dentro = [&](long long P, int di, int dj) {
    const long long i = (P - 1) % n + 1 + di, j = (P - 1) / n + 1 + dj;
    return i >= 1 && i <= n && j >= 1 && j <= e.N2f;
  };
  struct Vizinho {
    int di, dj;
    Campo Estado::*a;
  };
  const Vizinho vizinhos[] = {{1, 0, &Estado::ae},  {-1, 0, &Estado::aw},  {0, 1, &Estado::an},
                              {0, -1, &Estado::as}, {1, 1, &Estado::ane},  {-1, 1, &Estado::anw},
                              {1, -1, &Estado::ase}, {-1, -1, &Estado::asw}};
  const long long cantos[] = {1, 6, 19, 24};
  const auto canto = [&](long long P) { return P == 1 || P == 6 || P == 19 || P == 24; };
  for (long long P = 1; P <= ntf; ++P) {
    e.T[P] = static_cast<double>(P);
    if (canto(P)) continue;
    e.ap[P] = 1.0;
    e.bp[P] = 1.0;
    for (const Vizinho& v : vizinhos)
      if (dentro(P, v.di, v.dj)) (e.*v.a)[P] = 1.0;
  }

  std::vector<double> esperado(ntf + 1);
  for (long long P = 1; P <= ntf; ++P) esperado[P] = static_cast<double>(P);
  const long long ordem[] = {2, 3, 4, 5, 20, 21, 22, 23, 7, 13, 12, 18, 8, 9, 10, 11, 14, 15, 16, 17};
  for (const long long P : ordem) {
    double soma = 1.0;
    for (const Vizinho& v : vizinhos)
      if (dentro(P, v.di, v.dj)) soma += esperado[P + v.di + v.dj * n];
    esperado[P] = soma;
  }

  varrer(e, 1);
  for (long long P = 1; P <= ntf; ++P) EXPECT_EQ(e.T[P], esperado[P]) << "volume " << P;
  for (const long long P : cantos) EXPECT_EQ(e.T[P], static_cast<double>(P)) << "corner " << P;
}

// The sinusoidal problem on a curved mesh, from a field with values of both
// signs and zeros of both signs.
Estado sistema_com_campo_inicial() {
  Estado e = teste::malha_torta(6, 5);
  e.problema = 2;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
  std::mt19937 gerador(20261211);
  std::uniform_real_distribution<double> valor(-2.0, 2.0);
  for (long long P = 1; P <= e.Ntf; ++P) e.T[P] = P % 7 == 0 ? 0.0 : P % 7 == 1 ? -0.0 : valor(gerador);
  return e;
}

bool mesmos_bits(const Campo& a, const Campo& b) {
  return a.tamanho() == b.tamanho() &&
         std::memcmp(a.dados(), b.dados(), static_cast<std::size_t>(a.tamanho()) * sizeof(double)) == 0;
}

TEST(GaussSeidel, AsVarredurasPodemSerRepartidasEntreAsChamadas) {
  struct Caso {
    int itmax, itsolver;
  };
  Estado referencia = sistema_com_campo_inicial();
  referencia.itmax = 3;
  referencia.itsolver = 4;
  resolver(referencia);
  for (const Caso c : {Caso{1, 12}, Caso{12, 1}, Caso{2, 6}}) {
    Estado e = sistema_com_campo_inicial();
    e.itmax = c.itmax;
    e.itsolver = c.itsolver;
    resolver(e);
    EXPECT_TRUE(mesmos_bits(e.T, referencia.T)) << c.itmax << " x " << c.itsolver;
  }
}

TEST(GaussSeidel, SemVarreduraOCampoNaoMuda) {
  struct Caso {
    int itmax, itsolver;
  };
  const Estado inicial = sistema_com_campo_inicial();
  for (const Caso c : {Caso{0, 5}, Caso{-2, 5}, Caso{5, 0}, Caso{5, -1}}) {
    Estado e = sistema_com_campo_inicial();
    e.itmax = c.itmax;
    e.itsolver = c.itsolver;
    resolver(e);
    EXPECT_TRUE(mesmos_bits(e.T, inicial.T)) << c.itmax << " x " << c.itsolver;
  }
}

// From T = 0 the first sweep gives each boundary volume T = bp = 2*Tb; the
// corners are never written.
TEST(GaussSeidel, PrimeiraVarreduraDeZeroPoeBpNoAnel) {
  Estado e = teste::malha_cartesiana(4, 2, 0.25, 0.25);
  e.problema = 1;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
  varrer(e, 1);
  for (const long long P : {2, 3, 4, 5, 20, 21, 22, 23, 7, 13, 12, 18}) EXPECT_EQ(e.T[P], e.bp[P]) << P;
  for (const long long P : {1, 6, 19, 24}) {
    EXPECT_EQ(e.T[P], 0.0) << P;
    EXPECT_FALSE(std::signbit(e.T[P])) << P;
  }
  EXPECT_GT(e.T[8], 0.0);
}

}  // namespace
}  // namespace calor2d
