// Stands in for the command interpreter in the tests (COMSPEC names it), so
// that no editor is ever started: it records each command text it is given
// and, for "notepad <file>", acts as an editor whose user saves at once.
//
// The command text is what calor2d hands the interpreter after "/c": on
// POSIX the second of exactly two arguments, the first being "/c"; on
// Windows the rest of the command line after the program and " /c ",
// unchanged. Each is appended to the file "comandos" of the working
// directory as "/c|<text>|", or as "?|<what came>|" when the form is not
// that. For "notepad <file>" the file is copied to "aberto_no_editor" (what
// the editor would show; empty for anything but a regular file, such as a
// device or a named pipe, which are never read) and, when the folder holds
// "salvo_no_editor", that content replaces the file (what the user would
// save). The file's name may stand between double quotes, as calor2d
// quotes a name that holds one of cmd.exe's operators. Exit status 0.
//
// Started under the name "notepad" (a copy named notepad.exe in the folder
// where a real cmd.exe runs calor2d's command), it stands for the editor
// instead: it appends "notepad|<its arguments>|" to "comandos", its
// arguments being the rest of its command line as the interpreter left it.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// Names are the program's Windows-1252 bytes, as calor2d gives them.
std::wstring largo(const std::string& t) {
  std::wstring r(t.size(), L'\0');
  r.resize(static_cast<std::size_t>(
      MultiByteToWideChar(1252, 0, t.data(), static_cast<int>(t.size()), r.data(), static_cast<int>(r.size()))));
  return r;
}
#endif

// Opens the file `nome` with the C library's mode ("rb", "ab", "wb").
std::FILE* abrir(const std::string& nome, const char* modo) {
#ifdef _WIN32
  return _wfopen(largo(nome).c_str(), largo(modo).c_str());
#else
  return std::fopen(nome.c_str(), modo);
#endif
}

bool arquivo_regular(const std::string& nome) {
#ifdef _WIN32
  struct _stat64 st;
  return _wstat64(largo(nome).c_str(), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
#else
  struct stat st;
  return ::stat(nome.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

bool ler(const std::string& nome, std::string& conteudo) {
  std::FILE* f = abrir(nome, "rb");
  if (f == nullptr) return false;
  char bloco[65536];
  for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, f)) > 0;) conteudo.append(bloco, n);
  std::fclose(f);
  return true;
}

void gravar(const std::string& nome, const std::string& conteudo, const char* modo) {
  std::FILE* f = abrir(nome, modo);
  if (f == nullptr) return;
  std::fwrite(conteudo.data(), 1, conteudo.size(), f);
  std::fclose(f);
}

#ifdef _WIN32
// The program's command line after the program itself (up to its closing
// quote, or up to the first blank), in the program's 8-bit text.
std::string resto_da_linha() {
  const std::wstring linha = GetCommandLineW();
  std::size_t k = 0;
  if (!linha.empty() && linha[0] == L'"') {
    k = linha.find(L'"', 1);
    k = k == std::wstring::npos ? linha.size() : k + 1;
  } else {
    k = std::min(linha.find_first_of(L" \t"), linha.size());
  }
  const std::wstring resto = linha.substr(k);
  std::string texto(resto.size() * 2 + 1, '\0');
  texto.resize(static_cast<std::size_t>(WideCharToMultiByte(1252, 0, resto.data(), static_cast<int>(resto.size()),
                                                            texto.data(), static_cast<int>(texto.size()), nullptr,
                                                            nullptr)));
  return texto;
}
#endif

// The command text, or false with what came instead in `texto`.
bool texto_do_comando(int argc, char** argv, std::string& texto) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  texto = resto_da_linha();
  const bool forma = texto.rfind(" /c ", 0) == 0;
  if (forma) texto.erase(0, 4);
  return forma;
#else
  if (argc == 3 && std::string(argv[1]) == "/c") {
    texto = argv[2];
    return true;
  }
  texto.clear();
  for (int i = 1; i < argc; ++i) texto += std::string(i > 1 ? " " : "") + argv[i];
  return false;
#endif
}

// Started as "notepad": its arguments, the rest of its command line (on
// POSIX joined by blanks); false when started under another name.
bool argumentos_do_editor(int argc, char** argv, std::string& argumentos) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  wchar_t modulo[MAX_PATH];
  std::wstring nome(modulo, GetModuleFileNameW(nullptr, modulo, MAX_PATH));
  nome.erase(0, nome.find_last_of(L"\\/") + 1);
  if (CompareStringOrdinal(nome.c_str(), -1, L"notepad.exe", -1, TRUE) != CSTR_EQUAL) return false;
  argumentos = resto_da_linha();
  argumentos.erase(0, std::min(argumentos.find_first_not_of(" \t"), argumentos.size()));
#else
  const std::string programa = argv[0];
  if (programa.substr(programa.find_last_of('/') + 1) != "notepad") return false;
  for (int i = 1; i < argc; ++i) argumentos += std::string(i > 1 ? " " : "") + argv[i];
#endif
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string texto;
  if (argumentos_do_editor(argc, argv, texto)) {
    gravar("comandos", "notepad|" + texto + "|", "ab");
    return 0;
  }
  const bool forma = texto_do_comando(argc, argv, texto);
  gravar("comandos", (forma ? "/c|" : "?|") + texto + "|", "ab");
  const std::string editor = "notepad ";
  if (!forma || texto.rfind(editor, 0) != 0) return 0;
  std::string arquivo = texto.substr(editor.size());
  if (arquivo.size() >= 2 && arquivo.front() == '"' && arquivo.back() == '"') arquivo = arquivo.substr(1, arquivo.size() - 2);
  std::string conteudo;
  if (arquivo_regular(arquivo)) ler(arquivo, conteudo);
  gravar("aberto_no_editor", conteudo, "wb");
  std::string salvo;
  if (ler("salvo_no_editor", salvo)) gravar(arquivo, salvo, "wb");
  return 0;
}
