#include <algorithm>
#include <charconv>

#include "vts.hpp"

#include "medidas.hpp"

namespace calor2d::analise {

void acrescentar_real(std::string& s, double v) {
  char b[32];
  const auto fim = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 17).ptr;
  s.append(b, fim);
}

std::vector<CampoCelula> campos_da_solucao(const Estado& e, const Campo& T) {
  return {
      {"T", [&T](long long P) { return T[P]; }},
      {"Ta", [&e](long long P) { return e.Ta[P]; }},
      {"T_minus_Ta", [&e, &T](long long P) { return T[P] - e.Ta[P]; }},
  };
}

std::vector<CampoCelula> campos_da_malha(const Estado& e) {
  const int sinal = orientacao(e);
  return {
      {"area", [&e](long long P) { return area_volume(e, P); }},
      {"non_orthogonality", [&e, sinal](long long P) { return nao_ortogonalidade(e, P, sinal); }},
  };
}

// The volume to the north-east of the point, or the last one of its row or
// column, and the corner of that volume the point is.
int vertice_da_grade(const Estado& e, long long a, long long b) {
  const long long i = std::min<long long>(a, e.N1 - 1) + 2;
  const long long j = std::min<long long>(b, e.N2 - 1) + 2;
  const int canto = a < e.N1 ? (b < e.N2 ? 1 : 4) : (b < e.N2 ? 2 : 3);
  return e.vert(i + (j - 1) * e.N1f, canto);
}

// ParaView's structured grid: the grid points (a, b) with a varying
// fastest; cells run the same way, one per real volume. Values are written
// with 17 significant digits.
std::string arquivo_vts(const Estado& e, const std::vector<CampoCelula>& campos) {
  const std::string extensao = "0 " + std::to_string(e.N1) + " 0 " + std::to_string(e.N2) + " 0 0";
  const auto P = [&](long long i, long long j) { return i + (j - 1) * e.N1f; };
  std::string s;
  // About 60 bytes per point and 25 per value.
  s.reserve(static_cast<std::size_t>(e.Ntf) * (60 + 25 * campos.size()) + 1024);
  s += "<?xml version=\"1.0\"?>\n"
       "<VTKFile type=\"StructuredGrid\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
       "  <StructuredGrid WholeExtent=\"" + extensao + "\">\n"
       "    <Piece Extent=\"" + extensao + "\">\n"
       "      <Points>\n"
       "        <DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">\n";
  for (long long b = 0; b <= e.N2; ++b) {
    for (long long a = 0; a <= e.N1; ++a) {
      const int v = vertice_da_grade(e, a, b);
      s += "          ";
      acrescentar_real(s, e.x[v]);
      s += ' ';
      acrescentar_real(s, e.y[v]);
      s += " 0\n";
    }
  }
  s += "        </DataArray>\n"
       "      </Points>\n"
       "      <CellData";
  if (!campos.empty()) s += " Scalars=\"" + campos.front().nome + "\"";
  s += ">\n";
  for (const CampoCelula& c : campos) {
    s += "        <DataArray type=\"Float64\" Name=\"" + c.nome + "\" format=\"ascii\">\n";
    for (long long j = 2; j <= e.N2f - 1; ++j) {
      s += "         ";
      for (long long i = 2; i <= e.N1f - 1; ++i) {
        s += ' ';
        acrescentar_real(s, c.valor(P(i, j)));
      }
      s += "\n";
    }
    s += "        </DataArray>\n";
  }
  s += "      </CellData>\n"
       "    </Piece>\n"
       "  </StructuredGrid>\n"
       "</VTKFile>\n";
  return s;
}

}  // namespace calor2d::analise
