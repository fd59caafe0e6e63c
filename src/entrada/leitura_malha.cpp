#include "entrada/leitura_malha.hpp"

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>

#include "entrada/leitura_lista.hpp"
#include "entrada/leitura_rapida.hpp"
#include "plataforma/maquina.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

// A blank base name gives the files ".txt" and so on; every failure on them
// says where the name came from.
std::string nota_do_nome(std::string_view base) {
  return base.empty() ? "the mesh base name (nome_entrada) in dados_poisson.txt is blank" : "";
}

}  // namespace

// The centroids file being read on the second thread: the statements for
// P = 1 .. Ntf up to the first that fails, which is kept with its outcome.
// Nothing else of the state is touched, and nothing reads xp or yp before
// the thread is joined.
struct ArquivosDaMalha::Adiantada {
  explicit Adiantada(Entrada f_) : f(std::move(f_)) {}

  void ler(Estado& e) {
    LeituraRapida l(f);
    for (P = 1; P <= e.Ntf; ++P) {
      if (parar.load(std::memory_order_relaxed)) return;
      const Item itens[] = {{e.xp[P], "xp", P}, {e.yp[P], "yp", P}};
      r = l.ler(itens);
      if (r.erro != ErroLista::nenhum) return;
    }
  }

  Entrada f;
  std::atomic<bool> parar{false};
  int P = 0;
  ResultadoLista r;
  std::thread trabalho;
};

ArquivosDaMalha::ArquivosDaMalha(std::string base, int threads)
    : ArquivosDaMalha(
          base,
          [nota = nota_do_nome(base)](const std::string& nome, int canal) { return Entrada::abrir(nome, canal, nota); },
          threads >= 2 ? Adiantamento([nota = nota_do_nome(base)](const std::string& nome, int canal) {
            return Entrada::abrir_se_houver(nome, canal, nota);
          })
                   : Adiantamento()) {}

ArquivosDaMalha::ArquivosDaMalha(std::string base, Abertura abrir, Adiantamento adiantar)
    : base_(std::move(base)), abrir_(std::move(abrir)), adiantar_(std::move(adiantar)) {}

ArquivosDaMalha::~ArquivosDaMalha() {
  if (!adiantada_) return;
  adiantada_->parar.store(true, std::memory_order_relaxed);
  adiantada_->trabalho.join();
}

void ArquivosDaMalha::fechar() {
  if (lido) lido(*aberto_);
  aberto_.reset();
}

// Without a second thread (none could be started) the file is read in turn.
void ArquivosDaMalha::adiantar_centroides(Estado& e) {
  if (!adiantar_) return;
  std::optional<Entrada> f = adiantar_(base_ + sufixo_centroides, 3);
  if (!f) return;
  auto a = std::make_unique<Adiantada>(std::move(*f));
  try {
    // A thread the system starts may have every trap masked (Windows): it
    // arms the run's own, so that it converts as the first thread does.
    a->trabalho = std::thread([&e, &a = *a] {
      armar_armadilhas();
      a.ler(e);
    });
  } catch (const std::system_error&) {
    return;
  }
  adiantada_ = std::move(a);
}

void ArquivosDaMalha::cabecalho(Estado& e) {
  aberto_.emplace(abrir_(nome_do_cabecalho(), 1));
  leitura_lista(*aberto_,
                {{e.N1, "N1"}, {e.N2, "N2"}, {e.N1v, "N1v"}, {e.N2v, "N2v"}, {e.tipo_malha, "tipo_malha"}});
}

void ArquivosDaMalha::vertices(Estado& e) {
  adiantar_centroides(e);
  {
    LeituraRapida l(*aberto_);
    l.leitura({{e.deta, "deta"}, {e.dksi, "dksi"}});
    for (int k = 1; k <= e.Nvt; ++k) l.leitura({{e.x[k], "x", k}, {e.y[k], "y", k}});
  }
  fechar();
}

// Nt lines "k sw se ne nw"; k selects the row its four numbers fill. A null
// value keeps what the row (or k, from the previous line) held.
void ArquivosDaMalha::tabela(Estado& e) {
  aberto_.emplace(abrir_(nome_da_tabela(), 2));
  {
    LeituraRapida l(*aberto_);
    int k = 0;
    for (int n = 1; n <= e.Nt; ++n) {
      int v[4] = {};
      const ResultadoLista r = l.leitura({{k, "the volume number"}, {v[0], "vert", n}, {v[1], "vert", n},
                                          {v[2], "vert", n}, {v[3], "vert", n}});
      if (k < 1 || k > e.Ntf)
        encerrar(falha_arquivo(Codigo::volume_fora_da_faixa, aberto_->nome(),
                               "line " + std::to_string(r.linha) + " gives volume number " + std::to_string(k) +
                                   ": expected 1 .. Ntf = " + std::to_string(e.Ntf)));
      for (int c = 1; c <= 4; ++c)
        if (r.preenchidos & (std::uint64_t{1} << c)) e.vert(k, c) = v[c - 1];
    }
  }
  fechar();
}

void ArquivosDaMalha::centroides(Estado& e) {
  if (adiantada_) {
    const std::unique_ptr<Adiantada> a = std::move(adiantada_);
    a->trabalho.join();
    if (a->r.erro != ErroLista::nenhum) {
      const Item itens[] = {{e.xp[a->P], "xp", a->P}, {e.yp[a->P], "yp", a->P}};
      encerrar(falha_da_leitura(a->f, itens, a->r));
    }
    aberto_.emplace(std::move(a->f));
  } else {
    aberto_.emplace(abrir_(base_ + sufixo_centroides, 3));
    LeituraRapida l(*aberto_);
    for (int P = 1; P <= e.Ntf; ++P) l.leitura({{e.xp[P], "xp", P}, {e.yp[P], "yp", P}});
  }
  fechar();
}

void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel) {
  ArquivosDaMalha arquivos{std::string(nome_aparado(e.nome_entrada))};
  entrar_malha(e, arquivos, disponivel);
}

void leitura_malha(Estado& e) { leitura_malha_com_memoria(e, memoria_disponivel()); }

}  // namespace calor2d
