// The boundary of the mesh against the L-shaped domain on which calor2d
// takes its boundary values: the four boundary lines of the grid and the
// centroids of the four corner volumes. Positions are compared within
// tolerancia_relativa of the faces at hand, so that a grid written with
// fewer digits is judged as the grid it is.

#include <cmath>
#include <functional>

#include "campo.hpp"

namespace calor2d::campo {

namespace {

using geometria::Ponto;
using analise::vertice;

double distancia(Ponto a, Ponto b) { return geometria::comprimento(a - b); }

// The mirror image about y = x, which maps the L-shaped domain onto itself.
Ponto espelho(Ponto p) { return {p.y, p.x}; }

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

// Checks one line: every vertex on the path, in order from its start to
// its end, each face on one side (none cutting across a corner of the
// path), and each face's midpoint where the boundary values take it. A
// vertex is compared within the tolerance of the shorter face it ends, a
// midpoint within that of its face. The first thing wrong is the problem.
bool conferir_linha(const Estado& e, const MalhaLida& m, const Linha& l, bool espelhada, Problemas& p) {
  const long long n = l.vertical ? e.N2 : e.N1;
  std::vector<Ponto> v;
  for (long long k = 0; k <= n; ++k) {
    const int num = l.vertical ? analise::vertice_da_grade(e, l.fixo, k) : analise::vertice_da_grade(e, k, l.fixo);
    v.push_back(vertice(e, num));
  }
  const auto face = [&](std::size_t k) { return distancia(v[k - 1], v[k]); };
  std::vector<double> tol(v.size());
  for (std::size_t k = 0; k < v.size(); ++k)
    tol[k] = tolerancia_relativa * std::fmin(k > 0 ? face(k) : INFINITY, k + 1 < v.size() ? face(k + 1) : INFINITY);
  const std::string inicio = "boundary: the " + std::string(l.nome) + " of " + m.cabecalho.string() + " (grid " +
                             (l.vertical ? "column a = " : "row b = ") + std::to_string(l.fixo) + ")";
  const std::string fim = std::string(espelhada ? "; on a mirrored grid calor2d's boundary values hold where it runs "
                                                : "; calor2d's boundary values assume it runs ") +
                          l.trajeto + ", so the comparison with the analytical field would mean nothing";

  // Position of each vertex along the path: side s and the arc length.
  std::vector<double> s(v.size());
  std::vector<int> lado(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    double menor = INFINITY, comprimento = 0.0;
    for (std::size_t q = 0; q + 1 < l.lados.size(); ++q) {
      double t = 0.0;
      const double d = distancia_segmento(v[k], l.lados[q], l.lados[q + 1], t);
      if (d < menor - tol[k]) {
        menor = d;
        lado[k] = static_cast<int>(q);
        s[k] = comprimento + t * distancia(l.lados[q], l.lados[q + 1]);
      }
      comprimento += distancia(l.lados[q], l.lados[q + 1]);
    }
    if (!(menor <= tol[k])) {
      p.push_back({Especie::contorno, inicio + ": its vertex " + std::to_string(k) + ", " + texto_ponto(v[k]) +
                                          ", lies " + texto_real(menor) + " off it" + fim});
      return false;
    }
  }
  if (!(distancia(v.front(), l.lados.front()) <= tol.front()) || !(distancia(v.back(), l.lados.back()) <= tol.back())) {
    p.push_back(
        {Especie::contorno, inicio + " runs from " + texto_ponto(v.front()) + " to " + texto_ponto(v.back()) + fim});
    return false;
  }
  for (std::size_t k = 1; k < v.size(); ++k) {
    if (!(s[k] > s[k - 1])) {
      p.push_back({Especie::contorno, inicio + ": its vertex " + std::to_string(k) + ", " + texto_ponto(v[k]) +
                                          ", does not come after vertex " + std::to_string(k - 1) + ", " +
                                          texto_ponto(v[k - 1]) + fim});
      return false;
    }
    // A face joins vertices on one side, or a vertex at a corner of the path
    // (which belongs to both of its sides) with one on either side.
    const auto na_quina = [&](std::size_t q) {
      for (std::size_t c = 1; c + 1 < l.lados.size(); ++c)
        if (distancia(v[q], l.lados[c]) <= tol[q]) return true;
      return false;
    };
    if (lado[k] != lado[k - 1] && !na_quina(k) && !na_quina(k - 1)) {
      p.push_back({Especie::contorno, inicio + ": its face " + std::to_string(k) + ", from " + texto_ponto(v[k - 1]) +
                                          " to " + texto_ponto(v[k]) + ", cuts across the corner " +
                                          texto_ponto(l.lados[1]) + fim});
      return false;
    }
  }
  if (l.meio_da_face) {
    for (long long f = 1; f <= n; ++f) {
      const auto k = static_cast<std::size_t>(f);
      const Ponto meio = 0.5 * (v[k - 1] + v[k]);
      const Ponto esperado = l.meio_da_face(f);
      if (!(distancia(meio, esperado) <= tolerancia_relativa * face(k))) {
        p.push_back({Especie::contorno, inicio + ": its face " + std::to_string(f) + " has its midpoint at " +
                                            texto_ponto(meio) + ", where calor2d's boundary values are taken at " +
                                            texto_ponto(esperado) + " (the faces of a line are equal in length)" + fim});
        return false;
      }
    }
  }
  return true;
}

// The four lines, with the positions of calor2d's boundary values: the
// north line's N1 faces of length 1/N1, the first half down x = 0.5 (face
// f of column i = f + 1, up to column N1f/2), the rest along y = 0.5; the
// west and east lines' N2 faces of length 0.5/N2. On a mirrored grid each
// line and each position is the mirror image about y = x; calor2d takes the
// same values there, both test solutions being symmetric about y = x.
std::vector<Linha> linhas_de_contorno(const Estado& e, bool espelhada) {
  const long long meio = e.N1f / 2;
  const double passo_norte = 1.0 / e.N1;
  const double passo_lados = 0.5 / e.N2;
  std::vector<Linha> linhas{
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
  if (!espelhada) return linhas;
  const char* const trajetos[] = {"along y = 0 from (1, 0) to (0, 0), then up x = 0 to (0, 1)",
                                  "along y = 0.5 from (1, 0.5) to (0.5, 0.5), then up x = 0.5 to (0.5, 1)",
                                  "up x = 1 from (1, 0) to (1, 0.5)", "along y = 1 from (0, 1) to (0.5, 1)"};
  for (std::size_t k = 0; k < linhas.size(); ++k) {
    Linha& l = linhas[k];
    l.trajeto = trajetos[k];
    for (Ponto& q : l.lados) q = espelho(q);
    if (l.meio_da_face) l.meio_da_face = [meio_da_face = l.meio_da_face](long long f) { return espelho(meio_da_face(f)); };
  }
  return linhas;
}

// The corner volumes' centroids at the corners of the domain where the
// boundary lines meet: south-west (0, 1), south-east (1, 0), north-west
// (0.5, 1), north-east (1, 0.5), or their mirror images; each within the
// tolerance of the shorter of the two boundary faces that meet there.
void conferir_cantos(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  const long long N1 = e.N1, N2 = e.N2;
  const struct {
    long long P;
    const char* nome;
    Ponto onde;
    long long a, b;  // the grid point of that corner
  } cantos_do_dominio[] = {{1, "south-west", {0, 1}, 0, 0},
                           {e.N1f, "south-east", {1, 0}, N1, 0},
                           {(e.N2f - 1) * static_cast<long long>(e.N1f) + 1, "north-west", {0.5, 1}, 0, N2},
                           {e.Ntf, "north-east", {1, 0.5}, N1, N2}};
  const auto ponto_da_grade = [&](long long a, long long b) { return vertice(e, analise::vertice_da_grade(e, a, b)); };
  for (const auto& k : cantos_do_dominio) {
    const Ponto q = ponto_da_grade(k.a, k.b);
    const double ao_longo = distancia(q, ponto_da_grade(k.a == 0 ? 1 : N1 - 1, k.b));
    const double ao_lado = distancia(q, ponto_da_grade(k.a, k.b == 0 ? 1 : N2 - 1));
    const Ponto onde = c.espelhada ? espelho(k.onde) : k.onde;
    const Ponto g = analise::centroide(e, k.P);
    if (distancia(g, onde) <= tolerancia_relativa * std::fmin(ao_longo, ao_lado)) continue;
    ++c.cantos_fora;
    p.push_back({Especie::canto, "the centroid of the " + std::string(k.nome) + " corner volume " + nome_volume(e, k.P) +
                                     " in " + m.centroides.string() + ", " + texto_ponto(g) +
                                     ", is not at the domain's corner " + texto_ponto(onde)});
  }
}

}  // namespace

void conferir_contorno(const Estado& e, const MalhaLida& m, Conferencia& c, Problemas& p) {
  for (const Linha& l : linhas_de_contorno(e, c.espelhada))
    if (!conferir_linha(e, m, l, c.espelhada, p)) ++c.linhas_fora;
  conferir_cantos(e, m, c, p);
}

}  // namespace calor2d::campo
