#include "entrada/entrada.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "plataforma/arquivos.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

constexpr std::size_t tamanho_do_bloco = 1 << 16;
// The longest record registro_inteiro gathers; longer ones are read byte by
// byte.
constexpr std::size_t maior_registro = 1 << 16;

}  // namespace

Entrada::Entrada(std::string nome, int canal, std::string nota)
    : nome_(std::move(nome)), canal_(canal), nota_(std::move(nota)), tamanho_do_bloco_(tamanho_do_bloco) {}

Entrada Entrada::abrir(std::string nome, int canal, std::string nota) {
  Entrada e(std::move(nome), canal, std::move(nota));
  const auto nao_abre = [&e](std::string d) {
    if (!e.nota_.empty()) d += "; " + e.nota_;
    encerrar(falha_arquivo(Codigo::abertura, e.nome_, std::move(d)));
  };
  bool dispositivo = false;
  e.arquivo_.reset(abrir_arquivo(e.nome_, "rb", dispositivo));
  if (e.arquivo_) return e;
  // A device on Windows is never read: a serial port or the console would
  // keep the run waiting.
  if (dispositivo) nao_abre("the file cannot be opened: " + motivo_dispositivo(e.nome_));
  e.erro_ = errno;
  if (arquivo_existe(e.nome_)) return e;  // there but unreadable: fails at the read
  // Missing: create it empty. Append mode never truncates, should the file
  // appear in between.
  std::FILE* novo = abrir_arquivo(e.nome_, "ab", dispositivo);
  if (novo == nullptr) nao_abre("the file cannot be opened or created (" + std::string(std::strerror(errno)) + ")");
  std::fclose(novo);
  e.arquivo_.reset(abrir_arquivo(e.nome_, "rb", dispositivo));
  e.erro_ = e.arquivo_ ? 0 : errno;
  return e;
}

std::optional<Entrada> Entrada::abrir_se_houver(std::string nome, int canal, std::string nota) {
  if (!arquivo_de_disco(nome)) return std::nullopt;
  Entrada e(std::move(nome), canal, std::move(nota));
  bool dispositivo = false;
  e.arquivo_.reset(abrir_arquivo(e.nome_, "rb", dispositivo));
  if (!e.arquivo_) return std::nullopt;
  return e;
}

Entrada Entrada::de_memoria(std::string nome, std::string conteudo, std::size_t bloco) {
  Entrada e(std::move(nome), 0, {});
  if (bloco == 0) {
    e.bloco_ = std::move(conteudo);
  } else {
    e.memoria_ = std::move(conteudo);
    e.tamanho_do_bloco_ = bloco;
  }
  return e;
}

// The next block, once the one before has been passed.
bool Entrada::carregar() {
  bloco_.clear();
  pos_ = 0;
  return acrescentar();
}

// The bytes not yet passed move to the front of the block and up to a block
// more of the file follows them; false when nothing more came (the end of
// the file, or a read failure, kept in erro_).
bool Entrada::acrescentar() {
  if (!arquivo_ && lidos_da_memoria_ == memoria_.size()) return false;
  bloco_.erase(0, pos_);
  pos_ = 0;
  const std::size_t antes = bloco_.size();
  if (!arquivo_) {
    const std::size_t n = std::min(tamanho_do_bloco_, memoria_.size() - lidos_da_memoria_);
    bloco_.append(memoria_, lidos_da_memoria_, n);
    lidos_da_memoria_ += n;
    return n > 0;
  }
  bloco_.resize(antes + tamanho_do_bloco_);
  const std::size_t n = std::fread(bloco_.data() + antes, 1, tamanho_do_bloco_, arquivo_.get());
  bloco_.resize(antes + n);
  if (n > 0) return true;
  if (std::ferror(arquivo_.get())) erro_ = errno != 0 ? errno : EIO;
  arquivo_.reset();
  return false;
}

int Entrada::sem_bytes() const {
  if (erro_ != 0) return falha_de_leitura;
  return no_meio_do_registro_ ? fim_de_registro : fim_de_arquivo;
}

void Entrada::pular_ate_lf() {
  for (;;) {
    if (pos_ == bloco_.size() && !carregar()) return;
    if (bloco_[pos_++] == '\n') return;
  }
}

void Entrada::pular_registro() {
  for (;;) {
    const int s = olhar();
    if (s == fim_de_arquivo || s == falha_de_leitura) return;
    avancar();
    if (s == fim_de_registro) return;
  }
}

std::string_view Entrada::registro_inteiro() {
  if (no_meio_do_registro_) return {};
  std::size_t visto = pos_;  // no line feed from pos_ up to here
  for (;;) {
    const std::size_t lf = bloco_.find('\n', visto);
    if (lf != std::string::npos) return std::string_view(bloco_).substr(pos_, lf + 1 - pos_);
    if (bloco_.size() - pos_ >= maior_registro) return {};
    visto = bloco_.size() - pos_;
    if (!acrescentar()) return {};
  }
}

std::string Entrada::motivo_da_falha() const { return std::strerror(erro_ != 0 ? erro_ : EIO); }

}  // namespace calor2d
