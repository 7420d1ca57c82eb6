// gen_samples: writes the sample installations of the three source programs
// from their readable descriptions (samples/*.txt), byte for byte the same
// on every run, so that they can be rebuilt and checked.
//
//   gen_samples OUTPUT-FOLDER DESCRIPTION...
//
// A description is a text of lines; "#" starts a comment, blank lines are
// skipped, paths are relative to the output folder and "/"-separated, and are
// written exactly as given (upper-case DOS names):
//
//   folder PATH                       an (empty) folder
//   file PATH [TEXT]                  a file holding TEXT (or nothing)
//   table PATH [cp=N] [nomark] [nomemofile]
//                                     a table PATH.DBF (memo PATH.FPT), its
//                                     text in code page N (default 852),
//                                     with that code page's header mark
//                                     unless nomark, without its memo file
//                                     (as a damaged copy lost it) with
//                                     nomemofile
//     field NAME TYPE [LENGTH [DECIMALS]]  (L, D, M, G, P: fixed length)
//     row CELL | CELL | ...           a record (one cell per field)
//     deleted CELL | CELL | ...       a record marked deleted
//   end                               ends the table
//
// Cells: C and M text ("\|" a bar, "\n" a line break, "\\" a backslash),
// N and F numbers, L T or F, D YYYY-MM-DD, G and P hex:BYTES; an empty cell
// is blank. In any field, stored:TEXT stores TEXT's bytes as they are (the
// damage of a damaged copy: "stored:*****" in a number field).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xbase/code_page.h"
#include "tests/support/dbf_writer.h"

namespace {

namespace fs = std::filesystem;
using dbf_testing::Cell;
using dbf_testing::DbfWriter;
using dbf_testing::FieldSpec;

struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e + 1 - b);
}

// The first word of line and the rest (trimmed).
std::pair<std::string, std::string> SplitWord(const std::string& line) {
  std::string t = Trim(line);
  std::size_t sp = t.find_first_of(" \t");
  if (sp == std::string::npos) return {t, ""};
  return {t.substr(0, sp), Trim(t.substr(sp + 1))};
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A path of the description, refused when it could leave the output folder.
fs::path OutputPath(const fs::path& root, const std::string& relative) {
  fs::path p(relative);
  if (relative.empty() || p.is_absolute()) throw DescriptionError("a path must be relative: '" + relative + "'");
  for (const fs::path& part : p) {
    if (part == "..") throw DescriptionError("a path may not climb out with '..': '" + relative + "'");
  }
  return root / p;
}

// Splits a row at unescaped bars and resolves the escapes of each cell.
std::vector<std::string> SplitCells(const std::string& text) {
  std::vector<std::string> cells(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char n = text[++i];
      cells.back() += n == 'n' ? '\n' : n;
    } else if (c == '|') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  for (std::string& cell : cells) cell = Trim(cell);
  return cells;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Cell ParseCell(const FieldSpec& field, const std::string& text) {
  if (text.empty()) return Cell::Blank();
  if (text.rfind("stored:", 0) == 0) return Cell::Raw(text.substr(7));
  switch (field.type) {
    case 'C':
    case 'M':
      return Cell::Text(text);
    case 'N':
    case 'F': {
      char* end = nullptr;
      errno = 0;
      double v = std::strtod(text.c_str(), &end);
      if (errno != 0 || end != text.c_str() + text.size()) {
        throw DescriptionError("field " + field.name + ": '" + text + "' is no number");
      }
      return Cell::Number(v);
    }
    case 'L':
      if (text == "T" || text == "t") return Cell::Logical(true);
      if (text == "F" || text == "f") return Cell::Logical(false);
      throw DescriptionError("field " + field.name + ": a logical is T or F, not '" + text + "'");
    case 'D': {
      int y = 0, m = 0, d = 0;
      char tail = 0;
      if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) {
        throw DescriptionError("field " + field.name + ": a date is YYYY-MM-DD, not '" + text + "'");
      }
      return Cell::Date(y, m, d);
    }
    case 'G':
    case 'P': {
      if (text.rfind("hex:", 0) != 0 || text.size() % 2 != 0) {
        throw DescriptionError("field " + field.name + ": binary cells are hex:BYTES");
      }
      std::string bytes;
      for (std::size_t i = 4; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) throw DescriptionError("field " + field.name + ": bad hex in '" + text + "'");
        bytes += static_cast<char>(hi * 16 + lo);
      }
      return Cell::Binary(bytes);
    }
    default:
      throw DescriptionError("field " + field.name + ": no cells for type " + std::string(1, field.type));
  }
}

struct PendingTable {
  fs::path path;  // without extension
  DbfWriter writer;
  std::vector<FieldSpec> fields;
  bool memo_file = true;
};

void FinishTable(PendingTable& t) {
  fs::create_directories(t.path.parent_path());
  dbf_testing::Files files = t.writer.WriteTo(t.path.parent_path().string(), t.path.filename().string(),
                                              dbf_testing::NameCase::kUpper);
  if (!t.memo_file && !files.memo.empty()) fs::remove(files.memo);
}

// "field NAME TYPE [LENGTH [DECIMALS]]" inside a table.
void AddField(PendingTable& table, const std::string& rest) {
  std::vector<std::string> w = Words(rest);
  if (w.size() < 2 || w.size() > 4 || w[1].size() != 1) throw DescriptionError("field NAME TYPE [LENGTH [DECIMALS]]");
  char type = w[1][0];
  int fixed = type == 'L' ? 1 : type == 'D' ? 8 : (type == 'M' || type == 'G' || type == 'P') ? 10 : 0;
  if (w.size() < 3 && fixed == 0) throw DescriptionError("field " + w[0] + " needs a LENGTH");
  int length = w.size() >= 3 ? std::atoi(w[2].c_str()) : fixed;
  FieldSpec f{w[0], type, length, w.size() == 4 ? std::atoi(w[3].c_str()) : 0};
  table.fields.push_back(f);
  table.writer.Field(f);
}

// "row CELL | CELL | ..." or "deleted ..." inside a table.
void AddRecord(PendingTable& table, const std::string& rest, bool deleted) {
  std::vector<std::string> texts = SplitCells(rest);
  if (texts.size() != table.fields.size()) {
    throw DescriptionError("the row has " + std::to_string(texts.size()) + " cells for " +
                           std::to_string(table.fields.size()) + " fields");
  }
  dbf_testing::Row cells;
  for (std::size_t i = 0; i < texts.size(); ++i) cells.push_back(ParseCell(table.fields[i], texts[i]));
  table.writer.Record(std::move(cells), deleted);
}

// "table PATH [cp=N] [nomark] [nomemofile]": the table that the next lines describe.
std::unique_ptr<PendingTable> StartTable(const fs::path& root, const std::string& rest) {
  std::vector<std::string> w = Words(rest);
  if (w.empty()) throw DescriptionError("table PATH [cp=N] [nomark] [nomemofile]");
  auto table = std::make_unique<PendingTable>();
  table->path = OutputPath(root, w[0]);
  int code_page = 852;
  bool mark = true;
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i].rfind("cp=", 0) == 0) {
      code_page = std::atoi(w[i].c_str() + 3);
    } else if (w[i] == "nomark") {
      mark = false;
    } else if (w[i] == "nomemofile") {
      table->memo_file = false;
    } else {
      throw DescriptionError("unknown table option '" + w[i] + "'");
    }
  }
  if (xbase::FindCodePage(code_page) == nullptr) throw DescriptionError("no code page " + std::to_string(code_page));
  table->writer.CodePage(code_page);
  table->writer.CodePageMark(mark ? xbase::MarkOfCodePage(code_page) : 0);
  return table;
}

// One line of a table's description (word its first word); the table is
// written and let go at its "end".
void TableLine(std::unique_ptr<PendingTable>& table, const std::string& word, const std::string& rest) {
  if (word == "field") {
    AddField(*table, rest);
  } else if (word == "row" || word == "deleted") {
    AddRecord(*table, rest, word == "deleted");
  } else if (word == "end") {
    FinishTable(*table);
    table.reset();
  } else {
    throw DescriptionError("'" + word + "' inside a table: field, row, deleted or end");
  }
}

// One line outside a table: a folder, a file, or the start of a table.
void TopLine(const fs::path& root, std::unique_ptr<PendingTable>& table, const std::string& word,
             const std::string& rest) {
  if (word == "folder") {
    fs::create_directories(OutputPath(root, rest));
  } else if (word == "file") {
    auto [name, text] = SplitWord(rest);
    fs::path p = OutputPath(root, name);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  } else if (word == "table") {
    table = StartTable(root, rest);
  } else {
    throw DescriptionError("unknown line '" + word + "': folder, file or table");
  }
}

void Generate(const fs::path& root, const std::string& description_path) {
  std::ifstream in(description_path);
  if (!in) throw DescriptionError("cannot read the description " + description_path);
  std::unique_ptr<PendingTable> table;
  int line_no = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_no;
    try {
      std::string t = Trim(line);
      if (t.empty() || t[0] == '#') continue;
      auto [word, rest] = SplitWord(t);
      if (table) {
        TableLine(table, word, rest);
      } else {
        TopLine(root, table, word, rest);
      }
    } catch (const std::exception& e) {
      throw DescriptionError(description_path + ":" + std::to_string(line_no) + ": " + e.what());
    }
  }
  if (table) throw DescriptionError(description_path + ": the last table has no 'end'");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gen_samples OUTPUT-FOLDER DESCRIPTION...\n");
    return 2;
  }
  try {
    fs::path root(argv[1]);
    fs::create_directories(root);
    for (int i = 2; i < argc; ++i) Generate(root, argv[i]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gen_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
