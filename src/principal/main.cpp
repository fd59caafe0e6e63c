// calor2d: steady two-dimensional heat diffusion on a boundary-fitted grid.
// One run: read the data and the mesh, build and solve the discrete system,
// compare with the analytical solution, write the results listing.

#include <cstdio>
#include <cstring>

#include "plataforma/arquivos.hpp"
#include "plataforma/maquina.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "processamento/processamento.hpp"
#include "variaveis/estado.hpp"

namespace {

// calor2d is steered by its run data file alone and ignores its arguments,
// with two exceptions: a user who asks for help or for the version, by that
// one argument, gets the answer on standard output and no run over the files
// of the folder.
enum class Consulta { nenhuma, ajuda, versao };

Consulta consulta(int argc, char** argv) {
  if (argc != 2) return Consulta::nenhuma;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return Consulta::ajuda;
  if (std::strcmp(argv[1], "--version") == 0) return Consulta::versao;
  return Consulta::nenhuma;
}

const char* const ajuda =
    "calor2d " CALOR2D_VERSAO ": steady 2D heat diffusion (Laplace and Poisson) by finite volumes on a\n"
    "boundary-fitted grid of the L-shaped domain, compared with the analytical solution.\n"
    "\n"
    "Usage: calor2d   (no arguments; it runs on the files of the current folder)\n"
    "Reads  dados_poisson.txt, one value per line: mesh base name, listing base name,\n"
    "       problem (1 or 2), sweeps per solver call, solver calls, metric tables (1 = on),\n"
    "       coefficient table (1 = on); then <mesh>.txt, <mesh>_vert_fict.txt and\n"
    "       <mesh>_cent_fict.txt.\n"
    "Writes <listing>.txt.\n"
    "The run data file goes to the editor named through COMSPEC before it is read, and the\n"
    "listing after it is written. A failure ends the run with a report on standard error\n"
    "and exit status 1. calor2d --version prints the version.\n";

// Writes the answer to a question; a failed write is a failure.
int responder(const char* texto) { return std::fputs(texto, stdout) < 0 || std::fflush(stdout) != 0 ? 1 : 0; }

int run() {
  calor2d::preparar_erro_padrao();
  calor2d::preparar_ponto_flutuante();
  calor2d::preparar_interrupcao();
  calor2d::Estado estado;
  calor2d::etapa_processamento(estado);
  calor2d::etapa_pos_processamento(estado);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  switch (consulta(argc, argv)) {
    case Consulta::ajuda: return responder(ajuda);
    case Consulta::versao: return responder("calor2d " CALOR2D_VERSAO "\n");
    case Consulta::nenhuma: break;
  }
  return run();
}
