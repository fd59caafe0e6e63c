// calor2d-estudo: runs calor2d's scheme on a refinement series of generated
// grids and reports how the discretisation error behaves.

#include <CLI/CLI.hpp>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "estudo.hpp"
#include "servicos/plataforma.hpp"

namespace {

using namespace calor2d;
using namespace calor2d::estudo;

// Largest grid side accepted: keeps (N1+2)*(N2+2) and every volume number
// inside a 4-byte integer.
constexpr int maior_lado = 20000;

// A refused option or a failed step: one line on standard error, status 1.
struct Recusa : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns line breaks in the reason into spaces, so each refusal stays a single line on standard
// error. The status is always 1.
int recusar(const std::string& motivo) {
  std::string linha = motivo;
  for (char& c : linha)
    if (c == '\n' || c == '\r') c = ' ';
  std::fprintf(stderr, "calor2d-estudo: %s\n", linha.c_str());
  return 1;
}

// Quotes what the user wrote, for the end of an error message.
std::string achado(const std::string& t) { return "found \"" + t + "\""; }

// "12x4,24x8,...": sizes N1xN2, each side 1..maior_lado and N1 even (the
// generator's grids need it), with more volumes from one grid to the next.
// All are checked before the first grid is made.
std::vector<Dimensao> ler_malhas(const std::string& texto) {
  // Splits on commas; an empty item, such as one left by a trailing comma, fails the size check
  // below.
  std::vector<Dimensao> malhas;
  std::size_t inicio = 0;
  while (true) {
    const std::size_t fim = texto.find(',', inicio);
    // For the last item fim is npos, and the item runs to the end of the text.
    const std::string item = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    const std::size_t x = item.find('x');
    const auto lado = [&](const std::string& t) {
      // At most five digits, so stoi cannot overflow before the range check. A sign or spaces are
      // refused; "007" is read as 7.
      if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
      const int n = std::stoi(t);
      return n >= 1 && n <= maior_lado ? n : -1;
    };
    // Splits at the first x only. In "12x4x3" the side "4x3" is not all digits and is refused.
    const int N1 = x == std::string::npos ? -1 : lado(item.substr(0, x));
    const int N2 = x == std::string::npos ? -1 : lado(item.substr(x + 1));
    if (N1 < 0 || N2 < 0)
      throw Recusa("bad option - --malhas: expected grid sizes N1xN2 (each side 1 to " +
                   std::to_string(maior_lado) + ") separated by commas, such as 12x4,24x8, " + achado(item));
    if (N1 % 2 != 0)
      throw Recusa("bad option - --malhas: expected an even N1, so that both corners of the L are vertices, " +
                   achado(item));
    // Volume counts are compared in long long. For example, 12x4 followed by 8x6 (48 volumes each)
    // is refused.
    if (!malhas.empty() && static_cast<long long>(N1) * N2 <=
                               static_cast<long long>(malhas.back().N1) * malhas.back().N2)
      throw Recusa("bad option - --malhas: expected each grid to have more volumes than the one before, " +
                   achado(nome_malha(malhas.back()) + "," + item));
    malhas.push_back({N1, N2});
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  return malhas;
}

// A CLI11 validator passes when it returns an empty string; otherwise the string it returns is the
// message.
CLI::Validator um_ou_dois() {
  return CLI::Validator(
      [](std::string& t) { return t == "1" || t == "2" ? std::string() : "expected 1 or 2, " + achado(t); }, "1|2");
}

// Decimal form: optional sign, digits with at most one point, optional
// exponent.
bool forma_decimal(const std::string& t) {
  // Accepts "1.", ".5", "-2e+3"; refuses ".", "e5", "1e" and words such as "inf", because at least
  // one digit must come before any exponent.
  std::size_t k = 0, digitos = 0;
  if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
  for (; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); ++k) ++digitos;
  if (k < t.size() && t[k] == '.')
    for (++k; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); ++k) ++digitos;
  if (digitos == 0) return false;
  if (k < t.size() && (t[k] == 'e' || t[k] == 'E')) {
    ++k;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    const std::size_t antes = k;
    for (; k < t.size() && std::isdigit(static_cast<unsigned char>(t[k])); ++k) {
    }
    if (k == antes) return false;
  }
  return k == t.size();
}

// The form is checked first. A number that is not above zero, or not finite, is then refused, such
// as 0 or -2.
CLI::Validator positivo_finito() {
  return CLI::Validator(
      [](std::string& t) {
        if (!forma_decimal(t)) return "expected a positive finite number, " + achado(t);
        const double v = real_mais_proximo(t.c_str());
        if (!(v > 0.0) || !std::isfinite(v)) return "expected a positive finite number, " + achado(t);
        return std::string();
      },
      "POSITIVE");
}

CLI::Validator varreduras() {
  return CLI::Validator(
      [](std::string& t) {
        // At most ten digits, so stoll cannot overflow. The value is then capped at the int range,
        // so "2147483648" is refused.
        const bool digitos = !t.empty() && t.size() <= 10 && t.find_first_not_of("0123456789") == std::string::npos;
        if (!digitos || std::stoll(t) > std::numeric_limits<int>::max())
          return "expected a number of sweeps from 0 to 2147483647, " + achado(t);
        return std::string();
      },
      "SWEEPS");
}

// The line that shows progress on a terminal: rewritten in place, cleared at
// the end.
class Progresso {
 public:
  // Whether standard error is a terminal is decided once, at construction. The elapsed time counts
  // from then.
  Progresso() : ativo_(erro_padrao_e_terminal()), inicio_(std::chrono::steady_clock::now()) {}
  void mostrar(std::size_t k, std::size_t n, Dimensao d) const {
    if (!ativo_) return;
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - inicio_;
    // "\r" returns to the start of the line and "\033[K" clears it, so each call overwrites the
    // last.
    std::fprintf(stderr, "\r\033[Kgrid %zu/%zu: %s, %lld volumes, %.1f s", k, n, nome_malha(d).c_str(),
                 static_cast<long long>(d.N1) * d.N2, t.count());
    std::fflush(stderr);
  }
  void terminar() const {
    // Clears the progress line, so the report does not start after leftover text.
    if (ativo_) std::fputs("\r\033[K", stderr);
  }

 private:
  bool ativo_;
  std::chrono::steady_clock::time_point inicio_;
};

// A failed write throws Recusa, which main turns into one line on standard error and status 1.
void gravar(const std::filesystem::path& arquivo, const std::string& conteudo) {
  const ResultadoGravacao r = gravar_arquivo_inteiro(arquivo.string(), conteudo);
  if (r.estado != Gravacao::feita)
    throw Recusa("cannot write " + arquivo.string() + " - expected a writable folder, the system says: " + r.motivo);
}

// Creates the folder, solves each grid in order, then writes the CSVs and the script and prints
// the report. gnuplot runs last, so its failure leaves every file in place.
int estudar(const Opcoes& o) {
  const std::filesystem::path pasta = o.saida;
  std::error_code erro;
  std::filesystem::create_directories(pasta, erro);
  if (erro)
    throw Recusa("cannot create the folder " + pasta.string() + " - expected a folder that can be made, " +
                 "the system says: " + erro.message());

  const ProdutorDeMalha produtor = produtor_gerador(o.tipo, o.dksi, o.deta);
  const Progresso progresso;
  std::vector<ResultadoMalha> resultados;
  for (std::size_t k = 0; k < o.malhas.size(); ++k) {
    progresso.mostrar(k + 1, o.malhas.size(), o.malhas[k]);
    // A fresh Estado for each grid: estudar_malha fills it, and the .vts file is written from it.
    Estado e;
    resultados.push_back(estudar_malha(o, o.malhas[k], produtor, e));
    if (o.vts) gravar(pasta / ("malha_" + nome_malha(o.malhas[k]) + ".vts"), arquivo_vts(e));
  }
  progresso.terminar();

  gravar(pasta / "estudo.csv", csv_malhas(o, resultados));
  gravar(pasta / "gci.csv", csv_gci(resultados));
  gravar(pasta / "estudo.gp", roteiro_gnuplot(o, resultados));
  std::fputs(relatorio_markdown(o, resultados).c_str(), stdout);
  std::fflush(stdout);

  // gnuplot runs inside the output folder so that estudo.gp's relative file names resolve. A
  // negative status means it was not found, and status 0 is returned either way.
  const int estado = executar_programa({"gnuplot", "estudo.gp"}, pasta.string());
  if (estado != 0)
    std::fprintf(stderr,
                 "calor2d-estudo: %s - the plot was not drawn; the data (estudo.csv) and the script (estudo.gp) "
                 "are in %s: run \"gnuplot estudo.gp\" there\n",
                 estado < 0 ? "gnuplot not found" : "gnuplot failed", pasta.string().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Prepared before any option is read or any grid is solved.
  preparar_ponto_flutuante();
  Opcoes o;
  std::string malhas;
  CLI::App app{"Grid-convergence study of calor2d's 9-point finite-volume scheme: solves each grid of a "
               "refinement series directly and reports error norms, observed orders, the grid convergence "
               "index of the mean temperature and mesh quality.",
               "calor2d-estudo"};
  app.add_option("--problema", o.problema, "test problem: 1 linear Laplace, 2 sinusoidal Poisson")
      ->check(um_ou_dois())
      ->capture_default_str();
  app.add_option("--tipo", o.tipo, "grid type: 1 straight segments, 2 elliptic")
      ->check(um_ou_dois())
      ->capture_default_str();
  app.add_option("--malhas", malhas, "grid series, coarse to fine (default 12x4,24x8,48x16,96x32,192x64)");
  app.add_option("--deta", o.deta, "computational spacing along eta")->check(positivo_finito())->capture_default_str();
  app.add_option("--dksi", o.dksi, "computational spacing along ksi")->check(positivo_finito())->capture_default_str();
  app.add_option("--saida", o.saida, "folder for the CSV files, the plot and the .vts files")->capture_default_str();
  app.add_flag("--vts", o.vts, "also write one ParaView file (VTK XML StructuredGrid) per grid");
  app.add_option("--varreduras", o.varreduras,
                 "also run this many Gauss-Seidel sweeps and report their iteration error")
      ->check(varreduras());
  try {
    app.parse(argc, argv);
    // The series is read after parsing. An empty --malhas leaves the default series, and a refused
    // series throws Recusa, caught below as std::exception.
    if (!malhas.empty()) o.malhas = ler_malhas(malhas);
    return estudar(o);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return recusar("bad option - " + std::string(e.what()));
  } catch (const std::invalid_argument& e) {
    return recusar(std::string("bad option - ") + e.what());
  } catch (const std::exception& e) {
    return recusar(e.what());
  }
}
