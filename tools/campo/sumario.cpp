// The Markdown summary on standard output.

#include <cmath>
#include <cstdio>

#include "campo.hpp"

namespace calor2d::campo {

using analise::formatar;

namespace {

// Example: 0.5 gives "5.0000e-01".
std::string e4(double v) { return formatar("%.4e", v); }
// Ten decimals, or ten significant digits for a value far from 1.
std::string f10(double v) { return formatar(std::fabs(v) < 1e6 ? "%.10f" : "%.10e", v); }
// Three decimals, for the quality figures.
std::string f3(double v) { return formatar("%.3f", v); }

// A Markdown table. For example, {"a","b"} with one row {"1","2"} gives "| a | b |", "|---|---|",
// "| 1 | 2 |", then a blank line.
std::string tabela(const std::vector<std::string>& nomes, const std::vector<std::vector<std::string>>& linhas) {
  std::string s = "|";
  for (const std::string& n : nomes) s += " " + n + " |";
  s += "\n|";
  // The separator row has one cell per heading. Rows are not checked against the number of
  // headings.
  for (std::size_t k = 0; k < nomes.size(); ++k) s += "---|";
  s += "\n";
  for (const auto& l : linhas) {
    s += "|";
    for (const std::string& c : l) s += " " + c + " |";
    s += "\n";
  }
  // The closing blank line ends the table, so the text after it starts a new paragraph.
  return s + "\n";
}

std::string nome_problema(int problema) {
  if (problema == 1) return "problem 1 (linear Laplace, T = x*y)";
  if (problema == 2) return "problem 2 (sinusoidal Poisson, T = sin(pi*x/2)*sin(pi*y/2))";
  // Any other number gets a generic name that carries the number.
  return "problem " + std::to_string(problema) + " (no test problem: no source, no boundary values, no analytical field)";
}

// Any other type adds nothing, so the sentence just stops after the mesh file.
std::string tipo_malha(int tipo) {
  if (tipo == 1) return ", type 1 (straight segments)";
  if (tipo == 2) return ", type 2 (elliptic)";
  return "";
}

// The singular is used only for exactly one; zero takes the plural, as in "0 problems".
std::string contagem(long long n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

// Each row gives the good result when its count is zero; otherwise it gives the count and points
// to the problem list.
std::string secao_malha(const Estado& e, const Conferencia& c) {
  std::string s = "## Mesh check\n\n";
  const std::string ver = "; see the problems found";
  s += tabela(
      {"check", "result"},
      {{"counts", "N1 = " + std::to_string(e.N1) + ", N2 = " + std::to_string(e.N2) + ", N1v = " + std::to_string(e.N1v) +
                      ", N2v = " + std::to_string(e.N2v) +
                      (c.contagens ? ": the three files agree" : ": the three files do not agree" + ver)},
       {"volumes", c.dobrados == 0 ? std::to_string(e.Nt) + " real volumes, none folded or inverted"
                                   : contagem(c.dobrados, "folded or inverted volume", "folded or inverted volumes") +
                                         " of " + std::to_string(e.Nt) + ver},
       {"centroids", c.centroides_fora == 0 && c.ficticios_fora == 0
                         ? "every real centroid inside its volume, every fictitious one on its boundary face"
                         : contagem(c.centroides_fora, "real centroid", "real centroids") + " outside their volume, " +
                               contagem(c.ficticios_fora, "fictitious centroid", "fictitious centroids") +
                               " off their boundary face" + ver},
       {"boundary", c.linhas_fora == 0 ? "on the L-shaped domain, as calor2d's boundary values assume"
                                       : contagem(c.linhas_fora, "boundary line", "boundary lines") +
                                             " not where calor2d's boundary values assume" + ver},
       {"corner centroids", c.cantos_fora == 0 ? "at the domain's corners"
                                               : std::to_string(c.cantos_fora) + " of 4 off the domain's corners" + ver}});
  // One row of figures from c.qualidade, after a paragraph that defines each column.
  const analise::Qualidade& q = c.qualidade;
  s += "Quality, as calor2d-estudo measures it: cell areas; smallest scaled corner Jacobian (1 for right angles, 0 or "
       "less for a degenerate or folded cell); largest angle in degrees between a face normal and the line joining "
       "the centroids across it; largest ratio of mean side lengths.\n\n";
  s += tabela({"area_min", "area_max", "jacobian_min", "nonorth_max_deg", "aspect_max"},
              {{e4(q.area_min), e4(q.area_max), f3(q.jacobiano_min), f3(q.nao_ortogonalidade), f3(q.razao_aspecto)}});
  return s;
}

// Needs both s.julgamento and s.execucao to be set; sumario_markdown calls it only then.
std::string secao_execucao(const Estado& e, const Sumario& s) {
  const Julgamento& j = *s.julgamento;
  const Execucao& x = *s.execucao;
  std::string t = linha_veredito(j) + "\n\n";
  // The sweep estimate appears only for a run that has not converged. It is unavailable (with a
  // reason), counted by running the sweeps, or extrapolated from a measured contraction.
  if (!j.convergiu) {
    const Estimativa& m = j.estimativa;
    t += "Sweeps still needed: ";
    if (!m.disponivel) {
      t += "estimate unavailable: " + m.motivo + ".\n\n";
    } else {
      // Example: a run of 500 sweeps with an estimate of 1200 more gives "about 1200 more than the
      // run's 500, so itmax x itsolver = 1700 or more".
      t += (m.contada ? "" : "about ") + std::to_string(m.varreduras) + " more than the run's " +
           std::to_string(j.varreduras) + ", so itmax x itsolver = " + std::to_string(j.varreduras + m.varreduras) +
           " or more (" +
           (m.contada ? "counted by running them"
                      : "contraction per sweep " + formatar("%.6f", m.contracao) + ", measured over " +
                            std::to_string(m.medidas) + " sweeps") +
           ").\n\n";
    }
  }
  // One paragraph names the listing, problem, grid, mesh, sweep counts and how the reference
  // system was solved, ending with its relative residual.
  t += "The listing " + x.listagem.string() + ": " + nome_problema(e.problema) + " on the " + std::to_string(e.N1) +
       " x " + std::to_string(e.N2) + " grid of " + x.malha.cabecalho.string() + tipo_malha(e.tipo_malha) + ", " +
       std::to_string(j.varreduras) + " sweeps (itmax " + std::to_string(x.tabela.itmax) + " x itsolver " +
       std::to_string(x.tabela.itsolver) + "). Its discrete system, rebuilt by calor2d's own steps (" +
       std::to_string(j.solucao.incognitas) + " unknowns: every volume but the four corners), solved by " + analise::nome_do_metodo(j.solucao) +
       (j.solucao.metodo == analise::Metodo::multigrade ? " on " + contagem(j.solucao.processos, "process", "processes") : "") +
       ": relative residual " + formatar("%.1e", j.solucao.residuo_relativo) + ".";
  // Iteration count and tolerance are reported only for solvers that are not LU. The sentence also
  // warns when the tolerance was not reached.
  if (j.solucao.metodo != analise::Metodo::lu) {
    t += std::string(j.solucao.memoria_insuficiente ? " The LU would not fit in memory." : "") + " " +
         (j.solucao.metodo == analise::Metodo::iterativo ? "BiCGSTAB" : "It") + " " +
         (j.solucao.convergiu ? "reached" : "did not reach") + " its tolerance of " +
         formatar("%.0e", j.solucao.tolerancia) + " in " + std::to_string(j.solucao.iteracoes) +
         " iterations" + (j.solucao.convergiu ? "." : ": the reference is not exact to that tolerance.");
  }
  t += "\n\n## Errors\n\nOver the real volumes: L1 and L2 are area-weighted means, max the largest value.\n\n";
  // A row of the three norms of one quantity, each in %.4e.
  const auto linha = [](const std::string& nome, const analise::Normas& n) {
    return std::vector<std::string>{nome, e4(n.L1), e4(n.L2), e4(n.max)};
  };
  std::vector<std::vector<std::string>> linhas{
      linha("iteration error, T - T_direct", j.iteracao),
      linha("residual of T, (ap*T - sum of a_nb*T_nb - bp)/ap", j.residuo),
  };
  // The discretisation error needs Ta, so its row exists only when the problem has an analytical
  // field.
  if (j.analitica) linhas.push_back(linha("discretisation error, T_direct - Ta", j.discretizacao));
  t += tabela({"quantity", "L1", "L2", "max"}, linhas);
  t += "T is the listing's field (its fictitious ring rebuilt from its real volumes by the ring's own equations), "
       "T_direct the direct solution";
  t += j.analitica ? ", Ta the analytical field.\n\n" : "; the problem has no analytical field.\n\n";
  t += "## Mean temperatures\n\n";
  // Tm_an shows "-" when there is no analytical field.
  t += tabela({"Tm_num (listing)", "Tm_an", "Tm of T_direct"},
              {{f10(j.Tm_num), j.analitica ? f10(j.Tm_an) : "-", f10(j.Tm_direto)}});
  return t;
}

}  // namespace

// Lists at most problemas_mostrados problems. If there are more, one last line gives the total and
// how many were shown.
std::string lista_de_problemas(const Problemas& p, const std::string& prefixo) {
  std::string s;
  for (std::size_t k = 0; k < p.size() && k < problemas_mostrados; ++k) s += prefixo + p[k] + "\n";
  if (p.size() > problemas_mostrados)
    s += prefixo + std::to_string(p.size()) + " problems in all, the first " + std::to_string(problemas_mostrados) +
         " shown\n";
  return s;
}

// A run summary has execucao set and a mesh-only check does not. Each later section appears only
// when its pointer is set or its list is not empty.
std::string sumario_markdown(const Estado& e, const Sumario& s) {
  std::string t;
  if (s.execucao != nullptr) {
    t = "# calor2d-campo: " + s.execucao->listagem.string() + "\n\n";
    if (s.julgamento != nullptr) t += secao_execucao(e, s);
  } else {
    t = "# calor2d-campo: the mesh " + s.base_malha.string() + "\n\n";
    // For a mesh checked alone, the verdict is just the number of problems found; a missing list
    // counts as none.
    const std::size_t n = s.problemas != nullptr ? s.problemas->size() : 0;
    t += n == 0 ? "mesh: sound\n\n" : "mesh: " + contagem(static_cast<long long>(n), "problem", "problems") + " found\n\n";
  }
  if (s.conferencia != nullptr) t += secao_malha(e, *s.conferencia);
  if (s.problemas != nullptr && !s.problemas->empty())
    t += "## Problems found\n\n" + lista_de_problemas(*s.problemas, "- ") + "\n";
  if (!s.arquivos.empty()) {
    t += "## Files\n\n";
    for (const std::string& a : s.arquivos) t += "- " + a + "\n";
    t += "\n";
  }
  // Notes come last, each as its own paragraph.
  for (const std::string& n : s.notas) t += "Note: " + n + "\n\n";
  return t;
}

}  // namespace calor2d::campo
