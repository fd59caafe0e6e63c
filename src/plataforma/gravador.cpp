// The atomic writer's policy, the same on every system, over the
// primitives of sistema.hpp.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "plataforma/arquivos.hpp"
#include "plataforma/sistema.hpp"

namespace calor2d {

namespace {

ResultadoGravacao falhou(Gravacao estado, int erro) { return {estado, std::strerror(erro)}; }

// The pieces of a file that goes straight to the disk are gathered into a
// block of this many bytes, a whole number of the system's blocks, and sent
// on when it is full: large enough that the disk takes it at its full speed.
constexpr std::size_t tamanho_do_bloco = std::size_t{4} << 20;

}  // namespace

std::string motivo_dispositivo(std::string_view nome) {
  return std::string(nome) + " is the name of a device on Windows, not of a file";
}

ResultadoGravacao Gravador::abrir(const std::string& nome) {
  abandonar();
  resultado_ = {};
  temporario_.clear();
  regular_ = true;
  bloco_ = nullptr;
  cheio_ = 0;

  // 1. What the name is now. Only a regular file can be replaced: a device
  //    or a pipe is written in place, through the handle opened there, and
  //    anything else (a folder, a socket, a file this run may not write, a
  //    Windows device other than NUL) is refused.
  const sistema::Alvo alvo = sistema::examinar(nome);
  alvo_ = alvo.nome;
  if (!alvo.recusa.empty()) return resultado_ = {Gravacao::sem_abertura, alvo.recusa};
  if (alvo.erro != 0) return resultado_ = falhou(Gravacao::sem_abertura, alvo.erro);
  if (alvo.no_lugar != sistema::nenhum) {
    regular_ = false;
    resultado_.no_lugar = true;
    resultado_.nulo = alvo.nulo;
    arquivo_ = alvo.no_lugar;
    return resultado_;
  }

  // 2. A new file of its own in the same folder, so that the rename stays
  //    within one file system, named after the file and a try number
  //    (".resultados.txt.calor2d-0.tmp") and locked while it is written. A
  //    file of such a name whose lock is free was left by a run killed while
  //    it wrote (an interrupt removes it, a hard kill cannot): it is removed,
  //    whatever its number. A folder that takes no new file leaves an
  //    existing file to be written in place, cut to nothing first.
  const auto fim = alvo_.find_last_of(sistema::separadores);
  const std::size_t inicio = fim == std::string::npos ? 0 : fim + 1;
  // At most 100 bytes of the name, so that the temporary name stays within
  // the 255 a folder entry may have.
  const std::string prefixo = alvo_.substr(0, inicio) + "." + alvo_.substr(inicio, 100) + ".calor2d-";
  const auto temporario = [&](int tentativa) { return prefixo + std::to_string(tentativa) + ".tmp"; };
  constexpr int tentativas = 100;
  int tentativa = 0;
  for (;; ++tentativa) {
    temporario_ = temporario(tentativa);
    int erro = 0;
    arquivo_ = sistema::criar_temporario(temporario_, trava_, erro);
    if (arquivo_ == sistema::nenhum && sistema::ja_existe(erro) && sistema::remover_abandonado(temporario_))
      arquivo_ = sistema::criar_temporario(temporario_, trava_, erro);
    if (arquivo_ != sistema::nenhum) break;
    temporario_.clear();
    if (sistema::ja_existe(erro) && tentativa + 1 < tentativas) continue;
    if (!alvo.existe || !sistema::pasta_fechada(erro)) return resultado_ = falhou(Gravacao::sem_abertura, erro);
    arquivo_ = sistema::abrir_no_lugar(alvo_, erro);
    if (arquivo_ == sistema::nenhum) return resultado_ = falhou(Gravacao::sem_abertura, erro);
    resultado_.no_lugar = true;
    return resultado_;
  }
  // The numbers below this one were held or could not be removed; two runs
  // killed at once leave files above it.
  for (int outra = tentativa + 1; outra < tentativas; ++outra) sistema::remover_abandonado(temporario(outra));

  // 3. The new file keeps what the replaced one allowed.
  if (alvo.existe)
    if (const int erro = sistema::copiar_permissoes(arquivo_, alvo)) {
      desistir(Gravacao::sem_escrita, erro);
      return resultado_;
    }

  // 4. Straight to the disk where the system allows it, from a block
  //    aligned as it asks.
  if (sistema::escrever_direto(arquivo_)) {
    memoria_.resize(tamanho_do_bloco + sistema::bloco_direto);
    void* inicio = memoria_.data();
    std::size_t espaco = memoria_.size();
    bloco_ = static_cast<char*>(std::align(sistema::bloco_direto, tamanho_do_bloco, inicio, espaco));
  }
  return resultado_;
}

bool Gravador::escrever(std::string_view bytes) {
  if (arquivo_ == sistema::nenhum) return false;
  if (bloco_ == nullptr) return enviar(bytes);
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), tamanho_do_bloco - cheio_);
    std::memcpy(bloco_ + cheio_, bytes.data(), n);
    cheio_ += n;
    bytes.remove_prefix(n);
    if (cheio_ == tamanho_do_bloco && !esvaziar()) return false;
  }
  return true;
}

bool Gravador::esvaziar() {
  const std::size_t n = cheio_;
  cheio_ = 0;
  return n == 0 || enviar(std::string_view(bloco_, n));
}

bool Gravador::enviar(std::string_view bytes) {
  const int erro = sistema::escrever(arquivo_, bytes, regular_);
  if (erro != 0) desistir(Gravacao::sem_escrita, erro);
  return erro == 0;
}

// Every byte flushed to disk (a device or a pipe has no disk to flush to),
// the file closed; only then the rename.
ResultadoGravacao Gravador::concluir() {
  if (arquivo_ == sistema::nenhum || !esvaziar()) return resultado_;
  if (regular_)
    if (const int erro = sistema::descarregar(arquivo_)) {
      desistir(Gravacao::sem_escrita, erro);
      return resultado_;
    }
  const std::intptr_t arquivo = arquivo_;
  arquivo_ = sistema::nenhum;
  if (const int erro = sistema::fechar(arquivo)) {
    desistir(Gravacao::sem_fechamento, erro);
    return resultado_;
  }
  if (!temporario_.empty()) {
    if (const int erro = sistema::renomear_temporario(temporario_, alvo_)) {
      desistir(Gravacao::sem_escrita, erro);
      return resultado_;
    }
    temporario_.clear();
    sistema::soltar(trava_);
    trava_ = sistema::nenhum;
  }
  return resultado_;
}

// The lock goes last, once the file is closed and removed.
void Gravador::abandonar() {
  if (arquivo_ != sistema::nenhum) sistema::fechar(arquivo_);
  arquivo_ = sistema::nenhum;
  cheio_ = 0;
  if (!temporario_.empty()) {
    sistema::remover_temporario(temporario_);
    temporario_.clear();
  }
  if (trava_ != sistema::nenhum) sistema::soltar(trava_);
  trava_ = sistema::nenhum;
}

void Gravador::desistir(Gravacao estado, int erro) {
  const bool no_lugar = resultado_.no_lugar;
  abandonar();
  resultado_ = falhou(estado, erro);
  resultado_.no_lugar = no_lugar;
}

ResultadoGravacao gravar_arquivo_inteiro(const std::string& nome, std::string_view bytes) {
  Gravador g;
  const ResultadoGravacao aberto = g.abrir(nome);
  if (aberto.estado != Gravacao::feita) return aberto;
  g.escrever(bytes);
  return g.concluir();
}

}  // namespace calor2d
