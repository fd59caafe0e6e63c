#include "entrada/entrada.hpp"

#include <cerrno>
#include <cstring>

#include "plataforma/arquivos.hpp"
#include "servicos/falha.hpp"

namespace calor2d {

namespace {

constexpr std::size_t tamanho_do_bloco = 1 << 16;

}  // namespace

Entrada::Entrada(std::string nome, int canal, std::string nota)
    : nome_(std::move(nome)), canal_(canal), nota_(std::move(nota)) {}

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

Entrada Entrada::de_memoria(std::string nome, std::string conteudo) {
  Entrada e(std::move(nome), 0, {});
  e.bloco_ = std::move(conteudo);
  return e;
}

bool Entrada::carregar() {
  if (!arquivo_) return false;
  bloco_.resize(tamanho_do_bloco);
  const std::size_t n = std::fread(bloco_.data(), 1, bloco_.size(), arquivo_.get());
  bloco_.resize(n);
  pos_ = 0;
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

std::string Entrada::motivo_da_falha() const { return std::strerror(erro_ != 0 ? erro_ : EIO); }

}  // namespace calor2d
