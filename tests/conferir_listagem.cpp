// conferir_listagem: checks expected results listings of calor2d without
// calor2d. For each listing named on the command line it reads the mesh the
// listing names (the three mesh files beside it) and checks, line by line:
//
//   - the form: records ended by CR LF and nothing else, every fixed text
//     byte for byte in Windows-1252, the groups present and in order, the
//     number of lines (the tables and the temperature field have Ntf rows
//     each), every field in its columns and in its form;
//   - the values that follow from the mesh and the formulas alone: N1, N2,
//     Nt and the mesh kind from the mesh header; xp, yp from the centroids
//     file; Ta = xp*yp (problem 1), sin(K*xp)*sin(K*yp) with K = pi*0.5
//     (problem 2, the sines correctly rounded by MPFR, pi the double nearest
//     pi), 0 otherwise; T = Ta on the fictitious ring, and T = 0 on the real
//     volumes when the solver never ran (itmax = 0); Tm_an from its closed
//     form. Every number is formatted here from MPFR's own decimal digits.
//
// The numerical temperatures of the real volumes and Tm_num are not checked
// here: they are the solver's, kept as regression values.
//
// Exit status 0 when every listing passes, 1 otherwise, 77 (a skipped test
// for ctest) in a build without MPFR.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "referencia_seno.hpp"

#ifdef CALOR2D_COM_MPFR

namespace {

// The Windows-1252 bytes of a UTF-8 text whose characters all lie below
// U+0100, where Windows-1252 and Latin-1 agree (the listing's accented
// letters and the degree sign).
std::string w1252(std::string_view utf8) {
  std::string r;
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    if (c == 0xc2 || c == 0xc3) {
      r += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++k]) & 0x3f));
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// An integer flush right in 12 columns.
std::string inteiro(long v) {
  std::string t = std::to_string(v);
  return std::string(t.size() < 12 ? 12 - t.size() : 0, ' ') + t;
}

// A finite number in scientific form with d digits after the point, flush
// right in w columns: the 17 significant digits MPFR gives, rounded to nearest,
// then cut to d + 1 digits, adding one when the first digit dropped is 5 or
// more; E and a two-digit exponent, or a sign and three digits beyond +-99.
std::string exponencial(double v, int w, int d) {
  std::string digitos(d + 1, '0');
  long n = 1;
  bool negativo = false;
  if (v != 0.0) {
    mpfr_t m;
    mpfr_init2(m, 53);
    mpfr_set_d(m, v, MPFR_RNDN);
    mpfr_exp_t e = 0;
    char* texto = mpfr_get_str(nullptr, &e, 10, 17, m, MPFR_RNDN);
    std::string t = texto;
    mpfr_free_str(texto);
    mpfr_clear(m);
    negativo = t[0] == '-';
    if (negativo) t.erase(0, 1);
    n = e;
    digitos = t.substr(0, d + 1);
    if (t[d + 1] >= '5') {
      int k = d;
      while (k >= 0 && digitos[k] == '9') digitos[k--] = '0';
      if (k >= 0) {
        ++digitos[k];
      } else {
        digitos = "1" + std::string(d, '0');
        ++n;
      }
    }
  }
  const long expoente = n - 1;
  std::string texto = (negativo ? "-" : "") + digitos.substr(0, 1) + "." + digitos.substr(1);
  const std::string absoluto = std::to_string(std::labs(expoente));
  const bool curto = expoente >= -99 && expoente <= 99;
  texto += std::string(curto ? "E" : "") + (expoente < 0 ? '-' : '+') +
           std::string((curto ? 2 : 3) - absoluto.size(), '0') + absoluto;
  return std::string(static_cast<std::size_t>(w) - texto.size(), ' ') + texto;
}

// Whether a field is in the form exponencial gives, whatever its value:
// blanks, an optional minus sign, a digit, a point, d digits and an exponent
// as above, w columns in all.
bool forma_exponencial(std::string_view campo, int w, int d) {
  if (static_cast<int>(campo.size()) != w) return false;
  std::size_t k = campo.find_first_not_of(' ');
  if (k == std::string_view::npos) return false;
  const std::size_t brancos = k;
  if (campo[k] == '-') ++k;
  const auto digito = [&](std::size_t p) { return p < campo.size() && campo[p] >= '0' && campo[p] <= '9'; };
  if (!digito(k++) || k >= campo.size() || campo[k++] != '.') return false;
  for (int c = 0; c < d; ++c)
    if (!digito(k++)) return false;
  const std::string_view expoente = campo.substr(k);
  bool forma_do_expoente = false;
  if (expoente.size() == 4 && expoente[0] == 'E' && (expoente[1] == '+' || expoente[1] == '-')) {
    forma_do_expoente = digito(k + 2) && digito(k + 3);
  } else if (expoente.size() == 4 && (expoente[0] == '+' || expoente[0] == '-')) {
    forma_do_expoente = digito(k + 1) && digito(k + 2) && digito(k + 3);
  }
  // The text is d + 6 characters, one more with a minus sign.
  return forma_do_expoente && brancos == static_cast<std::size_t>(w - d - 6 - (campo[brancos] == '-'));
}

// A line made of texts each starting at a given column (from 1).
std::string em_colunas(const std::vector<std::pair<int, std::string>>& pedacos) {
  std::string linha;
  for (const auto& [coluna, texto] : pedacos) {
    linha.resize(static_cast<std::size_t>(coluna - 1), ' ');
    linha += texto;
  }
  return linha;
}

// The double nearest pi.
double pi_mpfr() {
  mpfr_t v;
  mpfr_init2(v, 200);
  mpfr_const_pi(v, MPFR_RNDN);
  const double pi = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return pi;
}

struct Malha {
  long N1 = 0, N2 = 0, tipo_malha = 0;
  std::vector<double> xp, yp;  // 1..Ntf, entry 0 unused
};

std::string ler_arquivo(const std::string& nome, bool& achou) {
  std::ifstream f(nome, std::ios::binary);
  achou = static_cast<bool>(f);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The mesh header's five integers from its first line and the Ntf
// centroids, one line each, of the fixtures' plain files.
bool ler_malha(const std::string& base, Malha& m, std::string& motivo) {
  bool achou = false;
  std::istringstream cabecalho(ler_arquivo(base + ".txt", achou));
  long N1v = 0, N2v = 0;
  if (!achou || !(cabecalho >> m.N1 >> m.N2 >> N1v >> N2v >> m.tipo_malha) || m.N1 < 1 || m.N2 < 1) {
    motivo = "cannot read the five integers of " + base + ".txt";
    return false;
  }
  std::istringstream centroides(ler_arquivo(base + "_cent_fict.txt", achou));
  const long ntf = (m.N1 + 2) * (m.N2 + 2);
  m.xp.assign(ntf + 1, 0.0);
  m.yp.assign(ntf + 1, 0.0);
  std::string linha;
  for (long P = 1; P <= ntf; ++P) {
    // strtod rounds the decimal text to the nearest double, as calor2d does.
    if (!std::getline(centroides, linha)) {
      motivo = base + "_cent_fict.txt has fewer than " + std::to_string(ntf) + " lines";
      return false;
    }
    char* fim = nullptr;
    m.xp[P] = std::strtod(linha.c_str(), &fim);
    char* fim_y = nullptr;
    m.yp[P] = std::strtod(fim, &fim_y);
    if (fim == linha.c_str() || fim_y == fim) {
      motivo = base + "_cent_fict.txt line " + std::to_string(P) + " does not hold two numbers";
      return false;
    }
  }
  return true;
}

class Conferencia {
 public:
  Conferencia(std::string nome, const std::string& bytes) : nome_(std::move(nome)) {
    std::size_t inicio = 0;
    while (inicio < bytes.size()) {
      const std::size_t fim = bytes.find("\r\n", inicio);
      if (fim == std::string::npos) {
        erro_na_linha(linhas_.size() + 1, "the last record does not end with CR LF");
        linhas_.push_back(bytes.substr(inicio));
        break;
      }
      linhas_.push_back(bytes.substr(inicio, fim - inicio));
      if (linhas_.back().find_first_of("\r\n") != std::string::npos)
        erro_na_linha(linhas_.size(), "a CR or LF inside the record");
      inicio = fim + 2;
    }
  }

  bool conferir(const std::string& pasta);

 private:
  void erro_na_linha(std::size_t linha, const std::string& o_que) {
    if (++erros_ <= 20) std::fprintf(stderr, "%s:%zu: %s\n", nome_.c_str(), linha, o_que.c_str());
  }
  void erro(const std::string& o_que) { erro_na_linha(pos_, o_que); }

  // The next record, or nullptr (reported) at the end of the listing.
  const std::string* proxima() {
    if (pos_ >= linhas_.size()) {
      if (pos_++ == linhas_.size()) erro_na_linha(pos_, "the listing ends too early");
      return nullptr;
    }
    return &linhas_[pos_++];
  }
  bool adiante(std::size_t k, std::string_view texto) const {
    return pos_ + k < linhas_.size() && linhas_[pos_ + k] == texto;
  }
  bool adiante_comeca(std::size_t k, std::string_view texto) const {
    return pos_ + k < linhas_.size() && linhas_[pos_ + k].starts_with(texto);
  }
  void exigir(const std::string& esperada) {
    const std::string* l = proxima();
    if (l != nullptr && *l != esperada) erro("expected \"" + esperada + "\", found \"" + *l + "\"");
  }

  void tabela(std::string_view titulo, const std::vector<std::string_view>& rotulos, long ntf);

  std::string nome_;
  std::vector<std::string> linhas_;
  std::size_t pos_ = 0;
  int erros_ = 0;
};

// Two empty lines, the title from column 10, an empty line, "(i)" at column
// 10 and the labels every 15 columns from 18, then Ntf rows of i and one
// (15, 4) field per label.
void Conferencia::tabela(std::string_view titulo, const std::vector<std::string_view>& rotulos, long ntf) {
  exigir("");
  exigir("");
  exigir(em_colunas({{10, w1252(titulo)}}));
  exigir("");
  std::vector<std::pair<int, std::string>> cabecalho = {{10, "(i)"}};
  for (std::size_t k = 0; k < rotulos.size(); ++k)
    cabecalho.emplace_back(18 + 15 * static_cast<int>(k), std::string(rotulos[k]));
  exigir(em_colunas(cabecalho));
  for (long P = 1; P <= ntf; ++P) {
    const std::string* l = proxima();
    if (l == nullptr) return;
    if (l->size() != 12 + 15 * rotulos.size() || l->substr(0, 12) != inteiro(P)) {
      erro("expected row " + std::to_string(P) + " of " + std::to_string(rotulos.size()) + " fields, found \"" + *l + "\"");
      continue;
    }
    for (std::size_t k = 0; k < rotulos.size(); ++k)
      if (!forma_exponencial(std::string_view(*l).substr(12 + 15 * k, 15), 15, 4))
        erro("field " + std::to_string(k + 1) + " of row " + std::to_string(P) + " is not in (15, 4) form");
  }
}

bool Conferencia::conferir(const std::string& pasta) {
  exigir(w1252("Solução Numérica de Difusão de Calor 2D em regime permanente, em meio com prop. constantes, "
               "utilizando malha não-ortogonal"));

  int problema = 0;  // 0: neither 1 nor 2, and no group 2
  const std::string problemas[2][2] = {
      {" Problema resolvido: 1 - Laplace linear", w1252(" Solução analítica: T(x,y) = x*y ")},
      {" Problema resolvido: 2 - Poisson senoidal", w1252(" Solução analítica: T(x,y) = sin(pi*x/2)*sin(pi*y/2) ")}};
  if (adiante(0, "") && adiante_comeca(1, " Problema resolvido:")) {
    problema = adiante(1, problemas[1][0]) ? 2 : 1;
    exigir("");
    exigir(problemas[problema - 1][0]);
    exigir(problemas[problema - 1][1]);
  }

  long tipo_no_relatorio = 0;
  const std::string tipos[2] = {" Malha utilizada gerada por segmentos de reta",
                                w1252(" Malha utilizada gerada através da solução de eqs. elípticas")};
  if (adiante(0, "") && adiante_comeca(1, " Malha utilizada")) {
    tipo_no_relatorio = adiante(1, tipos[1]) ? 2 : 1;
    exigir("");
    exigir(tipos[tipo_no_relatorio - 1]);
  }

  exigir("");
  const std::string sufixo = " = nome_entrada: nome do arquivo com dados sobre a malha empregada";
  const std::string* l = proxima();
  if (l == nullptr || !l->starts_with(' ') || !l->ends_with(".txt" + sufixo)) {
    erro("expected \" <mesh>.txt" + sufixo + "\"");
    return false;
  }
  const std::string base = l->substr(1, l->size() - 1 - sufixo.size() - 4);
  Malha m;
  std::string motivo;
  if (!ler_malha(pasta + "/" + base, m, motivo)) {
    erro(motivo);
    return false;
  }
  const long ntf = (m.N1 + 2) * (m.N2 + 2);
  if (tipo_no_relatorio != (m.tipo_malha == 1 || m.tipo_malha == 2 ? m.tipo_malha : 0))
    erro_na_linha(1, "the mesh kind line does not match the mesh's kind " + std::to_string(m.tipo_malha));

  exigir("");
  exigir(inteiro(m.N1) + "  " + w1252(" = N1: Número de volumes (reais) na direção ksi"));
  exigir(inteiro(m.N2) + "  " + w1252(" = N2: Número de volumes (reais) na direção eta"));
  exigir(inteiro(m.N1 * m.N2) + "  " + w1252(" = Nt: Número total de volumes (reais)"));
  exigir("");
  // itsolver and itmax are the run's own; their lines must be in form.
  long itmax = -1;
  for (const char* texto : {" = itsolver: Número de iterações internas do solver",
                            " = itmax:    Número máximo de iterações externas"}) {
    l = proxima();
    if (l == nullptr) return false;
    const long valor = std::strtol(l->substr(0, 12).c_str(), nullptr, 10);
    if (*l != inteiro(valor) + "  " + w1252(texto))
      erro("expected a whole number in columns 1-12 and \"" + w1252(texto) + "\" from column 15, found \"" + *l + "\"");
    itmax = valor;
  }

  if (adiante(0, "") && adiante(1, "") && adiante_comeca(2, em_colunas({{10, w1252("Métricas")}}))) {
    tabela("Métricas de malha de todos os volumes (inclusive fictícios) - derivadas",
           {"x_ksi_e(i)", "y_ksi_e(i)", "x_ksi_n(i)", "y_ksi_n(i)", "x_eta_e(i)", "y_eta_e(i)", "x_eta_n(i)",
            "y_eta_n(i)"},
           ntf);
    tabela("Métricas de malha de todos os volumes (inclusive fictícios) - componentes do tensor métrico e jacobianos",
           {"alpha(i)", "gama(i)", "beta_e(i)", "beta_n(i)", "Jp(i)", "Je(i)", "Jn(i)"}, ntf);
  }
  if (adiante(0, "") && adiante(1, "") && adiante_comeca(2, em_colunas({{10, "Coeficientes"}}))) {
    tabela("Coeficientes e termos-fontes de todos os volumes (inclusive fictícios)",
           {"ap(i)", "ae(i)", "aw(i)", "an(i)", "as(i)", "ane(i)", "anw(i)", "ase(i)", "asw(i)", "bp(i)"}, ntf);
  }

  exigir("");
  exigir("    Campo de temperaturas (volumes reais)");
  exigir("");
  exigir(em_colunas({{5, "X [m]"}, {30, "Y[m]"}, {55, w1252("Temp. numérica [°C]")}, {80, w1252("Temp. analítica [°C]")}}));
  const long n1f = m.N1 + 2;
  const long n2f = m.N2 + 2;
  const double pi = pi_mpfr();
  const double K = pi * 0.5;
  calor2d::teste::SenoMPFR seno;
  for (long P = 1; P <= ntf; ++P) {
    l = proxima();
    if (l == nullptr) return false;
    const double Ta = problema == 1 ? m.xp[P] * m.yp[P]
                      : problema == 2 ? seno(K * m.xp[P]) * seno(K * m.yp[P])
                                      : 0.0;
    const std::string Ta_texto = exponencial(Ta, 25, 15);
    const long i = (P - 1) % n1f + 1;
    const long j = (P - 1) / n1f + 1;
    const bool ficticio = i == 1 || i == n1f || j == 1 || j == n2f;
    const std::string_view T_texto = l->size() == 100 ? std::string_view(*l).substr(50, 25) : std::string_view();
    const bool T_certo = ficticio     ? T_texto == Ta_texto
                         : itmax == 0 ? T_texto == exponencial(0.0, 25, 15)
                                      : forma_exponencial(T_texto, 25, 15);
    if (l->size() != 100 || l->substr(0, 25) != exponencial(m.xp[P], 25, 15) ||
        l->substr(25, 25) != exponencial(m.yp[P], 25, 15) || l->substr(75, 25) != Ta_texto || !T_certo)
      erro("volume " + std::to_string(P) + ": expected xp, yp, T, Ta " + exponencial(m.xp[P], 25, 15) +
           exponencial(m.yp[P], 25, 15) + (ficticio ? Ta_texto : itmax == 0 ? exponencial(0.0, 25, 15) : " <T>") +
           Ta_texto + ", found " + *l);
  }

  exigir("");
  l = proxima();
  const std::string texto_Tm_num = w1252(" = Tm_num: Temperatura média numérica [°C]");
  if (l != nullptr && (l->size() != 29 + texto_Tm_num.size() || !forma_exponencial(l->substr(0, 25), 25, 15) ||
                       l->substr(25) != "    " + texto_Tm_num))
    erro("expected the line of Tm_num, found \"" + *l + "\"");
  // Tm_an = (A + B + C)/0.75 over the three squares of the L-shaped domain,
  // computed as the listing's formula writes it.
  double Tm_an = 0.0;
  if (problema == 1) {
    Tm_an = (0.046875 * 2.0 + 0.015625) * 1.3333333333333333;
  } else if (problema == 2) {
    const double s = std::sqrt(2.0) * 0.5;
    const double c = (1.0 / (pi * pi)) * 4.0;
    Tm_an = ((s - 1) * (-s) * c * 2.0 + (s - 1) * (s - 1) * c) * 1.3333333333333333;
  }
  exigir(exponencial(Tm_an, 25, 15) + "    " + w1252(" = Tm_an:  Temperatura média analítica [°C]"));
  if (pos_ < linhas_.size()) erro_na_linha(pos_ + 1, "more lines after the last group");
  if (erros_ == 0)
    std::printf("%s: ok (%s, %ld x %ld volumes, %zu lines)\n", nome_.c_str(),
                problema == 0 ? "no problem line" : problema == 1 ? "problem 1" : "problem 2", m.N1, m.N2,
                linhas_.size());
  return erros_ == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s LISTING...  (the mesh files the listing names lie beside it)\n", argv[0]);
    return 2;
  }
  bool tudo_certo = true;
  for (int k = 1; k < argc; ++k) {
    const std::string nome = argv[k];
    bool achou = false;
    const std::string bytes = ler_arquivo(nome, achou);
    if (!achou) {
      std::fprintf(stderr, "%s: cannot be read\n", nome.c_str());
      tudo_certo = false;
      continue;
    }
    const std::size_t barra = nome.rfind('/');
    Conferencia c(nome, bytes);
    tudo_certo = c.conferir(barra == std::string::npos ? "." : nome.substr(0, barra)) && tudo_certo;
  }
  return tudo_certo ? 0 : 1;
}

#else

int main() {
  std::printf("skipped: %s\n", calor2d::teste::sem_mpfr);
  return 77;
}

#endif
