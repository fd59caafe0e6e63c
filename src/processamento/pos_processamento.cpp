/*
 * The analytical field, fictitious-ring and mean-temperature steps, each with an empty body that
 * leaves the state unchanged.
 */
#include "processamento/processamento.hpp"

namespace calor2d {

void solucao_analitica(Estado&) {}
void ficticios_analiticos(Estado&) {}
void temperatura_media(Estado&) {}

}  // namespace calor2d
