// calor2d-campo: judges a run's folder (its field, whether it converged, its
// mesh) or checks a mesh before a run.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>

#include "campo.hpp"
#include "servicos/falha.hpp"

namespace {

using namespace calor2d;
using namespace calor2d::campo;

// Writes the text and flushes at once, so that the summary on standard output comes before the
// warnings on standard error when both go to the same terminal.
void escrever(const std::string& t, std::FILE* f) {
  std::fputs(t.c_str(), f);
  std::fflush(f);
}

}  // namespace

int main(int argc, char** argv) {
  // calor2d's steps hand their failures back instead of ending the process.
  definir_modo_de_falha(ModoDeFalha::lancar);
  // pasta starts as the current folder. An empty saida lets julgar_pasta use the folder campo
  // inside pasta, and an empty malha means --malha was not given.
  std::string pasta = ".", saida, malha;
  bool iterativa = false;
  CLI::App app{"Judges a calor2d run from its folder: reads the run data file, the mesh and the listing as calor2d "
               "does, solves the same discrete system directly and tells whether the listing's field has converged "
               "(iteration error against the discretisation error), how many sweeps are still needed, and whether "
               "the mesh is sound. Writes the field for ParaView (.vts), as CSV and as two maps (PNG, by gnuplot). "
               "With --malha it checks a mesh alone, before a run.",
               "calor2d-campo"};
  auto* opcao_pasta = app.add_option("--pasta", pasta, "the run's folder (dados_poisson.txt, the mesh, the listing)")
                          ->capture_default_str();
  auto* opcao_saida =
      app.add_option("--saida", saida, "folder for the files (default: campo inside the run's folder)");
  auto* opcao_iterativa = app.add_flag(
      "--iterativa", iterativa,
      "solve by BiCGSTAB to a relative residual of 1e-14 even when the sparse LU would fit in memory");
  // The exclusions keep a mesh check from being mixed with run options. CLI11 refuses such a
  // command line with a ParseError, which ends as a usage error below.
  app.add_option("--malha", malha, "check the mesh files BASE.txt, BASE_vert_fict.txt, BASE_cent_fict.txt alone")
      ->type_name("BASE")
      ->excludes(opcao_pasta)
      ->excludes(opcao_saida)
      ->excludes(opcao_iterativa);
  app.footer(
      "Exit status: 0 the run converged (or the mesh is sound), 3 the run is sound but has not converged, 1 a "
      "problem was found in the files (each named on standard error) or the work could not be done, 2 a bad "
      "command line.");
  // CLI::Success is raised for --help. app.exit prints the help and gives its status; any other
  // parse error is one line and estado_uso.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "calor2d-campo: %s\n", e.what());
    return estado_uso;
  }
  std::error_code erro;
  // The folder is checked only without --malha. The error_code overload never throws: a folder
  // that cannot be examined counts as not a folder.
  if (!app.count("--malha") && !fs::is_directory(pasta, erro)) {
    std::fprintf(stderr, "calor2d-campo: --pasta must be an existing folder (got \"%s\")\n", pasta.c_str());
    return estado_uso;
  }
  // count tells "--saida ''" apart from no --saida. Without this check an empty value would
  // quietly fall back to the default folder.
  if (app.count("--saida") && saida.empty()) {
    std::fprintf(stderr, "calor2d-campo: --saida must name a folder (got \"\")\n");
    return estado_uso;
  }
  if (app.count("--malha") && malha.empty()) {
    std::fprintf(stderr, "calor2d-campo: --malha must name the mesh files' base (got \"\")\n");
    return estado_uso;
  }
  try {
    // The summary is written before the warnings. Problems found in the files do not throw; they
    // only set r.estado.
    const Relato r = app.count("--malha") ? conferir_so_malha(malha) : julgar_pasta(pasta, saida, iterativa);
    escrever(r.sumario, stdout);
    escrever(r.avisos, stderr);
    return r.estado;
  } catch (const ErroDeExecucao& e) {
    std::fprintf(stderr, "calor2d-campo: %s\n", em_uma_linha(e.falha).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "calor2d-campo: %s\n", e.what());
  }
  return estado_problemas;
}
