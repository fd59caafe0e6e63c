#pragma once
// The analytical side of the results: the exact field of the problem at the
// centroids, copied into the fictitious ring of T, and the two mean
// temperatures, numerical and exact.

#include "variaveis/estado.hpp"

namespace calor2d {

// Ta at the centroid of every volume and Tm_an, the exact mean over the
// L-shaped domain (problems 1 and 2; nothing for any other).
void solucao_analitica(Estado& e);
// Every fictitious volume of T takes its value of Ta.
void ficticios_analiticos(Estado& e);
// Tm_num, the area-weighted mean of T over the real volumes.
void temperatura_media(Estado& e);

}  // namespace calor2d
