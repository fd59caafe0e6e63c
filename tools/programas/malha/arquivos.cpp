// The grid as calor2d holds it in its state and as its three mesh files
// give it.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "gerador.hpp"
#include "plataforma/arquivos.hpp"
#include "plataforma/maquina.hpp"
#include "variaveis/malha.hpp"

namespace calor2d::malha {

namespace {

// 17 significant digits always give back the same double; the exponent form
// keeps the columns aligned whatever the magnitude.
void real(std::string& t, double v) {
  char b[40];
  std::snprintf(b, sizeof b, " %24.16E", v);
  t += b;
}

void inteiro(std::string& t, int v) {
  char b[16];
  std::snprintf(b, sizeof b, " %7d", v);
  t += b;
}

}  // namespace

namespace {

// A grid made in memory as the origin of a mesh: its values as they stand.
class GradeEmMemoria final : public OrigemDaMalha {
 public:
  explicit GradeEmMemoria(const Malha& m) : m_(m) {}

  void cabecalho(Estado& e) override {
    e.N1 = m_.N1;
    e.N2 = m_.N2;
    e.N1v = m_.N1v;
    e.N2v = m_.N2v;
    e.tipo_malha = m_.tipo;
  }
  void vertices(Estado& e) override {
    e.deta = m_.deta;
    e.dksi = m_.dksi;
    for (int k = 1; k <= e.Nvt; ++k) {
      e.x[k] = m_.x[k - 1];
      e.y[k] = m_.y[k - 1];
    }
  }
  void tabela(Estado& e) override {
    for (int P = 1; P <= e.Ntf; ++P)
      for (int c = 1; c <= 4; ++c) e.vert(P, c) = m_.vert[P - 1][c - 1];
  }
  void centroides(Estado& e) override {
    for (int P = 1; P <= e.Ntf; ++P) {
      e.xp[P] = m_.xp[P - 1];
      e.yp[P] = m_.yp[P - 1];
    }
  }
  std::string nome_do_cabecalho() const override { return "the grid's header"; }
  std::string nome_da_tabela() const override { return "the grid's vertex table"; }

 private:
  const Malha& m_;
};

}  // namespace

void carregar_malha(const Malha& m, Estado& e) {
  GradeEmMemoria grade(m);
  entrar_malha(e, grade, memoria_disponivel());
}

std::string texto_cabecalho(const Malha& m) {
  std::string t;
  for (int v : {m.N1, m.N2, m.N1v, m.N2v, m.tipo}) inteiro(t, v);
  t += '\n';
  real(t, m.deta);
  real(t, m.dksi);
  t += '\n';
  for (std::size_t k = 0; k < m.x.size(); ++k) {
    real(t, m.x[k]);
    real(t, m.y[k]);
    t += '\n';
  }
  return t;
}

// One line per real volume, in volume-number order: P, then sw, se, ne, nw.
std::string texto_vertices(const Malha& m) {
  std::string t;
  for (int j = 2; j <= m.N2 + 1; ++j)
    for (int i = 2; i <= m.N1 + 1; ++i) {
      const int P = numero_volume(m, i, j);
      inteiro(t, P);
      for (int v : m.vert[P - 1]) inteiro(t, v);
      t += '\n';
    }
  return t;
}

std::string texto_centroides(const Malha& m) {
  std::string t;
  for (std::size_t P = 0; P < m.xp.size(); ++P) {
    real(t, m.xp[P]);
    real(t, m.yp[P]);
    t += '\n';
  }
  return t;
}

void gravar_malha(const Malha& m, const std::string& base) {
  if (const int P = primeira_celula_dobrada(m))
    throw std::runtime_error("volume " + std::to_string(P) +
                             " of the grid is folded (its Jacobian is not positive everywhere): no file written");
  const std::pair<std::string, std::string> arquivos[] = {
      {base + ".txt", texto_cabecalho(m)},
      {base + "_vert_fict.txt", texto_vertices(m)},
      {base + "_cent_fict.txt", texto_centroides(m)},
  };
  for (const auto& [nome, texto] : arquivos) {
    const ResultadoGravacao r = gravar_arquivo_inteiro(nome, texto);
    if (r.estado != Gravacao::feita) throw std::runtime_error("cannot write " + nome + ": " + r.motivo);
  }
}

}  // namespace calor2d::malha
