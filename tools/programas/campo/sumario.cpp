// The Markdown summary on standard output.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analise/arquivos.hpp"
#include "campo.hpp"

namespace calor2d::campo {

using analise::formatar;

namespace {

std::string e4(double v) { return formatar("%.4e", v); }
// Ten decimals, or ten significant digits for a value far from 1.
std::string f10(double v) { return formatar(std::fabs(v) < 1e6 ? "%.10f" : "%.10e", v); }
std::string f3(double v) { return formatar("%.3f", v); }

// Builds a Markdown table: a header row, a separator with one "---|" per header name, then each
// row as given, without checking its cell count against the header. A trailing blank line ends the
// table so the following text starts a new paragraph. Example: names {"a", "b"} start it with "| a
// | b |" and "|---|---|".
std::string tabela(const std::vector<std::string>& nomes, const std::vector<std::vector<std::string>>& linhas) {
  std::string s = "|";
  for (const std::string& n : nomes) s += " " + n + " |";
  s += "\n|";
  for (std::size_t k = 0; k < nomes.size(); ++k) s += "---|";
  s += "\n";
  for (const auto& l : linhas) {
    s += "|";
    for (const std::string& c : l) s += " " + c + " |";
    s += "\n";
  }
  return s + "\n";
}

// Only problems 1 and 2 have a source, boundary values and an analytical field; any other number
// gets the generic text.
std::string nome_problema(int problema) {
  if (problema == 1) return "problem 1 (linear Laplace, T = x*y)";
  if (problema == 2) return "problem 2 (sinusoidal Poisson, T = sin(pi*x/2)*sin(pi*y/2))";
  return "problem " + std::to_string(problema) + " (no test problem: no source, no boundary values, no analytical field)";
}

// The leading comma lets the caller append this directly after the grid name; an unknown type adds
// nothing to the sentence.
std::string tipo_malha(int tipo) {
  if (tipo == 1) return ", type 1 (straight segments)";
  if (tipo == 2) return ", type 2 (elliptic)";
  return "";
}

// The singular is used only for exactly 1, so a count of 0 reads "0 problems".
std::string contagem(long long n, const char* um, const char* varios) {
  return std::to_string(n) + " " + (n == 1 ? um : varios);
}

// The mesh's verdict in one line: sound (and mirrored), or the count of the
// problems found in it.
std::string linha_malha(const Conferencia& c, const Problemas* p) {
  // A null list counts as no problems. File and listing problems are left out of the count because
  // this line judges the mesh alone.
  long long n = 0;
  if (p != nullptr)
    for (const Problema& q : *p) n += q.especie != Especie::arquivo && q.especie != Especie::listagem ? 1 : 0;
  // Any mesh problem outranks the sound verdict, mirrored or not.
  if (n > 0) return "mesh: " + contagem(n, "problem", "problems") + " found; see the problems found";
  return c.espelhada ? "mesh: sound, and mirrored: its volumes run clockwise, the mirror image about y = x of "
                       "calor2d-malha's grids, where calor2d's boundary values hold since both test solutions are "
                       "symmetric about y = x"
                     : "mesh: sound";
}

// One row per check. A failing row names its count and points to the problem list, which
// sumario_markdown prints after this section.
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
       {"boundary", c.linhas_fora == 0 ? (c.espelhada ? "on the L-shaped domain, mirrored about y = x, where "
                                                        "calor2d's boundary values hold"
                                                      : "on the L-shaped domain, as calor2d's boundary values assume")
                                       : contagem(c.linhas_fora, "boundary line", "boundary lines") +
                                             " not where calor2d's boundary values assume" + ver},
       {"corner centroids", c.cantos_fora == 0 ? "at the domain's corners"
                                               : std::to_string(c.cantos_fora) + " of 4 off the domain's corners" + ver}});
  const analise::Qualidade& q = c.qualidade;
  s += "Quality, as calor2d-estudo measures it: cell areas; smallest scaled corner Jacobian (1 for right angles, 0 or "
       "less for a degenerate or folded cell); largest angle in degrees between a face normal and the line joining "
       "the centroids across it; largest ratio of mean side lengths.\n\n";
  // Areas are printed with four decimals in exponent form, since they shrink with refinement; the
  // other measures use three decimals.
  s += tabela({"area_min", "area_max", "jacobian_min", "nonorth_max_deg", "aspect_max"},
              {{e4(q.area_min), e4(q.area_max), f3(q.jacobiano_min), f3(q.nao_ortogonalidade), f3(q.razao_aspecto)}});
  return s;
}

// The sweeps still needed, in one paragraph.
std::string texto_estimativa(const Julgamento& j) {
  // n is the sweeps the run made and mais the further sweeps estimated; total is their sum.
  // Example: 2000 run and 500 more give itmax x itsolver = 2500.
  const Estimativa& m = j.estimativa;
  const std::string n = std::to_string(j.varreduras), mais = std::to_string(m.varreduras),
                    total = std::to_string(j.varreduras + m.varreduras), orcamento = std::to_string(m.orcamento);
  std::string t = "Sweeps still needed: ";
  // Every case except indisponivel returns here. indisponivel falls through to the final return,
  // which prints the estimate's own reason.
  switch (m.forma) {
    case FormaEstimativa::pulada:
      return t + "not estimated (--estimativa 0).";
    case FormaEstimativa::contada:
      return t + mais + " more than the run's " + n + ", so itmax x itsolver = " + total +
             " or more (counted by running them from the listing's field).";
    case FormaEstimativa::extrapolada:
      return t + "about " + mais + " more than the run's " + n + ", so itmax x itsolver of about " + total +
             " (contraction per sweep " + formatar("%.6f", m.contracao) + ", measured over " +
             std::to_string(m.medidas) + " sweeps).";
    case FormaEstimativa::esgotada:
      // crescendo chooses the explanation: a contraction still rising gives a sweep count at its
      // last value, otherwise only the error still above the bar is stated.
      return t + "estimate unavailable: the budget of " + orcamento + " sweeps (--estimativa) ran out before the " +
             "contraction per sweep settled. The run needs more than " + mais + " more than its " + n +
             ", so itmax x itsolver above " + total + ": " +
             (m.crescendo ? "the contraction was still growing, to " + formatar("%.6f", m.contracao) + ", at which " +
                                mais + " more would do."
                          : "the iteration error is still above the bar after the " + orcamento + " sweeps run.");
    case FormaEstimativa::indisponivel: break;
  }
  return t + "estimate unavailable: " + m.motivo + ".";
}

// A mantissa and exponent as printf's %.<d>e gives them, the exponent
// lowered by `menos`: "2.4e-03" lowered by 2 is "2.4e-05".
std::string expoente_menos(const std::string& texto, int menos) {
  // Only the first 'e' is used. Text with no 'e', such as a non-finite value printed as "inf" or
  // "nan", is returned unchanged.
  const std::size_t k = texto.find('e');
  if (k == std::string::npos) return texto;
  // atoi reads the signed exponent after the 'e'. Example: "1.23e+01" lowered by 10 gives x = -9,
  // printed as "e-09".
  const int x = std::atoi(texto.c_str() + k + 1) - menos;
  char b[16];
  // %02d keeps at least two exponent digits, as printf does, so the bar lines up with the
  // reference's text; a three-digit exponent keeps all its digits.
  std::snprintf(b, sizeof b, "e%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
  return texto.substr(0, k) + b;
}

// onde is a 1-based index running along rows of n1f points: i = (P-1) % n1f + 1, j = (P-1) / n1f +
// 1. Example: n1f = 14 and P = 30 give (2, 3). n1f must be positive.
std::string ponto_da_grade(const Julgamento& j, long long n1f) {
  const long long P = j.iteracao.onde;
  return "(i, j) = (" + std::to_string((P - 1) % n1f + 1) + ", " + std::to_string((P - 1) / n1f + 1) + ")";
}

// Dereferences both the judgement and the run without checking them; sumario_markdown calls it
// only when both are set.
std::string secao_execucao(const Estado& e, const Sumario& s) {
  const Julgamento& j = *s.julgamento;
  const Execucao& x = *s.execucao;
  std::string t = linha_veredito(j, e.N1f) + "\n\n";
  // The sweep estimate matters only when the run did not converge.
  if (!j.convergiu) t += texto_estimativa(j) + "\n\n";
  if (!s.falha_arquivos.empty()) t += "files: not written - " + s.falha_arquivos + "\n\n";
  for (const std::string& n : s.notas) t += "Note: " + n + "\n\n";
  t += "The listing " + x.listagem.string() + ": " + nome_problema(e.problema) + " on the " + std::to_string(e.N1) +
       " x " + std::to_string(e.N2) + " grid of " + x.malha.cabecalho.string() + tipo_malha(e.tipo_malha) + ", " +
       std::to_string(j.varreduras) + " sweeps (itmax " + std::to_string(x.tabela.itmax) + " x itsolver " +
       std::to_string(x.tabela.itsolver) + "). Its discrete system, rebuilt by calor2d's own steps (" +
       std::to_string(j.solucao.incognitas) + " unknowns: every volume but the four corners), solved by " + analise::nome_do_metodo(j.solucao) +
       (j.solucao.metodo == analise::Metodo::multigrade ? " on " + contagem(j.solucao.processos, "process", "processes") : "") +
       ": relative residual " + formatar("%.1e", j.solucao.residuo_relativo) + ".";
  // LU is direct, so only the other methods report a tolerance and an iteration count. The
  // iterative method is named BiCGSTAB; multigrid is referred to as "It".
  if (j.solucao.metodo != analise::Metodo::lu) {
    t += std::string(j.solucao.memoria_insuficiente ? " The LU would not fit in memory." : "") + " " +
         (j.solucao.metodo == analise::Metodo::iterativo ? "BiCGSTAB" : "It") + " " +
         (j.solucao.convergiu ? "reached" : "did not reach") + " its tolerance of " +
         formatar("%.0e", j.solucao.tolerancia) + " in " + std::to_string(j.solucao.iteracoes) +
         " iterations" + (j.solucao.convergiu ? "." : ": the reference is not exact to that tolerance.");
  }
  t += "\n\n## Errors\n\nOver the real volumes: L1 and L2 are area-weighted means, max the largest value.\n\n";
  const auto linha = [](const std::string& nome, const analise::Normas& n) {
    return std::vector<std::string>{nome, e4(n.L1), e4(n.L2), e4(n.max)};
  };
  // The iteration error and the residual need only the direct solution, so they are always
  // present. The discretisation error needs the analytical field.
  std::vector<std::vector<std::string>> linhas{
      linha("iteration error, T - T_direct", j.iteracao),
      linha("residual of T, (ap*T - sum of a_nb*T_nb - bp)/ap", j.residuo),
  };
  if (j.analitica) linhas.push_back(linha("discretisation error, T_direct - Ta", j.discretizacao));
  t += tabela({"quantity", "L1", "L2", "max"}, linhas);
  t += "T is the listing's field (its fictitious ring rebuilt from its real volumes by the ring's own equations), "
       "T_direct the direct solution";
  t += j.analitica ? ", Ta the analytical field.\n\n" : "; the problem has no analytical field.\n\n";
  t += "## Mean temperatures\n\n";
  // Without an analytical field, Tm_an shows "-" and keeps the table's three columns.
  t += tabela({"Tm_num (listing)", "Tm_an", "Tm of T_direct"},
              {{f10(j.Tm_num), j.analitica ? f10(j.Tm_an) : "-", f10(j.Tm_direto)}});
  return t;
}

}  // namespace

// Verdict: the iteration error and the bar with the digits that show how
// they compare, two significant digits and more while the two texts would
// not say which is the larger. The bar is printed as its reference with the
// exponent lowered (by 2 for 1 %, by 10 for 1e-10), the same digits, so the
// line can be checked by eye.
std::string linha_veredito(const Julgamento& j, long long n1f) {
  // The bar is either 1 % of the discretisation error, lowered by 2 in the exponent, or 1e-10
  // times max |T|, lowered by 10.
  const double it = j.iteracao.max;
  const bool disc = j.barra == Barra::discretizacao;
  const double referencia = disc ? j.discretizacao.max : j.maximo_T;
  const int menos = disc ? 2 : 10;
  std::string texto_it, texto_barra, texto_ref;
  // Digits are added until the printed error and bar, read back, differ and compare the same way
  // as the verdict. This keeps the printed numbers from contradicting "yes" or "no". Example:
  // error 1.234e-05 against a reference of 1.26e-03 stops at d = 1, printing "1.2e-05" and
  // "1.3e-05". If no d up to 16 separates them, the 16-digit texts remain.
  for (int d = 1; d <= 16; ++d) {
    const std::string formato = "%." + std::to_string(d) + "e";
    texto_it = formatar(formato.c_str(), it);
    texto_ref = formatar(formato.c_str(), referencia);
    // A non-finite reference cannot be lowered by its exponent text, so the bar is printed from
    // the limit itself.
    texto_barra = std::isfinite(referencia) ? expoente_menos(texto_ref, menos) : formatar(formato.c_str(), j.limite);
    const double a = std::strtod(texto_it.c_str(), nullptr), b = std::strtod(texto_barra.c_str(), nullptr);
    // A zero error needs no comparison and stops at d = 1.
    if (it == 0.0 || (a != b && (a < b) == j.convergiu)) break;
  }
  const std::string base = disc ? "1 % of the discretisation error (max) " + texto_ref
                                : "1e-10 times max |T| " + texto_ref +
                                      (j.analitica ? ", the discretisation error being at round-off level"
                                                   : ", the problem having no analytical field");
  // An exact zero gets its own sentence, with no grid point, since every volume matches.
  if (it == 0.0)
    return "converged: yes - iteration error (max) 0: the listing's T is the direct solution on every real volume (the "
           "bar: " + base + ")";
  std::string comparacao;
  if (!std::isfinite(it)) {
    comparacao = "is not finite, against the bar";
  } else if (j.convergiu) {
    comparacao = "is below the bar";
  } else {
    // The factor over the bar is printed with three significant digits below 100 and as a whole
    // number from 100 up. A factor that prints as "1", such as 1.0004, would read as equal to the
    // bar, so it is stated only as above it.
    const double vezes = it / j.limite;
    const std::string v = formatar(vezes < 100 ? "%.3g" : "%.0f", vezes);
    comparacao = !std::isfinite(vezes) || v == "1" ? "is above the bar" : "is " + v + " times the bar";
  }
  return std::string("converged: ") + (j.convergiu ? "yes" : "no") + " - iteration error (max) " + texto_it + " at " +
         ponto_da_grade(j, n1f) + " " + comparacao + " " + texto_barra + " (" + base + ")";
}

// Problems are grouped by kind in the fixed order of grupos, whatever their order in p. Each group
// rescans the whole list, and a kind missing from grupos is never printed.
std::string lista_de_problemas(const Problemas& p, const std::string& prefixo) {
  struct Grupo {
    Especie especie;
    const char* nome;  // the kind, plural, for the count of those not shown
  };
  constexpr Grupo grupos[] = {
      {Especie::arquivo, "problems with the files"},
      {Especie::contagens, "disagreements between the mesh files"},
      {Especie::volume, "folded or inverted volumes"},
      {Especie::centroide, "misplaced centroids"},
      {Especie::contorno, "boundary lines off the domain"},
      {Especie::canto, "corner centroids off the domain's corners"},
      {Especie::listagem, "problems with the listing"},
  };
  std::string s;
  for (const Grupo& g : grupos) {
    std::size_t n = 0;
    for (const Problema& q : p) {
      if (q.especie != g.especie) continue;
      // n counts every problem of the kind, but only the first problemas_por_especie are printed;
      // the count line below reports the rest.
      if (n++ < problemas_por_especie) s += prefixo + q.texto + "\n";
    }
    if (n > problemas_por_especie)
      s += prefixo + std::to_string(n) + " " + g.nome + " in all, the first " + std::to_string(problemas_por_especie) +
           " shown\n";
  }
  return s;
}

// Sections come in a fixed order: the mesh verdict, the run, the mesh check, the problems, then
// the files written. Each section appears only when its part of the summary is set.
std::string sumario_markdown(const Estado& e, const Sumario& s) {
  std::string t = s.execucao != nullptr ? "# calor2d-campo: " + s.execucao->listagem.string() + "\n\n"
                                        : "# calor2d-campo: the mesh " + s.base_malha.string() + "\n\n";
  if (s.conferencia != nullptr) t += linha_malha(*s.conferencia, s.problemas) + "\n\n";
  if (s.execucao != nullptr) {
    // A run without a judgement means the listing did not match the mesh files, so only that
    // sentence is printed for the run.
    if (s.julgamento != nullptr)
      t += secao_execucao(e, s);
    else
      t += "converged: not judged - the listing does not stand for these files; see the problems found\n\n";
  }
  if (s.conferencia != nullptr) t += secao_malha(e, *s.conferencia);
  if (s.problemas != nullptr && !s.problemas->empty())
    t += "## Problems found\n\n" + lista_de_problemas(*s.problemas, "- ") + "\n";
  if (!s.arquivos.empty()) {
    t += "## Files\n\n";
    for (const std::string& a : s.arquivos) t += "- " + a + "\n";
    t += "\n";
  }
  return t;
}

}  // namespace calor2d::campo
