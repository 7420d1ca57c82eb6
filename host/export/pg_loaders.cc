/*
 * Gives each connection a thread that takes items from a queue and runs the COPY. Send deals
 * chunks out in turn and blocks on a full queue; EndTable and Abort put a marker behind the chunks
 * of every queue and wait until each thread has handled it. A failure met on a thread is kept in
 * its Loader and thrown on the caller's thread by Send or EndTable. StartTable comes before a
 * table's first chunk, while the loaders are idle.
 */
#include "host/export/pg_loaders.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "host/base/host_error.h"
#include "host/export/pg_binary_copy.h"

namespace tras_host {
namespace {

// Chunks waiting for one connection: enough to keep it busy while the
// next is made, few enough to keep memory small.
constexpr std::size_t kQueueChunks = 2;

// Prefers the result's own message; a null result, or one without text, falls back to the
// connection's last error. The text is copied, so the caller may clear r afterwards.
std::string ServerWords(PGconn* conn, PGresult* r) {
  std::string text = r != nullptr ? PQresultErrorMessage(r) : "";
  if (text.empty()) text = PQerrorMessage(conn);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string Framing(bool header) {
  PgBinaryCopy copy;
  if (header) {
    copy.Header();
  } else {
    copy.Trailer();
  }
  return std::string(copy.data(), copy.size());
}

}  // namespace

struct PgLoaders::Loader {
  enum class Kind { kChunk, kEnd, kAbort, kQuit };
  struct Item {
    Kind kind;
    std::string bytes;
  };

  PGconn* conn = nullptr;
  std::mutex mutex;
  // Serves three waits: Run for an item, Send for room, AwaitEnd for ended. Since different
  // waiters share it, changes are told with notify_all.
  std::condition_variable changed;
  std::deque<Item> queue;
  // Of the current table; set while the loader waits between tables.
  std::string quoted_table;
  std::string table;
  // The outcome of the last end or abort, and a failure met on the way.
  bool ended = false;
  std::uint64_t rows = 0;
  std::string error;
  bool copying = false;  // the loader thread's own
  std::thread thread;

  // Ignores kQueueChunks, so an end, abort or quit marker gets in behind a full queue.
  void Push(Item item) {
    std::unique_lock<std::mutex> lock(mutex);
    queue.push_back(std::move(item));
    changed.notify_all();
  }

  // Waits until the last end or abort is done.
  void AwaitEnd() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ended; });
  }

  void Fail(const std::string& what, PGresult* r = nullptr) {
    std::string words = ServerWords(conn, r);
    std::lock_guard<std::mutex> lock(mutex);
    // Later failures do not overwrite the first. A Send waiting on a full queue is not woken here
    // but at the next pop in Run, and then sees the error.
    if (error.empty()) error = what + ": " + words;
  }

  bool Failed() {
    std::lock_guard<std::mutex> lock(mutex);
    return !error.empty();
  }

  void BeginCopy() {
    PGresult* r = PQexec(conn, ("COPY " + quoted_table + " FROM STDIN WITH (FORMAT binary)").c_str());
    const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
    if (!ok) Fail("starting the rows of " + table, r);
    PQclear(r);
    if (!ok) return;
    // Set before the header goes out: the server is in COPY mode by now, and EndCopy must end that
    // even when the header fails.
    copying = true;
    static const std::string kHeader = Framing(true);
    if (PQputCopyData(conn, kHeader.data(), static_cast<int>(kHeader.size())) != 1) {
      Fail("sending the rows of " + table);
    }
  }

  void Chunk(const std::string& bytes) {
    if (Failed()) return;  // the rest of a failed COPY goes nowhere
    if (!copying) BeginCopy();
    if (!copying || Failed()) return;
    if (PQputCopyData(conn, bytes.data(), static_cast<int>(bytes.size())) != 1) Fail("sending the rows of " + table);
  }

  // Ends the COPY under way (error: with that error, so that the server
  // keeps nothing of it); returns the rows it stored.
  std::uint64_t EndCopy(const char* error_text) {
    // A loader that got no chunk has no COPY to end: with 3 connections and 2 chunks, the third
    // reports 0 rows.
    if (!copying) return 0;
    copying = false;
    if (error_text == nullptr) {
      static const std::string kTrailer = Framing(false);
      if (PQputCopyData(conn, kTrailer.data(), static_cast<int>(kTrailer.size())) != 1) {
        Fail("ending the rows of " + table);
        // From here on the COPY ends as a failed one, so the server keeps none of its rows.
        error_text = "the rows could not be sent";
      }
    }
    if (PQputCopyEnd(conn, error_text) != 1) Fail("ending the rows of " + table);
    std::uint64_t stored = 0;
    // Reads up to the null result, without which the connection could not take its next command.
    // After a deliberate error the results are skipped, as the failure they report is expected.
    for (PGresult* r; (r = PQgetResult(conn)) != nullptr; PQclear(r)) {
      if (error_text != nullptr) continue;
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        Fail("loading the rows of " + table, r);
        continue;
      }
      const char* count = PQcmdTuples(r);
      if (count != nullptr && *count != '\0') stored += std::stoull(count);
    }
    return stored;
  }

  void Run() {
    for (;;) {
      Item item;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return !queue.empty(); });
        item = std::move(queue.front());
        queue.pop_front();
        changed.notify_all();
      }
      switch (item.kind) {
        case Kind::kChunk: Chunk(item.bytes); break;
        case Kind::kEnd:
        case Kind::kAbort: {
          const bool failed = item.kind == Kind::kAbort || Failed();
          // Runs before the lock is taken, because EndCopy may call Fail, which locks the same
          // mutex.
          std::uint64_t stored = EndCopy(failed ? "the export of this table failed" : nullptr);
          std::lock_guard<std::mutex> lock(mutex);
          rows = stored;
          ended = true;
          changed.notify_all();
          break;
        }
        case Kind::kQuit: return;
      }
    }
  }
};

PgLoaders::PgLoaders(std::vector<PGconn*> connections, std::string where) : where_(std::move(where)) {
  for (PGconn* conn : connections) {
    auto loader = std::make_unique<Loader>();
    loader->conn = conn;
    loaders_.push_back(std::move(loader));
  }
  for (auto& loader : loaders_) {
    Loader* l = loader.get();
    l->thread = std::thread([l] { l->Run(); });
  }
}

PgLoaders::~PgLoaders() {
  Abort();
  for (auto& loader : loaders_) {
    loader->Push({Loader::Kind::kQuit, {}});
    loader->thread.join();
    PQfinish(loader->conn);
  }
}

std::size_t PgLoaders::size() const { return loaders_.size(); }

void PgLoaders::StartTable(const std::string& quoted_table, const std::string& table) {
  for (auto& loader : loaders_) {
    std::lock_guard<std::mutex> lock(loader->mutex);
    loader->quoted_table = quoted_table;
    loader->table = table;
    loader->error.clear();
    loader->ended = false;
    loader->rows = 0;
  }
  next_ = 0;
}

// With 3 loaders, whole chunks 0, 1, 2, 3 go to loaders 0, 1, 2, 0; row_goes_on leaves next_ where
// it is. Needs at least one loader.
void PgLoaders::Send(std::string chunk, bool row_goes_on) {
  Loader& l = *loaders_[next_];
  if (!row_goes_on) next_ = (next_ + 1) % loaders_.size();
  std::unique_lock<std::mutex> lock(l.mutex);
  l.changed.wait(lock, [&] { return l.queue.size() < kQueueChunks || !l.error.empty(); });
  if (!l.error.empty()) ThrowDataError(l.error + " (" + where_ + ")");
  l.queue.push_back({Loader::Kind::kChunk, std::move(chunk)});
  l.changed.notify_all();
}

// Queues the end markers of all loaders before waiting, so the COPYs finish side by side. Throws
// after the last wait, so no loader is still busy when the caller handles the error.
std::uint64_t PgLoaders::EndTable() {
  for (auto& loader : loaders_) loader->Push({Loader::Kind::kEnd, {}});
  std::uint64_t rows = 0;
  std::string error;
  for (auto& loader : loaders_) {
    loader->AwaitEnd();
    std::lock_guard<std::mutex> lock(loader->mutex);
    rows += loader->rows;
    if (error.empty()) error = loader->error;
    loader->ended = false;
  }
  if (!error.empty()) ThrowDataError(error + " (" + where_ + ")");
  return rows;
}

// Chunks already queued are still handled before the marker. A recorded error stays until
// StartTable clears it.
void PgLoaders::Abort() {
  for (auto& loader : loaders_) loader->Push({Loader::Kind::kAbort, {}});
  for (auto& loader : loaders_) {
    loader->AwaitEnd();
    std::lock_guard<std::mutex> lock(loader->mutex);
    loader->ended = false;
  }
}

}  // namespace tras_host
