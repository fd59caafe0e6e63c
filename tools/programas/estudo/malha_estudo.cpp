// The study's grids come from calor2d's mesh generator, in memory.

#include "estudo.hpp"
#include "gerador.hpp"

namespace calor2d::estudo {

// Captures the generator settings by value, so one producer serves every size in the series. Each
// call generates a fresh grid, loads it into e and returns a note. The note is empty unless the
// iterations stopped short or a volume is folded.
ProdutorDeMalha produtor_gerador(int tipo, double dksi, double deta, std::function<void(int)> a_cada_varredura) {
  return [=](Dimensao d, Estado& e) -> std::string {
    malha::Opcoes o;
    o.N1 = d.N1;
    o.N2 = d.N2;
    o.tipo = tipo;
    o.dksi = dksi;
    o.deta = deta;
    const malha::Malha m = malha::gerar_malha(o, a_cada_varredura);
    malha::carregar_malha(m, e);
    std::string nota;
    if (!m.convergiu)
      nota = "the elliptic grid equations stopped after " + std::to_string(m.iteracoes) +
             " sweeps without reaching their tolerance. ";
    // Both warnings can appear together; the fold note is appended after the convergence note,
    // which ends with a space.
    if (const int P = malha::primeira_celula_dobrada(m); P != 0)
      nota += "volume " + std::to_string(P) + " is folded (its Jacobian is not positive everywhere).";
    return nota;
  };
}

}  // namespace calor2d::estudo
