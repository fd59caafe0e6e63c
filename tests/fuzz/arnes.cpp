/*
 * Harness functions that fuzz targets call on raw bytes; each returns an empty string when the
 * input ran correctly, or a reason otherwise. Failures are set to be thrown (ModoDeFalha::lancar),
 * so a caught ErroDeExecucao is checked: its what() must match its failure's report, and that
 * report must be well formed by conferir_relatorio. ler_listas drives the list reader with one
 * item list picked by the first byte. comparar_leitores runs the general reader and LeituraRapida
 * side by side on the same text and block size. processar splits the input into the data file and
 * three mesh files, then reads them, builds the system and solves a few iterations.
 */
#include "arnes.hpp"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "coeficientes/coeficientes.hpp"
#include "entrada/entrada.hpp"
#include "entrada/leitura_dados.hpp"
#include "entrada/leitura_lista.hpp"
#include "entrada/leitura_malha.hpp"
#include "entrada/leitura_rapida.hpp"
#include "matematica/seno.hpp"
#include "processamento/processamento.hpp"
#include "servicos/falha.hpp"
#include "variaveis/estado.hpp"

namespace calor2d::arnes {

namespace {

bool digito(char c) { return c >= '0' && c <= '9'; }

// ": WORD(file)" with a known statement word and one of the input files.
bool instrucao_de_arquivo(std::string_view t, std::span<const std::string> arquivos) {
  // Only a text that starts with ": WORD(" and ends with ")" reaches the name check; e.g. ":
  // READ(lista.txt)" with arquivos {"lista.txt"} gives true, and ": READ(x)" gives false.
  for (std::string_view palavra : {"READ", "WRITE", "OPEN", "CLOSE"}) {
    const std::string inicio = ": " + std::string(palavra) + "(";
    if (!t.starts_with(inicio) || !t.ends_with(")")) continue;
    // The file name lies between the prefix and the final ")": for ": OPEN(a.txt)" the prefix is 7
    // characters and the name is the 5 after it.
    const std::string_view arquivo = t.substr(inicio.size(), t.size() - inicio.size() - 1);
    return std::find(arquivos.begin(), arquivos.end(), arquivo) != arquivos.end();
  }
  return false;
}

// The report carried by a thrown failure: its text must be the report of
// the failure it carries, and well formed.
std::string conferir_erro(const ErroDeExecucao& erro, std::span<const std::string> arquivos) {
  const std::string texto = texto_do_relatorio(erro.falha);
  // what() is compared only with the text before the first NUL, since a C string ends there.
  if (erro.what() != texto.substr(0, texto.find('\0'))) return "the thrown text is not the report of its failure";
  const std::string motivo = conferir_relatorio(texto, arquivos);
  // A malformed report is quoted in full after the reason, so the fuzzer's output shows it.
  return motivo.empty() ? motivo : motivo + ":\n" + texto;
}

std::string_view como_texto(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// Removes each part of the text once it is checked: CR LF and "run-time error ", a letter F or M
// with four digits, the statement up to the next CR LF, then "- " and a one-line description
// ending in CR LF. The first part that fails gives the reason; an empty result means well formed.
std::string conferir_relatorio(std::string_view t, std::span<const std::string> arquivos) {
  constexpr std::string_view inicio = "\r\nrun-time error ";
  if (!t.starts_with(inicio)) return "the report does not start with CR LF and \"run-time error \"";
  t.remove_prefix(inicio.size());
  if (t.size() < 5 || (t[0] != 'F' && t[0] != 'M')) return "the error number has no letter F or M";
  const char letra = t[0];
  // "F1234" passes; "F12a4" fails the digit test, and "F12345" fails because a fifth digit
  // follows.
  if (!std::all_of(t.begin() + 1, t.begin() + 5, digito) || (t.size() > 5 && digito(t[5])))
    return "the error number has not four digits";
  t.remove_prefix(5);
  const auto fim = t.find("\r\n");
  if (fim == std::string_view::npos) return "the error line does not end with CR LF";
  const std::string_view instrucao = t.substr(0, fim);
  // An M report must read ": MATH"; an F report may have nothing after the number, or ":
  // WORD(file)" naming one of arquivos.
  if (letra == 'M' ? instrucao != ": MATH" : !(instrucao.empty() || instrucao_de_arquivo(instrucao, arquivos)))
    return "the error line names no statement and input file: \"" + std::string(instrucao) + "\"";
  t.remove_prefix(fim + 2);
  if (!t.starts_with("- ")) return "the description line does not start with \"- \"";
  t.remove_prefix(2);
  if (!t.ends_with("\r\n")) return "the description does not end with CR LF";
  const std::string_view descricao = t.substr(0, t.size() - 2);
  if (descricao.empty() || descricao.find_first_of("\r\n") != std::string_view::npos)
    return "the description is not one line of text";
  return {};
}

std::string ler_listas(std::span<const std::uint8_t> bytes) {
  // Empty input has no selector byte, so it is accepted without running.
  if (bytes.empty()) return {};
  definir_modo_de_falha(ModoDeFalha::lancar);
  const std::string arquivos[] = {"lista.txt"};
  Entrada f = Entrada::de_memoria(arquivos[0], std::string(como_texto(bytes.subspan(1))));
  Nome nome = nome_em_branco();
  int n[5] = {};
  double r[2] = {};
  // The record line before each statement, to check that every statement moves forward.
  std::int64_t linha = f.linha();
  try {
    while (f.olhar() != Entrada::fim_de_arquivo) {
      // The same list serves every statement of one input; e.g. a first byte of 6 picks case 2,
      // the five integers.
      switch (bytes[0] % 4) {
        case 0: leitura_lista(f, {{nome, "nome_entrada"}}); break;
        case 1: leitura_lista(f, {{n[0], "itmax"}}); break;
        case 2:
          leitura_lista(f, {{n[0], "N1"}, {n[1], "N2"}, {n[2], "N1v"}, {n[3], "N2v"}, {n[4], "tipo_malha"}});
          break;
        default: leitura_lista(f, {{r[0], "x", 1}, {r[1], "y", 1}}); break;
      }
      // Every statement uses at least one record and stops at the start of
      // a later one; no real beyond the 8-byte range is ever stored.
      if (f.linha() <= linha) return "a statement did not move on to a later record";
      linha = f.linha();
      // Only case 3 writes r, and it starts at 0.0, so a non-finite value can only come from a
      // real item read.
      if (!std::isfinite(r[0]) || !std::isfinite(r[1])) return "a real item holds a value that is not finite";
    }
  } catch (const ErroDeExecucao& erro) {
    return conferir_erro(erro, arquivos);
  }
  return {};
}

namespace {

// The items of one statement of the list `lista`, with their values.
struct Valores {
  // Both Valores start with the same marks, so an item one reader fills and the other leaves
  // untouched shows as a difference.
  int n[5] = {-1, -1, -1, -1, -1};
  double r[2] = {-1.0, -1.0};

  // The items are bound to this object's fields, so va and vb are filled separately by the two
  // readers.
  std::vector<Item> itens(int lista) {
    switch (lista) {
      case 0: return {{n[0], "itmax"}};
      case 1: return {{n[0], "k"}, {n[1], "vert", 1}, {n[2], "vert", 1}, {n[3], "vert", 1}, {n[4], "vert", 1}};
      case 2: return {{r[0], "x", 1}, {r[1], "y", 1}};
      case 3: return {{r[0], "deta"}};
      default: return {{n[0], "a"}, {r[0], "b"}, {n[1], "c"}};
    }
  }
  // memcmp compares bytes: two NaNs with equal bits match, and 0.0 differs from -0.0, unlike ==.
  bool operator==(const Valores& o) const {
    return std::memcmp(n, o.n, sizeof n) == 0 && std::memcmp(r, o.r, sizeof r) == 0;
  }
};

std::string relatorio_de(const Entrada& f, std::span<const Item> itens, const ResultadoLista& r) {
  return texto_do_relatorio(falha_da_leitura(f, itens, r));
}

}  // namespace

std::string comparar_leitores(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  constexpr std::size_t blocos[] = {0, 1, 2, 3, 7, 64, 4096};
  // The quotient of the first byte picks the block size and its remainder the list, so one byte
  // varies both.
  const std::size_t bloco = blocos[bytes[0] / listas_de_itens % std::size(blocos)];
  const std::string texto(como_texto(bytes.subspan(1)));
  // Both inputs have identical text and block size, so any difference comes from the readers
  // themselves.
  Entrada geral = Entrada::de_memoria("lista.txt", texto, bloco);
  Entrada rapida = Entrada::de_memoria("lista.txt", texto, bloco);
  return comparar_leitores(geral, rapida, bytes[0] % listas_de_itens);
}

std::string comparar_leitores(Entrada& geral, Entrada& rapida, int lista) {
  LeituraRapida leitor(rapida);
  Valores va, vb;
  for (int instrucao = 1;; ++instrucao) {
    const std::vector<Item> ia = va.itens(lista), ib = vb.itens(lista);
    const ResultadoLista a = ler_lista(geral, ia);
    const ResultadoLista b = leitor.ler(ib);
    const std::string onde = " after statement " + std::to_string(instrucao);
    // Each statement must end alike in both readers: error, item, line, what was found and how
    // many items were filled.
    if (a.erro != b.erro || a.item != b.item || a.linha != b.linha || a.encontrado != b.encontrado ||
        a.preenchidos != b.preenchidos)
      return "the two readers end differently" + onde;
    if (!(va == vb)) return "the two readers fill different values" + onde;
    if (geral.linha() != rapida.linha() || geral.olhar() != rapida.olhar())
      return "the two readers stop at different places" + onde;
    // After an error neither reader goes on; the two reports must then be the same text.
    if (a.erro != ErroLista::nenhum)
      return relatorio_de(geral, ia, a) == relatorio_de(rapida, ib, b) ? "" : "the reports differ" + onde;
    if (geral.olhar() == Entrada::fim_de_arquivo) return {};
  }
}

std::string processar(std::span<const std::uint8_t> bytes, std::uint64_t memoria) {
  definir_modo_de_falha(ModoDeFalha::lancar);
  std::string_view resto = como_texto(bytes);
  std::string partes[4];
  for (int i = 0; i < 3; ++i) {
    // A missing separator leaves the later parts empty.
    const auto p = resto.find(separador);
    partes[i] = resto.substr(0, p);
    resto = p == std::string_view::npos ? std::string_view() : resto.substr(p + separador.size());
  }
  partes[3] = resto;

  std::vector<std::string> arquivos{"dados_poisson.txt"};
  Estado e;
  e.pi = pi;
  // Clears the floating-point flags so only this run's exceptions are tested afterwards.
  std::feclearexcept(FE_ALL_EXCEPT);
  try {
    Entrada dados = Entrada::de_memoria(arquivos[0], partes[0]);
    ler_dados(e, dados);
    const std::string base(nome_aparado(e.nome_entrada));
    // The mesh file names come from the name the data file gave, so a report may cite them.
    for (const char* sufixo : {sufixo_cabecalho, sufixo_tabela, sufixo_centroides}) arquivos.push_back(base + sufixo);
    // The vertex table and the centroids read ahead, each on a thread of
    // its own, as a run with two threads reads them.
    const auto abrir = [&partes](const std::string& nome, int canal) { return Entrada::de_memoria(nome, partes[canal]); };
    ArquivosDaMalha malha(base, abrir, [&abrir](const std::string& nome, int canal) {
      return std::optional<Entrada>(abrir(nome, canal));
    });
    entrar_malha(e, malha, memoria);
    construir_sistema_com_memoria(e, memoria);
    // At most three iterations of each loop, so one input runs quickly.
    e.itmax = std::min(e.itmax, 3);
    e.itsolver = std::min(e.itsolver, 3);
    resolver(e);
  } catch (const ErroDeExecucao& erro) {
    return conferir_erro(erro, arquivos);
  }
  // With the traps armed the program would have stopped at the first of
  // these with its M report; without any, no value can have left the
  // finite range.
  const int excecoes = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (excecoes != 0) {
    // With several flags set, invalid is reported before division by zero, and that before
    // overflow.
    const Codigo codigo = (excecoes & FE_INVALID)     ? Codigo::invalida
                          : (excecoes & FE_DIVBYZERO) ? Codigo::divisao_por_zero
                                                      : Codigo::estouro;
    return conferir_relatorio(texto_do_relatorio(falha_matematica(codigo)), arquivos);
  }
  // T is read from 1 to Ntf.
  for (std::int64_t P = 1; P <= e.Ntf; ++P)
    if (!std::isfinite(e.T[P])) return "T(" + std::to_string(P) + ") is not finite, yet no exception was raised";
  return {};
}

std::vector<std::vector<std::uint8_t>> arquivos_da_pasta(const std::string& pasta) {
  std::vector<std::filesystem::path> nomes;
  for (const auto& a : std::filesystem::directory_iterator(pasta))
    if (a.is_regular_file()) nomes.push_back(a.path());
  // Sorted by path, so the corpus is loaded in the same order on every system.
  std::sort(nomes.begin(), nomes.end());
  std::vector<std::vector<std::uint8_t>> conteudos;
  for (const auto& n : nomes) {
    std::ifstream f(n, std::ios::binary);
    conteudos.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  return conteudos;
}

}  // namespace calor2d::arnes
