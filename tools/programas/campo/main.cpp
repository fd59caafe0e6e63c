// calor2d-campo: judges a run's folder (its field, whether it converged, its
// mesh) or checks a mesh before a run.

#include <cstdio>
#include <limits>

#include "analise/paralelo.hpp"
#include "campo.hpp"
#include "comando/comando.hpp"
#include "servicos/falha.hpp"

namespace {

using namespace calor2d;
using namespace calor2d::campo;

// Each text is flushed at once, so the summary on stdout and the warnings on stderr come out in
// the order written even when both streams go to one terminal or file.
void escrever(const std::string& t, std::FILE* f) {
  std::fputs(t.c_str(), f);
  std::fflush(f);
}

}  // namespace

// After the options are checked, either the mesh alone is checked or the run's folder is judged;
// the lambda's result is the report's state.
int main(int argc, char** argv) {
  // calor2d's steps hand their failures back instead of ending the process.
  definir_modo_de_falha(ModoDeFalha::lancar);
  // Under mpirun the processes other than rank 0 only take part in the
  // solves.
  analise::Processos processos;
  // The other ranks leave here, before any option is read, with the state servir gives back.
  if (!processos.raiz()) return processos.servir();
  // The folder defaults to the current one; the sweep estimate is kept as text so that
  // inteiro_entre can check its range and word the refusal.
  std::string pasta = ".", saida, malha, solucao = "auto", estimativa;
  bool iterativa = false;
  CLI::App app{"Judges a calor2d run from its folder: reads the run data file, the mesh and the listing as calor2d "
               "does, solves the same discrete system directly and tells whether the listing's field has converged "
               "(its iteration error against the discretisation error), how many sweeps are still needed, and "
               "whether the mesh is sound. Writes the field for ParaView (.vts), as CSV and as three maps (PNG, by "
               "gnuplot). With --malha it checks a mesh alone, before a run.",
               "calor2d-campo"};
  auto* opcao_pasta = app.add_option("--pasta", pasta, "the run's folder (dados_poisson.txt, the mesh, the listing)")
                          ->type_name("FOLDER")
                          ->capture_default_str();
  auto* opcao_saida = app.add_option("--saida", saida, "folder for the files (default: campo inside the run's folder)")
                          ->type_name("FOLDER");
  auto* opcao_iterativa =
      app.add_flag("--iterativa", iterativa,
                   "solve by BiCGSTAB to a relative residual of 1e-14 even when the sparse LU would fit in memory");
  auto* opcao_solucao =
      app.add_option("--solucao", solucao, analise::ajuda_da_escolha())->type_name("auto|lu|petsc")->capture_default_str();
  // Both options choose the solver, so giving both is a command-line error.
  opcao_iterativa->excludes(opcao_solucao);
  auto* opcao_estimativa =
      app.add_option("--estimativa", estimativa,
                     "sweeps the estimate of the sweeps still needed may run, 0 for no estimate (default: 2*10^9 "
                     "volume updates over the grid's volumes, from 1000 to 100000)")
          ->type_name("SWEEPS");
  // The mesh check takes none of the folder judgement's options.
  app.add_option("--malha", malha, "check the mesh files BASE.txt, BASE_vert_fict.txt, BASE_cent_fict.txt alone")
      ->type_name("BASE")
      ->excludes(opcao_pasta)
      ->excludes(opcao_saida)
      ->excludes(opcao_iterativa)
      ->excludes(opcao_solucao)
      ->excludes(opcao_estimativa);
  app.footer(
      "Exit status: 0 the run converged (or the mesh is sound); 3 the run is sound but has not converged; 1 a "
      "problem was found in the files (each named on standard error) or the work could not be done; 2 a bad "
      "command line.");
  return comando::executar(
      app, argc, argv,
      [&] {
        // Counting the option, not testing for an empty string, lets nao_vazio refuse an empty
        // --malha instead of falling back to judging the folder.
        const bool so_malha = app.count("--malha") > 0;
        if (so_malha) comando::nao_vazio("--malha", malha);
        OpcoesPasta o;
        // Left empty unless given, and julgar_pasta then writes into the folder campo inside the
        // run's folder.
        if (app.count("--saida") > 0) o.saida = comando::nao_vazio("--saida", saida);
        o.iterativa = iterativa;
        const std::optional<analise::Escolha> escolha = analise::ler_escolha(solucao);
        if (!escolha) throw comando::recusa("--solucao", analise::escolhas_aceitas(), solucao);
        o.escolha = *escolha;
        // Set only when given, so OpcoesPasta's own budget stands otherwise; 0 turns the estimate
        // off.
        if (app.count("--estimativa") > 0)
          o.orcamento = comando::inteiro_entre("--estimativa", estimativa, 0, std::numeric_limits<int>::max(),
                                               "a number of sweeps from 0 to 2147483647");
        std::error_code erro;
        // A missing folder is refused as a bad command line before any file is read.
        if (!so_malha && !fs::is_directory(pasta, erro)) throw comando::recusa("--pasta", "must be an existing folder", pasta);
        try {
          const Relato r = so_malha ? conferir_so_malha(malha) : julgar_pasta(pasta, o);
          // The summary goes to stdout; the warnings and the problems go to stderr after it.
          escrever(r.sumario, stdout);
          escrever(r.avisos, stderr);
          return r.estado;
        } catch (const ErroDeExecucao& e) {
          // A failure of the work is handed on as one line of text for comando::executar to
          // report.
          throw std::runtime_error(em_uma_linha(e.falha));
        }
      });
}
