#include "entrada/leitura_lista.hpp"

#include <algorithm>

namespace calor2d {

namespace {

// What ended the previous value. `outro` is the byte right after a closing
// quote when it is none of the separators, or the line end left after it.
enum class Separador { virgula, branco, barra, outro };

enum class Forma { nula, simples, aspas, parenteses };

// A value as cut from the text; it is converted once for each item it fills.
struct Valor {
  Forma forma = Forma::nula;
  std::string texto;  // quoted and parenthesised values keep their first 120 bytes only
  char aspa = '\'';
};

bool espaco(int s) { return s == ' ' || s == '\t'; }

// Ends a plain value (and r* with nothing after the asterisk).
bool delimitador(int s) { return espaco(s) || s == ',' || s == '/' || s < 0; }

// The state of one statement: the separator of the previous value, the
// copies of a repeated value still to give out, whether the last value was
// ended by a line end and whether a slash has ended the statement.
class Leitor {
 public:
  explicit Leitor(Entrada& f) : f_(f) {}

  ErroLista proximo_valor();

  Valor valor;
  std::int64_t pendentes = 0;
  bool fim_por_linha = false;
  bool barra = false;
  std::int64_t linha_do_valor = 0;
  std::string encontrado;

 private:
  ErroLista nulo(Separador s);
  ErroLista ler_valor(bool depois_da_contagem);
  ErroLista ler_simples(bool depois_da_contagem);
  ErroLista ler_entre_aspas(char aspa);
  ErroLista ler_entre_parenteses();
  ErroLista terminar_simples();
  ErroLista contagem();

  Entrada& f_;
  Separador sep_ = Separador::virgula;  // a statement starts as if after a comma
};

// Blanks, tabs and line ends before a value are passed over and change
// nothing; a comma right after a blank separator belongs to it; otherwise
// a comma or a slash is a null value.
ErroLista Leitor::proximo_valor() {
  for (;;) {
    const int s = f_.olhar();
    if (espaco(s) || s == Entrada::fim_de_registro) {
      f_.avancar();
      continue;
    }
    if (s == Entrada::fim_de_arquivo) return ErroLista::fim_do_arquivo;
    if (s == Entrada::falha_de_leitura) return ErroLista::arquivo_ilegivel;
    linha_do_valor = f_.linha();
    if (s == ',') {
      f_.avancar();
      if (sep_ == Separador::branco) {
        sep_ = Separador::virgula;
        continue;
      }
      return nulo(Separador::virgula);
    }
    if (s == '/') {
      f_.avancar();
      return nulo(Separador::barra);
    }
    pendentes = 1;
    return ler_valor(false);
  }
}

ErroLista Leitor::nulo(Separador s) {
  valor.forma = Forma::nula;
  pendentes = 1;
  sep_ = s;
  barra = s == Separador::barra;
  fim_por_linha = false;
  return ErroLista::nenhum;
}

// The first character of a value decides its form. After r* the value is
// still the plain value the count began: a separator there means r nulls,
// and a quote or parenthesis is an ordinary character of it.
ErroLista Leitor::ler_valor(bool depois_da_contagem) {
  const int s = f_.olhar();
  if (depois_da_contagem) {
    if (!delimitador(s)) return ler_simples(true);
    valor.forma = Forma::nula;
    return terminar_simples();
  }
  if (s == '\'' || s == '"') return ler_entre_aspas(static_cast<char>(s));
  if (s == '(') return ler_entre_parenteses();
  return ler_simples(false);
}

// Everything up to the next blank, tab, comma, slash or line end; an
// asterisk closes a repeat count.
ErroLista Leitor::ler_simples(bool depois_da_contagem) {
  valor.forma = Forma::simples;
  valor.texto.clear();
  for (;;) {
    const int s = f_.olhar();
    if (delimitador(s)) return terminar_simples();
    if (s == '*') {
      if (depois_da_contagem) {
        encontrado = valor.texto + "*";
        return ErroLista::segundo_asterisco;
      }
      const ErroLista e = contagem();
      if (e != ErroLista::nenhum) return e;
      f_.avancar();
      return ler_valor(true);
    }
    valor.texto.push_back(static_cast<char>(s));
    f_.avancar();
  }
}

// The delimiter of a plain value is consumed and remembered; a line end is
// remembered as a blank and marks the value as ended by the line end.
ErroLista Leitor::terminar_simples() {
  const int s = f_.olhar();
  fim_por_linha = false;
  if (s == Entrada::falha_de_leitura) return ErroLista::arquivo_ilegivel;
  if (s == Entrada::fim_de_arquivo) {
    sep_ = Separador::branco;
    return ErroLista::nenhum;
  }
  f_.avancar();
  if (s == ',') {
    sep_ = Separador::virgula;
  } else if (s == '/') {
    sep_ = Separador::barra;
    barra = true;
  } else {
    sep_ = Separador::branco;
    fim_por_linha = s == Entrada::fim_de_registro;
  }
  return ErroLista::nenhum;
}

// The characters collected before the asterisk: an integer of at least 1.
ErroLista Leitor::contagem() {
  encontrado = valor.texto + "*";
  if (valor.texto.empty() || valor.texto[0] == '-') return ErroLista::repeticao_nula;
  int r = 0;
  const ErroLista e = converter_inteiro(valor.texto, r);
  if (e == ErroLista::inteiro_invalido) return ErroLista::repeticao_invalida;
  if (e != ErroLista::nenhum) return e;
  if (r == 0) return ErroLista::repeticao_nula;
  pendentes = r;
  encontrado.clear();
  return ErroLista::nenhum;
}

// Up to the same quote not followed by a second one (two in a row stand for
// one). A record end inside contributes nothing, and the first byte of the
// continuation record is dropped. The byte after the closing quote is its
// separator; a line end there stays to end the record.
ErroLista Leitor::ler_entre_aspas(char aspa) {
  f_.avancar();
  valor.forma = Forma::aspas;
  valor.aspa = aspa;
  valor.texto.clear();
  bool descartar = false;
  for (;;) {
    const int s = f_.olhar();
    if (s == Entrada::fim_de_arquivo) return ErroLista::fim_do_arquivo;
    if (s == Entrada::falha_de_leitura) return ErroLista::arquivo_ilegivel;
    f_.avancar();
    if (s == Entrada::fim_de_registro) {
      descartar = true;
      continue;
    }
    if (descartar) {
      descartar = false;
      continue;
    }
    if (s == aspa) {
      if (f_.olhar() != aspa) break;
      f_.avancar();
    }
    if (valor.texto.size() < comprimento_nome) valor.texto.push_back(static_cast<char>(s));
  }
  fim_por_linha = false;
  const int s = f_.olhar();
  if (s == Entrada::falha_de_leitura) return ErroLista::arquivo_ilegivel;
  sep_ = Separador::outro;
  if (s < 0) return ErroLista::nenhum;
  f_.avancar();
  if (espaco(s)) {
    sep_ = Separador::branco;
  } else if (s == ',') {
    sep_ = Separador::virgula;
  } else if (s == '/') {
    sep_ = Separador::barra;
    barra = true;
  }
  return ErroLista::nenhum;
}

// Up to the closing parenthesis, blanks, tabs and line ends passed over;
// the closing parenthesis acts as a blank separator.
ErroLista Leitor::ler_entre_parenteses() {
  f_.avancar();
  valor.forma = Forma::parenteses;
  valor.texto.clear();
  for (;;) {
    const int s = f_.olhar();
    if (s == Entrada::fim_de_arquivo) return ErroLista::fim_do_arquivo;
    if (s == Entrada::falha_de_leitura) return ErroLista::arquivo_ilegivel;
    f_.avancar();
    if (s == ')') break;
    if (espaco(s) || s == Entrada::fim_de_registro) continue;
    if (valor.texto.size() < comprimento_nome) valor.texto.push_back(static_cast<char>(s));
  }
  sep_ = Separador::branco;
  fim_por_linha = false;
  return ErroLista::nenhum;
}

std::string como_escrito(const Valor& v) {
  switch (v.forma) {
    case Forma::aspas: return v.aspa + v.texto + v.aspa;
    case Forma::parenteses: return "(" + v.texto + ")";
    default: return v.texto;
  }
}

// An empty quoted value given for a name is null, like a lone comma.
bool valor_nulo(const Valor& v, const Item& item) {
  return v.forma == Forma::nula ||
         (v.forma == Forma::aspas && v.texto.empty() && std::holds_alternative<Nome*>(item.destino));
}

ErroLista converter(const Valor& v, const Item& item) {
  if (Nome* const* nome = std::get_if<Nome*>(&item.destino)) {
    Nome& n = **nome;
    n.fill(' ');
    std::copy_n(v.texto.begin(), std::min(v.texto.size(), n.size()), n.begin());
    return ErroLista::nenhum;
  }
  if (v.forma == Forma::aspas) return ErroLista::numero_entre_aspas;
  if (v.forma == Forma::parenteses) return ErroLista::numero_entre_parenteses;
  if (int* const* inteiro = std::get_if<int*>(&item.destino)) {
    int valor = 0;
    const ErroLista e = converter_inteiro(v.texto, valor);
    if (e == ErroLista::nenhum) **inteiro = valor;
    return e;
  }
  double valor = 0.0;
  const ErroLista e = converter_real(v.texto, valor);
  if (e == ErroLista::nenhum) *std::get<double*>(item.destino) = valor;
  return e;
}

std::string o_que_houve(ErroLista e, const Entrada& f) {
  switch (e) {
    case ErroLista::nenhum: break;
    case ErroLista::fim_do_arquivo: return "end of file";
    case ErroLista::arquivo_ilegivel: return "the file cannot be read (" + f.motivo_da_falha() + ")";
    case ErroLista::inteiro_fora_da_faixa: return "integer outside -2147483648 .. 2147483647";
    case ErroLista::inteiro_invalido: return "not an integer";
    case ErroLista::repeticao_invalida: return "invalid repeat count (the number before *)";
    case ErroLista::dois_sustenidos: return "two # signs in an integer";
    case ErroLista::base_fora_da_faixa: return "base of a b#digits integer outside 2 .. 36";
    case ErroLista::real_fora_da_faixa: return "real number above the 8-byte range";
    case ErroLista::real_invalido: return "not a real number";
    case ErroLista::repeticao_nula: return "a repeat count must be 1 or more";
    case ErroLista::segundo_asterisco: return "second * in a repeated value";
    case ErroLista::numero_entre_aspas: return "quoted value where a number is needed";
    case ErroLista::numero_entre_parenteses: return "parenthesised value where a number is needed";
  }
  return {};
}

// Long values are shown by their beginning; a control byte (a NUL, an
// escape that would drive the terminal) is shown by its code, as <1B>.
std::string abreviado(const std::string& texto) {
  constexpr std::size_t mostrar = 60;
  static constexpr char hexa[] = "0123456789ABCDEF";
  std::string t;
  for (std::size_t i = 0; i < texto.size() && i < mostrar; ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    if (c < 32 || c == 127) {
      t += '<';
      t += hexa[c >> 4];
      t += hexa[c & 15];
      t += '>';
    } else {
      t += texto[i];
    }
  }
  return texto.size() <= mostrar ? t : t + "...";
}

}  // namespace

Codigo codigo_do_erro(ErroLista erro) {
  switch (erro) {
    case ErroLista::fim_do_arquivo: return Codigo::fim_do_arquivo;
    case ErroLista::arquivo_ilegivel: return Codigo::arquivo_ilegivel;
    case ErroLista::inteiro_fora_da_faixa: return Codigo::inteiro_fora_da_faixa;
    case ErroLista::inteiro_invalido:
    case ErroLista::repeticao_invalida: return Codigo::caractere_invalido;
    case ErroLista::dois_sustenidos: return Codigo::dois_sustenidos;
    case ErroLista::base_fora_da_faixa: return Codigo::base_fora_da_faixa;
    case ErroLista::real_fora_da_faixa: return Codigo::real_fora_da_faixa;
    case ErroLista::real_invalido: return Codigo::real_invalido;
    case ErroLista::repeticao_nula: return Codigo::repeticao_nula;
    case ErroLista::segundo_asterisco: return Codigo::segundo_asterisco;
    case ErroLista::numero_entre_aspas:
    case ErroLista::numero_entre_parenteses: return Codigo::numero_delimitado;
    case ErroLista::nenhum: break;  // not a failure: only errors are reported
  }
  return Codigo::fim_do_arquivo;
}

ResultadoLista ler_lista(Entrada& f, std::span<const Item> itens) {
  Leitor l(f);
  ResultadoLista r;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    if (l.pendentes == 0) {
      if (l.barra) break;
      const ErroLista e = l.proximo_valor();
      if (e != ErroLista::nenhum) {
        const bool no_arquivo = e == ErroLista::fim_do_arquivo || e == ErroLista::arquivo_ilegivel;
        return ResultadoLista{e, i, no_arquivo ? f.linha() : l.linha_do_valor, l.encontrado, r.preenchidos};
      }
      if (r.linha == 0) r.linha = l.linha_do_valor;
    }
    --l.pendentes;
    if (valor_nulo(l.valor, itens[i])) continue;
    const ErroLista e = converter(l.valor, itens[i]);
    if (e != ErroLista::nenhum)
      return ResultadoLista{e, i, l.linha_do_valor, como_escrito(l.valor), r.preenchidos};
    if (i < 64) r.preenchidos |= std::uint64_t{1} << i;
  }
  // The rest of the last record is never looked at.
  if (!l.fim_por_linha) f.pular_registro();
  return r;
}

Falha falha_da_leitura(const Entrada& f, std::span<const Item> itens, const ResultadoLista& r) {
  std::string d = o_que_houve(r.erro, f) + ": expected the value of ";
  if (r.item < itens.size()) {
    const Item& item = itens[r.item];
    d += item.nome;
    if (item.indice != 0) d += "(" + std::to_string(item.indice) + ")";
  }
  if (r.erro != ErroLista::fim_do_arquivo && r.erro != ErroLista::arquivo_ilegivel)
    d += ", found " + abreviado(r.encontrado);
  d += " (line " + std::to_string(r.linha) + ")";
  if (!f.nota().empty()) d += "; " + f.nota();
  return falha_arquivo(codigo_do_erro(r.erro), f.nome(), std::move(d));
}

ResultadoLista leitura_lista(Entrada& f, std::initializer_list<Item> itens) {
  const std::span<const Item> lista(itens.begin(), itens.size());
  ResultadoLista r = ler_lista(f, lista);
  if (r.erro != ErroLista::nenhum) encerrar(falha_da_leitura(f, lista, r));
  return r;
}

}  // namespace calor2d
