#pragma once
// The nearest double to a decimal text, the same on every system.

#include <string_view>

namespace calor2d {

// The nearest double to a decimal text (optional sign, digits with at most
// one point, optional e exponent; the caller has checked its form), the same
// on every system: a text beyond the 8-byte range yields an infinity instead
// of ending the run; a text below the smallest magnitude yields the
// correctly rounded subnormal or a zero of its sign.
double real_mais_proximo(const char* texto);

// The same for the text alone (no terminating NUL needed), with the traps
// already held by the caller (suspender_armadilhas): a reader converting
// many numbers holds them once. It may leave exception flags raised.
double real_mais_proximo_sem_armadilhas(std::string_view texto);

}  // namespace calor2d
