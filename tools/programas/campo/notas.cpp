// What the files say beside the judgement: a run data file changed since
// the run, a listing changed since calor2d wrote it. None of these changes
// the verdict, which is about the listing's field; each gets a line so that
// nothing in the folder passes unnoticed.

#include <cmath>

#include "analise/arquivos.hpp"
#include "campo.hpp"

namespace calor2d::campo {

namespace {

std::string real16(double v) { return analise::formatar("%.16g", v); }

// The listing's line of volume P.
long long linha_de(const Listagem& l, long long P) { return l.primeira_linha + P - 1; }

bool iguais(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// A hand-edited T: its own residual moves by the change, those of its eight
// neighbours by a part of it, and no other. The largest residual standing
// out by this factor from every residual outside those nine volumes is
// taken for such a value; the slow modes of an unconverged field and the
// round-off of a converged one spread over the grid instead.
constexpr double destaque = 1000.0;

void notar_destaque(const Estado& e, const Campos& c, const Julgamento& j, std::vector<std::string>& notas) {
  const long long P = j.residuo.onde;
  if (P == 0 || !std::isfinite(j.residuo.max) || !(j.residuo.max > 1e-12 * j.maximo_T)) return;
  const long long iP = (P - 1) % e.N1f + 1, jP = (P - 1) / e.N1f + 1;
  double fora = 0.0;
  analise::cada_real(e, [&](long long i, long long jj, long long Q) {
    if (std::llabs(i - iP) <= 1 && std::llabs(jj - jP) <= 1) return;
    fora = std::fmax(fora, std::fabs(c.residuo[Q]));
  });
  if (!(j.residuo.max > destaque * fora)) return;
  notas.push_back("one volume stands out: the residual of " + nome_volume(e, P) + ", " +
                  analise::formatar("%.2e", c.residuo[P]) + ", is more than " + analise::formatar("%.0f", destaque) +
                  " times every residual away from it and its neighbours (at most " + analise::formatar("%.2e", fora) +
                  "), as a T changed by hand after the run would make it");
}

}  // namespace

void notar_dados(const Estado& e, const Execucao& x, std::vector<std::string>& notas) {
  const Listagem& l = x.tabela;
  // The centroids agree, but the run data file may have been changed since.
  if (const std::string agora = std::string(nome_aparado(e.nome_entrada)) + ".txt"; l.malha != agora)
    notas.push_back("the listing names the mesh " + l.malha + ", where " + x.dados.string() + " now names " + agora +
                    "; their centroids agree");
  if (e.itmax != l.itmax || e.itsolver != l.itsolver)
    notas.push_back(x.dados.string() + " now gives itmax " + std::to_string(e.itmax) + " and itsolver " +
                    std::to_string(e.itsolver) + ", where the listing was made with itmax " + std::to_string(l.itmax) +
                    " and itsolver " + std::to_string(l.itsolver) +
                    ": the run data file was changed after the run; the listing's sweeps are the ones judged");
}

void notar_listagem(const Estado& e, const Execucao& x, const Campos& c, const Julgamento& j,
                    std::vector<std::string>& notas) {
  const Listagem& l = x.tabela;
  const std::string nome = x.listagem.string();
  const std::string mudada = ": the listing was changed after calor2d wrote it";
  // calor2d's Tm_num is the mean of its T before the listing rounds it to 16
  // digits; the rounding moves the mean by some 1e-16 of the largest |T|.
  if (std::isfinite(j.Tm_de_T) && std::isfinite(j.Tm_num) &&
      std::fabs(j.Tm_de_T - j.Tm_num) > 1e-12 * std::fmax(j.maximo_T, std::fabs(j.Tm_de_T)))
    notas.push_back(nome + ": its Tm_num, " + real16(j.Tm_num) + ", is not the mean of its own T, " + real16(j.Tm_de_T) +
                    mudada);
  // Ta and Tm_an as calor2d writes them, digit for digit.
  long long diferentes = 0, primeiro = 0;
  for (long long P = 1; P <= e.Ntf; ++P) {
    if (iguais(l.Ta[static_cast<std::size_t>(P - 1)], como_escrito(e.Ta[P]))) continue;
    if (diferentes++ == 0) primeiro = P;
  }
  if (diferentes > 0)
    notas.push_back(nome + ": the Ta of " + std::to_string(diferentes) + " of its " + std::to_string(e.Ntf) +
                    " rows is not the analytical field at the row's centroid (the first on line " +
                    std::to_string(linha_de(l, primeiro)) + ", volume " + nome_volume(e, primeiro) + ": " +
                    real16(l.Ta[static_cast<std::size_t>(primeiro - 1)]) + " where calor2d writes " +
                    real16(como_escrito(e.Ta[primeiro])) + ")" + mudada);
  if (!iguais(l.Tm_an, como_escrito(j.Tm_an)))
    notas.push_back(nome + ": its Tm_an, " + real16(l.Tm_an) + ", is not the exact mean, " +
                    real16(como_escrito(j.Tm_an)) + mudada);
  notar_destaque(e, c, j, notas);
}

}  // namespace calor2d::campo
