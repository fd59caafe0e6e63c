#include <cstdint>

#include "coeficientes/coeficientes.hpp"
#include "entrada/leitura_dados.hpp"
#include "entrada/leitura_malha.hpp"
#include "matematica/seno.hpp"
#include "plataforma/maquina.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"
#include "resultados/relatorio.hpp"
#include "servicos/memoria.hpp"
#include "solver/gauss_seidel_rapido.hpp"

namespace calor2d {

void etapa_processamento(Estado& e) {
  e.pi = pi;  // arccos(-1), correctly rounded
  leitura_dados(e);
  leitura_malha(e);
  construir_sistema(e);
  resolver(e);
}

void etapa_pos_processamento(Estado& e) {
  solucao_analitica(e);
  ficticios_analiticos(e);
  temperatura_media(e);
  relatorio(e);
}

void construir_sistema(Estado& e) { construir_sistema_com_memoria(e, memoria_disponivel()); }

void construir_sistema_com_memoria(Estado& e, std::uint64_t disponivel) {
  alocar_campos_com_memoria(e, disponivel);
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
}

// The 28 field arrays, Ntf entries each, in their fixed order.
void alocar_campos(Estado& e) { alocar_campos_com_memoria(e, memoria_disponivel()); }

void alocar_campos_com_memoria(Estado& e, std::uint64_t disponivel) {
  const std::uint64_t bytes = 28ull * static_cast<std::uint64_t>(e.Ntf) * sizeof(double);
  exigir_memoria(bytes, disponivel, "the 28 field arrays");
  for (Campo* c : {&e.x_ksi_e, &e.y_eta_e, &e.y_ksi_e, &e.x_eta_e, &e.x_ksi_n, &e.y_eta_n, &e.y_ksi_n,
                   &e.x_eta_n, &e.beta_n,  &e.beta_e,  &e.gama,    &e.alpha,   &e.Je,      &e.Jn,
                   &e.Jp,      &e.S,       &e.bp,      &e.ap,      &e.aw,      &e.an,      &e.as,
                   &e.ane,     &e.anw,     &e.ase,     &e.asw,     &e.ae,      &e.Ta,      &e.T})
    c->alocar(e.Ntf);
}

// Every coefficient, source, independent term and temperature starts at 0.0,
// so whatever no later step writes stays 0.0 and the solution starts from a
// uniform zero field. Arrays fresh from their allocation, as in a run, are
// cleared without a page being touched.
void zerar_sistema(Estado& e) {
  for (Campo* c : {&e.ap, &e.ae, &e.aw, &e.an, &e.as, &e.ane, &e.anw, &e.ase, &e.asw, &e.S, &e.bp, &e.T}) c->zerar();
}

// Equations of the real volumes and of the fictitious ring, then the source
// and boundary values of the chosen problem (none for any other value).
void montar_sistema(Estado& e) {
  coeficientes_internos(e);
  coeficientes_ficticios(e);
  if (e.problema == 1) {
    fonte_nula(e);
    contorno_linear(e);
  } else if (e.problema == 2) {
    fonte_senoidal(e);
    contorno_senoidal(e);
  }
}

// itmax calls of the solver, itsolver sweeps each. Only T passes from one
// call to the next, so the calls are one run of itmax*itsolver sweeps
// (counted in 64 bits), given to the fastest engine for the grid.
void resolver(Estado& e) {
  gauss_seidel_varreduras(sistema_discreto(e), total_de_varreduras(e.itmax, e.itsolver));
}

}  // namespace calor2d
