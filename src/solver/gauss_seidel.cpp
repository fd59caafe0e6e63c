#include "solver/gauss_seidel.hpp"

namespace calor2d {

void gauss_seidel(Campo& T, const Campo& ap, const Campo& ae, const Campo& aw, const Campo& an,
                  const Campo& as, const Campo& ane, const Campo& anw, const Campo& ase,
                  const Campo& asw, const Campo& bp, int N1f, int N2f, int /*Ntf*/, int itsolver) {
  // Volume numbers are formed in 64 bits: N2f*N1f may reach the top of the
  // 4-byte range and the north-east neighbour of a volume one past it.
  const long long n1f = N1f;
  const long long n2f = N2f;
  // The count runs in 64 bits so that itsolver = 2147483647 ends.
  for (long long it = 1; it <= itsolver; ++it) {
    // 1. South row: each volume sees the row above it.
    for (long long i = 2; i <= n1f - 1; ++i) {
      const long long P = i;
      T[P] = (ane[P] * T[P + n1f + 1] + ae[P] * T[P + 1] + anw[P] * T[P + n1f - 1] + aw[P] * T[P - 1] +
              an[P] * T[P + n1f] + bp[P]) /
             ap[P];
    }
    // 2. North row: each volume sees the row below it.
    for (long long i = 2; i <= n1f - 1; ++i) {
      const long long P = (n2f - 1) * n1f + i;
      T[P] = (asw[P] * T[P - n1f - 1] + as[P] * T[P - n1f] + aw[P] * T[P - 1] + ae[P] * T[P + 1] +
              ase[P] * T[P - n1f + 1] + bp[P]) /
             ap[P];
    }
    // 3. West column: each volume sees the column to its east.
    for (long long j = 2; j <= n2f - 1; ++j) {
      const long long P = (j - 1) * n1f + 1;
      T[P] = (as[P] * T[P - n1f] + an[P] * T[P + n1f] + ae[P] * T[P + 1] + ase[P] * T[P - n1f + 1] +
              ane[P] * T[P + n1f + 1] + bp[P]) /
             ap[P];
    }
    // 4. East column: each volume sees the column to its west.
    for (long long j = 2; j <= n2f - 1; ++j) {
      const long long P = j * n1f;
      T[P] = (asw[P] * T[P - n1f - 1] + as[P] * T[P - n1f] + an[P] * T[P + n1f] + anw[P] * T[P + n1f - 1] +
              aw[P] * T[P - 1] + bp[P]) /
             ap[P];
    }
    // 5. Real volumes, rows south to north, each row west to east.
    for (long long j = 2; j <= n2f - 1; ++j) {
      for (long long i = 2; i <= n1f - 1; ++i) {
        const long long P = i + (j - 1) * n1f;
        T[P] = (asw[P] * T[P - n1f - 1] + as[P] * T[P - n1f] + an[P] * T[P + n1f] + anw[P] * T[P + n1f - 1] +
                aw[P] * T[P - 1] + ae[P] * T[P + 1] + ase[P] * T[P - n1f + 1] + ane[P] * T[P + n1f + 1] +
                bp[P]) /
               ap[P];
      }
    }
  }
}

}  // namespace calor2d
