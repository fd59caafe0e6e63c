// Numbers for reports, whole files written, plots handed to gnuplot.

#include <cstdio>
#include <stdexcept>

#include "arquivos.hpp"
#include "plataforma/arquivos.hpp"
#include "plataforma/processos.hpp"

namespace calor2d::analise {

std::string formatar(const char* formato, double v) {
  char b[64];
  // snprintf writes at most 63 characters plus the terminator, so a longer result is cut short
  // rather than overrunning b; the format must take exactly one double.
  std::snprintf(b, sizeof b, formato, v);
  return b;
}

void gravar(const std::filesystem::path& arquivo, const std::string& conteudo) {
  const ResultadoGravacao r = gravar_arquivo_inteiro(arquivo.string(), conteudo);
  // Any state other than feita throws, carrying the system's reason in the message.
  if (r.estado != Gravacao::feita)
    throw std::runtime_error("cannot write " + arquivo.string() + " - expected a writable folder, the system says: " +
                             r.motivo);
}

std::optional<std::string> desenhar(const std::filesystem::path& pasta, const std::string& roteiro,
                                    const std::string& dados) {
  const int estado = executar_programa({"gnuplot", roteiro}, pasta.string());
  if (estado == 0) return std::nullopt;
  // A negative status is reported as gnuplot not found; any other non-zero status means gnuplot
  // ran and failed.
  return std::string(estado < 0 ? "gnuplot not found" : "gnuplot failed") + " - the plot was not drawn; the data (" +
         dados + ") and the script (" + roteiro + ") are in " + pasta.string() + ": run \"gnuplot " + roteiro +
         "\" there";
}

}  // namespace calor2d::analise
