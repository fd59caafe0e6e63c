#pragma once
// The command line of calor2d's companion tools, the same in each: --help
// and --version ("<tool> <version>") answer on standard output, touch no
// file and end with status 0; a refused option is one line "<tool>:
// <reason>" on standard error and status 2, a failed step such a line and
// status 1, so that a script tells a bad command line from a failed run. A
// refused option names the option and the value: "--tipo must be 1 or 2
// (got 3)". Options are taken as texts and read here, so that every message
// has that form.

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace calor2d::comando {

// The exit status of a bad command line.
inline constexpr int estado_de_uso = 2;

// A refused option or argument: the line the tool writes after its name.
// Any other exception is a failed step.
struct Recusa : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "<opcao> <requisito> (got <valor>)".
Recusa recusa(const std::string& opcao, const std::string& requisito, const std::string& valor);

// The whole number in t: an optional sign and decimal digits, nothing
// else; nothing when t is not of that form or lies outside the 8-byte range.
std::optional<long long> inteiro(std::string_view t);

// The nearest double to t in decimal form: an optional sign, digits with
// at most one point, an optional exponent; nothing when t is not of that
// form. A value beyond the 8-byte range gives an infinity.
std::optional<double> real(std::string_view t);

// The value of option `opcao` given as text t: a whole number from minimo
// to maximo, or a refusal saying `requisito` (what the option must be).
int inteiro_entre(const std::string& opcao, const std::string& t, long long minimo, long long maximo,
                  const std::string& requisito);
// A number in decimal form, or a refusal "<opcao> must be a number (got t)".
double numero(const std::string& opcao, const std::string& t);
// A positive finite number.
double positivo_finito(const std::string& opcao, const std::string& t);
// A text that is not empty (a name of a file or folder).
const std::string& nao_vazio(const std::string& opcao, const std::string& t);
// A base from which names of files are made by appending to it
// ("<base>.txt"): its last part, after the last folder separator, is
// neither empty nor . or .., which would name a folder, not files in it
// ("sub/" would give sub/.txt).
const std::string& base_de_arquivos(const std::string& opcao, const std::string& t);

// The shortest text that reads back as v: a default value as help shows it.
std::string texto_curto(double v);

// Runs a tool: --version is added to `app`, the command line is parsed and
// `trabalho` runs. --help and --version answer and yield 0; an option that
// CLI11 refuses, a Recusa or any other exception from `trabalho` becomes the
// one line on standard error, and estado_de_uso (an option CLI11 refuses, a
// Recusa) or 1 (any other exception).
int executar(CLI::App& app, int argc, char** argv, const std::function<int()>& trabalho);

}  // namespace calor2d::comando
