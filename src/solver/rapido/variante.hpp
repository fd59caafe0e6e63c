#pragma once
// The engine is compiled once for each lane count of its vector: four lanes
// (two SSE2 halves, one AVX2 or one AVX-512VL vector of 256 bits) and eight
// (one 512-bit AVX-512 vector). Each compilation of a file of this folder
// sees one count, CALOR2D_LANES (four unless the build says eight), and
// puts its code in a namespace of its own, so that both engines live side by
// side in one program; the entry points (entrada.cpp) choose between them
// through variantes.hpp.

#ifndef CALOR2D_LANES
#define CALOR2D_LANES 4
#endif

#if CALOR2D_LANES == 4
#define CALOR2D_VARIANTE quatro_lanes
#elif CALOR2D_LANES == 8
#define CALOR2D_VARIANTE oito_lanes
#else
#error "the engine's vectors have four or eight lanes"
#endif
