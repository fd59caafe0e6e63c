#pragma once
// An input file open on a numbered channel, seen as a sequence of records.
//
// A record ends at a line feed. A carriage return ends it too, and every
// byte after it up to and including the next line feed is passed over, so
// CR LF is one line end and the bytes between a lone CR and the next LF are
// never seen. A last record without a line feed ends as if it had one.
// Bytes are delivered as they stand (no code-page conversion, byte 26 is an
// ordinary byte). The file is read in blocks.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace calor2d {

class Entrada {
 public:
  // What `olhar` can see besides a byte 0..255.
  static constexpr int fim_de_registro = -1;
  static constexpr int fim_de_arquivo = -2;
  static constexpr int falha_de_leitura = -3;

  // Opens the file `nome` (relative to the working directory) on channel
  // `canal`, positioned at its first byte. An existing file is opened
  // unchanged; a missing one is created empty. A file that exists but
  // cannot be read fails at its first read (Codigo::arquivo_ilegivel); one that can neither be
  // opened nor created ends the run with an OPEN report (Codigo::abertura). `nota`,
  // when not empty, is added to the description of every failure on this
  // file (for example: where its name came from).
  static Entrada abrir(std::string nome, int canal, std::string nota = {});
  // The same for a disk file that exists and can be opened, with no effect
  // on any file and no report: nothing when the file is missing, is no disk
  // file (opening or reading a pipe or a device may wait) or cannot be
  // opened.
  static std::optional<Entrada> abrir_se_houver(std::string nome, int canal, std::string nota = {});

  // The bytes of `conteudo` as if they were the file `nome` (tests, fuzzing):
  // all at once, or `bloco` bytes at a time as a file delivers them.
  static Entrada de_memoria(std::string nome, std::string conteudo, std::size_t bloco = 0);

  // The next byte (0..255), or fim_de_registro, fim_de_arquivo or
  // falha_de_leitura. Does not move.
  int olhar() {
    if (pos_ == bloco_.size() && !carregar()) return sem_bytes();
    const unsigned char c = static_cast<unsigned char>(bloco_[pos_]);
    return (c == '\n' || c == '\r') ? fim_de_registro : c;
  }

  // Moves past what `olhar` sees, which must be a byte or fim_de_registro;
  // past a record end the position is the first byte of the next record.
  void avancar() {
    if (pos_ == bloco_.size()) {  // the line end a last record lacks
      fim_do_registro();
      return;
    }
    const char c = bloco_[pos_++];
    if (c == '\n') {
      fim_do_registro();
    } else if (c == '\r') {
      pular_ate_lf();
      fim_do_registro();
    } else {
      no_meio_do_registro_ = true;
    }
  }

  // Passes over the rest of the current record and its line end.
  void pular_registro();

  // When the position is at the start of a record: the bytes from there up
  // to and including the line feed that ends the record (CR LF, or a lone
  // CR and what follows it up to the LF, are in it), gathered in the block.
  // Empty when the record is not whole up to a line feed: the last record
  // of a file without one, a record of 64 kB or more, a file that cannot be
  // read there (the byte by byte reading then meets the failure where it
  // lies).
  std::string_view registro_inteiro();
  // The end of the bytes read so far, after the record registro_inteiro
  // gives: they may be looked at, as far as there, until the next call.
  const char* fim_dos_lidos() const { return bloco_.data() + bloco_.size(); }
  // Moves past the `n` bytes of registro_inteiro, its whole record: the
  // position is then the first byte of the next record.
  void passar_registro(std::size_t n) {
    pos_ += n;
    fim_do_registro();
  }

  const std::string& nome() const { return nome_; }
  int canal() const { return canal_; }
  const std::string& nota() const { return nota_; }
  // Number of the record the position is in, from 1.
  std::int64_t linha() const { return linha_; }
  // The system's reason when the file cannot be read.
  std::string motivo_da_falha() const;

 private:
  struct Fechar {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  Entrada(std::string nome, int canal, std::string nota);
  bool carregar();
  bool acrescentar();
  int sem_bytes() const;
  void pular_ate_lf();
  void fim_do_registro() {
    no_meio_do_registro_ = false;
    ++linha_;
  }

  std::string nome_;
  int canal_ = 0;
  std::string nota_;
  std::unique_ptr<std::FILE, Fechar> arquivo_;  // null once exhausted or for bytes in memory
  int erro_ = 0;                                // errno of a failed open or read, 0 if none
  std::string memoria_;                         // bytes in memory not yet in the block
  std::size_t lidos_da_memoria_ = 0;
  std::size_t tamanho_do_bloco_;
  std::string bloco_;  // the bytes read and not yet passed
  std::size_t pos_ = 0;
  bool no_meio_do_registro_ = false;  // a byte of the current record has been passed
  std::int64_t linha_ = 1;
};

}  // namespace calor2d
