// The files of a judged run: the field by volume (CSV), for ParaView (.vts)
// and drawn by gnuplot (two maps, cell by cell).

#include <cmath>
#include <cstdio>

#include "campo.hpp"

namespace calor2d::campo {

namespace {

// Five significant digits in exponent form, e.g. 0.000123 gives "1.2300e-04".
std::string curto(double v) { return analise::formatar("%.4e", v); }

// A text inside a single-quoted gnuplot string, where '' stands for '.
std::string entre_aspas(const std::string& t) {
  // Example: it's becomes 'it''s'.
  std::string s = "'";
  for (char c : t) s += c == '\'' ? std::string("''") : std::string(1, c);
  return s + "'";
}

}  // namespace

std::string csv_campo(const Estado& e, const Campos& c) {
  // Columns in the order of the values pushed below; iteration_error is T minus T_direct for each
  // volume.
  std::string s = "i,j,P,xp,yp,T,Ta,T_direct,iteration_error,residual,area\n";
  // Reserves about 220 characters per real volume, so the string is not regrown on every row.
  s.reserve(static_cast<std::size_t>(e.Nt) * 220 + s.size());
  // Only the real volumes are written: indices 1 and N1f (and 1 and N2f) are the fictitious ring.
  // For example, with N1f = 14, (i, j) = (2, 2) gives P = 2 + 1*14 = 16.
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

// The lambdas capture e and c by reference, so the vector must be used while both still exist;
// programa.cpp passes it straight to arquivo_vts.
std::vector<analise::CampoCelula> campos_vts(const Estado& e, const Campos& c) {
  return {
      {"T", [&](long long P) { return c.T[P]; }},
      {"Ta", [&](long long P) { return e.Ta[P]; }},
      {"T_minus_Ta", [&](long long P) { return c.T[P] - e.Ta[P]; }},
      {"T_direct", [&](long long P) { return c.direto[P]; }},
      {"iteration_error", [&](long long P) { return c.T[P] - c.direto[P]; }},
      {"residual", [&](long long P) { return c.residuo[P]; }},
      {"area", [&](long long P) { return analise::area_volume(e, P); }},
      {"non_orthogonality", [&](long long P) { return analise::nao_ortogonalidade(e, P); }},
  };
}

// Point (a, b) carries the values of the real volume whose south-west
// corner it is; the points of the last column and row, which are no such
// corner, repeat the volume before them.
std::string dados_mapa(const Estado& e, const Campos& c) {
  // Writes (N1+1)*(N2+1) grid points, four numbers per point.
  std::string s = "# x y T T-Ta: grid points, rows of constant eta; each point carries the volume it is the "
                  "south-west corner of\n";
  s.reserve(static_cast<std::size_t>(e.Ntf) * 80);
  for (long long b = 0; b <= e.N2; ++b) {
    for (long long a = 0; a <= e.N1; ++a) {
      const int v = analise::vertice_da_grade(e, a, b);
      // This is the CSV numbering with i = a+2 and j = b+2. a and b are clamped to N1-1 and N2-1,
      // so for a = N1 the point takes column i = N1+1, the last real volume.
      const long long P = (std::min<long long>(a, e.N1 - 1) + 2) + (std::min<long long>(b, e.N2 - 1) + 1) * e.N1f;
      for (double x : {e.x[v], e.y[v], c.T[P], c.T[P] - e.Ta[P]}) {
        analise::acrescentar_real(s, x);
        s += ' ';
      }
      // Turns the trailing space after the fourth number into the end of the line.
      s.back() = '\n';
    }
    // The blank line after each row of constant eta separates the scans of gnuplot's grid data,
    // which pm3d needs to join points into cells.
    s += '\n';
  }
  return s;
}

std::string roteiro_mapa(const std::string& titulo, const std::string& dados, const std::string& png) {
  std::string s;
  // Expects png to end in a four-character extension such as .png, which is cut off to name the
  // script.
  s += "# T and T - Ta of a calor2d run, each volume filled with its own value. Run in this folder: gnuplot " +
       png.substr(0, png.size() - 4) + ".gp\n";
  s += "set terminal pngcairo size 1300,600 enhanced font 'sans,11'\n";
  s += "set output " + entre_aspas(png) + "\n";
  // corners2color c1 colours each quadrangle from its corner read first, the point (a, b) that
  // carries that volume's value. This is what fills each cell with one value.
  s += "set pm3d map corners2color c1\n";
  // Equal scales on x and y, so the L keeps its shape.
  s += "set size ratio -1\n";
  s += "set xlabel 'x'\n";
  s += "set ylabel 'y'\n";
  s += "set xtics 0.25\n";
  s += "set ytics 0.25\n";
  s += "set colorbox\n";
  // noenhanced keeps underscores in the title as written under the enhanced terminal.
  s += "set multiplot layout 1,2 title " + entre_aspas(titulo) + " noenhanced\n";
  const auto mapa = [&](const char* nome, int coluna) {
    s += std::string("set title '") + nome + "'\n";
    s += "splot " + entre_aspas(dados) + " using 1:2:" + std::to_string(coluna) + " with pm3d notitle\n";
  };
  // The colour range of each map from its values; a uniform field gets a
  // range around its value.
  s += "set palette rgbformulae 30,31,32\n";
  // stats sets STATS_min and STATS_max from column 3, T.
  s += "stats " + entre_aspas(dados) + " using 3 nooutput\n";
  // For example, a uniform field with T = 5 would give an empty range, so it gets [4:6].
  s += "if (STATS_max > STATS_min) { set cbrange [STATS_min:STATS_max] } else { set cbrange [STATS_min-1:STATS_max+1] }\n";
  mapa("T", 3);
  // A diverging palette, white at zero, its range symmetric.
  s += "set palette defined (-1 '#2166ac', 0 '#f7f7f7', 1 '#b2182b')\n";
  s += "stats " + entre_aspas(dados) + " using 4 nooutput\n";
  // m is the largest magnitude. With min -0.3 and max 0.1, m = 0.3, the range is [-0.3:0.3] and
  // zero stays white.
  s += "m = (abs(STATS_min) > abs(STATS_max) ? abs(STATS_min) : abs(STATS_max))\n";
  s += "if (m > 0) { set cbrange [-m:m] } else { set cbrange [-1:1] }\n";
  mapa("T - Ta", 4);
  s += "unset multiplot\n";
  return s;
}

// Any problem number other than 1 or 2 is named as having no analytical field.
std::string titulo_mapa(const Estado& e, const Julgamento& j) {
  const std::string problema = e.problema == 1   ? "problem 1 (linear Laplace)"
                               : e.problema == 2 ? "problem 2 (sinusoidal Poisson)"
                                                 : "problem " + std::to_string(e.problema) + " (no analytical field)";
  return problema + ", grid " + std::to_string(e.N1) + " x " + std::to_string(e.N2) + ", " +
         std::to_string(j.varreduras) + " sweeps, converged: " + (j.convergiu ? "yes" : "no");
}

// Two bars: 1 % of the largest discretisation error, or 1e-10 times max |T| when there is no
// analytical field or the discretisation error is at round-off level. limite is the bar's value.
std::string linha_veredito(const Julgamento& j) {
  const std::string barra = j.barra == Barra::discretizacao
                                ? "iteration error (max) below 1 % of the discretisation error (max), " + curto(j.limite)
                                : std::string("iteration error (max) below 1e-10 times max |T|, ") + curto(j.limite) +
                                      (j.analitica ? ", the discretisation error being at round-off level"
                                                   : ", the problem having no analytical field");
  return std::string("converged: ") + (j.convergiu ? "yes" : "no") + " (bar: " + barra + "; iteration error (max) " +
         curto(j.iteracao.max) + ")";
}

}  // namespace calor2d::campo
