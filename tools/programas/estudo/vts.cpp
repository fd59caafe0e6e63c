#include "analise/vts.hpp"
#include "estudo.hpp"

namespace calor2d::estudo {

// The grid with the shared fields of the solution and of the grid.
std::string arquivo_vts(const Estado& e) {
  std::vector<analise::CampoCelula> campos = analise::campos_da_solucao(e, e.T);
  for (analise::CampoCelula& c : analise::campos_da_malha(e)) campos.push_back(std::move(c));
  return analise::arquivo_vts(e, campos);
}

}  // namespace calor2d::estudo
