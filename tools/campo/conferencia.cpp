// The mesh check: what calor2d takes on trust from its three mesh files.
// calor2d runs on any files whose counts and numbers fit, so files of two
// different grids, a folded volume or a boundary that is not where its
// boundary values are taken all give a listing, and nothing says its
// numbers mean nothing. Each finding is one line naming the file and the
// volume.

#include <array>
#include <cmath>
#include <cstdio>

#include "campo.hpp"
#include "dados/formatacao.hpp"

namespace calor2d::campo {

namespace {

using analise::cantos;
using analise::centroide;
using analise::escalar;
using analise::Ponto;
using analise::vertice;
using analise::vetorial;

double distancia(Ponto a, Ponto b) { return analise::comprimento(a - b); }

std::string real(double v) { return analise::formatar("%.10g", v); }

std::string ponto(Ponto p) { return "(" + real(p.x) + ", " + real(p.y) + ")"; }

constexpr const char* nome_canto[] = {"south-west", "south-east", "north-east", "north-west"};

// Distance from p to the segment a-b, and where along it p falls (0 at a,
// 1 at b).
double distancia_segmento(Ponto p, Ponto a, Ponto b, double& t) {
  const Ponto d = b - a;
  const double l2 = escalar(d, d);
  t = l2 > 0.0 ? escalar(p - a, d) / l2 : 0.0;
  t = std::fmin(1.0, std::fmax(0.0, t));
  return distancia(p, a + t * d);
}

// A boundary line of the L-shaped domain as a path of straight sides, and
// where calor2d's boundary values take the midpoint of each of its faces
// (none for the south line, where both solutions vanish).
struct Linha {
  const char* nome;
  const char* trajeto;           // the path in words
  std::vector<Ponto> lados;      // ends of its sides, in order
  bool vertical;                 // its vertices are a column (a fixed) of the grid, else a row
  long long fixo;                // that column or row
  std::function<Ponto(long long f)> meio_da_face;  // face f = 1..n; empty for the south line
};

// Checks one line: every vertex on the path within the tolerance, in order
// from its start to its end, each face on one side (none cutting across a
// corner of the path), and each face's midpoint where the boundary values
// take it. The first thing wrong is the problem.
bool conferir_linha(const Estado& e, const MalhaLida& m, const Linha& l, Problemas& p) {
  const long long n = l.vertical ? e.N2 : e.N1;
  std::vector<Ponto> v;
  for (long long k = 0; k <= n; ++k) {
    const int num = l.vertical ? analise::vertice_da_grade(e, l.fixo, k) : analise::vertice_da_grade(e, k, l.fixo);
    v.push_back(vertice(e, num));
  }
  const std::string inicio = "boundary: the " + std::string(l.nome) + " of " + m.cabecalho.string() + " (grid " +
                             (l.vertical ? "column a = " : "row b = ") + std::to_string(l.fixo) + ")";
  const std::string fim = "; calor2d's boundary values assume it runs " + std::string(l.trajeto) +
                          ", so the comparison with the analytical field would mean nothing";
  const double tol = tolerancia_posicao;

  // Position of each vertex along the path: side s and the arc length.
  std::vector<double> s(v.size());
  std::vector<int> lado(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    double menor = INFINITY, comprimento = 0.0;
    for (std::size_t q = 0; q + 1 < l.lados.size(); ++q) {
      double t = 0.0;
      const double d = distancia_segmento(v[k], l.lados[q], l.lados[q + 1], t);
      if (d < menor - tol) {
        menor = d;
        lado[k] = static_cast<int>(q);
        s[k] = comprimento + t * distancia(l.lados[q], l.lados[q + 1]);
      }
      comprimento += distancia(l.lados[q], l.lados[q + 1]);
    }
    if (!(menor <= tol)) {
      p.push_back(inicio + ": its vertex " + std::to_string(k) + ", " + ponto(v[k]) + ", lies " + real(menor) +
                  " off it" + fim);
      return false;
    }
  }
  if (!(distancia(v.front(), l.lados.front()) <= tol) || !(distancia(v.back(), l.lados.back()) <= tol)) {
    p.push_back(inicio + " runs from " + ponto(v.front()) + " to " + ponto(v.back()) + fim);
    return false;
  }
  for (std::size_t k = 1; k < v.size(); ++k) {
    if (!(s[k] > s[k - 1])) {
      p.push_back(inicio + ": its vertex " + std::to_string(k) + ", " + ponto(v[k]) + ", does not come after vertex " +
                  std::to_string(k - 1) + ", " + ponto(v[k - 1]) + fim);
      return false;
    }
    // A face joins vertices on one side, or a vertex at a corner of the path
    // (which belongs to both of its sides) with one on either side.
    const auto na_quina = [&](std::size_t q) {
      for (std::size_t c = 1; c + 1 < l.lados.size(); ++c)
        if (distancia(v[q], l.lados[c]) <= tol) return true;
      return false;
    };
    if (lado[k] != lado[k - 1] && !na_quina(k) && !na_quina(k - 1)) {
      p.push_back(inicio + ": its face " + std::to_string(k) + ", from " + ponto(v[k - 1]) + " to " + ponto(v[k]) +
                  ", cuts across the corner " + ponto(l.lados[1]) + fim);
      return false;
    }
  }
  if (l.meio_da_face) {
    for (long long f = 1; f <= n; ++f) {
      const Ponto meio = 0.5 * (v[static_cast<std::size_t>(f - 1)] + v[static_cast<std::size_t>(f)]);
      const Ponto esperado = l.meio_da_face(f);
      if (!(distancia(meio, esperado) <= tol)) {
        p.push_back(inicio + ": its face " + std::to_string(f) + " has its midpoint at " + ponto(meio) +
                    ", where calor2d's boundary values are taken at " + ponto(esperado) +
                    " (the faces of a line are equal in length)" + fim);
        return false;
      }
    }
  }
  return true;
}

// The four lines, with the positions of calor2d's boundary values: the
// north line's N1 faces of length 1/N1, the first half down x = 0.5 (face
// f of column i = f + 1, up to column N1f/2), the rest along y = 0.5; the
// west and east lines' N2 faces of length 0.5/N2.
std::vector<Linha> linhas_de_contorno(const Estado& e) {
  const long long meio = e.N1f / 2;
  const double passo_norte = 1.0 / e.N1;
  const double passo_lados = 0.5 / e.N2;
  return {
      {"south line", "down x = 0 from (0, 1) to (0, 0), then along y = 0 to (1, 0)", {{0, 1}, {0, 0}, {1, 0}}, false, 0,
       {}},
      {"north line", "down x = 0.5 from (0.5, 1) to (0.5, 0.5), then along y = 0.5 to (1, 0.5)",
       {{0.5, 1}, {0.5, 0.5}, {1, 0.5}}, false, e.N2,
       [=](long long f) {
         const long long i = f + 1;
         return i <= meio ? Ponto{0.5, 1.0 - (i - 1.5) * passo_norte}
                          : Ponto{0.5 + ((i - meio) - 0.5) * passo_norte, 0.5};
       }},
      {"west line", "along y = 1 from (0, 1) to (0.5, 1)", {{0, 1}, {0.5, 1}}, true, 0,
       [=](long long f) { return Ponto{(f + 1 - 1.5) * passo_lados, 1.0}; }},
      {"east line", "up x = 1 from (1, 0) to (1, 0.5)", {{1, 0}, {1, 0.5}}, true, e.N1,
       [=](long long f) { return Ponto{1.0, (f + 1 - 1.5) * passo_lados}; }},
  };
}

void conferir_contagens(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  if (e.N1v != e.N1 + 1 || e.N2v != e.N2 + 1) {
    c.contagens = false;
    p.push_back(m.cabecalho.string() + ": N1v = " + std::to_string(e.N1v) + " and N2v = " + std::to_string(e.N2v) +
                " vertices along ksi and eta, where N1 = " + std::to_string(e.N1) + " and N2 = " +
                std::to_string(e.N2) + " volumes ask for " + std::to_string(e.N1 + 1) + " and " +
                std::to_string(e.N2 + 1));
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
    p.push_back(arquivos[k].arquivo.string() + " holds " + std::to_string(m.linhas_a_mais[k]) +
                " lines more than the " + std::to_string(arquivos[k].pedidas) + " (" + arquivos[k].o_que +
                ") that the header of " + m.cabecalho.string() + " asks for: the files are not of one grid");
  }
  // Neighbouring volumes share the two vertices of their common face.
  analise::cada_real(e, [&](long long i, long long j, long long P) {
    const long long E = P + 1, N = P + e.N1f;
    const bool leste = i < e.N1f - 1 && (e.vert(P, 2) != e.vert(E, 1) || e.vert(P, 3) != e.vert(E, 4));
    const bool norte = j < e.N2f - 1 && (e.vert(P, 4) != e.vert(N, 1) || e.vert(P, 3) != e.vert(N, 2));
    if (!leste && !norte) return;
    c.contagens = false;
    p.push_back(m.tabela.string() + ": volume " + nome_volume(e, P) + " and its " + (leste ? "east" : "north") +
                " neighbour " + nome_volume(e, leste ? E : N) +
                " do not share the vertices of their common face: the table is not that of one N1 x N2 grid");
  });
}

void conferir_volumes(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  analise::cada_real(e, [&](long long, long long, long long P) {
    const auto q = cantos(e, P);
    int negativos = 0;
    std::size_t pior = 0;
    double menor = INFINITY;
    for (std::size_t k = 0; k < 4; ++k) {
      const double v = vetorial(q[(k + 1) % 4] - q[k], q[(k + 3) % 4] - q[k]);
      if (!(v > 0.0)) ++negativos;
      if (!(v >= menor)) {
        menor = v;
        pior = k;
      }
    }
    if (negativos > 0) {
      ++c.dobrados;
      p.push_back("volume " + nome_volume(e, P) + (negativos == 4 ? " is inverted: its corners run clockwise" : " is folded") +
                  " (the cross product at its " + nome_canto[pior] + " corner is " + real(menor) +
                  "; corners must run counter-clockwise with positive cross products) in " + m.cabecalho.string() +
                  " and " + m.tabela.string());
      return;
    }
    // A sound volume is convex: its centroid is inside when it lies to the
    // left of every side.
    const Ponto g = centroide(e, P);
    for (std::size_t k = 0; k < 4; ++k) {
      if (vetorial(q[(k + 1) % 4] - q[k], g - q[k]) > 0.0) continue;
      ++c.centroides_fora;
      p.push_back("the centroid of " + nome_volume(e, P) + " in " + m.centroides.string() + ", " + ponto(g) +
                  ", lies outside the volume that " + m.cabecalho.string() + " and " + m.tabela.string() + " give it");
      return;
    }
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
    const double d = distancia_segmento(centroide(e, f.P), vertice(e, e.vert(f.R, f.a)), vertice(e, e.vert(f.R, f.b)), t);
    if (d <= tolerancia_posicao) continue;
    ++c.ficticios_fora;
    p.push_back("the centroid of the fictitious volume " + nome_volume(e, f.P) + " in " + m.centroides.string() + ", " +
                ponto(centroide(e, f.P)) + ", lies " + real(d) + " off the boundary face it shares with " +
                nome_volume(e, f.R));
  }
}

// The corner volumes' centroids at the corners of the domain where the
// boundary lines meet: south-west (0, 1), south-east (1, 0), north-west
// (0.5, 1), north-east (1, 0.5).
void conferir_cantos(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  const struct {
    long long P;
    const char* nome;
    Ponto onde;
  } cantos_do_dominio[] = {{1, "south-west", {0, 1}},
                           {e.N1f, "south-east", {1, 0}},
                           {(e.N2f - 1) * static_cast<long long>(e.N1f) + 1, "north-west", {0.5, 1}},
                           {e.Ntf, "north-east", {1, 0.5}}};
  for (const auto& k : cantos_do_dominio) {
    if (distancia(centroide(e, k.P), k.onde) <= tolerancia_posicao) continue;
    ++c.cantos_fora;
    p.push_back("the centroid of the " + std::string(k.nome) + " corner volume " + nome_volume(e, k.P) + " in " +
                m.centroides.string() + ", " + ponto(centroide(e, k.P)) + ", is not at the domain's corner " +
                ponto(k.onde));
  }
}

}  // namespace

Conferencia conferir_malha(const Estado& e, const MalhaLida& m, Problemas& p) {
  Conferencia c;
  conferir_contagens(e, m, c, p);
  conferir_volumes(e, m, c, p);
  for (const Linha& l : linhas_de_contorno(e))
    if (!conferir_linha(e, m, l, p)) ++c.linhas_fora;
  conferir_cantos(e, m, c, p);
  c.qualidade = analise::qualidade_malha(e);
  return c;
}

bool conferir_listagem(const Estado& e, const Execucao& x, Problemas& p) {
  const Listagem& l = x.tabela;
  const std::string nome = x.listagem.string();
  if (l.N1 != e.N1 || l.N2 != e.N2) {
    p.push_back(nome + " was made on a " + std::to_string(l.N1) + " x " + std::to_string(l.N2) + " grid (its N1 and N2), " +
                x.malha.cabecalho.string() + " holds a " + std::to_string(e.N1) + " x " + std::to_string(e.N2) + " grid");
    return false;
  }
  if (static_cast<long long>(l.T.size()) != e.Ntf) {
    p.push_back(nome + " has " + std::to_string(l.T.size()) + " rows in its temperature table, where the " +
                std::to_string(e.N1) + " x " + std::to_string(e.N2) + " grid has (N1 + 2) x (N2 + 2) = " +
                std::to_string(e.Ntf) + " volumes");
    return false;
  }
  const int problema = e.problema == 1 || e.problema == 2 ? e.problema : 0;
  if (l.problema != problema) {
    p.push_back(nome + (l.problema == 0 ? " solved no test problem" : " solved problem " + std::to_string(l.problema)) +
                ", where " + x.dados.string() + " asks for problem " + std::to_string(e.problema));
    return false;
  }
  // The centroids as the listing wrote them, 16 digits, read back.
  const auto escrito = [](double v) {
    Registros r;
    campo_exponencial(r, v, 25, 15);
    return ler_campo(r.bytes).valor;
  };
  long long diferentes = 0, primeiro = 0;
  for (long long P = 1; P <= e.Ntf; ++P) {
    const auto k = static_cast<std::size_t>(P - 1);
    if (l.xp[k] == escrito(e.xp[P]) && l.yp[k] == escrito(e.yp[P])) continue;
    if (diferentes++ == 0) primeiro = P;
  }
  if (diferentes > 0) {
    p.push_back(nome + ": the centroids of " + std::to_string(diferentes) + " of its " + std::to_string(e.Ntf) +
                " rows differ from " + x.malha.centroides.string() + " (the first on line " +
                std::to_string(l.primeira_linha + primeiro - 1) + ", volume " + nome_volume(e, primeiro) +
                "): the listing was not made from these mesh files");
    return false;
  }
  return true;
}

}  // namespace calor2d::campo
