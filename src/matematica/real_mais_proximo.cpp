// The nearest double to a decimal text, the same on every system.

#include "matematica/real_mais_proximo.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "plataforma/ponto_flutuante.hpp"

namespace calor2d {

namespace {

// Decimal order of magnitude of a text in the form real_mais_proximo takes,
// with at least one non-zero digit: the exponent of its leading digit,
// saturated far beyond the range of the doubles.
long long ordem_decimal(const char* texto) {
  const char* p = texto;
  if (*p == '+' || *p == '-') ++p;
  long long ordem = 0;
  bool achou = false;  // the first non-zero digit has been seen
  bool fracao = false;
  for (; (*p >= '0' && *p <= '9') || *p == '.'; ++p) {
    if (*p == '.') {
      fracao = true;
    } else if (!achou) {
      if (*p != '0') {
        achou = true;
        if (fracao) --ordem;  // ordem counted the zeros after the point
      } else if (fracao) {
        --ordem;
      }
    } else if (!fracao) {
      ++ordem;
    }
  }
  if (*p == 'e' || *p == 'E') {
    ++p;
    const bool negativo = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long expoente = 0;
    for (; *p >= '0' && *p <= '9'; ++p) expoente = std::min<long long>(expoente * 10 + (*p - '0'), 1LL << 40);
    ordem += negativo ? -expoente : expoente;
  }
  return ordem;
}

}  // namespace

double real_mais_proximo(const char* texto) {
  // from_chars rounds correctly on every system, where the C library's
  // strtod need not; it is held from the traps all the same.
  const AmbienteFP ambiente = suspender_armadilhas();
  double valor = 0.0;
  const char* fim = texto + std::strlen(texto);
  const char* inicio = *texto == '+' ? texto + 1 : texto;  // from_chars takes no plus sign
  if (std::from_chars(inicio, fim, valor).ec == std::errc::result_out_of_range) {
    // Beyond the doubles, the value is left alone: the text lies above the
    // largest double (an infinity) or below half the smallest subnormal (a
    // zero), and its order of magnitude tells which.
    valor = ordem_decimal(texto) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (*texto == '-') valor = -valor;
  }
  limpar_excecoes();
  restaurar_armadilhas(ambiente);
  return valor;
}

}  // namespace calor2d
