// The conversions of a plain value into an integer or a real, as a read
// statement applies them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "entrada/leitura_lista.hpp"
#include "matematica/real_mais_proximo.hpp"

namespace calor2d {

namespace {

int valor_do_digito(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

bool digito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Optional sign, then decimal digits, or b#digits (base b in decimal,
// 2 .. 36), or #digits (base 16). A sign or a base with no digits gives 0.
// The form is checked first, then the range; the magnitude is accumulated
// in 64 bits and stops growing past 2^31, so nothing can overflow.
ErroLista converter_inteiro(std::string_view texto, int& valor) {
  bool negativo = false;
  if (!texto.empty() && (texto[0] == '+' || texto[0] == '-')) {
    negativo = texto[0] == '-';
    texto.remove_prefix(1);
  }
  int base = 10;
  const std::size_t sustenido = texto.find('#');
  if (sustenido != std::string_view::npos) {
    if (texto.find('#', sustenido + 1) != std::string_view::npos) return ErroLista::dois_sustenidos;
    const std::string_view b = texto.substr(0, sustenido);
    if (b.empty()) {
      base = 16;
    } else {
      int lida = 0;
      for (char c : b) {
        if (!digito(c)) return ErroLista::inteiro_invalido;
        lida = std::min(lida * 10 + (c - '0'), 37);
      }
      if (lida < 2 || lida > 36) return ErroLista::base_fora_da_faixa;
      base = lida;
    }
    texto.remove_prefix(sustenido + 1);
  }
  constexpr std::int64_t limite = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (char c : texto) {
    const int d = valor_do_digito(c);
    if (d >= base) return ErroLista::inteiro_invalido;
    magnitude = std::min(magnitude * base + d, limite + 1);
  }
  if (magnitude > limite || (!negativo && magnitude == limite)) return ErroLista::inteiro_fora_da_faixa;
  valor = static_cast<int>(negativo ? -magnitude : magnitude);
  return ErroLista::nenhum;
}

// Optional sign, digits with at most one decimal point and a digit on at
// least one side of it, then optionally an exponent: E, e, D or d with an
// optional sign and digits, or a sign directly followed by digits (1.5-3 is
// 0.0015). The text is rewritten with an e exponent and rounded to the
// nearest double; below the smallest magnitude it gives the tiny value or a
// zero of the text's sign.
ErroLista converter_real(std::string_view texto, double& valor) {
  std::string normal;
  std::size_t i = 0;
  const std::size_t n = texto.size();
  auto copiar_digitos = [&] {
    const std::size_t inicio = i;
    while (i < n && digito(texto[i])) normal.push_back(texto[i++]);
    return i - inicio;
  };
  if (i < n && (texto[i] == '+' || texto[i] == '-')) normal.push_back(texto[i++]);
  std::size_t digitos = copiar_digitos();
  if (i < n && texto[i] == '.') {
    normal.push_back(texto[i++]);
    digitos += copiar_digitos();
  }
  if (digitos == 0) return ErroLista::real_invalido;
  if (i < n) {
    const char c = texto[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (c != '+' && c != '-') {
      return ErroLista::real_invalido;
    }
    normal.push_back('e');
    if (i < n && (texto[i] == '+' || texto[i] == '-')) normal.push_back(texto[i++]);
    if (copiar_digitos() == 0) return ErroLista::real_invalido;
  }
  if (i != n) return ErroLista::real_invalido;
  const double v = real_mais_proximo(normal.c_str());
  if (std::isinf(v)) return ErroLista::real_fora_da_faixa;
  valor = v;
  return ErroLista::nenhum;
}

}  // namespace calor2d
