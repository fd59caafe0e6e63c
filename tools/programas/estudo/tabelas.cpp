/*
 * Turns the per-grid results into tables of cells that are written two ways: formatted as Markdown
 * for the report and at full precision as CSV. Each table is built by one function from the
 * results vector. tabelas_malhas gathers the per-grid tables, which csv_malhas joins into one row
 * per grid by matching the key text in column 0; csv_gci and the report use the table of each
 * three successive grids. roteiro_gnuplot writes a gnuplot script that reads estudo.csv by column
 * number, so the order of the per-grid tables and of their columns fixes what it plots.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "analise/arquivos.hpp"
#include "estudo.hpp"
#include "matematica/real_mais_proximo.hpp"

namespace calor2d::estudo {

using analise::formatar;

namespace {

// A cell holds a number (absent where none exists) or a text. A number
// `retido` is kept in the CSV file but shown as "—" in the report: a value
// its flags or its behaviour say not to trust.
struct Celula {
  std::optional<double> valor;
  std::string texto;
  // Only the Markdown writer reads this flag; csv writes the value whether or not it is held back.
  bool retido = false;
};

Celula numero(double v) { return {v, {}}; }
Celula numero(std::optional<double> v) { return {v, {}}; }
Celula texto(std::string t) { return {std::nullopt, std::move(t)}; }
// An absent bool gives an absent number, so the report shows "-" and the CSV an empty field rather
// than yes or no.
Celula sim_ou_nao(std::optional<bool> v) { return v ? texto(*v ? "yes" : "no") : numero(std::nullopt); }

// A table with its key column first. `formatos` gives how the Markdown shows
// each column's numbers; the CSV files carry them in full precision.
struct Tabela {
  std::string titulo;
  std::string legenda;
  std::vector<std::string> nomes;
  // One format per column, indexed alongside each row's cells. nullptr is kept for text columns
  // and is never passed to formatar, because a cell without a value returns before formatting.
  std::vector<const char*> formatos;
  std::vector<std::vector<Celula>> linhas;
};

// Text wins first, then a held-back value shows as an em dash, then a number is formatted; a cell
// with neither gives "-". A text cell whose text is empty falls through to the number branches.
std::string markdown(const Celula& c, const char* formato) {
  if (!c.texto.empty()) return c.texto;
  if (c.retido) return "\u2014";
  return c.valor ? formatar(formato, *c.valor) : "-";
}

// %.17g gives enough digits for a double to read back to the same value. Absent values become
// empty fields, and retido is ignored, so the CSV keeps what the report hides.
std::string csv(const Celula& c) {
  if (!c.texto.empty()) return c.texto;
  return c.valor ? formatar("%.17g", *c.valor) : "";
}

const char* const E = "%.4e";
const char* const F10 = "%.10f";
const char* const F3 = "%.3f";
const char* const R = formato_razao;  // ratios and orders, compared with their bounds as shown

Tabela tabela_erro(const std::vector<ResultadoMalha>& r) {
  Tabela t{"Discretisation error",
           "T - Ta over the real volumes: L1 and L2 are area-weighted means, max the largest value; "
           "h is the square root of the mean cell area; Tm_err = |Tm_num - Tm_an|.",
           {"grid", "h", "L1", "L2", "max", "Tm_num", "Tm_an", "Tm_err"},
           {nullptr, E, E, E, E, F10, F10, E},
           {}};
  for (const ResultadoMalha& m : r)
    t.linhas.push_back({texto(nome_malha(m.malha)), numero(m.h), numero(m.erro.L1), numero(m.erro.L2),
                        numero(m.erro.max), numero(m.Tm_num), numero(m.Tm_an), numero(std::fabs(m.Tm_num - m.Tm_an))});
  return t;
}

Tabela tabela_ordem(const std::vector<ResultadoMalha>& r) {
  Tabela t{"Observed order",
           "Each grid against the coarser grid before it: p = log(e_coarse/e_fine)/log(h_coarse/h_fine).",
           {"grid", "p_L1", "p_L2", "p_max", "p_Tm"},
           {nullptr, F3, F3, F3, F3},
           {}};
  // Starts at 1 because the coarsest grid has no coarser one before it, so this table has one row
  // fewer than the results; csv_malhas then leaves that grid's order cells empty.
  for (std::size_t k = 1; k < r.size(); ++k) {
    const Ordens p = ordens(r[k - 1], r[k]);
    t.linhas.push_back({texto(nome_malha(r[k].malha)), numero(p.L1), numero(p.L2), numero(p.max), numero(p.Tm)});
  }
  return t;
}

// Without sweeps every cell but the grid's name is empty.
Tabela tabela_iteracao(const Opcoes& o, const std::vector<ResultadoMalha>& r) {
  Tabela t{"Iteration error",
           "Gauss-Seidel sweeps from T = 0 against the direct solution, over the real volumes "
           "(it_L2 area-weighted).",
           {"grid", "sweeps", "it_L2", "it_max"},
           {nullptr, "%.0f", E, E},
           {}};
  // With no sweeps every number in the row is absent, whatever erro_iteracao holds, so the CSV
  // gets empty fields.
  const auto se = [&](double v) { return o.varreduras > 0 ? numero(v) : numero(std::nullopt); };
  for (const ResultadoMalha& m : r)
    t.linhas.push_back({texto(nome_malha(m.malha)), se(o.varreduras), se(m.erro_iteracao.L2),
                        se(m.erro_iteracao.max)});
  return t;
}

Tabela tabela_qualidade(const std::vector<ResultadoMalha>& r) {
  Tabela t{"Mesh quality",
           "Cell areas; smallest scaled corner Jacobian (1 for right angles, 0 or less for a degenerate or "
           "folded cell); largest angle in degrees between a face normal and the line joining the centroids "
           "across it, over faces between real volumes; largest ratio of mean side lengths.",
           {"grid", "area_min", "area_max", "jacobian_min", "nonorth_max_deg", "aspect_max"},
           {nullptr, E, E, F3, F3, F3},
           {}};
  for (const ResultadoMalha& m : r) {
    const Qualidade& q = m.qualidade;
    t.linhas.push_back({texto(nome_malha(m.malha)), numero(q.area_min), numero(q.area_max),
                        numero(q.jacobiano_min), numero(q.nao_ortogonalidade), numero(q.razao_aspecto)});
  }
  return t;
}

Tabela tabela_gci(const std::vector<ResultadoMalha>& r) {
  Tabela t{"Grid convergence index of Tm_num",
           "Celik et al. (2008) on each three successive grids, grid 1 the finest: apparent order p, "
           "extrapolated value Tm_ext, relative errors e_a and e_ext of grid 1 and its GCI (safety factor "
           "1.25) in per cent, asymptotic ratio GCI_32/(r21^p GCI_21) (near 1 in the asymptotic range; with "
           "equal ratios and p from the same three grids it is Tm_num of grid 1 over that of grid 2 when the "
           "change does not grow, so compare p from one triple to the next); Tm_ext_err = |Tm_ext - Tm_an|. "
           "Against the exact value: the true error |Tm_an - Tm_num|/|Tm_num| of grid 1 in per cent, the GCI "
           "over it, and whether the band Tm_num +- GCI holds Tm_an. The behaviour compares the changes "
           "between grids: monotonic or oscillatory when they shrink with refinement, divergent or oscillatory "
           "divergent when they grow, which the procedure does not cover. Flags beside it, each compared as "
           "shown: ratio_below_1.3 (a refinement ratio below the procedure's 1.3), nonuniform_refinement "
           "(ratios along ksi and eta more than 1 % apart), order_out_of_range (p below 0.5 or above 2.2, "
           "outside the asymptotic range of a second-order scheme), not_asymptotic (asymptotic ratio outside "
           "0.9 to 1.1, a warning). A divergent triple's GCI, or one with any flag but not_asymptotic, is "
           "shown as \u2014 (the CSV file keeps it); - marks a value the procedure cannot give: with no "
           "change between two grids, or an apparent order that its iteration does not find, p and all that "
           "follows from it.",
           {"grids", "r21", "r32", "p", "Tm_ext", "e_a_pct", "e_ext_pct", "GCI_fine_pct", "asymptotic_ratio",
            "Tm_ext_err", "true_error_pct", "GCI_over_true_error", "exact_in_GCI_band", "behaviour"},
           {nullptr, R, R, R, F10, F3, F3, F3, R, E, F3, F3, nullptr, nullptr},
           {}};
  // k starts at 2, so n grids give n-2 triples, each led by its finest grid m1, as the legend
  // numbers them. Example: five grids give rows with grids 3, 4 and 5 as the finest.
  for (std::size_t k = 2; k < r.size(); ++k) {
    const ResultadoMalha &m1 = r[k], &m2 = r[k - 1], &m3 = r[k - 2];
    const Triplo tr = avaliar_triplo(m1, m2, m3);
    const Gci& g = tr.gci;
    // When the procedure gives no GCI, every value derived from p is absent, while r21, r32 and
    // the comparisons in tr against Tm_an are shown regardless.
    const auto se = [&](double v) { return g.definido ? numero(v) : numero(std::nullopt); };
    Celula gci_fino = se(100.0 * g.gci_fino);
    // Holding back applies only to a defined GCI, so an undefined one shows "-" rather than the em
    // dash; gci_retido makes the decision from the triple.
    gci_fino.retido = g.definido && gci_retido(tr);
    // Scales a fraction to per cent and passes absence through unchanged.
    const auto pct = [](std::optional<double> v) { return numero(v ? std::optional(100.0 * *v) : std::nullopt); };
    t.linhas.push_back({texto(nome_malha(m1.malha) + "/" + nome_malha(m2.malha) + "/" + nome_malha(m3.malha)),
                        numero(g.r21), numero(g.r32), se(g.p), se(g.phi_ext), se(100.0 * g.e_a),
                        se(100.0 * g.e_ext), gci_fino, se(g.razao_assintotica),
                        se(std::fabs(g.phi_ext - m1.Tm_an)), pct(tr.erro_verdadeiro), numero(tr.gci_sobre_erro),
                        sim_ou_nao(tr.exato_na_faixa), texto(texto_comportamento(tr))});
  }
  return t;
}

// The per-grid tables: the report leaves out the iteration error when no
// sweeps were asked for, estudo.csv keeps its empty columns.
std::vector<Tabela> tabelas_malhas(const Opcoes& o, const std::vector<ResultadoMalha>& r, bool todas) {
  std::vector<Tabela> t{tabela_erro(r), tabela_ordem(r)};
  // todas is true for the CSV, so its columns stay the same whatever the options; the report drops
  // this table when no sweeps ran.
  if (todas || o.varreduras > 0) t.push_back(tabela_iteracao(o, r));
  t.push_back(tabela_qualidade(r));
  return t;
}

std::string linha_csv(const std::vector<std::string>& campos) {
  std::string s;
  // Fields are joined without quoting, so none of them may contain a comma.
  for (std::size_t k = 0; k < campos.size(); ++k) s += (k ? "," : "") + campos[k];
  return s + "\n";
}

std::string markdown(const Tabela& t) {
  // A heading, the legend, a header row and a separator row with one --- per column, then one row
  // per line.
  std::string s = "## " + t.titulo + "\n\n" + t.legenda + "\n\n|";
  for (const std::string& n : t.nomes) s += " " + n + " |";
  s += "\n|";
  for (std::size_t k = 0; k < t.nomes.size(); ++k) s += "---|";
  s += "\n";
  for (const auto& l : t.linhas) {
    s += "|";
    // formatos is indexed by cell position, so each row needs at least as many formats as it has
    // cells.
    for (std::size_t k = 0; k < l.size(); ++k) s += " " + markdown(l[k], t.formatos[k]) + " |";
    s += "\n";
  }
  return s + "\n";
}

const char* nome_problema(int problema) {
  // Any value but 1 is named problem 2; main lets only 1 or 2 through.
  return problema == 1 ? "problem 1 (linear Laplace, T = x*y)"
                       : "problem 2 (sinusoidal Poisson, T = sin(pi*x/2)*sin(pi*y/2))";
}

const char* nome_tipo(int tipo) {
  return tipo == 1 ? "type 1 grids (straight segments)" : "type 2 grids (elliptic)";
}

}  // namespace

std::string relatorio_markdown(const Opcoes& o, const std::vector<ResultadoMalha>& r) {
  std::string s = "# Grid-convergence study: " + std::string(nome_problema(o.problema)) + ", " +
                  nome_tipo(o.tipo) + "\n\n" + "dksi = " + formatar("%g", o.dksi) +
                  ", deta = " + formatar("%g", o.deta) + "; the discrete system of each grid solved by " + metodos_de_solucao(r) + ".\n\n";
  // The report passes todas as false, so the iteration table appears only when sweeps ran. The GCI
  // table follows the per-grid tables, and each grid's non-empty note comes last.
  for (const Tabela& t : tabelas_malhas(o, r, false)) s += markdown(t);
  s += markdown(tabela_gci(r));
  for (const ResultadoMalha& m : r)
    if (!m.nota.empty()) s += "Note, grid " + nome_malha(m.malha) + ": " + m.nota + "\n";
  return s;
}

// One row per grid: its name and size, then the columns of every per-grid
// table; a grid that a table has no row for (the coarsest has no order) gets
// empty cells.
std::string csv_malhas(const Opcoes& o, const std::vector<ResultadoMalha>& r) {
  const std::vector<Tabela> tabelas = tabelas_malhas(o, r, true);
  std::vector<std::string> cabecalho{"grid", "N1", "N2", "volumes"};
  // Skips each table's key column, because the grid name is already the row's first field.
  for (const Tabela& t : tabelas) cabecalho.insert(cabecalho.end(), t.nomes.begin() + 1, t.nomes.end());
  std::string s = linha_csv(cabecalho);
  for (const ResultadoMalha& m : r) {
    const std::string nome = nome_malha(m.malha);
    std::vector<std::string> campos{nome, std::to_string(m.malha.N1), std::to_string(m.malha.N2),
                                    std::to_string(static_cast<long long>(m.malha.N1) * m.malha.N2)};
    for (const Tabela& t : tabelas) {
      // Rows are matched by grid name. ler_malhas makes each grid larger than the one before, so
      // names do not repeat and the first match is the only one.
      const auto l = std::find_if(t.linhas.begin(), t.linhas.end(),
                                  [&](const std::vector<Celula>& c) { return c[0].texto == nome; });
      // A missing row, such as the coarsest grid in the order table, fills that table's columns
      // with empty fields, so every row keeps the header's width.
      for (std::size_t k = 1; k < t.nomes.size(); ++k) campos.push_back(l == t.linhas.end() ? "" : csv((*l)[k]));
    }
    s += linha_csv(campos);
  }
  return s;
}

std::string csv_gci(const std::vector<ResultadoMalha>& r) {
  // Builds the same table the report uses, so the CSV and the report agree row for row, with
  // held-back GCIs written in full here.
  const Tabela t = tabela_gci(r);
  std::string s = linha_csv(t.nomes);
  for (const auto& l : t.linhas) {
    std::vector<std::string> campos;
    for (const Celula& c : l) campos.push_back(csv(c));
    s += linha_csv(campos);
  }
  return s;
}

std::string rotulo_h(double h) {
  char b[32];
  const auto com_digitos = [&](double v, int digitos) {
    return std::string(b, std::to_chars(b, b + sizeof b, v, std::chars_format::general, digitos).ptr);
  };
  // The round-off of the mean area taken away first: 1/32 computed as
  // 0.031250000000000007 is the h of 0.03125.
  const double limpo = real_mais_proximo(com_digitos(h, 12).c_str());
  // Finds the fewest significant digits, up to 5, that read back to the cleaned value. Example:
  // 0.03125 has no shorter form that reads back exactly, so it takes 4 digits, "0.03125". If no
  // count up to 5 works, 3 digits are used.
  for (int digitos = 1; digitos <= 5; ++digitos) {
    const std::string t = com_digitos(limpo, digitos);
    if (real_mais_proximo(t.c_str()) == limpo) return t;
  }
  return com_digitos(limpo, 3);
}

// Columns of estudo.csv: 5 h, 6 L1, 7 L2, 8 max, 11 Tm_err. The reference
// lines C*h and C*h^2 pass through the coarsest grid's largest norm and span
// the grids' h, drawn from an inline data block of their two ends; on the
// x axis each grid's h is marked with its name. The same plot goes to
// estudo.png and estudo.svg.
std::string roteiro_gnuplot(const Opcoes& o, const std::vector<ResultadoMalha>& r) {
  // These defaults of 1 keep the script usable with no results or a zero largest norm, since a log
  // axis cannot place zero.
  double h0 = 1.0, e0 = 1.0, h_min = 1.0;
  if (!r.empty()) {
    h0 = r.front().h;
    h_min = r.back().h;
    // The reference lines start at the coarsest grid's largest norm, so at that h they lie on or
    // above all three plotted norms.
    const double maior = std::max({r.front().erro.L1, r.front().erro.L2, r.front().erro.max});
    if (maior > 0.0) e0 = maior;
  }
  const auto g = [](double v) { return formatar("%.17g", v); };
  std::string marcas;
  // Each tick shows the short h above the grid name at that grid's exact h. The escaped \n reaches
  // gnuplot inside a double-quoted string, where it breaks the label into two lines.
  for (const ResultadoMalha& m : r)
    marcas += std::string(marcas.empty() ? "" : ", ") + "\"" + rotulo_h(m.h) + "\\n" + nome_malha(m.malha) +
              "\" " + g(m.h);
  // razao is the finest h over the coarsest. The slope-1 line falls by razao and the slope-2 line
  // by its square. Example: h going from 0.25 to 0.015625 gives razao 0.0625, so the lines end at
  // e0/16 and e0/256.
  const double razao = h_min / h0;
  std::string s;
  s += "# Error norms of calor2d-estudo against h, log-log. Run in this folder: gnuplot estudo.gp\n";
  s += "set datafile separator ','\n";
  s += "set logscale xy\n";
  s += "set grid xtics ytics lt 1 lw 1 lc rgb '#dddddd'\n";
  s += "set format y '10^{%L}'\n";
  // Widens the range by a factor 1.3 past the finest and coarsest h, so their marks are not drawn
  // on the edges.
  s += "set xrange [" + g(h_min / 1.3) + ":" + g(h0 * 1.3) + "]\n";
  s += "set xtics (" + marcas + ")\n";
  s += "unset mxtics\n";
  s += "set key left top opaque\n";
  s += "set bmargin 5\n";
  s += "set xlabel 'h, the square root of the mean cell area (each grid marked)' offset 0,-1\n";
  s += "set ylabel 'error of T against the analytical solution T_a'\n";
  // noenhanced prints the title as it stands, while the terminal's enhanced mode still applies to
  // the key entries such as T_a and Tm_{num}.
  s += "set title '" + std::string(nome_problema(o.problema)) + ", " + nome_tipo(o.tipo) + "' noenhanced\n";
  // A named inline data block of two rows: h, then the slope-1 and slope-2 values, plotted below
  // as columns 1:2 and 1:3.
  s += "$referencia << EOD\n";
  s += g(h0) + "," + g(e0) + "," + g(e0) + "\n";
  s += g(h_min) + "," + g(e0 * razao) + "," + g(e0 * razao * razao) + "\n";
  s += "EOD\n";
  s += "set terminal pngcairo size 900,650 enhanced font 'sans,11'\n";
  s += "set output 'estudo.png'\n";
  // skip 1 drops the CSV header row; each '' that follows reuses the last file name.
  s += "plot 'estudo.csv' skip 1 using 5:6 with linespoints lw 2 pt 7 title 'L1 of T - T_a', \\\n";
  s += "     '' skip 1 using 5:7 with linespoints lw 2 pt 5 title 'L2 of T - T_a', \\\n";
  s += "     '' skip 1 using 5:8 with linespoints lw 2 pt 9 title 'max |T - T_a|', \\\n";
  s += "     '' skip 1 using 5:11 with linespoints lw 2 pt 11 title '|Tm_{num} - Tm_{an}|', \\\n";
  s += "     $referencia using 1:2 with lines lw 1.5 dt 2 lc rgb 'gray30' title 'slope 1', \\\n";
  s += "     $referencia using 1:3 with lines lw 1.5 dt 1 lc rgb 'black' title 'slope 2'\n";
  // replot repeats the same plot on the SVG terminal, and the final bare set output closes the
  // file.
  s += "set terminal svg size 900,650 dynamic enhanced font 'sans,11'\n";
  s += "set output 'estudo.svg'\n";
  s += "replot\n";
  s += "set output\n";
  return s;
}

}  // namespace calor2d::estudo
