/*
 * Reads option values from the text of a command line and runs a tool around that reading. inteiro
 * and real check the form of a text, and the option readers build on them, throwing a Recusa
 * worded by recusa. executar parses with CLI11, runs the work and turns each exception into one
 * line on standard error and an exit status. texto_curto uses real to find the shortest text that
 * reads back as a value.
 */
#include "comando.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <new>

#include "matematica/real_mais_proximo.hpp"

namespace calor2d::comando {

namespace {

bool digito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

Recusa recusa(const std::string& opcao, const std::string& requisito, const std::string& valor) {
  return Recusa(opcao + " " + requisito + " (got " + (valor.empty() ? "an empty value" : valor) + ")");
}

std::optional<long long> inteiro(std::string_view t) {
  std::size_t k = 0;
  // The sign is noted before it is skipped, so that "-" or "+" alone still reaches the empty check
  // below.
  const bool negativo = k < t.size() && t[k] == '-';
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  if (k == t.size()) return std::nullopt;
  // Accumulated as a negative number, whose range holds the smallest value.
  long long v = 0;
  constexpr long long menor = std::numeric_limits<long long>::min();
  for (; k < t.size(); ++k) {
    if (!digito(t[k])) return std::nullopt;
    const int d = t[k] - '0';
    // The division truncates toward zero, which is the ceiling for this negative numerator. For
    // example, v = -922337203685477580 with d = 9 gives a bound of -922337203685477579, so the
    // digit is refused; with d = 8 it is taken and v reaches the minimum exactly.
    if (v < (menor + d) / 10) return std::nullopt;
    v = v * 10 - d;
  }
  if (negativo) return v;
  // "9223372036854775808" accumulates to the minimum, whose negation does not fit.
  if (v == menor) return std::nullopt;
  return -v;
}

std::optional<double> real(std::string_view t) {
  std::size_t k = 0, digitos = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  for (; k < t.size() && digito(t[k]); ++k) ++digitos;
  if (k < t.size() && t[k] == '.')
    for (++k; k < t.size() && digito(t[k]); ++k) ++digitos;
  // "." and "e5" are refused, while "5." and ".5" are taken.
  if (digitos == 0) return std::nullopt;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    const std::size_t antes = k;
    while (k < t.size() && digito(t[k])) ++k;
    // An exponent mark needs digits: "1e" and "1e+" are refused.
    if (k == antes) return std::nullopt;
  }
  if (k != t.size()) return std::nullopt;
  return real_mais_proximo(std::string(t).c_str());
}

int inteiro_entre(const std::string& opcao, const std::string& t, long long minimo, long long maximo,
                  const std::string& requisito) {
  const std::optional<long long> v = inteiro(t);
  if (!v || *v < minimo || *v > maximo) throw recusa(opcao, "must be " + requisito, t);
  return static_cast<int>(*v);
}

double numero(const std::string& opcao, const std::string& t) {
  const std::optional<double> v = real(t);
  if (!v) throw recusa(opcao, "must be a number", t);
  return *v;
}

double positivo_finito(const std::string& opcao, const std::string& t) {
  const std::optional<double> v = real(t);
  // A text such as "1e999" passes real as an infinity and is refused here.
  if (!v || !(*v > 0.0) || !std::isfinite(*v)) throw recusa(opcao, "must be a positive finite number", t);
  return *v;
}

const std::string& nao_vazio(const std::string& opcao, const std::string& t) {
  if (t.empty()) throw Recusa(opcao + " must not be empty");
  return t;
}

const std::string& base_de_arquivos(const std::string& opcao, const std::string& t) {
  // "sub/" has an empty last part, so it is refused.
  const std::string ultima = std::filesystem::path(nao_vazio(opcao, t)).filename().string();
  if (ultima.empty() || ultima == "." || ultima == "..")
    throw recusa(opcao, "must end in the base name of the files, not in a folder", t);
  return t;
}

std::string texto_curto(double v) {
  char b[32];
  // For 0.1, one digit already reads back equal. For a NaN no text compares equal, so the loop
  // ends at 17 digits.
  for (int digitos = 1; digitos <= 17; ++digitos) {
    std::snprintf(b, sizeof b, "%.*g", digitos, v);
    if (real(b) == v) break;
  }
  return b;
}

int executar(CLI::App& app, int argc, char** argv, const std::function<int()>& trabalho) {
  const std::string nome = app.get_name();
  app.set_version_flag("--version", nome + " " CALOR2D_VERSAO, "Print the version and exit.");
  const auto falhar = [&](std::string motivo, int estado = 1) {
    for (char& c : motivo)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s: %s\n", nome.c_str(), motivo.c_str());
    return estado;
  };
  try {
    app.parse(argc, argv);
    return trabalho();
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return falhar(std::string(e.what()) + " (see --help)", estado_de_uso);
  } catch (const Recusa& e) {
    return falhar(e.what(), estado_de_uso);
  } catch (const std::bad_alloc&) {
    return falhar("not enough memory");
  } catch (const std::exception& e) {
    return falhar(e.what());
  }
}

}  // namespace calor2d::comando
