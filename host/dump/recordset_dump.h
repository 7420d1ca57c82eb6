// DumpRecordset: the one loop that streams the rows of an open recordset
// into a TableWriter, with progress on a terminal. The engine runs on the
// caller's thread while the rows are formatted and written on another
// (RowPipeline); a few batches of rows are in memory at a time, whatever the
// table's size. Both `tras table` and `tras dump` end here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/dump/row_pipeline.h"
#include "host/format/table_writer.h"

class CDaoRecordset;

namespace tras_host {

struct DumpLayout;
struct RowShape;

// The columns of an open recordset: field names and type letters.
std::vector<Column> RecordsetColumns(CDaoRecordset& rs);

// The loop of every dump: streams the rows of rs from the current one to the
// end through pipeline, fill reading the fields of each (into the batch's
// variants of one row), with progress on a terminal under label. Returns
// the rows. Engine failures pass on as CException* once the rows read
// before them are written; what the pipeline throws passes on as it is.
std::uint64_t StreamRows(CDaoRecordset& rs, RowPipeline& pipeline, const std::string& label,
                         const std::function<void(COleVariant* row)>& fill);

// Writes the columns and then every row from the current one to the end.
// rs must be open and not yet moved (at its first row, or at EOF when the
// result is empty). label names the table in the progress line. Returns the
// rows written. Engine failures pass on as CException* once the rows read
// before them are written; output that cannot be written is a HostError.
std::uint64_t DumpRecordset(CDaoRecordset& rs, TableWriter& writer, const std::string& label);
// The same with the columns of layout (LayoutOf, row_shape.h).
std::uint64_t DumpRecordset(CDaoRecordset& rs, TableWriter& writer, const std::string& label,
                            const DumpLayout& layout);

// DumpRecordset as a command runs it, with the columns that shape asks for:
// writer writes to out, a field name of shape that the table lacks is a
// usage error before anything is written, and an engine failure becomes a
// data error "reading table TABLE of FOLDER failed: ..." once the rows read
// before it are written out to out's destination.
void DumpTable(CDaoRecordset& rs, TableWriter& writer, OutputStream& out, const std::string& table,
               const std::string& folder, const RowShape& shape);

}  // namespace tras_host
