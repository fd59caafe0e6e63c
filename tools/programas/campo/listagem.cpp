// The parts of calor2d's listing the judgement needs: the problem line, the
// parameters, the temperature table and the two means. The table's fields
// are read back exactly as calor2d's record formatting writes them, so a
// value reads back as the nearest double to its 16 printed digits.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "campo.hpp"
#include "resultados/formatacao.hpp"

namespace calor2d::campo {

namespace {

constexpr std::size_t largura = 25;  // a (25, 15) field
constexpr std::size_t digitos = 16;  // one before the period, 15 after

bool digito(char c) { return c >= '0' && c <= '9'; }

bool so(std::string_view t, char c) { return t.find_first_not_of(c) == std::string_view::npos; }

// The markers of values that are not finite numbers, and what each stands
// for; an infinity's sign is not written.
struct Marcador {
  std::string_view texto;
  double valor;
};
constexpr Marcador marcadores[] = {
    {"1#INF", std::numeric_limits<double>::infinity()},
    {"1#IND", std::numeric_limits<double>::quiet_NaN()},
    {"1#QNAN", std::numeric_limits<double>::quiet_NaN()},
    {"1#SNAN", std::numeric_limits<double>::signaling_NaN()},
};

// The lines of the listing, each without its line end.
std::vector<std::string_view> linhas_de(std::string_view bytes) {
  std::vector<std::string_view> linhas;
  std::size_t inicio = 0;
  while (inicio < bytes.size()) {
    std::size_t fim = bytes.find('\n', inicio);
    const std::size_t proximo = fim == std::string_view::npos ? bytes.size() : fim + 1;
    if (fim == std::string_view::npos) fim = bytes.size();
    std::string_view l = bytes.substr(inicio, fim - inicio);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    linhas.push_back(l);
    inicio = proximo;
  }
  return linhas;
}

// campo_inteiro(12): blanks, then an optional minus sign and digits.
bool ler_inteiro(std::string_view campo, int& valor) {
  const std::size_t k = campo.find_first_not_of(' ');
  if (k == std::string_view::npos) return false;
  const char* fim = campo.data() + campo.size();
  const auto r = std::from_chars(campo.data() + k, fim, valor);
  return r.ec == std::errc() && r.ptr == fim;
}

// The line of a parameter: an integer in columns 1-12, blanks in 13 and 14,
// then " = <nome>:" from column 15.
bool e_parametro(std::string_view linha, std::string_view rotulo) {
  return linha.size() >= 14 + rotulo.size() && linha.substr(12, 2) == "  " && linha.substr(14, rotulo.size()) == rotulo;
}

// A line of a mean: a field in columns 1-25, blanks to column 29, then
// " = <nome>:" from column 30.
bool e_media(std::string_view linha, std::string_view rotulo) {
  return linha.size() >= 29 + rotulo.size() && so(linha.substr(largura, 4), ' ') &&
         linha.substr(29, rotulo.size()) == rotulo;
}

ResultadoListagem falha(ErroListagem erro, std::int64_t linha, std::string_view encontrado) {
  ResultadoListagem r;
  r.erro = erro;
  r.linha = linha;
  r.encontrado = std::string(encontrado.substr(0, 110));
  return r;
}

}  // namespace

ValorLido ler_campo(std::string_view c) {
  if (c.size() != largura) return {ErroCampo::forma, 0.0};
  if (so(c, '*')) return {ErroCampo::asteriscos, 0.0};
  for (const Marcador& m : marcadores)
    if (c.substr(0, m.texto.size()) == m.texto && so(c.substr(m.texto.size()), '.')) return {ErroCampo::nenhum, m.valor};

  // [-]d.ddddddddddddddd then E+dd / E-dd, or +ddd / -ddd: 21 characters
  // after the blanks, 22 with the sign.
  std::string_view t = c.substr(std::min(c.find_first_not_of(' '), c.size()));
  const bool negativo = !t.empty() && t[0] == '-';
  if (negativo) t.remove_prefix(1);
  if (t.size() != digitos + 1 + 4 || !digito(t[0]) || t[1] != '.') return {ErroCampo::forma, 0.0};
  for (std::size_t k = 2; k <= digitos; ++k)
    if (!digito(t[k])) return {ErroCampo::forma, 0.0};
  const std::string_view e = t.substr(digitos + 1);
  const bool com_letra = e[0] == 'E';
  const char sinal = com_letra ? e[1] : e[0];
  const std::string_view numero_e = com_letra ? e.substr(2) : e.substr(1);
  if ((sinal != '+' && sinal != '-') || !std::all_of(numero_e.begin(), numero_e.end(), digito))
    return {ErroCampo::forma, 0.0};
  int expoente = 0;
  std::from_chars(numero_e.data(), numero_e.data() + numero_e.size(), expoente);
  // Three digits without the letter only where two do not hold the exponent.
  if (!com_letra && expoente <= 99) return {ErroCampo::forma, 0.0};
  // A leading 0 only in zero itself, which is written unsigned with E+00.
  if (t[0] == '0' && (negativo || !so(t.substr(2, digitos - 1), '0') || e != "E+00")) return {ErroCampo::forma, 0.0};

  char texto[32];
  std::size_t n = 0;
  if (negativo) texto[n++] = '-';
  std::memcpy(texto + n, t.data(), digitos + 1);
  n += digitos + 1;
  texto[n++] = 'e';
  texto[n++] = sinal;
  std::memcpy(texto + n, numero_e.data(), numero_e.size());
  n += numero_e.size();
  double v = 0.0;
  const auto r = std::from_chars(texto, texto + n, v);
  if (r.ec == std::errc()) return {ErroCampo::nenhum, v};
  // The largest double prints as 1.797693134862316E+308, a little above it:
  // that text and those below it stand for it.
  const std::string_view mantissa(texto + (negativo ? 1 : 0), digitos + 1);
  if (sinal == '+' && expoente == 308 && mantissa <= "1.797693134862316")
    return {ErroCampo::nenhum, negativo ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max()};
  return {ErroCampo::fora_da_faixa, 0.0};
}

double como_escrito(double v) {
  Registros r;
  campo_exponencial(r, v, 25, 15);
  return ler_campo(r.bytes).valor;
}

ResultadoListagem ler_listagem(std::string_view bytes) {
  if (bytes.empty()) return falha(ErroListagem::vazia, 0, "");
  const std::vector<std::string_view> linhas = linhas_de(bytes);
  const auto n = static_cast<std::int64_t>(linhas.size());
  Listagem l;

  // The temperature table's heading; everything before it is the problem,
  // the parameters and the optional tables.
  std::int64_t titulo = 0;
  while (titulo < n && linhas[static_cast<std::size_t>(titulo)] != "    Campo de temperaturas (volumes reais)") ++titulo;
  if (titulo == n) return falha(ErroListagem::sem_tabela, 0, "");

  struct Parametro {
    std::string_view rotulo;
    int* valor;
    bool achado = false;
  };
  Parametro parametros[] = {{" = N1:", &l.N1}, {" = N2:", &l.N2}, {" = Nt:", &l.Nt}, {" = itsolver:", &l.itsolver},
                            {" = itmax:", &l.itmax}};
  for (std::int64_t k = 0; k < titulo; ++k) {
    const std::string_view linha = linhas[static_cast<std::size_t>(k)];
    constexpr std::string_view problema = " Problema resolvido: ";
    constexpr std::string_view malha = " = nome_entrada:";
    if (linha.substr(0, problema.size()) == problema && linha.size() > problema.size() &&
        digito(linha[problema.size()])) {
      l.problema = linha[problema.size()] - '0';
    } else if (const std::size_t m = linha.find(malha); m != std::string_view::npos && l.malha.empty() && m > 1) {
      l.malha = std::string(linha.substr(1, m - 1));
    }
    for (Parametro& p : parametros) {
      if (p.achado || !e_parametro(linha, p.rotulo)) continue;
      if (!ler_inteiro(linha.substr(0, 12), *p.valor)) return falha(ErroListagem::parametro, k + 1, linha);
      p.achado = true;
    }
  }
  for (const Parametro& p : parametros)
    if (!p.achado) return falha(ErroListagem::sem_parametro, titulo + 1, p.rotulo.substr(3, p.rotulo.size() - 4));

  // An empty line and the labels, then one row per volume up to the empty
  // line before the means.
  if (titulo + 2 >= n || !linhas[static_cast<std::size_t>(titulo + 1)].empty() ||
      linhas[static_cast<std::size_t>(titulo + 2)].substr(0, 9) != "    X [m]")
    return falha(ErroListagem::sem_tabela, std::min(titulo + 2, n), titulo + 2 < n ? linhas[static_cast<std::size_t>(titulo + 2)] : "");
  l.primeira_linha = titulo + 4;
  // A file that ends inside the table, after a whole row or inside one, was
  // cut short: it says how far the table goes.
  const long long esperadas =
      l.N1 >= 0 && l.N2 >= 0 ? (static_cast<long long>(l.N1) + 2) * (static_cast<long long>(l.N2) + 2) : 0;
  const auto cortada = [&](std::int64_t linha, std::string_view encontrado) {
    ResultadoListagem r = falha(ErroListagem::tabela_cortada, linha, encontrado);
    r.linhas_da_tabela = static_cast<long long>(l.T.size());
    r.linhas_esperadas = esperadas;
    return r;
  };
  std::int64_t k = titulo + 3;
  for (; k < n && !linhas[static_cast<std::size_t>(k)].empty(); ++k) {
    const std::string_view linha = linhas[static_cast<std::size_t>(k)];
    if (linha.size() < 4 * largura && k == n - 1) return cortada(k + 1, linha);
    if (linha.size() != 4 * largura) return falha(ErroListagem::linha_da_tabela, k + 1, linha);
    std::vector<double>* destinos[] = {&l.xp, &l.yp, &l.T, &l.Ta};
    for (std::size_t f = 0; f < 4; ++f) {
      const ValorLido v = ler_campo(linha.substr(f * largura, largura));
      if (v.erro != ErroCampo::nenhum) {
        ResultadoListagem r = falha(ErroListagem::campo, k + 1, linha.substr(f * largura, largura));
        r.erro_campo = v.erro;
        r.campo = static_cast<int>(f) + 1;
        return r;
      }
      destinos[f]->push_back(v.valor);
    }
  }

  if (k == n && static_cast<long long>(l.T.size()) < esperadas) return cortada(n, "");

  // The empty line, then Tm_num and Tm_an.
  struct Media {
    std::string_view rotulo;
    double* valor;
  };
  const Media medias[] = {{" = Tm_num:", &l.Tm_num}, {" = Tm_an:", &l.Tm_an}};
  for (const Media& m : medias) {
    ++k;
    if (k >= n) return falha(ErroListagem::sem_medias, n, "");
    const std::string_view linha = linhas[static_cast<std::size_t>(k)];
    if (!e_media(linha, m.rotulo)) return falha(ErroListagem::sem_medias, k + 1, linha);
    const ValorLido v = ler_campo(linha.substr(0, largura));
    if (v.erro != ErroCampo::nenhum) {
      ResultadoListagem r = falha(ErroListagem::campo, k + 1, linha.substr(0, largura));
      r.erro_campo = v.erro;
      r.campo = 1;
      return r;
    }
    *m.valor = v.valor;
  }
  ResultadoListagem r;
  r.listagem = std::move(l);
  return r;
}

// Every failure of the listing is worded here.
std::string descrever(const ResultadoListagem& r, const std::string& arquivo) {
  const std::string onde = arquivo + (r.linha > 0 ? " line " + std::to_string(r.linha) : std::string()) + ": ";
  const std::string achado = "found \"" + r.encontrado + "\"";
  switch (r.erro) {
    case ErroListagem::nenhum: return {};
    case ErroListagem::sem_parametro:
      return onde + "expected the line of the parameter " + r.encontrado +
             " (an integer in columns 1-12, \" = " + r.encontrado + ":\" from column 15) before the temperature "
             "table, found none";
    case ErroListagem::parametro:
      return onde + "expected a parameter as an integer in columns 1-12, " + achado;
    case ErroListagem::sem_tabela:
      return onde + "expected the temperature table (the heading \"Campo de temperaturas (volumes reais)\" from "
                    "column 5, an empty line and the line of labels), " +
             (r.linha == 0 ? "found no such heading in the whole file" : r.encontrado.empty() ? "found none" : achado);
    case ErroListagem::vazia:
      return arquivo + " is empty: expected calor2d's results listing";
    case ErroListagem::tabela_cortada:
      return onde + "the temperature table ends at row " + std::to_string(r.linhas_da_tabela) +
             (r.linhas_esperadas > 0 ? " of " + std::to_string(r.linhas_esperadas) + " ((N1 + 2) x (N2 + 2))" : "") +
             (r.encontrado.empty()
                  ? ""
                  : ", the next row cut after " + std::to_string(r.encontrado.size()) + " of its 100 columns") +
             ": the listing is cut short";
    case ErroListagem::linha_da_tabela:
      return onde + "expected a row of the temperature table, four fields of 25 columns (100 in all), found " +
             std::to_string(r.encontrado.size()) + " columns: \"" + r.encontrado + "\"";
    case ErroListagem::campo: {
      static const char* const nomes[] = {"xp", "yp", "T", "Ta"};
      const std::string qual =
          r.encontrado.size() == largura && r.campo >= 1 && r.campo <= 4
              ? std::string("field ") + std::to_string(r.campo) + " (" + nomes[r.campo - 1] + ", columns " +
                    std::to_string(25 * r.campo - 24) + "-" + std::to_string(25 * r.campo) + ")"
              : std::string("the mean (columns 1-25)");
      switch (r.erro_campo) {
        case ErroCampo::asteriscos:
          return onde + qual + ": expected a number, found a field of asterisks: the value did not fit its field "
                                "when the listing was written";
        case ErroCampo::fora_da_faixa:
          return onde + qual + ": expected a number within the range of 8-byte reals, " + achado;
        case ErroCampo::forma:
        case ErroCampo::nenhum: break;
      }
      return onde + qual + ": expected a number as the listing writes it, such as 1.234567890123457E-01 or " +
             "1.500000000000000-120, " + achado;
    }
    case ErroListagem::sem_medias:
      return onde + "expected, after the temperature table, an empty line and the lines of Tm_num and Tm_an (a " +
             "number in columns 1-25, its name from column 30), " + (r.encontrado.empty() ? "found the end of the file" : achado);
  }
  return {};
}

}  // namespace calor2d::campo
