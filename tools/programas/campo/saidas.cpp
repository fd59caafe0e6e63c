// The files of a judged run: the field by volume (CSV), for ParaView (.vts)
// and drawn by gnuplot (three maps, cell by cell).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "analise/arquivos.hpp"
#include "campo.hpp"

namespace calor2d::campo {

namespace {

// A text inside a single-quoted gnuplot string, where '' stands for '.
std::string entre_aspas(const std::string& t) {
  std::string s = "'";
  for (char c : t) s += c == '\'' ? std::string("''") : std::string(1, c);
  return s + "'";
}

}  // namespace

std::string csv_campo(const Estado& e, const Campos& c) {
  std::string s = "i,j,P,xp,yp,T,Ta,T_direct,iteration_error,residual,area\n";
  s.reserve(static_cast<std::size_t>(e.Nt) * 220 + s.size());
  for (long long j = 2; j <= e.N2f - 1; ++j) {
    for (long long i = 2; i <= e.N1f - 1; ++i) {
      const long long P = i + (j - 1) * e.N1f;
      s += std::to_string(i) + ',' + std::to_string(j) + ',' + std::to_string(P);
      for (double v : {e.xp[P], e.yp[P], c.T[P], e.Ta[P], c.direto[P], c.T[P] - c.direto[P], c.residuo[P],
                       analise::area_volume(e, P)}) {
        s += ',';
        analise::acrescentar_real(s, v);
      }
      s += '\n';
    }
  }
  return s;
}

std::vector<analise::CampoCelula> campos_vts(const Estado& e, const Campos& c) {
  std::vector<analise::CampoCelula> campos = analise::campos_da_solucao(e, c.T);
  campos.push_back({"T_direct", [&](long long P) { return c.direto[P]; }});
  campos.push_back({"iteration_error", [&](long long P) { return c.T[P] - c.direto[P]; }});
  campos.push_back({"residual", [&](long long P) { return c.residuo[P]; }});
  for (analise::CampoCelula& m : analise::campos_da_malha(e)) campos.push_back(std::move(m));
  return campos;
}

namespace {

// The maps, each a field over the real volumes: T on a sequential palette,
// the two differences on a diverging one, white at zero, over a range
// symmetric about it.
struct Mapa {
  const char* titulo;
  std::function<double(long long P)> valor;
  bool diferenca;
};

std::vector<Mapa> mapas(const Estado& e, const Campos& c) {
  return {{"T", [&](long long P) { return c.T[P]; }, false},
          {e.problema == 1 || e.problema == 2 ? "T - Ta, the iteration and the discretisation error"
                                              : "T - Ta, Ta being 0 without an analytical field",
           [&](long long P) { return c.T[P] - e.Ta[P]; }, true},
          {"T - T_direct, the iteration error", [&](long long P) { return c.T[P] - c.direto[P]; }, true}};
}

// The power of ten at or below v > 0, as 10^k, k given; by steps of 10,
// every operation exact or rounded the same way on every system.
double potencia_abaixo(double v, int& k) {
  double p = 1.0;
  k = 0;
  while (p * 10.0 <= v && k < 400) {
    p *= 10.0;
    ++k;
  }
  while (p > v && k > -400) {
    p /= 10.0;
    --k;
  }
  return p;
}

}  // namespace

std::string eixo_de_cores(double lo, double hi) {
  if (!(hi > lo)) {
    lo -= 1.0;
    hi += 1.0;
  }
  int k = 0;
  const double bruto = (hi - lo) / 6.0;
  const double p = potencia_abaixo(bruto, k);
  const double r = bruto / p;
  const int multiplo = r < 1.5 ? 1 : r < 3.0 ? 2 : r < 7.0 ? 5 : 10;
  if (multiplo == 10) ++k;
  const double passo = (multiplo == 10 ? 1 : multiplo) * (multiplo == 10 ? p * 10.0 : p);
  const double maior = std::fmax(std::fabs(lo), std::fabs(hi));
  std::string formato;
  if (maior >= 1e-3 && maior < 1e5) {
    formato = "%." + std::to_string(k < 0 ? -k : 0) + "f";
  } else {
    int k_maior = 0;
    potencia_abaixo(maior, k_maior);
    formato = "%." + std::to_string(k_maior > k ? k_maior - k : 0) + "h";
  }
  const auto g = [](double v) { return analise::formatar("%.17g", v); };
  return "set cbrange [" + g(lo) + ":" + g(hi) + "]\nset cbtics " + analise::formatar("%.15g", passo) +
         "\nset format cb '" + formato + "'\n";
}

namespace {

// Each real volume with a value that is not finite, as a quadrilateral of
// its own for pm3d (two scans of two points), drawn over the map in black.
std::string celulas(const Estado& e, const std::vector<long long>& volumes) {
  std::string s;
  const auto ponto = [&](geometria::Ponto q) {
    analise::acrescentar_real(s, q.x);
    s += ' ';
    analise::acrescentar_real(s, q.y);
    s += '\n';
  };
  for (long long P : volumes) {
    const auto q = analise::cantos(e, P);  // south-west, south-east, north-east, north-west
    ponto(q[0]);
    ponto(q[1]);
    s += '\n';
    ponto(q[3]);
    ponto(q[2]);
    s += "\n\n";
  }
  return s;
}

}  // namespace

// Point (a, b) carries the values of the real volume whose south-west
// corner it is; the points of the last column and row, which are no such
// corner, repeat the volume before them. A value that is not finite is
// written as 0: gnuplot takes a point it cannot use away with the four
// quadrilaterals around it, and the script draws that volume black.
std::string dados_mapa(const Estado& e, const Campos& c) {
  std::string s = "# x y T T-Ta T-T_direct: grid points, rows of constant eta; each point carries the volume it is "
                  "the south-west corner of (a value that is not finite as 0, its volume drawn black)\n";
  s.reserve(static_cast<std::size_t>(e.Ntf) * 100);
  const std::vector<Mapa> m = mapas(e, c);
  for (long long b = 0; b <= e.N2; ++b) {
    for (long long a = 0; a <= e.N1; ++a) {
      const int v = analise::vertice_da_grade(e, a, b);
      const long long P = (std::min<long long>(a, e.N1 - 1) + 2) + (std::min<long long>(b, e.N2 - 1) + 1) * e.N1f;
      analise::acrescentar_real(s, e.x[v]);
      s += ' ';
      analise::acrescentar_real(s, e.y[v]);
      for (const Mapa& k : m) {
        s += ' ';
        const double valor = k.valor(P);
        analise::acrescentar_real(s, std::isfinite(valor) ? valor : 0.0);
      }
      s += '\n';
    }
    s += '\n';
  }
  return s;
}

// Each map's colour range and ticks come from its finite values, worked
// out here so that gnuplot meets no value that is not finite; the volume of
// such a value (0 in the data) is drawn black over the map.
// The cut-out quarter of the L, where there is no volume, is hatched grey
// behind the maps, a colour no palette takes.
std::string roteiro_mapa(const Estado& e, const Campos& c, const std::string& titulo, const std::string& dados,
                         const std::string& png) {
  std::string s;
  s += "# T, T - Ta and T - T_direct of a calor2d run, each volume filled with its own value. Run in this folder: "
       "gnuplot " + png.substr(0, png.size() - 4) + ".gp\n";
  s += "set terminal pngcairo size 1950,640 enhanced font 'sans,11'\n";
  s += "set output " + entre_aspas(png) + "\n";
  s += "set pm3d map corners2color c1\n";
  s += "set size ratio -1\n";
  s += "set xlabel 'x'\n";
  s += "set ylabel 'y'\n";
  s += "set xtics 0.25\n";
  s += "set ytics 0.25\n";
  s += "set colorbox\n";
  s += "set object 1 rectangle from 0.5,0.5 to 1,1 behind fillcolor rgb '#9a9a9a' fillstyle pattern 4 noborder\n";
  s += "set multiplot layout 1,3 title " + entre_aspas(titulo) + " noenhanced\n";
  const std::vector<Mapa> m = mapas(e, c);
  for (std::size_t k = 0; k < m.size(); ++k) {
    double lo = INFINITY, hi = -INFINITY;
    std::vector<long long> nao_finitos;
    analise::cada_real(e, [&](long long, long long, long long P) {
      const double v = m[k].valor(P);
      if (!std::isfinite(v)) {
        nao_finitos.push_back(P);
        return;
      }
      lo = std::fmin(lo, v);
      hi = std::fmax(hi, v);
    });
    if (nao_finitos.size() == static_cast<std::size_t>(e.Nt)) lo = hi = 0.0;
    if (m[k].diferenca) {
      hi = std::fmax(std::fabs(lo), std::fabs(hi));
      lo = -hi;
    }
    std::string titulo_mapa = m[k].titulo;
    if (!nao_finitos.empty())
      titulo_mapa += std::string(nao_finitos.size() == static_cast<std::size_t>(e.Nt) ? ": all " : ": ") +
                     std::to_string(nao_finitos.size()) + (nao_finitos.size() == 1 ? " volume" : " volumes") + " of " +
                     std::to_string(e.Nt) + " not finite, drawn black";
    s += m[k].diferenca ? "set palette defined (-1 '#2166ac', 0 '#f7f7f7', 1 '#b2182b')\n"
                        : "set palette defined (0 '#440154', 0.25 '#3b528b', 0.5 '#21908d', 0.75 '#5dc963', "
                          "1 '#fde725')\n";
    s += eixo_de_cores(lo, hi);
    s += "set title " + entre_aspas(titulo_mapa) + " noenhanced\n";
    const std::string coluna = std::to_string(k + 3);
    std::string grafico = "splot " + entre_aspas(dados) + " using 1:2:(0):" + coluna + " with pm3d notitle";
    if (!nao_finitos.empty()) {
      s += "$nao_finitos_" + coluna + " << EOD\n" + celulas(e, nao_finitos) + "EOD\n";
      grafico += ", $nao_finitos_" + coluna + " using 1:2:(0) with pm3d fillcolor rgb '#000000' notitle";
    }
    s += grafico + "\n";
  }
  s += "unset multiplot\n";
  return s;
}

std::string titulo_mapa(const Estado& e, const Julgamento& j) {
  const std::string problema = e.problema == 1   ? "problem 1 (linear Laplace)"
                               : e.problema == 2 ? "problem 2 (sinusoidal Poisson)"
                                                 : "problem " + std::to_string(e.problema) + " (no analytical field)";
  return problema + ", grid " + std::to_string(e.N1) + " x " + std::to_string(e.N2) + ", " +
         std::to_string(j.varreduras) + " sweeps, converged: " + (j.convergiu ? "yes" : "no");
}

}  // namespace calor2d::campo
