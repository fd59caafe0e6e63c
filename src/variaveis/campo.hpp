#pragma once
// Arrays of the shared state, indexed the way the mathematics indexes them:
// a field by volume number P = 1..Ntf, the vertex coordinates by vertex
// number k = 1..Nvt, the vertex table by (volume number, corner 1..4).
// Each array is allocated once, zero-filled, and never resized. Its storage
// comes zero-filled from the system (plataforma/memoria.hpp): a large array
// no one has written costs no page of memory, and allocating it touches
// nothing.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace calor2d {

// Gives the storage of an array back to the system.
struct DevolverMemoria {
  std::size_t bytes = 0;
  void operator()(void* inicio) const;
};

class Campo {
 public:
  // Allocates n entries set to 0.0. Ends the run with Codigo::nova_alocacao
  // when the array already exists and with Codigo::memoria when the storage
  // cannot be obtained.
  void alocar(std::int64_t n);
  // Sets every entry to 0.0. Entries no one has written since the array was
  // allocated cost nothing to clear: a large array's pages go back to the
  // system, which gives them again as zeros.
  void zerar();

  double& operator[](std::int64_t P) { return dados_[P - 1]; }
  const double& operator[](std::int64_t P) const { return dados_[P - 1]; }

  std::int64_t tamanho() const { return n_; }
  bool alocado() const { return dados_ != nullptr; }
  // Entry 1 is dados()[0].
  double* dados() { return dados_.get(); }
  const double* dados() const { return dados_.get(); }

 private:
  std::unique_ptr<double[], DevolverMemoria> dados_;
  std::int64_t n_ = 0;
};

// Corner vertex numbers of each volume: row P, column 1..4 for the
// south-west, south-east, north-east and north-west corners.
class TabelaVertices {
 public:
  void alocar(std::int64_t linhas);

  int& operator()(std::int64_t P, int canto) { return dados_[(P - 1) * 4 + (canto - 1)]; }
  int operator()(std::int64_t P, int canto) const { return dados_[(P - 1) * 4 + (canto - 1)]; }

  std::int64_t linhas() const { return linhas_; }
  bool alocado() const { return dados_ != nullptr; }

 private:
  std::unique_ptr<int[], DevolverMemoria> dados_;
  std::int64_t linhas_ = 0;
};

}  // namespace calor2d
