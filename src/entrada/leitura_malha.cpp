#include "entrada/leitura_malha.hpp"

#include <atomic>
#include <cstdint>
#include <exception>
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


// The rows of vert from the vertex table: Nt lines "k sw se ne nw", k
// selecting the row its four numbers fill. A null value keeps what the row
// (or k, from the previous line) held. Gives the failure that ends the
// reading, if any; `parar` set ends it early with none.
std::optional<Falha> ler_tabela(Estado& e, Entrada& f, const std::atomic<bool>& parar) {
  LeituraRapida l(f);
  int k = 0;
  for (int n = 1; n <= e.Nt; ++n) {
    if (parar.load(std::memory_order_relaxed)) return std::nullopt;
    int v[4] = {};
    const Item itens[] = {
        {k, "the volume number"}, {v[0], "vert", n}, {v[1], "vert", n}, {v[2], "vert", n}, {v[3], "vert", n}};
    const ResultadoLista r = l.ler(itens);
    if (r.erro != ErroLista::nenhum) return falha_da_leitura(f, itens, r);
    if (k < 1 || k > e.Ntf)
      return falha_arquivo(Codigo::volume_fora_da_faixa, f.nome(),
                           "line " + std::to_string(r.linha) + " gives volume number " + std::to_string(k) +
                               ": expected 1 .. Ntf = " + std::to_string(e.Ntf));
    for (int c = 1; c <= 4; ++c)
      if (r.preenchidos & (std::uint64_t{1} << c)) e.vert(k, c) = v[c - 1];
  }
  return std::nullopt;
}

// xp and yp of the volumes 1 .. Ntf from the centroids file, as ler_tabela.
std::optional<Falha> ler_centroides(Estado& e, Entrada& f, const std::atomic<bool>& parar) {
  LeituraRapida l(f);
  for (int P = 1; P <= e.Ntf; ++P) {
    if (parar.load(std::memory_order_relaxed)) return std::nullopt;
    const Item itens[] = {{e.xp[P], "xp", P}, {e.yp[P], "yp", P}};
    const ResultadoLista r = l.ler(itens);
    if (r.erro != ErroLista::nenhum) return falha_da_leitura(f, itens, r);
  }
  return std::nullopt;
}

}  // namespace

// A file being read on a thread of its own, and the failure that ended its
// reading, kept until its turn comes. Each such reading writes arrays of
// its own (vert, or xp and yp), which nothing reads before it is joined.
struct ArquivosDaMalha::Adiantada {
  explicit Adiantada(Entrada f_) : f(std::move(f_)) {}

  Entrada f;
  std::atomic<bool> parar{false};
  std::optional<Falha> falha;
  std::exception_ptr excecao;  // thrown by the reading (no memory left), thrown again in its turn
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
  for (Adiantada* a : {tabela_adiantada_.get(), centroides_adiantados_.get()}) {
    if (a == nullptr) continue;
    a->parar.store(true, std::memory_order_relaxed);
    a->trabalho.join();
  }
}

void ArquivosDaMalha::fechar() {
  if (lido) lido(*aberto_);
  aberto_.reset();
}

// Nothing when the file cannot be opened ahead or no thread can be started:
// it is then read in its turn.
std::unique_ptr<ArquivosDaMalha::Adiantada> ArquivosDaMalha::adiantar(Estado& e, const std::string& nome, int canal,
                                                                      Leitura ler) {
  if (!adiantar_) return nullptr;
  std::optional<Entrada> f = adiantar_(nome, canal);
  if (!f) return nullptr;
  auto a = std::make_unique<Adiantada>(std::move(*f));
  try {
    // A thread the system starts may have every trap masked (Windows): it
    // arms the run's own, so that it converts as the first thread does.
    a->trabalho = std::thread([&e, &a = *a, ler] {
      armar_armadilhas();
      try {
        a.falha = ler(e, a.f, a.parar);
      } catch (...) {
        a.excecao = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return a;
}

// The file read ahead is waited for, or else opened and read now; its
// failure, if any, ends the run.
void ArquivosDaMalha::em_sua_vez(Estado& e, std::unique_ptr<Adiantada>& adiantada, const std::string& nome,
                                 int canal, Leitura ler) {
  std::optional<Falha> falha;
  if (adiantada) {
    const std::unique_ptr<Adiantada> a = std::move(adiantada);
    a->trabalho.join();
    if (a->excecao) std::rethrow_exception(a->excecao);
    falha = std::move(a->falha);
    aberto_.emplace(std::move(a->f));
  } else {
    aberto_.emplace(abrir_(nome, canal));
    const std::atomic<bool> nunca{false};
    falha = ler(e, *aberto_, nunca);
  }
  if (falha) encerrar(*falha);
  fechar();
}

void ArquivosDaMalha::cabecalho(Estado& e) {
  aberto_.emplace(abrir_(nome_do_cabecalho(), 1));
  leitura_lista(*aberto_,
                {{e.N1, "N1"}, {e.N2, "N2"}, {e.N1v, "N1v"}, {e.N2v, "N2v"}, {e.tipo_malha, "tipo_malha"}});
}

void ArquivosDaMalha::vertices(Estado& e) {
  tabela_adiantada_ = adiantar(e, nome_da_tabela(), 2, ler_tabela);
  centroides_adiantados_ = adiantar(e, base_ + sufixo_centroides, 3, ler_centroides);
  {
    LeituraRapida l(*aberto_);
    l.leitura({{e.deta, "deta"}, {e.dksi, "dksi"}});
    for (int k = 1; k <= e.Nvt; ++k) l.leitura({{e.x[k], "x", k}, {e.y[k], "y", k}});
  }
  fechar();
}

void ArquivosDaMalha::tabela(Estado& e) { em_sua_vez(e, tabela_adiantada_, nome_da_tabela(), 2, ler_tabela); }

void ArquivosDaMalha::centroides(Estado& e) {
  em_sua_vez(e, centroides_adiantados_, base_ + sufixo_centroides, 3, ler_centroides);
}

void leitura_malha_com_memoria(Estado& e, std::uint64_t disponivel) {
  ArquivosDaMalha arquivos{std::string(nome_aparado(e.nome_entrada))};
  entrar_malha(e, arquivos, disponivel);
}

void leitura_malha(Estado& e) { leitura_malha_com_memoria(e, memoria_disponivel()); }

}  // namespace calor2d
