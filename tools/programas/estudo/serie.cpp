#include <cmath>

#include "analise/arquivos.hpp"
#include "estudo.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "resultados/analitica.hpp"

namespace calor2d::estudo {

std::string nome_malha(Dimensao d) { return std::to_string(d.N1) + "x" + std::to_string(d.N2); }

// The steps of a run, in a run's order, with the mesh made in memory and the
// sweeps replaced by the direct solution; the requested sweeps, if any, run
// from the run's starting field T = 0.0 on the same system and are measured
// against the direct solution, which is then put back.
std::string metodos_de_solucao(const std::vector<ResultadoMalha>& r) {
  const auto nome = [](const analise::Solucao& s) {
    return analise::nome_do_metodo(s) +
           (s.tolerancia > 0.0 ? " to a relative residual of " + analise::formatar("%.0e", s.tolerancia) : "");
  };
  std::vector<std::pair<std::string, std::string>> trechos;  // method, grids
  for (std::size_t k = 0; k < r.size();) {
    std::size_t fim = k;
    while (fim + 1 < r.size() && nome(r[fim + 1].solucao) == nome(r[k].solucao)) ++fim;
    trechos.emplace_back(nome(r[k].solucao), nome_malha(r[k].malha) +
                                                 (fim > k ? " to " + nome_malha(r[fim].malha) : ""));
    k = fim + 1;
  }
  if (trechos.size() == 1) return trechos[0].first;
  std::string s;
  for (std::size_t k = 0; k < trechos.size(); ++k)
    s += (k == 0 ? "" : k + 1 == trechos.size() ? " and " : ", ") + trechos[k].first + " (" + trechos[k].second + ")";
  return s;
}

ResultadoMalha estudar_malha(const Opcoes& o, Dimensao d, const ProdutorDeMalha& produtor, Estado& e,
                             const AvisoDeFase& aviso) {
  const auto fase = [&](Fase f) {
    if (aviso) aviso(f);
  };
  e = Estado{};
  e.pi = pi;
  e.problema = o.problema;
  ResultadoMalha r;
  r.malha = d;
  fase(Fase::gerando);
  r.nota = produtor(d, e);
  fase(Fase::resolvendo);
  construir_sistema(e);
  r.solucao = analise::resolver_sistema(e, o.solucao);

  if (o.varreduras > 0) {
    fase(Fase::varrendo);
    Campo direto;
    direto.alocar(e.Ntf);
    for (long long P = 1; P <= e.Ntf; ++P) {
      direto[P] = e.T[P];
      e.T[P] = 0.0;
    }
    e.itmax = 1;
    e.itsolver = o.varreduras;
    resolver(e);
    r.erro_iteracao = normas_diferenca(e, e.T, direto);
    for (long long P = 1; P <= e.Ntf; ++P) e.T[P] = direto[P];
  }

  solucao_analitica(e);
  ficticios_analiticos(e);
  temperatura_media(e);
  r.h = espacamento_medio(e);
  r.erro = normas_diferenca(e, e.T, e.Ta);
  r.Tm_num = e.Tm_num;
  r.Tm_an = e.Tm_an;
  r.qualidade = qualidade_malha(e);
  return r;
}

}  // namespace calor2d::estudo
