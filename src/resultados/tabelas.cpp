#include "resultados/tabelas.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "plataforma/ponto_flutuante.hpp"
#include "resultados/formatacao.hpp"

namespace calor2d {

namespace {

// Half a megabyte of rows: large enough that handing a block over costs
// nothing beside formatting it, small enough that a few blocks per thread
// keep every thread busy while the disk takes the earlier ones.
constexpr std::size_t bytes_por_bloco = std::size_t{1} << 19;
// Blocks in flight per formatting thread: formatted and not yet handed
// over, or being formatted.
constexpr int vagas_por_thread = 8;

// Rows de .. ate-1 at p, each exactly bytes_por_linha() long.
void formatar(const Tabela& t, std::int64_t de, std::int64_t ate, char* p) {
  for (std::int64_t i = de; i < ate; ++i) {
    if (t.numerada) p = inteiro_em(p, static_cast<int>(i), 12);
    for (const Campo* c : t.colunas) p = t.campo(p, (*c)[i]);
    *p++ = '\r';
    *p++ = '\n';
  }
}

// The blocks of one table: block b holds the rows from 1 + b * linhas.
class Blocos {
 public:
  Blocos(const Tabela& t, int Ntf)
      : t_(t),
        Ntf_(Ntf),
        linha_(t.bytes_por_linha()),
        linhas_(static_cast<std::int64_t>(std::max<std::size_t>(1, bytes_por_bloco / linha_))),
        quantos_(Ntf > 0 ? (Ntf + linhas_ - 1) / linhas_ : 0) {}

  std::int64_t quantos() const { return quantos_; }
  std::size_t bytes_maximos() const { return static_cast<std::size_t>(linhas_) * linha_; }

  // Formats block b at p; its length is returned.
  std::size_t formatar_bloco(std::int64_t b, char* p) const {
    const std::int64_t de = 1 + b * linhas_;
    const std::int64_t ate = std::min<std::int64_t>(de + linhas_, std::int64_t{Ntf_} + 1);
    formatar(t_, de, ate, p);
    return static_cast<std::size_t>(ate - de) * linha_;
  }

 private:
  const Tabela& t_;
  const int Ntf_;
  const std::size_t linha_;
  const std::int64_t linhas_;
  const std::int64_t quantos_;
};

bool em_sequencia(const Blocos& blocos, const DestinoDaListagem& destino) {
  const auto bytes = std::make_unique_for_overwrite<char[]>(blocos.bytes_maximos());
  for (std::int64_t b = 0; b < blocos.quantos(); ++b)
    if (!destino(std::string_view(bytes.get(), blocos.formatar_bloco(b, bytes.get())))) return false;
  return true;
}

// Formatting threads take the blocks in increasing order, each into the
// vaga b mod (number of vagas), once the block that held it before has been
// handed over; the calling thread hands them over in order as they become
// ready.
class Oficina {
 public:
  Oficina(const Blocos& blocos, int threads)
      : blocos_(blocos), vagas_(static_cast<std::size_t>(threads * vagas_por_thread)) {
    for (Vaga& v : vagas_) v.bytes = std::make_unique_for_overwrite<char[]>(blocos.bytes_maximos());
    try {
      for (int th = 0; th < threads; ++th) formadores_.emplace_back([this] { formar(); });
    } catch (const std::exception&) {
      // Fewer threads than asked: those that started do the work.
    }
  }

  // Stops the threads, also when `destino` has refused a piece or thrown.
  ~Oficina() {
    {
      const std::lock_guard<std::mutex> l(m_);
      parar_ = true;
    }
    mudou_.notify_all();
    for (std::thread& t : formadores_) t.join();
  }

  bool algum_formador() const { return !formadores_.empty(); }

  bool entregar(const DestinoDaListagem& destino) {
    for (std::int64_t b = 0; b < blocos_.quantos(); ++b) {
      Vaga& v = vaga(b);
      {
        std::unique_lock<std::mutex> l(m_);
        mudou_.wait(l, [&v] { return v.pronta; });
      }
      const bool aceito = destino(std::string_view(v.bytes.get(), v.tamanho));
      {
        const std::lock_guard<std::mutex> l(m_);
        v.pronta = false;
        ++entregues_;
        parar_ = !aceito;
      }
      mudou_.notify_all();
      if (!aceito) return false;
    }
    return true;
  }

 private:
  struct Vaga {
    std::unique_ptr<char[]> bytes;
    std::size_t tamanho = 0;
    bool pronta = false;  // formatted, not yet handed over
  };

  Vaga& vaga(std::int64_t b) { return vagas_[static_cast<std::size_t>(b % static_cast<std::int64_t>(vagas_.size()))]; }

  void formar() {
    armar_armadilhas();
    const auto n_vagas = static_cast<std::int64_t>(vagas_.size());
    for (;;) {
      std::int64_t b = 0;
      {
        std::unique_lock<std::mutex> l(m_);
        mudou_.wait(l, [&] { return parar_ || proximo_ == blocos_.quantos() || proximo_ - entregues_ < n_vagas; });
        if (parar_ || proximo_ == blocos_.quantos()) return;
        b = proximo_++;
      }
      Vaga& v = vaga(b);
      const std::size_t tamanho = blocos_.formatar_bloco(b, v.bytes.get());
      {
        const std::lock_guard<std::mutex> l(m_);
        v.tamanho = tamanho;
        v.pronta = true;
      }
      mudou_.notify_all();
    }
  }

  const Blocos& blocos_;
  std::vector<Vaga> vagas_;
  std::vector<std::thread> formadores_;
  std::mutex m_;
  std::condition_variable mudou_;
  std::int64_t proximo_ = 0;    // the next block to format
  std::int64_t entregues_ = 0;  // blocks handed over
  bool parar_ = false;
};

}  // namespace

std::size_t Tabela::bytes_por_linha() const {
  return (numerada ? 12 : 0) + colunas.size() * static_cast<std::size_t>(w) + 2;
}

bool linhas_da_tabela(const Tabela& t, int Ntf, int threads, const DestinoDaListagem& destino) {
  const Blocos blocos(t, Ntf);
  if (threads > 1 && blocos.quantos() > 1) {
    Oficina oficina(blocos, threads);
    if (oficina.algum_formador()) return oficina.entregar(destino);
  }
  return em_sequencia(blocos, destino);
}

}  // namespace calor2d
