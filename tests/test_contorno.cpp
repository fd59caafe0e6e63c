// Equations of the fictitious ring: their coefficients, the boundary values
// of both problems along the four lines, and the counts that stop the run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "coeficientes/coeficientes.hpp"
#include "erro_padrao_teste.hpp"
#include "malha_teste.hpp"
#include "matematica/seno.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "processamento/processamento.hpp"

namespace calor2d {
namespace {

// The system of the problem on an N1 x N2 lattice, right after the boundary
// values; bp starts marked so that every value left unwritten shows.
Estado contorno(int N1, int N2, int problema) {
  Estado e = teste::malha_cartesiana(N1, N2, 1.0 / N1, 0.5 / N2);
  teste::preencher(e.bp, 9.0);
  if (problema == 1) contorno_linear(e);
  if (problema == 2) contorno_senoidal(e);
  return e;
}

struct ValorDeContorno {
  long long P;
  double bp;
};

// N1 = 4, N2 = 2: volumes 1 .. 24, north row 20 .. 23 (split after column
// 3), west column 7, 13, east column 12, 18, south row 2 .. 5.
TEST(Contorno, LinearNaGrade4x2) {
  Estado e = contorno(4, 2, 1);
  const ValorDeContorno esperado[] = {
      {20, 0.875}, {21, 0.625}, {22, 0.625}, {23, 0.875},  // x = 0.5 then y = 0.5
      {7, 0.25},   {13, 0.75},                             // y = 1
      {12, 0.25},  {18, 0.75},                             // x = 1
      {2, 0.0},    {3, 0.0},    {4, 0.0},    {5, 0.0},     // x = 0 and y = 0
  };
  for (const auto& v : esperado) EXPECT_EQ(e.bp[v.P], v.bp) << v.P;
  for (const long long canto : {1, 6, 19, 24}) EXPECT_EQ(e.bp[canto], 9.0) << canto;
}

TEST(Contorno, SenoidalNaGrade4x2) {
  Estado e = contorno(4, 2, 2);
  const double s4 = std::sin(pi / 4);
  const auto s = [](double t) { return std::sin(t * pi / 2); };
  const ValorDeContorno esperado[] = {
      {20, 2 * s4 * s(0.875)}, {21, 2 * s4 * s(0.625)}, {22, 2 * s4 * s(0.625)}, {23, 2 * s4 * s(0.875)},
      {7, 2 * s(0.125)},       {13, 2 * s(0.375)},      {12, 2 * s(0.125)},      {18, 2 * s(0.375)},
      {2, 0.0},                {3, 0.0},                {4, 0.0},                {5, 0.0},
  };
  for (const auto& v : esperado) EXPECT_DOUBLE_EQ(e.bp[v.P], v.bp) << v.P;
  for (const long long canto : {1, 6, 19, 24}) EXPECT_EQ(e.bp[canto], 9.0) << canto;
  // The two parts of the north row are mirror images.
  EXPECT_EQ(e.bp[20], e.bp[23]);
  EXPECT_EQ(e.bp[21], e.bp[22]);
}

// Odd N1 = 5 (N1f/2 = 3): two faces on the side x = 0.5, three on y = 0.5,
// the last at x = 1.
TEST(Contorno, NImparDivideALinhaNorteEmPartesDesiguais) {
  Estado e = contorno(5, 2, 1);
  const long long norte = (e.N2f - 1) * e.N1f;
  const double posicoes[] = {0.9, 0.7, 0.6, 0.8, 1.0};
  for (int i = 2; i <= 6; ++i) EXPECT_DOUBLE_EQ(e.bp[norte + i], posicoes[i - 2]) << i;
  EXPECT_EQ(e.bp[norte + 6], 1.0);

  Estado s = contorno(5, 2, 2);
  EXPECT_DOUBLE_EQ(s.bp[norte + 6], std::sqrt(2.0));  // 2*sin(pi/2)*sin(pi/4)
}

TEST(Contorno, CoeficientesFicticiosNaGrade4x2) {
  Estado e = teste::malha_cartesiana(4, 2, 0.25, 0.25);
  coeficientes_ficticios(e);
  struct Linha {
    std::vector<long long> volumes;
    Campo Estado::*vizinho;  // the coefficient of the real neighbour
  };
  const Linha linhas[] = {
      {{2, 3, 4, 5}, &Estado::an},
      {{20, 21, 22, 23}, &Estado::as},
      {{7, 13}, &Estado::ae},
      {{12, 18}, &Estado::aw},
  };
  Campo Estado::*const todos[] = {&Estado::ap,  &Estado::ae,  &Estado::aw,  &Estado::an, &Estado::as,
                                  &Estado::ane, &Estado::anw, &Estado::ase, &Estado::asw};
  for (long long P = 1; P <= e.Ntf; ++P) {
    Campo Estado::*vizinho = nullptr;
    for (const Linha& l : linhas)
      for (const long long Q : l.volumes)
        if (Q == P) vizinho = l.vizinho;
    for (Campo Estado::*c : todos) {
      const double esperado = vizinho == nullptr ? 0.0 : c == &Estado::ap ? 1.0 : c == vizinho ? -1.0 : 0.0;
      EXPECT_EQ((e.*c)[P], esperado) << "volume " << P;
    }
  }
}

// Any other problem: the ring still gets its equations, with a zero
// boundary temperature.
TEST(Contorno, OutroProblemaDeixaBpNulo) {
  Estado e = teste::malha_cartesiana(4, 2, 0.25, 0.25);
  e.problema = 3;
  metricas(e);
  zerar_sistema(e);
  montar_sistema(e);
  for (long long P = 1; P <= e.Ntf; ++P) {
    EXPECT_EQ(e.bp[P], 0.0) << P;
    EXPECT_EQ(e.S[P], 0.0) << P;
  }
  EXPECT_EQ(e.ap[2], 1.0);
  EXPECT_EQ(e.an[2], -1.0);
}

// 1/N1 and 0.5/N2 are formed whatever the loops count: with no real volume
// the processing stops at the boundary step with a division by zero.
TEST(Contorno, SemVolumesReaisTerminaComDivisaoPorZero) {
  struct Caso {
    int N1, N2, problema;
  };
  // 4 x 0 and 0 x 3 also show that the metrics look up no vertex of a real
  // volume that does not exist (no real row above the south boundary, no
  // real column east of the west one).
  for (const Caso c : {Caso{0, 0, 1}, Caso{0, 0, 2}, Caso{4, 0, 1}, Caso{0, 3, 2}}) {
    SCOPED_TRACE(testing::Message() << c.N1 << " x " << c.N2 << ", problem " << c.problema);
    Estado e = teste::malha_cartesiana(c.N1, c.N2, 1.0, 1.0);
    e.problema = c.problema;
    EXPECT_EXIT(
        {
          preparar_ponto_flutuante();
          metricas(e);
          zerar_sistema(e);
          montar_sistema(e);
          std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        teste::igual_sem_cr("\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"));
  }
}

}  // namespace
}  // namespace calor2d
