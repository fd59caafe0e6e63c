#include <algorithm>
#include <cstdio>
#include <functional>

#include "estudo.hpp"

namespace calor2d::estudo {

namespace {

void acrescentar(std::string& s, double v) {
  char b[32];
  std::snprintf(b, sizeof b, " %.17g", v);
  s += b;
}

}  // namespace

// ParaView's structured grid: point (a, b), a = 0..N1 along ksi and
// b = 0..N2 along eta, with a varying fastest, is a corner of the real
// volumes around it; it is found through the vertex table, so the mesh's own
// vertex numbering does not matter. Cells run the same way, one per real
// volume. Every value is written with 17 significant digits, so reading it
// back gives the same double.
std::string arquivo_vts(const Estado& e) {
  const std::string extensao = "0 " + std::to_string(e.N1) + " 0 " + std::to_string(e.N2) + " 0 0";
  const auto P = [&](long long i, long long j) { return i + (j - 1) * e.N1f; };
  std::string s = "<?xml version=\"1.0\"?>\n"
                  "<VTKFile type=\"StructuredGrid\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
                  "  <StructuredGrid WholeExtent=\"" + extensao + "\">\n"
                  "    <Piece Extent=\"" + extensao + "\">\n"
                  "      <Points>\n"
                  "        <DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">\n";
  for (long long b = 0; b <= e.N2; ++b) {
    for (long long a = 0; a <= e.N1; ++a) {
      // The volume to the north-east of the point, or the last one of its
      // row or column, and the corner of that volume the point is.
      const long long i = std::min<long long>(a, e.N1 - 1) + 2;
      const long long j = std::min<long long>(b, e.N2 - 1) + 2;
      const int canto = a < e.N1 ? (b < e.N2 ? 1 : 4) : (b < e.N2 ? 2 : 3);
      const int v = e.vert(P(i, j), canto);
      s += "         ";
      acrescentar(s, e.x[v]);
      acrescentar(s, e.y[v]);
      s += " 0\n";
    }
  }
  s += "        </DataArray>\n"
       "      </Points>\n"
       "      <CellData Scalars=\"T\">\n";
  const std::pair<const char*, std::function<double(long long)>> campos[] = {
      {"T", [&](long long Q) { return e.T[Q]; }},
      {"Ta", [&](long long Q) { return e.Ta[Q]; }},
      {"T-Ta", [&](long long Q) { return e.T[Q] - e.Ta[Q]; }},
      {"area", [&](long long Q) { return area_volume(e, Q); }},
      {"non-orthogonality", [&](long long Q) { return nao_ortogonalidade(e, Q); }},
  };
  for (const auto& [nome, valor] : campos) {
    s += "        <DataArray type=\"Float64\" Name=\"" + std::string(nome) + "\" format=\"ascii\">\n";
    for (long long j = 2; j <= e.N2f - 1; ++j) {
      s += "         ";
      for (long long i = 2; i <= e.N1f - 1; ++i) acrescentar(s, valor(P(i, j)));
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

}  // namespace calor2d::estudo
