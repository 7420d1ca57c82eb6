#include "cli/csv_writer.h"

#include "cli/base64.h"
#include "cli/date_format.h"
#include "cli/number_format.h"

namespace tras_cli {

void CsvWriter::Begin(const std::vector<Column>& columns) {
  columns_ = columns;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_.Put(',');
    WriteText(columns_[i].name);
  }
  out_.Write("\r\n");
}

void CsvWriter::WriteText(std::string_view text) {
  bool quote = text.empty();
  for (char c : text) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') {
      quote = true;
      break;
    }
  }
  if (!quote) {
    out_.Write(text);
    return;
  }
  out_.Put('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') {
      out_.Write(text.substr(start, i + 1 - start));
      out_.Put('"');
      start = i + 1;
    }
  }
  out_.Write(text.substr(start));
  out_.Put('"');
}

void CsvWriter::Row(const COleVariant* values) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_.Put(',');
    const COleVariant& v = values[i];
    switch (v.vt) {
      case VT_NULL:
      case VT_EMPTY:
        break;
      case VT_BSTR:
        WriteText(v.TextView());
        break;
      case VT_R8: {
        char* p = out_.Reserve(kMaxNumberChars);
        out_.Commit(FormatNumber(v.dblVal, p));  // not finite: empty, as Null
        break;
      }
      case VT_R4: {
        char* p = out_.Reserve(kMaxNumberChars);
        out_.Commit(FormatNumber(v.fltVal, p));
        break;
      }
      case VT_I2:
      case VT_I4:
      case VT_UI1: {
        char* p = out_.Reserve(kMaxNumberChars);
        std::int64_t n = v.vt == VT_I2 ? v.iVal : v.vt == VT_I4 ? v.lVal : v.bVal;
        out_.Commit(FormatInteger(n, p));
        break;
      }
      case VT_CY: {
        char* p = out_.Reserve(kMaxNumberChars);
        out_.Commit(FormatCurrency(v.cyVal.int64, p));
        break;
      }
      case VT_BOOL:
        out_.Write(v.boolVal != VARIANT_FALSE ? "true" : "false");
        break;
      case VT_DATE: {
        char* p = out_.Reserve(kMaxDateChars);
        std::size_t n = FormatDate(v.date, p);
        if (n == 0) ThrowUnexpectedValue(columns_[i], v.vt);
        out_.Commit(n);
        break;
      }
      default:
        if (v.vt == (VT_ARRAY | VT_UI1)) {
          WriteBase64(v.BinaryView(), out_);
          break;
        }
        ThrowUnexpectedValue(columns_[i], v.vt);
    }
  }
  out_.Write("\r\n");
}

}  // namespace tras_cli
