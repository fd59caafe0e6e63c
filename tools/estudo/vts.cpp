#include "estudo.hpp"

namespace calor2d::estudo {

// The grid with T, Ta, T - Ta, area and non-orthogonality as cell data.
std::string arquivo_vts(const Estado& e) {
  const int sinal = analise::orientacao(e);
  return analise::arquivo_vts(e, {
                                     {"T", [&](long long P) { return e.T[P]; }},
                                     {"Ta", [&](long long P) { return e.Ta[P]; }},
                                     {"T-Ta", [&](long long P) { return e.T[P] - e.Ta[P]; }},
                                     {"area", [&](long long P) { return area_volume(e, P); }},
                                     {"non-orthogonality", [&](long long P) { return nao_ortogonalidade(e, P, sinal); }},
                                 });
}

}  // namespace calor2d::estudo
