#pragma once
// Numbers for reports, whole files written, plots handed to gnuplot.

#include <filesystem>
#include <optional>
#include <string>

namespace calor2d::analise {

// A number in a printf format ("%.4e"), for reports.
std::string formatar(const char* formato, double v);

// Gives the file `arquivo` exactly `conteudo`, all or nothing. Throws
// std::runtime_error, with a one-line message for people, when it cannot.
void gravar(const std::filesystem::path& arquivo, const std::string& conteudo);

// Runs "gnuplot <roteiro>" in the folder `pasta`. Nothing when it drew the
// plot; otherwise the one-line warning that says why not and how to draw it
// from the files left there (`dados`, the data the script reads).
std::optional<std::string> desenhar(const std::filesystem::path& pasta, const std::string& roteiro,
                                    const std::string& dados);

}  // namespace calor2d::analise
