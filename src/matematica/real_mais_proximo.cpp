// The nearest double to a decimal text, the same on every system.

#include "matematica/real_mais_proximo.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

#include "plataforma/ponto_flutuante.hpp"

namespace calor2d {

namespace {

// Decimal order of magnitude of a text in the form real_mais_proximo takes,
// with at least one non-zero digit: the exponent of its leading digit,
// saturated far beyond the range of the doubles.
long long ordem_decimal(std::string_view texto) {
  const char* p = texto.data();
  const char* const fim = p + texto.size();
  const auto digito = [&p, fim] { return p < fim && *p >= '0' && *p <= '9'; };
  if (p < fim && (*p == '+' || *p == '-')) ++p;
  long long ordem = 0;
  bool achou = false;  // the first non-zero digit has been seen
  bool fracao = false;
  for (; digito() || (p < fim && *p == '.'); ++p) {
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
  if (p < fim && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativo = p < fim && *p == '-';
    if (p < fim && (*p == '+' || *p == '-')) ++p;
    long long expoente = 0;
    for (; digito(); ++p) expoente = std::min<long long>(expoente * 10 + (*p - '0'), 1LL << 40);
    ordem += negativo ? -expoente : expoente;
  }
  return ordem;
}

}  // namespace

// from_chars rounds correctly on every system, where the C library's
// strtod need not; it is held from the traps all the same.
double real_mais_proximo(const char* texto) {
  const AmbienteFP ambiente = suspender_armadilhas();
  const double valor = real_mais_proximo_sem_armadilhas(texto);
  limpar_excecoes();
  restaurar_armadilhas(ambiente);
  return valor;
}

double real_mais_proximo_sem_armadilhas(std::string_view texto) {
  double valor = 0.0;
  const char* fim = texto.data() + texto.size();
  const char* inicio = texto.starts_with('+') ? texto.data() + 1 : texto.data();  // from_chars takes no plus sign
  if (std::from_chars(inicio, fim, valor).ec == std::errc::result_out_of_range) {
    // Beyond the doubles, the value is left alone: the text lies above the
    // largest double (an infinity) or below half the smallest subnormal (a
    // zero), and its order of magnitude tells which.
    valor = ordem_decimal(texto) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
    if (texto.starts_with('-')) valor = -valor;
  }
  return valor;
}

}  // namespace calor2d
