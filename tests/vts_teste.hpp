#pragma once
// A .vts file read back with VTK's own XML reader, the one ParaView uses
// (fixtures/ler_vts.py), through a Python that has it.

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "plataforma/processos.hpp"

namespace calor2d::teste {

// A Python that has VTK's reader, or an empty text.
inline std::string python_com_vtk() {
  for (const char* python : {"/usr/bin/python3", "python3"})
    if (executar_programa({python, "-c",
                           "import importlib.util, sys; sys.exit(importlib.util.find_spec('vtkmodules') is None)"},
                          ".") == 0)
      return python;
  return {};
}

struct VtsLido {
  bool lido = false;  // the reader ran and every line was read
  int nx = 0, ny = 0, nz = 0;                                     // point dimensions
  std::vector<std::array<double, 3>> pontos;                      // in the file's order
  std::vector<std::pair<std::string, std::vector<double>>> celulas;  // cell arrays in the file's order
};

// The file `arquivo` of the folder `pasta`, as VTK reads it.
inline VtsLido ler_vts(const std::string& python, const std::filesystem::path& pasta, const std::string& arquivo) {
  VtsLido v;
  if (executar_programa({python, std::string(CALOR2D_FIXTURES) + "/ler_vts.py", arquivo, "lido.txt"},
                        pasta.string()) != 0)
    return v;
  std::ifstream f(pasta / "lido.txt");
  f >> v.nx >> v.ny >> v.nz;
  v.pontos.resize(static_cast<std::size_t>(v.nx) * v.ny * v.nz);
  for (auto& p : v.pontos) f >> p[0] >> p[1] >> p[2];
  std::string linha;
  std::getline(f, linha);
  while (std::getline(f, linha)) {
    std::istringstream s(linha);
    std::pair<std::string, std::vector<double>> a;
    s >> a.first;
    for (double x; s >> x;) a.second.push_back(x);
    v.celulas.push_back(std::move(a));
  }
  v.lido = !f.bad();
  return v;
}

}  // namespace calor2d::teste
