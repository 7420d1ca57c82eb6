/*
 * Reads a table's header and field list through the DAO tabledef and prints them. RunFields
 * gathers everything first and writes afterwards, so a header that cannot be read leaves no half
 * listing. WriteFacts chooses between one JSON object and several labelled lines for the table's
 * facts, and WriteField then adds a line for each field. The two forms are built separately, so a
 * new fact has to be added to both.
 */
#include "cli/fields_command.h"

#include "cli/listing_options.h"
#include "cli/query_options.h"
#include "host/base/code_page_notice.h"
#include "host/base/engine_error.h"
#include "host/base/folder_database.h"
#include "host/base/table_argument.h"
#include "host/base/table_facts.h"
#include "host/format/fact_line.h"
#include "platform/afx/exception.h"
#include "platform/dao/dao_database.h"
#include "platform/dao/dao_table_def.h"

namespace tras_cli {
namespace {

// The facts as one JSON line.
void WriteFactsLine(const CDaoTableDefInfo& info, ListingFormat format, OutputStream& out) {
  const CDaoCodePageInfo& cp = info.m_codePage;
  FactLine line;
  // The object carries the same keys in the same order for every table: each branch below writes
  // null where a fact does not apply, so a script need not test whether a key is there.
  line.Text("table", info.m_strName.str())
      .Number("version", info.m_nVersion)
      .Text("version_text", info.m_strVersion.str())
      .Number("mark", cp.m_nMark);
  // Zero stands for a mark that names no code page. It is written as null so that it is not read
  // as a page number; code_page below still gives the page in use.
  if (cp.m_nMarkCodePage != 0) {
    line.Number("mark_code_page", cp.m_nMarkCodePage);
  } else {
    line.Null("mark_code_page");
  }
  line.Number("code_page", cp.m_nCodePage)
      .Text("code_page_source", SourceText(cp))
      .Number("confidence", cp.m_dConfidence)
      .Number("records", info.m_lRecordCount)
      .Number("stored_records", info.m_lStoredRecordCount)
      .Number("records_beyond_count", info.m_lRecordsBeyondCount)
      .Number("deleted", info.m_lDeletedCount);
  std::string date = LastUpdateIso(info);
  if (date.empty()) {
    line.Null("last_update");
  } else {
    line.Text("last_update", date);
  }
  line.Text("memo", MemoKindText(info.m_nMemoKind));
  // Three cases share two keys. Without a memo file both are null; a damaged one is present but
  // has no block size to tell; otherwise the size is written, with memo_present false when the
  // file is missing.
  if (info.m_nMemoKind == dbMemoNone) {
    line.Null("memo_block_size").Null("memo_present");
  } else if (!info.m_strMemoDamage.IsEmpty()) {
    line.Null("memo_block_size").Bool("memo_present", true);
  } else {
    line.Number("memo_block_size", info.m_lMemoBlockSize).Bool("memo_present", !info.m_bMemoMissing);
  }
  if (info.m_strMemoDamage.IsEmpty()) {
    line.Null("memo_damage");
  } else {
    line.Text("memo_damage", info.m_strMemoDamage.str());
  }
  line.Write(format, out);
}

// The facts as text, one line each.
void WriteFactLines(const CDaoTableDefInfo& info, ListingFormat format, OutputStream& out) {
  // These lines consist mostly of labels, which JSON leaves out, so this form is of use for
  // tab-separated output alone; WriteFacts sees to that.
  const CDaoCodePageInfo& cp = info.m_codePage;
  FactLine().Label("table").Text("table", info.m_strName.str()).Write(format, out);
  FactLine().Label("version").Label(HexByte(info.m_nVersion)).Label(info.m_strVersion.str()).Write(format, out);
  FactLine().Label("code_page").Label(CodePageText(cp.m_nCodePage)).Label(CodePageHow(cp)).Write(format, out);
  FactLine records;
  records.Label("records").Label(std::to_string(info.m_lRecordCount));
  // The header's count is compared with what the file holds. A header saying 100 over 90 stored
  // records gives the cells "records", "100" and "cut short: the file holds 90".
  if (info.m_lStoredRecordCount < info.m_lRecordCount) {
    records.Label("cut short: the file holds " + std::to_string(info.m_lStoredRecordCount));
  }
  if (info.m_lRecordsBeyondCount > 0) records.Label(RecordsBeyondCountText(info.m_lRecordsBeyondCount));
  records.Write(format, out);
  FactLine().Label("deleted").Label(std::to_string(info.m_lDeletedCount)).Write(format, out);
  FactLine().Label("last_update").Label(LastUpdateText(info)).Write(format, out);
  FactLine memo;
  memo.Label("memo").Label(MemoKindText(info.m_nMemoKind));
  if (info.m_nMemoKind != dbMemoNone) {
    // A missing file is tested before damage, and the block size is shown when neither applies.
    if (info.m_bMemoMissing) {
      memo.Label("missing");
    } else if (!info.m_strMemoDamage.IsEmpty()) {
      memo.Text("memo_damage", "damaged: " + info.m_strMemoDamage.str());
    } else {
      memo.Label("block size " + std::to_string(info.m_lMemoBlockSize)).Label("present");
    }
  }
  memo.Write(format, out);
}

void WriteFacts(const CDaoTableDefInfo& info, ListingFormat format, OutputStream& out) {
  if (format == ListingFormat::kJsonl) {
    WriteFactsLine(info, format, out);
  } else {
    WriteFactLines(info, format, out);
  }
}

// One field as one line in both formats. The order of the cells must match the heading line that
// RunFields writes.
void WriteField(const CDaoFieldInfo& f, ListingFormat format, OutputStream& out) {
  FactLine()
      .Text("field", f.m_strName.str())
      .Text("type", std::string(1, f.m_chXbaseType))
      .Number("length", f.m_lLength)
      .Number("decimals", f.m_nDecimals)
      .Text("delivered_as", DeliveredAs(f))
      .Write(format, out);
}

int RunFields(const ParsedArgs& args, OutputStream& out) {
  // One positional is the path of a table file, two are folder and table; both come out as the
  // same pair.
  const auto [folder, table] = FolderAndTable(args.positionals, "fields");
  const ListingFormat format = ListingFormatOf(args);
  // Called for its check alone, before the folder is opened. The result is dropped, and def.Open
  // takes the plain name.
  BracketedTableName(table);  // refuses what can name no table

  CDaoDatabase db;
  OpenFolderOrFail(db, folder);
  // Declared after db, which it points to, so that it is destroyed first.
  CDaoTableDef def(&db);
  CDaoTableDefInfo info;
  std::vector<CDaoFieldInfo> fields;
  // All calls that read the table stand in this block, so an engine exception from any of them is
  // reported with the names of the table and its folder.
  try {
    def.Open(table.c_str());
    def.GetInfo(info);
    for (short i = 0; i < def.GetFieldCount(); ++i) {
      // The element is added empty and filled in place; the reference from back() is used before
      // the vector can grow again.
      fields.emplace_back();
      def.GetFieldInfo(i, fields.back());
    }
  } catch (CException* e) {
    ThrowEngineError(e, "cannot read the header of table " + table + " of " + folder);
  }
  WriteFacts(info, format, out);
  // Column headings for the tab-separated form. In JSON each field line carries its own names, and
  // a heading made of labels would come out as an empty object.
  if (format == ListingFormat::kTabSeparated) {
    FactLine().Label("field").Label("type").Label("length").Label("decimals").Label("delivered_as").Write(format, out);
  }
  for (const CDaoFieldInfo& f : fields) WriteField(f, format, out);
  return 0;
}

}  // namespace

const Command& FieldsCommand() {
  // Made once, at the first call, and shared by later ones.
  static const Command kCommand = [] {
    Command c;
    c.name = "fields";
    c.synopsis = "FOLDER TABLE|FILE.DBF [--format tsv|jsonl]";
    c.description =
        "Shows what the header of a table (TABLE.DBF of FOLDER) says: its version byte, its\n"
        "code page (the header's mark, or the page the engine chose for a table without one),\n"
        "its record count, its deleted records, the date of its last update and its memo file;\n"
        "then one line per field: name, type letter, length, decimals and what the engine\n"
        "delivers it as. TABLE may carry its extension (KSIEGA.DBF), and the path of the table\n"
        "file may stand alone.";
    c.options = {ListingFormatOption()};
    // A single argument is allowed because the path of a table file can stand for folder and table
    // together.
    c.min_args = 1;
    c.max_args = 2;
    c.run = RunFields;
    c.examples = {"tras fields samples/LUMO/DBFS/FIRM0001 KSIEGA",
                  "tras fields samples/BRIX/DBFS PODMIOTY --format jsonl"};
    return c;
  }();
  return kCommand;
}

}  // namespace tras_cli
