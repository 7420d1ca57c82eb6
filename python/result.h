// Result: the C++ half of trasdll.Table and of what trasdll.query gives
// (python/trasdll/__init__.py holds the other): one statement over one
// folder with its read options, opened at once for its facts; its rows are
// read in batches by Batches, each batch read with Python's lock released
// and handed to Python as a list of records. Closing a result closes the
// reads it began. Every method needs Python's lock.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "python/engine_access.h"
#include "python/cursor.h"
#include "python/open_result.h"
#include "python/row_batch.h"

namespace trasdll_py {

class ValueObjects;

// How a result's rows become records: dict (the default), tuple, or any
// other callable, called with the list of (name, value) pairs.
struct RecordShape {
  enum class Kind { kDict, kTuple, kCall } kind = Kind::kDict;
  pybind11::object make;               // kCall: the callable
  std::vector<pybind11::object> keys;  // interned names, unique (NAME_2 for a repeat), _deleted last when asked
};

class Result;

// The batches of one read and the records of the current one, made one by
// one as they are asked for.
class Batches {
 public:
  Batches(std::shared_ptr<Result> owner, std::shared_ptr<Cursor> cursor,
          std::vector<dao::SalvagedValue> salvaged_at_open);
  ~Batches();
  // Reads the next batch, with Python's lock released meanwhile, and tells
  // the values salvaged in it; returns its rows. StopIteration at the end;
  // the engine's failure after the rows before it.
  std::size_t Fetch();
  // A new reference to the record of row r of the batch, or null with
  // Python's error set.
  PyObject* Record(std::size_t r);
  // Whether making a record runs Python code (a record_type of the
  // caller's), during which other threads may run.
  bool CallsPython() const { return shape_.kind == RecordShape::Kind::kCall; }
  // Ends the read at once.
  void Close();

 private:
  PyObject* DictRecord(std::size_t r);
  pybind11::object MakeRecord(std::size_t r);
  std::size_t ReadBatch();

  std::shared_ptr<Result> owner_;
  std::shared_ptr<Cursor> cursor_;
  std::vector<dao::SalvagedValue> salvaged_at_open_;
  RecordShape shape_;
  std::unique_ptr<ValueObjects> values_;
  RowBatch batch_;
  bool busy_ = false;
  bool done_ = false;
  bool pending_failure_ = false;  // failure_ is raised by the next call
  EngineFailure failure_;
};

class Result : public std::enable_shared_from_this<Result> {
 public:
  // Opens statement sql over folder (Python's lock released meanwhile).
  // record_type: dict, tuple or a callable; report: called with each
  // SalvagedValue (may be None).
  // plain_scan: sql reads all of one table (SELECT * FROM [name]), which a
  // large table's reads may open twice over.
  Result(std::string folder, std::string sql, bool plain_scan, ReadOptions options, pybind11::object record_type,
         pybind11::object report);
  ~Result();

  const ResultFacts& facts() const { return facts_; }
  const ReadOptions& options() const { return options_; }
  const pybind11::object& record_type() const { return record_type_; }
  // A read of the rows from the first.
  std::shared_ptr<Batches> Read();
  // The rows of a read from the first as FrameColumns::Take gives them.
  pybind11::list Columns(bool decimals_as_float);
  // The rows the result delivers (counted once, by a read of its own).
  long Length();
  // Tells each salvaged value to the report callback.
  void Report(const std::vector<dao::SalvagedValue>& values);
  // The cursor of a new read (the one the open made, the first time), with
  // the values that its open salvaged.
  std::shared_ptr<Cursor> TakeCursor(std::vector<dao::SalvagedValue>* salvaged);
  void Close();
  bool closed() const { return closed_; }

 private:
  void CheckOpen() const;

  std::string folder_;
  std::string sql_;
  bool plain_scan_;
  ReadOptions options_;
  pybind11::object record_type_;
  pybind11::object report_;
  ResultFacts facts_;
  std::unique_ptr<OpenResult> fresh_;  // the open of the constructor, until a read takes it
  std::vector<dao::SalvagedValue> fresh_salvaged_;
  std::vector<std::weak_ptr<Cursor>> cursors_;
  std::optional<long> length_;
  bool closed_ = false;
};

// The unique keys of columns: a repeated name becomes the first free NAME_2,
// NAME_3, ...; with `deleted` the key "_deleted" (or its first free form)
// follows.
std::vector<std::string> UniqueKeys(const std::vector<ColumnInfo>& columns, bool deleted);

}  // namespace trasdll_py
