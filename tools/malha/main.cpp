// calor2d-malha: writes the three mesh files of a grid of the L-shaped
// domain for calor2d.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "gerador.hpp"

namespace {

// Returns exit status 1, so each failure path in main can return it directly.
int falhar(const std::string& mensagem) {
  std::fprintf(stderr, "calor2d-malha: %s\n", mensagem.c_str());
  return 1;
}

// A real in a few digits, for messages.
std::string curto(double v) {
  char b[32];
  // Three significant digits, switching to exponent form when needed: 0.000123456 gives
  // "0.000123", 1e-9 gives "1e-09".
  std::snprintf(b, sizeof b, "%.3g", v);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  using calor2d::malha::Opcoes;
  Opcoes o;
  std::string base = "malha";

  CLI::App app(
      "Writes a grid of the L-shaped domain (the unit square without its upper-right quarter) for calor2d:\n"
      "<base>.txt (counts, spacings, vertices), <base>_vert_fict.txt (corner vertices of each real volume)\n"
      "and <base>_cent_fict.txt (centroids of every volume, fictitious ones included).",
      "calor2d-malha");
  // capture_default_str makes --help show the defaults already held in o.
  app.add_option("--n1", o.N1,
                 "Volumes along ksi: faces on the south line (x = 0 then y = 0) and on the north line "
                 "(x = 0.5 then y = 0.5). Even, 2 or more.")
      ->capture_default_str();
  app.add_option("--n2", o.N2, "Volumes along eta: faces on the west line (y = 1) and the east line (x = 1). 1 or more.")
      ->capture_default_str();
  app.add_option("--tipo", o.tipo,
                 "1: interior vertices evenly spaced on straight segments from south to north; "
                 "2: elliptic (Winslow) grid, iterated from type 1 with the boundary fixed.")
      ->capture_default_str();
  app.add_option("--dksi", o.dksi, "Computational spacing along ksi, written to the header.")->capture_default_str();
  app.add_option("--deta", o.deta, "Computational spacing along eta, written to the header.")->capture_default_str();
  app.add_option("--tolerancia", o.tolerancia,
                 "Type 2: the iteration ends when no vertex coordinate moves more than this in a sweep.")
      ->capture_default_str();
  app.add_option("--max-iteracoes", o.max_iteracoes,
                 "Type 2: sweeps allowed; without convergence by then nothing is written.")
      ->capture_default_str();
  app.add_option("--saida", base, "Base name of the three files (a path may lead it).")->capture_default_str();
  app.footer(
      "Example: calor2d-malha --n1 24 --n2 8 --tipo 2 --saida malha\n"
      "  writes malha.txt, malha_vert_fict.txt and malha_cent_fict.txt; name malha in the first line of\n"
      "  dados_poisson.txt.");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // A help request prints the help through app.exit and returns its status instead of being
    // reported as a failure.
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return falhar(std::string(e.what()) + " (see --help)");
  }

  try {
    const calor2d::malha::Malha m = calor2d::malha::gerar_malha(o);
    // The check comes before gravar_malha, so a grid that has not converged leaves no file behind.
    if (!m.convergiu)
      return falhar("the elliptic iteration stopped without converging after " + std::to_string(m.iteracoes) +
                    " sweeps (last move " + curto(m.ultima_variacao) + ", tolerance " + curto(o.tolerancia) +
                    "): no file written; raise --max-iteracoes or --tolerancia");
    calor2d::malha::gravar_malha(m, base);
    std::printf("%s.txt, %s_vert_fict.txt, %s_cent_fict.txt: %d x %d volumes, type %d", base.c_str(), base.c_str(),
                base.c_str(), m.N1, m.N2, m.tipo);
    // Only the elliptic type iterates, so the sweep count is reported for type 2 alone.
    if (m.tipo == 2) std::printf(", %d sweeps", m.iteracoes);
    std::printf("\n");
  } catch (const std::bad_alloc&) {
    return falhar("not enough memory for a grid of " + std::to_string(o.N1) + " x " + std::to_string(o.N2) +
                  " volumes");
  } catch (const std::exception& e) {
    // Any other failure in generating or writing the grid is reported with its own message and
    // status 1.
    return falhar(e.what());
  }
  return 0;
}
