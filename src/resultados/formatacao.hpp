#pragma once
// Fixed-column records of the results listing. Each piece appends its bytes
// to one output buffer; records end with CR LF, the last one included.
// Columns count from 1, one byte per column (the texts are Windows-1252).

#include <cstddef>
#include <string>
#include <string_view>

namespace calor2d {

struct Registros {
  std::string bytes;              // every record written so far
  std::size_t inicio = 0;         // where the current record starts in `bytes`
  std::size_t coluna_pedida = 0;  // column a move asked for, not yet padded to
};

// A 4-byte integer flush right in w columns: its decimal digits, a minus sign
// when negative; w asterisks when it does not fit.
void campo_inteiro(Registros& r, int valor, int w);

// An 8-byte real in scientific form, one digit before the period and d after
// it, flush right in w columns (see the definition in formatacao.cpp).
void campo_exponencial(Registros& r, double valor, int w, int d);

// The same two fields written straight at p, exactly w bytes, for rows of
// fixed length (the tables); each returns the end of its field.
char* inteiro_em(char* p, int valor, int w);
char* exponencial_em(char* p, double valor, int w, int d);
// exponencial_em made for one shape of field, the same bytes, faster: the
// listing's (15, 4) and (25, 15) are the shapes made.
template <int w, int d>
char* exponencial_em(char* p, double valor);

// A text flush right in w columns: w - L blanks then the text when it is
// shorter than w, else its first w bytes.
void campo_texto(Registros& r, std::string_view valor, int w);

// A fixed text, its bytes copied as they stand.
void texto(Registros& r, std::string_view t);

// The next byte goes to column n. The blanks of the gap are added only when
// something follows on the same record; a column already passed is kept as
// it is.
void mover_para_coluna(Registros& r, int n);

// Ends the current record (CR LF) and writes n - 1 empty records after it.
void fim_de_registro(Registros& r, int n = 1);

// The few UTF-8 sequences of the listing's fixed texts (the Latin-1 range
// U+0080..U+00FF: accented letters, the degree sign) as their one-byte
// Windows-1252 codes; every other byte is kept.
std::string em_cp1252(std::string_view utf8);

}  // namespace calor2d
