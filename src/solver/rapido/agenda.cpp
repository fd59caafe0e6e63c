#include "solver/rapido/agenda.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "plataforma/maquina.hpp"
#include "plataforma/ponto_flutuante.hpp"
#include "solver/rapido/ladrilho.hpp"
#include "solver/rapido/threads_do_bloco.hpp"
#include "solver/rapido/variantes.hpp"

namespace calor2d::rapido::inline CALOR2D_VARIANTE {

namespace {

// Waits until `pronto` holds: a brief spin, then yielding the core, so that
// a partner thread that was descheduled gets it back at once; a wait that
// lasts (a thread left idle for a block) sleeps between looks.
template <typename Condicao>
void aguardar(Condicao pronto) {
  for (int voltas = 0; !pronto(); ++voltas) {
    if (voltas < 2000)
      pausa_de_espera();
    else if (voltas < 2200)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

// All threads of the solution meet here between blocks.
class Barreira {
 public:
  explicit Barreira(int participantes) : participantes_(participantes) {}
  void esperar() {
    const std::int64_t geracao = geracao_.load(std::memory_order_acquire);
    if (chegados_.fetch_add(1, std::memory_order_acq_rel) + 1 == participantes_) {
      chegados_.store(0, std::memory_order_relaxed);
      geracao_.fetch_add(1, std::memory_order_release);
    } else {
      aguardar([&] { return geracao_.load(std::memory_order_acquire) != geracao; });
    }
  }

 private:
  int participantes_;
  std::atomic<int> chegados_{0};
  std::atomic<std::int64_t> geracao_{0};
};

// The tiles a thread has finished in the current block: h*NT + p once it
// has finished the p-th tile of group h (both counted from the block's
// first), -1 before any.
struct alignas(64) LadrilhosFeitos {
  std::atomic<std::int64_t> valor{-1};
};

class Solucao {
 public:
  Solucao(const Contexto& c, Espaco& e, const MotorRapido& m, std::int64_t varreduras)
      : c_(c),
        e_(e),
        grupo_(std::clamp(m.em_voo, 1, max_em_voo)),
        largura_(std::max(0, m.largura)),
        varreduras_(varreduras),
        ladrilho_(ladrilho_para(m.instrucoes)) {
    const std::int64_t nt = static_cast<std::int64_t>(c.g.n1f - 2) * (c.g.n2f - 2);
    threads_ = std::max(1, m.threads);
    // Sweeps between two looks at the flags: enough that copying T at the
    // start of each block costs next to nothing (at least 2^22 updates and
    // four groups for each thread).
    // At most 2^24 sweeps, so that the tile counts and f stay far inside 64
    // bits.
    const std::int64_t bloco =
        m.bloco > 0 ? m.bloco : std::max<std::int64_t>(4 * grupo_ * threads_, (std::int64_t{1} << 22) / nt);
    bloco_ = (std::min<std::int64_t>(bloco, std::int64_t{1} << 24) + grupo_ - 1) / grupo_ * grupo_;
    // Tiles of one group: f spans from the first quad of its first sweep
    // to the last quad of its last sweep, and a band of that many values
    // meets at most span/width + 2 tiles.
    const std::int64_t span = f_do_quad(c.g, c.g.nQ - 1, grupo_ - 1).ate - f_do_quad(c.g, 0, 0).de;
    ladrilhos_por_grupo_ = largura_ == 0 ? 1 : span / largura_ + 2;
    // A thread that keeps ceil(sobreposicao/width) tiles more behind the
    // group before it never touches what the other thread touches at the
    // same time (ladrilho.hpp).
    folga_ = largura_ == 0 ? 0 : (sobreposicao + largura_ - 1) / largura_;
  }

  std::int64_t executar() {
    std::vector<std::thread> outros;
    try {
      // Each thread has its own floating-point environment, and one the
      // system starts may have every trap masked (Windows): it arms its own
      // before it holds them for the sweeps, so that whatever it computes
      // outside them traps as on the first thread.
      for (int th = 1; th < threads_; ++th)
        outros.emplace_back([this, th] {
          armar_armadilhas();
          trabalhar(th);
        });
    } catch (const std::exception&) {
      // Fewer threads than asked: the ones that started wait for the count.
    }
    participantes_ = static_cast<int>(outros.size()) + 1;
    feitos_ = std::vector<LadrilhosFeitos>(static_cast<std::size_t>(participantes_));
    falhou_ = std::vector<char>(static_cast<std::size_t>(participantes_), 0);
    barreira_ = std::make_unique<Barreira>(participantes_);
    escolha_ = ThreadsDoBloco(participantes_);
    partida_.store(1, std::memory_order_release);
    trabalhar(0);
    for (std::thread& outro : outros) outro.join();
    return feitas_;
  }

 private:
  // Thread th. Each thread sets its own floating-point environment: traps
  // masked, flags clear at the start of each block and looked at after it.
  void trabalhar(int th) {
    aguardar([&] { return partida_.load(std::memory_order_acquire) != 0; });
    const AmbienteFP ambiente = suspender_armadilhas();
    const Indice n_T = c_.g.doubles_T();
    std::int64_t inicio = 0;
    for (std::int64_t bloco = 0; inicio < varreduras_; ++bloco) {
      if (th == 0) {
        std::copy(e_.T, e_.T + n_T, e_.copia);
        ativos_ = escolha_.threads(bloco);
        // A block that only times its way is short: one group on one thread
        // (the other threads stand idle for it: one group times a sweep as
        // well as many do), four groups for each thread on all (their threads
        // start one after another: in fewer groups the start would weigh as
        // much as the sweeps).
        const std::int64_t sonda = ativos_ == 1 ? grupo_ : 4 * grupo_ * ativos_;
        fim_ = std::min(varreduras_, inicio + (escolha_.so_para_medir(bloco) ? std::min(sonda, bloco_) : bloco_));
        for (LadrilhosFeitos& f : feitos_) f.valor.store(-1, std::memory_order_relaxed);
      }
      barreira_->esperar();
      // Read after the barrier and kept: thread 0 writes the next block's
      // end only after every thread has passed the barrier below.
      const std::int64_t fim = fim_;
      const auto comeco = std::chrono::steady_clock::now();
      limpar_excecoes();
      const int ativos = ativos_;
      for (std::int64_t s = inicio; s < fim; s += grupo_) {
        const std::int64_t h = (s - inicio) / grupo_;
        if (h % ativos == th) varrer_grupo(th, h, ativos, static_cast<int>(std::min(grupo_, fim - s)));
      }
      falhou_[static_cast<std::size_t>(th)] = houve_excecao_grave() ? 1 : 0;
      barreira_->esperar();
      if (std::find(falhou_.begin(), falhou_.end(), 1) != falhou_.end()) {
        if (th == 0) {
          std::copy(e_.copia, e_.copia + n_T, e_.T);
          feitas_ = inicio;
        }
        break;
      }
      if (th == 0) {
        feitas_ = fim;
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - comeco).count();
        escolha_.medir(ativos, segundos / static_cast<double>(fim - inicio));
      }
      inicio = fim;
    }
    restaurar_armadilhas(ambiente);
  }

  // Tiles of the group whose first sweep is s0 (of the block) and that has
  // `tamanho` sweeps: from the first quad of its first sweep to the last
  // quad of its last sweep.
  std::int64_t primeiro_ladrilho(std::int64_t s0) const {
    return largura_ == 0 ? 0 : dividir_abaixo(f_do_quad(c_.g, 0, s0).de, largura_);
  }
  std::int64_t ultimo_ladrilho(std::int64_t s0, std::int64_t tamanho) const {
    return largura_ == 0 ? 0 : dividir_abaixo(f_do_quad(c_.g, c_.g.nQ - 1, s0 + tamanho - 1).ate - 1, largura_);
  }
  Faixa faixa(std::int64_t p) const {
    if (largura_ == 0) return {-(std::int64_t{1} << 60), std::int64_t{1} << 60};
    return {p * largura_, (p + 1) * largura_};
  }

  // Group h of the block (`tamanho` sweeps) by thread th, tile by tile; each tile
  // waits until group h-1, done by another thread when `ativos` > 1, has
  // finished that tile and `folga_` more. Groups before h-1 finished them
  // before h-1 did.
  void varrer_grupo(int th, std::int64_t h, int ativos, int tamanho) {
    const std::int64_t s0 = h * grupo_;
    const std::int64_t NT = ladrilhos_por_grupo_;
    LadrilhosFeitos& anterior = feitos_[static_cast<std::size_t>((h + ativos - 1) % ativos)];
    LadrilhosFeitos& meus = feitos_[static_cast<std::size_t>(th)];
    const std::int64_t de = primeiro_ladrilho(s0), ate = ultimo_ladrilho(s0, tamanho);
    const std::int64_t de_antes = primeiro_ladrilho(s0 - grupo_), ate_antes = ultimo_ladrilho(s0 - grupo_, grupo_);
    for (std::int64_t p = de; p <= ate; ++p) {
      if (h > 0 && ativos > 1) {
        const std::int64_t precisa = (h - 1) * NT + (std::min(p + folga_, ate_antes) - de_antes);
        aguardar([&] { return anterior.valor.load(std::memory_order_acquire) >= precisa; });
      }
      ladrilho_(c_, s0, tamanho, faixa(p));
      if (participantes_ > 1) meus.valor.store(h * NT + (p - de), std::memory_order_release);
    }
  }

  const Contexto& c_;
  Espaco& e_;
  std::int64_t grupo_;  // sweeps in flight: the sweeps of a group
  std::int64_t largura_;
  std::int64_t varreduras_;
  Ladrilho ladrilho_;
  std::int64_t bloco_ = 1;
  std::int64_t ladrilhos_por_grupo_ = 1;
  std::int64_t folga_ = 0;  // tiles a thread keeps behind the group before it, beyond the one it needs
  int threads_ = 1;
  int participantes_ = 1;
  int ativos_ = 1;          // threads taking part in the current block
  std::int64_t fim_ = 0;    // the sweep that ends the current block
  ThreadsDoBloco escolha_;  // whether each block runs on all threads or on one
  std::atomic<int> partida_{0};
  std::vector<LadrilhosFeitos> feitos_;
  std::vector<char> falhou_;
  std::unique_ptr<Barreira> barreira_;
  std::int64_t feitas_ = 0;
};

}  // namespace

std::int64_t executar(const Contexto& c, Espaco& e, const MotorRapido& motor, std::int64_t varreduras) {
  const AmbienteFP ambiente = suspender_armadilhas();
  const std::int64_t feitas = Solucao(c, e, motor, varreduras).executar();
  restaurar_armadilhas(ambiente);
  return feitas;
}

}  // namespace calor2d::rapido::inline CALOR2D_VARIANTE

namespace calor2d::rapido {

// The solution by vectors of this compilation's lane count: the workspace
// filled from the system, the sweeps, T back into the system.
template <>
std::optional<std::int64_t> resolver<lanes>(const SistemaDiscreto& sistema, std::int64_t varreduras,
                                            const MotorRapido& motor) {
  Espaco e;
  if (!e.obter(sistema.N1f, sistema.N2f)) return std::nullopt;
  const Contexto c = preparar(sistema, e);
  const std::int64_t feitas = executar(c, e, motor, varreduras);
  devolver(e, sistema.T);
  return feitas;
}

}  // namespace calor2d::rapido
