// calor2d's sine: the known hard-to-round arguments and the special values
// (these need nothing but the sine, and so also run where MPFR is missing),
// the traps, and MPFR as the reference everywhere else: its constants, random
// arguments in [0, pi/2], every binary exponent, arguments close to
// multiples of pi/2 and of the table's step, the exact evaluation on its
// own, and the fast evaluation's error against the bound it claims.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "execucao_teste.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "matematica/seno_interno.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "processamento/processamento.hpp"
#include "referencia_seno.hpp"
#include "resultados/analitica.hpp"

namespace calor2d {
namespace {

using teste::mesmo_double;

constexpr int excecoes_graves = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// A C99 hexadecimal floating-point text, such as -0x1.8p-3.
double hexadecimal(std::string_view texto) {
  const bool negativo = texto.starts_with('-');
  if (negativo) texto.remove_prefix(1);
  EXPECT_TRUE(texto.starts_with("0x")) << texto;
  texto.remove_prefix(2);
  double v = 0.0;
  const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), v, std::chars_format::hex);
  EXPECT_TRUE(erro == std::errc() && fim == texto.data() + texto.size()) << texto;
  return negativo ? -v : v;
}

struct CasoDificil {
  double x, seno;
};

// tests/fixtures/seno/casos_dificeis.txt: lines "x sin(x)" after a header
// of '#' lines.
std::vector<CasoDificil> casos_dificeis() {
  const std::string texto = teste::ler(std::string(CALOR2D_FIXTURES) + "/seno/casos_dificeis.txt");
  std::vector<CasoDificil> casos;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    const std::string_view linha(texto.data() + inicio, fim - inicio);
    inicio = fim + 1;
    if (linha.empty() || linha[0] == '#') continue;
    const std::size_t espaco = linha.find(' ');
    casos.push_back({hexadecimal(linha.substr(0, espaco)), hexadecimal(linha.substr(espaco + 1))});
  }
  return casos;
}

// Every one of the 41 060 hard-to-round arguments comes out right (a
// library sine gets thousands of them wrong), and none raises a flag that
// would end a run.
TEST(Seno, CasosDificeisDeArredondar) {
  const std::vector<CasoDificil> casos = casos_dificeis();
  ASSERT_EQ(casos.size(), 41060u);
  int errados = 0;
  for (const CasoDificil& c : casos) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const double y = seno(c.x);
    EXPECT_EQ(std::fetestexcept(excecoes_graves), 0) << std::hexfloat << c.x;
    if (!mesmo_double(y, c.seno) && ++errados <= 20)
      ADD_FAILURE() << std::hexfloat << "sin(" << c.x << ") gave " << y << ", expected " << c.seno;
  }
  EXPECT_EQ(errados, 0);
}

constexpr double infinito = std::numeric_limits<double>::infinity();
constexpr double menor_subnormal = std::numeric_limits<double>::denorm_min();
constexpr double menor_normal = std::numeric_limits<double>::min();
constexpr double maior = std::numeric_limits<double>::max();

TEST(Seno, ValoresEspeciais) {
  const struct {
    double x, seno;
  } casos[] = {
      {0.0, 0.0},
      {-0.0, -0.0},  // the sign of zero is kept
      {menor_subnormal, menor_subnormal},
      {-menor_subnormal, -menor_subnormal},
      {menor_normal - menor_subnormal, menor_normal - menor_subnormal},
      {menor_normal, menor_normal},
      // Just below 2^-26, where the sine still rounds to x.
      {0x1.fffffffffffffp-27, 0x1.fffffffffffffp-27},
      // sin of the double nearest pi is pi minus that double, to 2^-160.
      {pi, 0x1.1a62633145c07p-53},
      {-pi, -0x1.1a62633145c07p-53},
      {pi / 2, 1.0},
      // The largest double; 6381956970095103 * 2^797, of all doubles the
      // closest to a multiple of pi/2 (an odd one, 2^-61 away), and its
      // double, 2^-60 from a multiple of pi.
      {maior, 0x1.452fc98b34e97p-8},
      {0x1.6ac5b262ca1ffp+849, 1.0},
      {0x1.6ac5b262ca1ffp+850, -0x1.14ae72e6ba22fp-60},
  };
  for (const auto& c : casos) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(mesmo_double(seno(c.x), c.seno)) << std::hexfloat << c.x << " gave " << seno(c.x);
    EXPECT_EQ(std::fetestexcept(excecoes_graves), 0) << std::hexfloat << c.x;
  }
  // Not-a-number gives not-a-number, quietly; an infinity is an invalid
  // operation.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double x : {nan, -nan}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isnan(seno(x)));
    EXPECT_EQ(std::fetestexcept(excecoes_graves), 0);
  }
  for (const double x : {infinito, -infinito}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isnan(seno(x)));
    EXPECT_NE(std::fetestexcept(FE_INVALID), 0);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

// With the run's traps armed an infinity ends the run as the library's sine
// would, and finite arguments of every kind run through.
TEST(Seno, ArmadilhasDaExecucao) {
  static volatile double argumento;
  for (const double x : {infinito, -infinito}) {
    argumento = x;
    EXPECT_EXIT(
        {
          preparar_ponto_flutuante();
          volatile double r = seno(argumento);
          (void)r;
          std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        teste::igual_sem_cr("\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"));
  }
  std::vector<double> finitos;
  for (const CasoDificil& c : casos_dificeis()) finitos.push_back(c.x);
  std::mt19937_64 gerador(13);
  while (finitos.size() < 100000) {
    const double x = std::bit_cast<double>(gerador());
    if (std::isfinite(x)) finitos.push_back(x);
  }
  EXPECT_EXIT(
      {
        preparar_ponto_flutuante();
        for (const double x : finitos) argumento = seno(x);
        std::_Exit(7);
      },
      testing::ExitedWithCode(7), testing::Eq(std::string()));
}

// The source term, the boundary values and the analytical field take this
// sine: each at an argument where the C library's sine (glibc 2.36) is one
// unit off. The expected sines are MPFR's.
TEST(Seno, FormulasDoProgramaUsamEsteSeno) {
  const double sen_a = 0x1.51bdf8597c5f1p-3;  // sin(0.10546875*pi/2), 27/256 = (15 - 1.5)*(0.5/64)
  const double sen_b = 0x1.85cfa23e2ecedp-1;  // sin(y*pi/2), y = 1 - (50 - 1.5)/108
  Estado e = teste::malha_cartesiana(1, 1, 1.0, 1.0);
  e.xp[5] = 0.10546875;
  e.yp[5] = 1.0;  // sin(pi/2) = 1
  e.problema = 2;
  solucao_analitica(e);
  EXPECT_EQ(e.Ta[5], sen_a);
  fonte_senoidal(e);
  EXPECT_EQ(e.S[5], sen_a * ((pi * pi) * (-0.5)));

  // West and east columns of an N2 = 64 grid: face 15 sits at 0.10546875;
  // the north row of an N1 = 108 grid: face 50 at y = 1 - 48.5/108.
  Estado c = teste::malha_cartesiana(108, 64, 1.0 / 108, 0.5 / 64);
  contorno_senoidal(c);
  EXPECT_EQ(c.bp[teste::volume(c, 1, 15)], sen_a * 2.0);
  EXPECT_EQ(c.bp[teste::volume(c, c.N1f, 15)], sen_a * 2.0);
  EXPECT_EQ(c.bp[teste::volume(c, 50, c.N2f)], sen_b * (std::sqrt(2.0) * 0.5) * 2.0);
}

#ifdef CALOR2D_COM_MPFR

// ---- Against MPFR ------------------------------------------------------

using teste::SenoMPFR;

// A number of `bits` bits of precision, set from a double or computed.
class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t bits) { mpfr_init2(v, bits); }
  ~Mpfr() { mpfr_clear(v); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_t v;
};

// The double nearest the value of m.
double mais_proximo(const Mpfr& m) { return mpfr_get_d(m.v, MPFR_RNDN); }

// Uniform in [0, pi/2).
double em_zero_a_pi_sobre_2(std::mt19937_64& g) { return static_cast<double>(g() >> 11) * 0x1p-53 * (pi / 2); }

// The arguments whose sine differs from MPFR's, at most 20 of them shown.
template <typename Funcao>
void conferir(const std::vector<double>& argumentos, Funcao&& funcao) {
  SenoMPFR referencia;
  int errados = 0;
  for (const double x : argumentos) {
    const double esperado = referencia(x);
    const double y = funcao(x);
    if (!mesmo_double(y, esperado) && ++errados <= 20)
      ADD_FAILURE() << std::hexfloat << "sin(" << x << ") gave " << y << ", MPFR gives " << esperado;
  }
  EXPECT_EQ(errados, 0);
}

// The words of 2/pi and pi/4, the table of the fast evaluation and its step
// in three parts, each as its comment in seno_interno.hpp says.
TEST(SenoMPFR, ConstantesConferem) {
  const auto palavras = [](Mpfr& valor, const std::uint64_t* esperadas, int n) {
    Mpfr inteira(2000);
    for (int k = 0; k < n; ++k) {
      mpfr_mul_2ui(valor.v, valor.v, 64, MPFR_RNDN);  // exact
      mpfr_floor(inteira.v, valor.v);
      EXPECT_EQ(mpfr_get_ui(inteira.v, MPFR_RNDN), esperadas[k]) << "word " << k;
      mpfr_sub(valor.v, valor.v, inteira.v, MPFR_RNDN);  // exact
    }
  };
  Mpfr dois_sobre_pi(2000), pi_sobre_4(2000);
  mpfr_const_pi(dois_sobre_pi.v, MPFR_RNDN);
  mpfr_ui_div(dois_sobre_pi.v, 2, dois_sobre_pi.v, MPFR_RNDN);
  palavras(dois_sobre_pi, seno_interno::dois_sobre_pi, seno_interno::palavras_de_dois_sobre_pi);
  mpfr_const_pi(pi_sobre_4.v, MPFR_RNDN);
  mpfr_div_2ui(pi_sobre_4.v, pi_sobre_4.v, 2, MPFR_RNDN);
  palavras(pi_sobre_4, seno_interno::pi_sobre_4, 4);

  Mpfr valor(400), resto(400);
  mpfr_const_pi(valor.v, MPFR_RNDN);
  EXPECT_EQ(pi, mais_proximo(valor));
  mpfr_ui_div(valor.v, 512, valor.v, MPFR_RNDN);
  EXPECT_EQ(seno_interno::inverso_do_passo, mais_proximo(valor));

  for (int j = 0; j <= seno_interno::passos_por_quadrante; ++j) {
    mpfr_const_pi(valor.v, MPFR_RNDN);
    mpfr_mul_ui(valor.v, valor.v, static_cast<unsigned long>(j), MPFR_RNDN);
    mpfr_div_2ui(valor.v, valor.v, 9, MPFR_RNDN);
    mpfr_sin(valor.v, valor.v, MPFR_RNDN);
    const double alto = mais_proximo(valor);
    mpfr_sub_d(resto.v, valor.v, alto, MPFR_RNDN);
    EXPECT_EQ(seno_interno::seno_da_tabela[j].alto, alto) << j;
    EXPECT_EQ(seno_interno::seno_da_tabela[j].baixo, mais_proximo(resto)) << j;
  }

  // h1 and h2 round h and then the rest to 25 bits, h3 rounds what is left.
  Mpfr vinte_e_cinco(25);
  mpfr_const_pi(resto.v, MPFR_RNDN);
  mpfr_div_2ui(resto.v, resto.v, 9, MPFR_RNDN);
  for (const double parte : {seno_interno::passo1, seno_interno::passo2}) {
    mpfr_set(vinte_e_cinco.v, resto.v, MPFR_RNDN);
    EXPECT_EQ(parte, mais_proximo(vinte_e_cinco));
    mpfr_sub_d(resto.v, resto.v, parte, MPFR_RNDN);
  }
  EXPECT_EQ(seno_interno::passo3, mais_proximo(resto));
  mpfr_sub_d(resto.v, resto.v, seno_interno::passo3, MPFR_RNDN);
  EXPECT_LT(std::fabs(mais_proximo(resto)), 0x1p-116);
}

TEST(SenoMPFR, AleatoriosEntreZeroEPiSobre2) {
  std::mt19937_64 gerador(2);
  std::vector<double> argumentos(200000);
  for (double& x : argumentos) x = em_zero_a_pi_sobre_2(gerador);
  conferir(argumentos, seno);
}

// Every binary exponent, subnormals to the largest, both signs, with random
// significands; no flag that would end a run.
TEST(SenoMPFR, TodosOsExpoentes) {
  std::mt19937_64 gerador(3);
  std::vector<double> argumentos;
  for (std::uint64_t expoente = 0; expoente <= 2046; ++expoente)
    for (int k = 0; k < 6; ++k)
      argumentos.push_back(std::bit_cast<double>((gerador() & 0x800fffffffffffffu) | (expoente << 52)));
  conferir(argumentos, [](double x) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const double y = seno(x);
    EXPECT_EQ(std::fetestexcept(excecoes_graves), 0) << std::hexfloat << x;
    return y;
  });
}

// Where the reductions are delicate: the doubles around multiples of pi/2
// (the sine near 0 or +-1, the reduced argument tiny) and around the ends of
// the fast evaluation's intervals, (i + 1/2)*pi/512, where |t| is largest and
// i may fall either side.
std::vector<double> argumentos_delicados() {
  std::vector<double> argumentos;
  Mpfr ponto(200);
  const auto em_volta = [&](double centro) {
    for (int passos = -3; passos <= 3; ++passos) {
      double x = centro;
      for (int k = 0; k < std::abs(passos); ++k) x = std::nextafter(x, passos < 0 ? 0.0 : infinito);
      argumentos.push_back(x);
    }
  };
  for (unsigned long k = 1; k <= 2000; ++k) {
    mpfr_const_pi(ponto.v, MPFR_RNDN);
    mpfr_mul_ui(ponto.v, ponto.v, k, MPFR_RNDN);
    mpfr_div_2ui(ponto.v, ponto.v, 1, MPFR_RNDN);
    em_volta(mais_proximo(ponto));
    mpfr_const_pi(ponto.v, MPFR_RNDN);
    mpfr_mul_ui(ponto.v, ponto.v, 2 * k + 1, MPFR_RNDN);
    mpfr_div_2ui(ponto.v, ponto.v, 10, MPFR_RNDN);
    em_volta(mais_proximo(ponto));
  }
  // Large multiples, through the fast evaluation's last range and beyond.
  std::mt19937_64 gerador(5);
  for (int k = 0; k < 2000; ++k) {
    mpfr_const_pi(ponto.v, MPFR_RNDN);
    mpfr_mul_ui(ponto.v, ponto.v, gerador() >> (k % 2 == 0 ? 35 : 20), MPFR_RNDN);
    mpfr_div_2ui(ponto.v, ponto.v, 1, MPFR_RNDN);
    em_volta(mais_proximo(ponto));
  }
  return argumentos;
}

TEST(SenoMPFR, PertoDeMultiplosDePiSobre2EDoPasso) { conferir(argumentos_delicados(), seno); }

// The exact evaluation on its own, which the fast one leaves to rare
// arguments below 2^20: log-uniform over [2^-26, 2^40), and the delicate
// arguments.
TEST(SenoMPFR, CaminhoExato) {
  std::mt19937_64 gerador(7);
  std::vector<double> argumentos = argumentos_delicados();
  for (int k = 0; k < 30000; ++k) {
    const std::uint64_t expoente = 1023 - 26 + gerador() % 66;
    argumentos.push_back(std::bit_cast<double>((gerador() & 0x000fffffffffffffu) | (expoente << 52)));
  }
  conferir(argumentos, seno_interno::seno_exato);
}

// The fast evaluation is never further from the sine than the bound it
// returns: over [2^-26, 2^20) log-uniform, [0, pi/2] uniform and the
// delicate arguments. (A bound too small would let a wrong rounding
// through, but only for the rare arguments whose sine lies that close to
// a rounding boundary; this looks at every argument.)
TEST(SenoMPFR, CaminhoRapidoDentroDoSeuLimite) {
  std::mt19937_64 gerador(11);
  std::vector<double> argumentos;
  for (const double x : argumentos_delicados())
    if (x < seno_interno::limite_rapido) argumentos.push_back(x);
  for (int k = 0; k < 100000; ++k) {
    const std::uint64_t expoente = 1023 - 26 + gerador() % 46;
    argumentos.push_back(std::bit_cast<double>((gerador() & 0x000fffffffffffffu) | (expoente << 52)));
    argumentos.push_back(std::max(em_zero_a_pi_sobre_2(gerador), seno_interno::limite_pequeno));
  }
  Mpfr exato(400);
  double maior_razao = 0.0;
  for (const double x : argumentos) {
    const seno_interno::Aproximacao r = seno_interno::seno_rapido(x);
    mpfr_set_d(exato.v, x, MPFR_RNDN);
    mpfr_sin(exato.v, exato.v, MPFR_RNDN);
    mpfr_sub_d(exato.v, exato.v, r.alto, MPFR_RNDN);
    mpfr_sub_d(exato.v, exato.v, r.baixo, MPFR_RNDN);
    const double razao = std::fabs(mais_proximo(exato)) / r.erro;
    EXPECT_LE(razao, 1.0) << std::hexfloat << x;
    maior_razao = std::max(maior_razao, razao);
  }
  RecordProperty("largest_error_over_bound", std::to_string(maior_razao));
}

#else

TEST(SenoMPFR, PrecisaDoMPFR) { GTEST_SKIP() << teste::sem_mpfr; }

#endif

}  // namespace
}  // namespace calor2d
