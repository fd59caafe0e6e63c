#include "gerador.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace calor2d::malha {

namespace {

std::string texto_real(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// Every count the grid and the program derive from N1 and N2 (4*Ntf
// entries of the vertex table above all) must fit a 4-byte integer.
constexpr long long maior_contagem = std::numeric_limits<int>::max();

// The options are those of calor2d-malha, and each refusal names one as the
// program's do: "--tipo must be 1 or 2 (got 3)".
void conferir(const Opcoes& o) {
  auto recusar = [](const std::string& opcao, const std::string& requisito, const std::string& valor) {
    throw std::invalid_argument(opcao + " must be " + requisito + " (got " + valor + ")");
  };
  if (o.N1 < 2 || o.N1 % 2 != 0)
    recusar("--n1",
            "an even number of faces along the south line, 2 or more, so that both corners of the L are vertices",
            std::to_string(o.N1));
  if (o.N2 < 1) recusar("--n2", "1 or more faces along the west line", std::to_string(o.N2));
  if ((o.N1 + 2LL) * (o.N2 + 2LL) > maior_contagem / 4)
    recusar("--n1 and --n2", "a grid whose 4*(N1+2)*(N2+2) entries of the vertex table fit a 4-byte integer",
            std::to_string(o.N1) + " and " + std::to_string(o.N2));
  if (o.tipo != 1 && o.tipo != 2)
    recusar("--tipo", "1 (straight segments) or 2 (elliptic)", std::to_string(o.tipo));
  if (!(o.dksi > 0.0) || !std::isfinite(o.dksi))
    recusar("--dksi", "a finite spacing greater than 0", texto_real(o.dksi));
  if (!(o.deta > 0.0) || !std::isfinite(o.deta))
    recusar("--deta", "a finite spacing greater than 0", texto_real(o.deta));
  if (!(o.tolerancia > 0.0) || !std::isfinite(o.tolerancia))
    recusar("--tolerancia", "a finite value greater than 0", texto_real(o.tolerancia));
  if (o.max_iteracoes < 1) recusar("--max-iteracoes", "1 or more", std::to_string(o.max_iteracoes));
}

using geometria::Ponto;

// Vertex a = 1..N1v of the south line. The first half runs down x = 0 and
// the second along y = 0; m/n with n = N1/2 is exactly 1 at the corner.
Ponto sul(int a, int N1) {
  const int n = N1 / 2, m = a - 1;
  if (m <= n) return {0.0, static_cast<double>(n - m) / n};
  return {static_cast<double>(m - n) / n, 0.0};
}

// Vertex a of the north line: down x = 0.5 from y = 1, then along y = 0.5;
// m/N1 is exactly 0.5 at the corner.
Ponto norte(int a, int N1) {
  const int n = N1 / 2, m = a - 1;
  if (m <= n) return {0.5, 1.0 - static_cast<double>(m) / N1};
  return {0.5 + static_cast<double>(m - n) / N1, 0.5};
}

// Vertex b = 1..N2v of the west line (y = 1) and of the east line (x = 1).
Ponto oeste(int b, int N2) { return {static_cast<double>(b - 1) / (2 * N2), 1.0}; }
Ponto leste(int b, int N2) { return {1.0, static_cast<double>(b - 1) / (2 * N2)}; }

double& x_de(Malha& m, int a, int b) { return m.x[numero_vertice(m, a, b) - 1]; }
double& y_de(Malha& m, int a, int b) { return m.y[numero_vertice(m, a, b) - 1]; }

void colocar(Malha& m, int a, int b, Ponto p) {
  x_de(m, a, b) = p.x;
  y_de(m, a, b) = p.y;
}

// Boundary vertices, then every column a as the straight segment from its
// south vertex to its north vertex, cut into N2 equal parts. The end
// columns are the west and east lines themselves, set exactly.
void segmentos(Malha& m) {
  for (int a = 1; a <= m.N1v; ++a) {
    const Ponto s = sul(a, m.N1), n = norte(a, m.N1);
    for (int b = 1; b <= m.N2v; ++b) {
      const double t = static_cast<double>(b - 1) / m.N2;
      colocar(m, a, b, {s.x + t * (n.x - s.x), s.y + t * (n.y - s.y)});
    }
    colocar(m, a, 1, s);
    colocar(m, a, m.N2v, n);
  }
  for (int b = 1; b <= m.N2v; ++b) {
    colocar(m, 1, b, oeste(b, m.N2));
    colocar(m, m.N1v, b, leste(b, m.N2));
  }
}

// One Gauss-Seidel sweep of the Winslow equations over the interior
// vertices, central differences on unit spacing (the equations are
// homogeneous in the spacings, so dksi and deta do not change the grid):
//   x(a,b) = (alpha*(x(a+1,b) + x(a-1,b)) + gama*(x(a,b+1) + x(a,b-1))
//             - 0.5*beta*(x(a+1,b+1) - x(a+1,b-1) - x(a-1,b+1) + x(a-1,b-1)))
//            / (2*(alpha + gama))
// Returns the largest move of a coordinate.
double varredura_eliptica(Malha& m) {
  double maior = 0.0;
  for (int b = 2; b <= m.N2v - 1; ++b) {
    for (int a = 2; a <= m.N1v - 1; ++a) {
      const double x_ksi = 0.5 * (x_de(m, a + 1, b) - x_de(m, a - 1, b));
      const double y_ksi = 0.5 * (y_de(m, a + 1, b) - y_de(m, a - 1, b));
      const double x_eta = 0.5 * (x_de(m, a, b + 1) - x_de(m, a, b - 1));
      const double y_eta = 0.5 * (y_de(m, a, b + 1) - y_de(m, a, b - 1));
      const double alpha = x_eta * x_eta + y_eta * y_eta;
      const double beta = x_ksi * x_eta + y_ksi * y_eta;
      const double gama = x_ksi * x_ksi + y_ksi * y_ksi;
      const double denominador = 2.0 * (alpha + gama);
      auto novo = [&](double& (*c)(Malha&, int, int)) {
        const double cruzado = c(m, a + 1, b + 1) - c(m, a + 1, b - 1) - c(m, a - 1, b + 1) + c(m, a - 1, b - 1);
        return (alpha * (c(m, a + 1, b) + c(m, a - 1, b)) + gama * (c(m, a, b + 1) + c(m, a, b - 1)) -
                0.5 * beta * cruzado) /
               denominador;
      };
      const double xn = novo(x_de), yn = novo(y_de);
      maior = std::max({maior, std::fabs(xn - x_de(m, a, b)), std::fabs(yn - y_de(m, a, b))});
      x_de(m, a, b) = xn;
      y_de(m, a, b) = yn;
    }
  }
  return maior;
}

void eliptica(Malha& m, const Opcoes& o, const std::function<void(int)>& a_cada_varredura) {
  m.convergiu = false;
  // The count stops at the limit itself, so a limit of INT_MAX cannot
  // overflow it.
  for (m.iteracoes = 0; m.iteracoes < o.max_iteracoes && !m.convergiu;) {
    ++m.iteracoes;
    m.ultima_variacao = varredura_eliptica(m);
    m.convergiu = m.ultima_variacao <= o.tolerancia;
    if (a_cada_varredura) a_cada_varredura(m.iteracoes);
  }
}

Ponto vertice(const Malha& m, int a, int b) {
  const int k = numero_vertice(m, a, b) - 1;
  return {m.x[k], m.y[k]};
}

using geometria::meio;

// Real volumes: their vertices and area centroids. Fictitious volumes: the
// midpoint of the boundary face they lie against; the four corner volumes:
// the corner of the domain they touch.
void volumes(Malha& m) {
  const int N1f = m.N1 + 2, N2f = m.N2 + 2;
  m.vert.assign(static_cast<std::size_t>(N1f) * N2f, {0, 0, 0, 0});
  m.xp.assign(m.vert.size(), 0.0);
  m.yp.assign(m.vert.size(), 0.0);
  auto centro = [&m](int i, int j, Ponto p) {
    m.xp[numero_volume(m, i, j) - 1] = p.x;
    m.yp[numero_volume(m, i, j) - 1] = p.y;
  };
  for (int j = 2; j <= N2f - 1; ++j) {
    for (int i = 2; i <= N1f - 1; ++i) {
      const int P = numero_volume(m, i, j);
      m.vert[P - 1] = {numero_vertice(m, i - 1, j - 1), numero_vertice(m, i, j - 1), numero_vertice(m, i, j),
                       numero_vertice(m, i - 1, j)};
      centro(i, j, geometria::centroide_de_area(cantos(m, P)));
    }
  }
  for (int i = 2; i <= N1f - 1; ++i) {
    centro(i, 1, meio(vertice(m, i - 1, 1), vertice(m, i, 1)));
    centro(i, N2f, meio(vertice(m, i - 1, m.N2v), vertice(m, i, m.N2v)));
  }
  for (int j = 2; j <= N2f - 1; ++j) {
    centro(1, j, meio(vertice(m, 1, j - 1), vertice(m, 1, j)));
    centro(N1f, j, meio(vertice(m, m.N1v, j - 1), vertice(m, m.N1v, j)));
  }
  centro(1, 1, vertice(m, 1, 1));
  centro(N1f, 1, vertice(m, m.N1v, 1));
  centro(1, N2f, vertice(m, 1, m.N2v));
  centro(N1f, N2f, vertice(m, m.N1v, m.N2v));
}

}  // namespace

Malha gerar_malha(const Opcoes& o, const std::function<void(int)>& a_cada_varredura) {
  conferir(o);
  Malha m;
  m.N1 = o.N1;
  m.N2 = o.N2;
  m.N1v = o.N1 + 1;
  m.N2v = o.N2 + 1;
  m.tipo = o.tipo;
  m.deta = o.deta;
  m.dksi = o.dksi;
  m.x.assign(static_cast<std::size_t>(m.N1v) * m.N2v, 0.0);
  m.y.assign(m.x.size(), 0.0);
  segmentos(m);
  if (o.tipo == 2) eliptica(m, o, a_cada_varredura);
  volumes(m);
  return m;
}

geometria::Cantos cantos(const Malha& m, int P) {
  const auto& v = m.vert[P - 1];
  geometria::Cantos c;
  for (std::size_t k = 0; k < 4; ++k) c[k] = {m.x[v[k] - 1], m.y[v[k] - 1]};
  return c;
}

int primeira_celula_dobrada(const Malha& m) {
  for (int j = 2; j <= m.N2 + 1; ++j)
    for (int i = 2; i <= m.N1 + 1; ++i) {
      const int P = numero_volume(m, i, j);
      if (geometria::dobrado(cantos(m, P))) return P;
    }
  return 0;
}

}  // namespace calor2d::malha
