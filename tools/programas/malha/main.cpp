// calor2d-malha: writes the three mesh files of a grid of the L-shaped
// domain for calor2d.

#include <climits>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "comando/comando.hpp"
#include "gerador.hpp"

namespace {

namespace comando = calor2d::comando;

// A real in a few digits, for messages.
std::string curto(double v) {
  char b[32];
  // Three significant digits keep the figures in messages short: a last move of 0.000123456 prints
  // as "0.000123" and a tolerance of 1e-12 as "1e-12".
  std::snprintf(b, sizeof b, "%.3g", v);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  calor2d::malha::Opcoes o;
  // Every option is taken as text and read after parsing, so that a refusal
  // names the option and the value; the generator checks the ranges.
  std::string n1 = std::to_string(o.N1), n2 = std::to_string(o.N2), tipo = std::to_string(o.tipo);
  // Each default is held as text, so capture_default_str shows it in the help exactly as the user
  // would type it.
  std::string dksi = comando::texto_curto(o.dksi), deta = comando::texto_curto(o.deta);
  std::string tolerancia = comando::texto_curto(o.tolerancia), max_iteracoes = std::to_string(o.max_iteracoes);
  std::string base = "malha";

  CLI::App app(
      "Writes a grid of the L-shaped domain (the unit square without its upper-right quarter) for calor2d:\n"
      "<base>.txt (counts, spacings, vertices), <base>_vert_fict.txt (corner vertices of each real volume)\n"
      "and <base>_cent_fict.txt (centroids of every volume, fictitious ones included).",
      "calor2d-malha");
  app.add_option("--n1", n1,
                 "Volumes along ksi: faces on the south line (x = 0 then y = 0) and on the north line "
                 "(x = 0.5 then y = 0.5). Even, 2 or more.")
      ->type_name("INT")
      ->capture_default_str();
  app.add_option("--n2", n2, "Volumes along eta: faces on the west line (y = 1) and the east line (x = 1). 1 or more.")
      ->type_name("INT")
      ->capture_default_str();
  app.add_option("--tipo", tipo,
                 "1: interior vertices evenly spaced on straight segments from south to north; "
                 "2 (the default): elliptic (Winslow) grid, iterated from type 1 with the boundary fixed.")
      ->type_name("1|2")
      ->capture_default_str();
  app.add_option("--dksi", dksi, "Computational spacing along ksi, written to the header.")
      ->type_name("REAL")
      ->capture_default_str();
  app.add_option("--deta", deta, "Computational spacing along eta, written to the header.")
      ->type_name("REAL")
      ->capture_default_str();
  app.add_option("--tolerancia", tolerancia,
                 "Type 2: the iteration ends when no vertex coordinate moves more than this in a sweep.")
      ->type_name("REAL")
      ->capture_default_str();
  app.add_option("--max-iteracoes", max_iteracoes,
                 "Type 2: sweeps allowed; without convergence by then nothing is written.")
      ->type_name("INT")
      ->capture_default_str();
  app.add_option("--saida", base,
                 "Base name of the three files (a path may lead it); its last part names the files, not a folder.")
      ->type_name("BASE")
      ->capture_default_str();
  app.footer(
      "Example: calor2d-malha --n1 24 --n2 8 --tipo 2 --saida malha\n"
      "  writes malha.txt, malha_vert_fict.txt and malha_cent_fict.txt; name malha in the first line of\n"
      "  dados_poisson.txt.");

  // The lambda reports each failure by throwing and returns 0 only after all three files are
  // written.
  return comando::executar(app, argc, argv, [&] {
    const std::string numero_inteiro = "a whole number";
    // Here the text only has to be a whole number that fits an int; gerar_malha's check refuses
    // out-of-range values. For example, "--n1 3" passes this line, and then "--n1 must be an even
    // number…" is raised inside gerar_malha.
    o.N1 = comando::inteiro_entre("--n1", n1, INT_MIN, INT_MAX, numero_inteiro);
    o.N2 = comando::inteiro_entre("--n2", n2, INT_MIN, INT_MAX, numero_inteiro);
    // --tipo is held to 1..2 here already, so gerar_malha's later check of it never fails for
    // values that come from this program.
    o.tipo = comando::inteiro_entre("--tipo", tipo, 1, 2, "1 or 2");
    // Any real is accepted here; the check that it is finite and greater than 0 happens in
    // gerar_malha.
    o.dksi = comando::numero("--dksi", dksi);
    o.deta = comando::numero("--deta", deta);
    o.tolerancia = comando::numero("--tolerancia", tolerancia);
    o.max_iteracoes = comando::inteiro_entre("--max-iteracoes", max_iteracoes, INT_MIN, INT_MAX, numero_inteiro);
    comando::base_de_arquivos("--saida", base);

    calor2d::malha::Malha m;
    // The generation runs inside try so that its two expected failures turn into messages about
    // the options.
    try {
      m = calor2d::malha::gerar_malha(o);
    } catch (const std::invalid_argument& e) {
      // A range refusal keeps gerar_malha's one-line message but is rethrown as comando::Recusa,
      // so it stays apart from the runtime errors below.
      throw comando::Recusa(e.what());  // an option out of its range
    } catch (const std::bad_alloc&) {
      throw std::runtime_error("not enough memory for a grid of " + std::to_string(o.N1) + " x " +
                               std::to_string(o.N2) + " volumes");
    }
    // For type 1 no sweep runs, so convergiu keeps its default of true; only a type 2 grid that
    // uses up all of --max-iteracoes lands here.
    if (!m.convergiu)
      throw std::runtime_error("the elliptic iteration stopped without converging after " +
                            std::to_string(m.iteracoes) + " sweeps (last move " + curto(m.ultima_variacao) +
                            ", --tolerancia " + curto(o.tolerancia) +
                            "): no file written; raise --max-iteracoes or --tolerancia");
    // gravar_malha refuses a folded cell before it writes any of the three files.
    calor2d::malha::gravar_malha(m, base);
    std::printf("%s.txt, %s_vert_fict.txt, %s_cent_fict.txt: %d x %d volumes, type %d", base.c_str(), base.c_str(),
                base.c_str(), m.N1, m.N2, m.tipo);
    // The sweep count is printed only for type 2, because iteracoes stays 0 for type 1.
    if (m.tipo == 2) std::printf(", %d sweeps", m.iteracoes);
    std::printf("\n");
    return 0;
  });
}
