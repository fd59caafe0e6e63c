// The mesh check: what calor2d takes on trust from its three mesh files.
// calor2d runs on any files whose counts and numbers fit, so files of two
// different grids, a folded volume or a boundary that is not where its
// boundary values are taken all give a listing, and nothing says its
// numbers mean nothing. Each finding is one line naming the file and the
// volume.

#include <array>
#include <cmath>
#include <cstdio>

#include "analise/arquivos.hpp"
#include "campo.hpp"

namespace calor2d::campo {

using analise::cantos;
using analise::centroide;
using analise::vertice;
using geometria::escalar;
using geometria::Ponto;

std::string texto_real(double v) { return analise::formatar("%.10g", v); }

std::string texto_ponto(Ponto p) { return "(" + texto_real(p.x) + ", " + texto_real(p.y) + ")"; }

double distancia_segmento(Ponto p, Ponto a, Ponto b, double& t) {
  const Ponto d = b - a;
  const double l2 = escalar(d, d);
  t = l2 > 0.0 ? escalar(p - a, d) / l2 : 0.0;
  t = std::fmin(1.0, std::fmax(0.0, t));
  return geometria::comprimento(p - (a + t * d));
}

namespace {

constexpr const char* nome_canto[] = {"south-west", "south-east", "north-east", "north-west"};

void conferir_contagens(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  if (e.N1v != e.N1 + 1 || e.N2v != e.N2 + 1) {
    c.contagens = false;
    p.push_back({Especie::contagens, m.cabecalho.string() + ": N1v = " + std::to_string(e.N1v) + " and N2v = " +
                                         std::to_string(e.N2v) + " vertices along ksi and eta, where N1 = " +
                                         std::to_string(e.N1) + " and N2 = " + std::to_string(e.N2) +
                                         " volumes ask for " + std::to_string(e.N1 + 1) + " and " +
                                         std::to_string(e.N2 + 1)});
  }
  const struct {
    const fs::path& arquivo;
    const char* o_que;
    long long pedidas;
  } arquivos[] = {{m.cabecalho, "vertex lines after the header, N1v x N2v", e.Nvt},
                  {m.tabela, "one per real volume, N1 x N2", e.Nt},
                  {m.centroides, "one per volume, (N1 + 2) x (N2 + 2)", e.Ntf}};
  for (int k = 0; k < 3; ++k) {
    if (m.linhas_a_mais[k] == 0) continue;
    c.contagens = false;
    p.push_back({Especie::contagens, arquivos[k].arquivo.string() + " holds " + std::to_string(m.linhas_a_mais[k]) +
                                         " lines more than the " + std::to_string(arquivos[k].pedidas) + " (" +
                                         arquivos[k].o_que + ") that the header of " + m.cabecalho.string() +
                                         " asks for: the files are not of one grid"});
  }
  // Neighbouring volumes share the two vertices of their common face.
  analise::cada_real(e, [&](long long i, long long j, long long P) {
    const long long E = P + 1, N = P + e.N1f;
    const bool leste = i < e.N1f - 1 && (e.vert(P, 2) != e.vert(E, 1) || e.vert(P, 3) != e.vert(E, 4));
    const bool norte = j < e.N2f - 1 && (e.vert(P, 4) != e.vert(N, 1) || e.vert(P, 3) != e.vert(N, 2));
    if (!leste && !norte) return;
    c.contagens = false;
    p.push_back({Especie::contagens, m.tabela.string() + ": volume " + nome_volume(e, P) + " and its " +
                                         (leste ? "east" : "north") + " neighbour " + nome_volume(e, leste ? E : N) +
                                         " do not share the vertices of their common face: the table is not that of "
                                         "one N1 x N2 grid"});
  });
}

// Each volume's corners run the grid's way round (counter-clockwise, or
// clockwise on a mirrored grid) with cross products of that sign at every
// corner; a volume whose four run the other way is inverted against the
// rest, one with some of each is folded.
void conferir_volumes(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  const double sinal = c.espelhada ? -1.0 : 1.0;
  const std::string regra = c.espelhada ? "the corners of this mirrored grid run clockwise, with negative cross products"
                                        : "corners must run counter-clockwise with positive cross products";
  analise::cada_real(e, [&](long long, long long, long long P) {
    const auto q = cantos(e, P);
    if (const geometria::Giro giro = geometria::giro(q, sinal); giro.contrarios > 0) {
      ++c.dobrados;
      const char* invertido = c.espelhada ? " is inverted: its corners run counter-clockwise, against the rest of the grid"
                                          : " is inverted: its corners run clockwise";
      p.push_back({Especie::volume, "volume " + nome_volume(e, P) + (giro.contrarios == 4 ? invertido : " is folded") +
                                        " (the cross product at its " + nome_canto[giro.pior] + " corner is " +
                                        texto_real(sinal * giro.menor) + "; " + regra + ") in " +
                                        m.cabecalho.string() + " and " + m.tabela.string()});
      return;
    }
    // A sound volume is convex: its centroid is inside when it lies on the
    // inner side of every side.
    const Ponto g = centroide(e, P);
    if (geometria::contem(q, g, sinal)) return;
    ++c.centroides_fora;
    p.push_back({Especie::centroide, "the centroid of " + nome_volume(e, P) + " in " + m.centroides.string() + ", " +
                                         texto_ponto(g) + ", lies outside the volume that " + m.cabecalho.string() +
                                         " and " + m.tabela.string() + " give it"});
  });

  // Each fictitious volume's centroid on the boundary face it shares with
  // its real neighbour: the south and north rows, the west and east columns.
  struct Face {
    long long P;     // the fictitious volume
    long long R;     // the real volume across the face
    int a, b;        // the corners of R on that face
  };
  std::vector<Face> faces;
  for (long long i = 2; i <= e.N1f - 1; ++i) {
    faces.push_back({i, i + e.N1f, 1, 2});
    faces.push_back({(e.N2f - 1) * e.N1f + i, (e.N2f - 2) * e.N1f + i, 4, 3});
  }
  for (long long j = 2; j <= e.N2f - 1; ++j) {
    faces.push_back({(j - 1) * e.N1f + 1, (j - 1) * e.N1f + 2, 1, 4});
    faces.push_back({j * e.N1f, j * e.N1f - 1, 2, 3});
  }
  for (const Face& f : faces) {
    double t = 0.0;
    const Ponto a = vertice(e, e.vert(f.R, f.a)), b = vertice(e, e.vert(f.R, f.b));
    const double d = distancia_segmento(centroide(e, f.P), a, b, t);
    if (d <= tolerancia_relativa * geometria::comprimento(b - a)) continue;
    ++c.ficticios_fora;
    p.push_back({Especie::centroide, "the centroid of the fictitious volume " + nome_volume(e, f.P) + " in " +
                                         m.centroides.string() + ", " + texto_ponto(centroide(e, f.P)) + ", lies " +
                                         texto_real(d) + " off the boundary face it shares with " + nome_volume(e, f.R)});
  }
}

}  // namespace

Conferencia conferir_malha(const Estado& e, const MalhaLida& m, Problemas& p) {
  Conferencia c;
  c.espelhada = analise::orientacao(e) < 0;
  conferir_contagens(e, m, c, p);
  conferir_volumes(e, m, c, p);
  conferir_contorno(e, m, c, p);
  c.qualidade = analise::qualidade_malha(e);
  return c;
}

bool conferir_listagem(const Estado& e, const Execucao& x, Problemas& p) {
  const Listagem& l = x.tabela;
  const std::string nome = x.listagem.string();
  if (l.N1 != e.N1 || l.N2 != e.N2) {
    p.push_back({Especie::listagem, nome + " was made on a " + std::to_string(l.N1) + " x " + std::to_string(l.N2) +
                                        " grid (its N1 and N2), " + x.malha.cabecalho.string() + " holds a " +
                                        std::to_string(e.N1) + " x " + std::to_string(e.N2) + " grid"});
    return false;
  }
  if (static_cast<long long>(l.T.size()) != e.Ntf) {
    p.push_back({Especie::listagem, nome + " has " + std::to_string(l.T.size()) +
                                        " rows in its temperature table, where the " + std::to_string(e.N1) + " x " +
                                        std::to_string(e.N2) + " grid has (N1 + 2) x (N2 + 2) = " +
                                        std::to_string(e.Ntf) + " volumes"});
    return false;
  }
  const int problema = e.problema == 1 || e.problema == 2 ? e.problema : 0;
  if (l.problema != problema) {
    p.push_back({Especie::listagem,
                 nome + (l.problema == 0 ? " solved no test problem" : " solved problem " + std::to_string(l.problema)) +
                     ", where " + x.dados.string() + " asks for problem " + std::to_string(e.problema)});
    return false;
  }
  // The centroids as the listing wrote them, 16 digits, read back.
  long long diferentes = 0, primeiro = 0;
  for (long long P = 1; P <= e.Ntf; ++P) {
    const auto k = static_cast<std::size_t>(P - 1);
    if (l.xp[k] == como_escrito(e.xp[P]) && l.yp[k] == como_escrito(e.yp[P])) continue;
    if (diferentes++ == 0) primeiro = P;
  }
  if (diferentes > 0) {
    p.push_back({Especie::listagem, nome + ": the centroids of " + std::to_string(diferentes) + " of its " +
                                        std::to_string(e.Ntf) + " rows differ from " + x.malha.centroides.string() +
                                        " (the first on line " + std::to_string(l.primeira_linha + primeiro - 1) +
                                        ", volume " + nome_volume(e, primeiro) +
                                        "): the listing was not made from these mesh files"});
    return false;
  }
  return true;
}

}  // namespace calor2d::campo
