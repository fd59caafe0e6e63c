// calor2d: steady two-dimensional heat diffusion on a boundary-fitted grid.
// One run: read the data and the mesh, build and solve the discrete system,
// compare with the analytical solution, write the results listing.

#include "processamento/processamento.hpp"
#include "servicos/plataforma.hpp"
#include "variaveis/estado.hpp"

namespace {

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

int main() { return run(); }
