/*
 * Runs one forked child per entity and brings back what it reports as framed bytes on a pipe. In
 * the child, RunChild calls ExportEntity and ends with one result or error frame. In the parent,
 * Wait polls the pipes, ReadFrom cuts the bytes into frames, TakeFrame stores or forwards them,
 * and Finish reaps the child and tells the events. Payloads carry no field names or types, so each
 * encoder and its decoder must handle the same fields in the same order. Jobs does its work on the
 * caller's thread, so running_ and stop_ need no lock.
 */
#include "host/export/export_jobs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "host/base/diagnostics.h"

namespace tras_host {
namespace {

// Frames from a child: a type byte, the payload's length (4 bytes, little
// endian), the payload.
enum Frame : char { kMessage = 'M', kProgress = 'P', kResult = 'R', kError = 'E' };

// Writes the whole of bytes, since write may take only part of them. The pipe is blocking: a child
// that outruns the parent waits here until Wait reads again.
void WriteAll(int fd, const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) _exit(3);  // the parent is gone
    p += w;
    left -= static_cast<std::size_t>(w);
  }
}

// Fields of a payload.
class Writer {
 public:
  Writer& Str(const std::string& s) {
    Num(s.size());
    out_ += s;
    return *this;
  }
  // Always 8 bytes, lowest first, whatever the type of the field: 300 goes out as 2C 01 and six
  // zero bytes.
  Writer& Num(std::uint64_t n) {
    for (int i = 0; i < 8; ++i) out_ += static_cast<char>(n >> (8 * i));
    return *this;
  }
  // The length counts the payload without the 5 bytes of the header: Str("ab") makes a payload of
  // 10 bytes and a frame of 15.
  std::string Framed(char type) const {
    std::string f(1, type);
    std::uint32_t n = static_cast<std::uint32_t>(out_.size());
    for (int i = 0; i < 4; ++i) f += static_cast<char>(n >> (8 * i));
    return f + out_;
  }

 private:
  std::string out_;
};

// Reads fields in the order Writer put them. It holds a reference, so the payload must outlive it.
// A payload that ends early throws nothing: Num takes the missing bytes as zero and Str gives what
// is left.
class Reader {
 public:
  explicit Reader(const std::string& in) : in_(in) {}
  std::uint64_t Num() {
    std::uint64_t n = 0;
    for (int i = 0; i < 8 && at_ < in_.size(); ++i) n |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_++])) << (8 * i);
    return n;
  }
  std::string Str() {
    std::size_t n = static_cast<std::size_t>(Num());
    // Keeps a length larger than the rest of the payload from moving at_ past the end, on which
    // the subtraction here relies.
    n = std::min(n, in_.size() - at_);
    std::string s = in_.substr(at_, n);
    at_ += n;
    return s;
  }

 private:
  const std::string& in_;
  std::size_t at_ = 0;
};

// The count of tables goes before them, as DecodeResult needs it to know how many to read. A field
// added here must be added there at the same place.
std::string EncodeResult(const EntityExport& e) {
  Writer w;
  w.Str(e.entity).Str(e.name).Str(e.where).Num(static_cast<std::uint64_t>(e.outcome)).Str(e.reason).Num(e.tables.size());
  for (const TableResult& t : e.tables) {
    w.Str(t.source_file).Str(t.target_table).Str(t.full_name).Num(t.rows).Num(t.deleted_left_out);
    w.Num(static_cast<std::uint64_t>(t.code_page)).Num(t.code_page_guessed).Num(t.salvaged_values).Num(t.ok).Num(t.refused).Num(t.misnamed);
    w.Str(t.error).Str(t.checksum);
  }
  return w.Framed(kResult);
}

EntityExport DecodeResult(const std::string& payload) {
  Reader r(payload);
  EntityExport e;
  e.entity = r.Str();
  e.name = r.Str();
  e.where = r.Str();
  e.outcome = static_cast<EntityOutcome>(r.Num());
  e.reason = r.Str();
  for (std::uint64_t n = r.Num(); n > 0; --n) {
    TableResult t;
    t.source_file = r.Str();
    t.target_table = r.Str();
    t.full_name = r.Str();
    t.rows = r.Num();
    t.deleted_left_out = r.Num();
    t.code_page = static_cast<int>(r.Num());
    t.code_page_guessed = r.Num() != 0;
    t.salvaged_values = r.Num();
    t.ok = r.Num() != 0;
    t.refused = r.Num() != 0;
    t.misnamed = r.Num() != 0;
    t.error = r.Str();
    t.checksum = r.Str();
    e.tables.push_back(t);
  }
  return e;
}

// Takes the exit code, the text and the facts apart, so that DecodeError can build an equal error
// in the parent, where Run throws it.
std::string EncodeError(const HostError& e) {
  const HostErrorFacts& f = e.facts();
  return Writer()
      .Num(static_cast<std::uint64_t>(e.exit_code()))
      .Str(e.what())
      .Str(f.entity)
      .Str(f.table)
      .Str(f.source_file)
      .Str(f.destination)
      .Framed(kError);
}

HostError DecodeError(const std::string& payload) {
  Reader r(payload);
  int code = static_cast<int>(r.Num());
  std::string message = r.Str();
  HostErrorFacts f;
  f.entity = r.Str();
  f.table = r.Str();
  f.source_file = r.Str();
  f.destination = r.Str();
  return HostError(code, message, f);
}

// A child's diagnostics: every message to the parent; no progress drawn.
class PipeDiagnostics : public Diagnostics {
 public:
  explicit PipeDiagnostics(int fd) : fd_(fd) {}
  void Message(std::string_view text) override { WriteAll(fd_, Writer().Str(std::string(text)).Framed(kMessage)); }

 private:
  int fd_;
};

// The child's whole life after the fork. It leaves through _exit on every path, so it never
// returns into the parent's code that it holds a copy of.
[[noreturn]] void RunChild(int fd, pid_t parent, const ExportSetup& setup, const std::string& entity,
                           const std::vector<CatalogEntity>& listed) {
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // A parent that died before the prctl call sends no signal any more; the child then has another
  // parent, and this check ends it.
  if (::getppid() != parent) _exit(2);
  PipeDiagnostics pipe(fd);
  ScopedDiagnostics shown(&pipe);
  auto last = std::chrono::steady_clock::now();
  RowsProgress progress = [&](const std::string& table, std::uint64_t rows) {
    auto now = std::chrono::steady_clock::now();
    // At most one progress frame in 100 ms, so that a table of many rows does not flood the pipe.
    // Calls in between are dropped, also those in the first 100 ms.
    if (now - last < std::chrono::milliseconds(100)) return;
    last = now;
    WriteAll(fd, Writer().Str(table).Num(rows).Framed(kProgress));
  };
  std::string frame;
  try {
    frame = EncodeResult(ExportEntity(setup, entity, listed, progress));
  } catch (const HostError& e) {
    frame = EncodeError(e);
  } catch (const std::exception& e) {
    // An exception other than HostError is sent as one too, so it ends the run and not just this
    // entity.
    frame = EncodeError(HostError(kExitDataError, std::string("the export of entity ") + entity + " failed: " + e.what()));
  }
  WriteAll(fd, frame);
  ::close(fd);
  // Not exit: that would run the exit handlers and flush the stdio buffers copied from the parent,
  // whose output could then appear twice.
  _exit(0);
}

// One child at work, as the parent sees it.
struct Child {
  // The index into entities_; the place in running_ changes as other children end.
  std::size_t entity = 0;
  pid_t pid = -1;
  int fd = -1;
  std::string in;                     // bytes read, not yet a whole frame
  std::vector<std::string> messages;  // held until the entity ends
  std::optional<EntityExport> result;
  std::optional<HostError> error;
};

class Jobs {
 public:
  Jobs(const ExportSetup& setup, const std::vector<std::string>& entities, const std::vector<CatalogEntity>& listed,
       const JobEvents& events)
      : setup_(setup), entities_(entities), listed_(listed), events_(events) {}

  void Run(int jobs);

 private:
  // Forks the child for entities_[entity] and adds it to running_. The parent closes its copy of
  // the write end at once: while it stayed open, read would never report the end of the pipe, and
  // children forked later would inherit it.
  void Start(std::size_t entity);
  void Wait();
  bool ReadFrom(Child& c);
  void TakeFrame(Child& c, char type, const std::string& payload);
  void Finish(Child& c);

  // References only: what the caller passed must live until Run returns.
  const ExportSetup& setup_;
  const std::vector<std::string>& entities_;
  const std::vector<CatalogEntity>& listed_;
  const JobEvents& events_;
  std::vector<Child> running_;
  // The first error that ends the run; once set, Run starts no more children.
  std::optional<HostError> stop_;
};

void Jobs::Start(std::size_t entity) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) ThrowDataError(std::string("cannot start an export job: ") + std::strerror(errno));
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    ThrowDataError(std::string("cannot start an export job: ") + std::strerror(errno));
  }
  if (pid == 0) {
    ::close(fds[0]);
    RunChild(fds[1], parent, setup_, entities_[entity], listed_);
  }
  ::close(fds[1]);
  Child c;
  c.entity = entity;
  c.pid = pid;
  c.fd = fds[0];
  running_.push_back(std::move(c));
  if (events_.running) events_.running(entity, true);
}

// Progress goes to the caller at once, while messages, result and error stay in c until Finish.
void Jobs::TakeFrame(Child& c, char type, const std::string& payload) {
  Reader r(payload);
  switch (type) {
    case kMessage: c.messages.push_back(r.Str()); break;
    case kProgress: {
      std::string table = r.Str();
      std::uint64_t rows = r.Num();
      if (events_.progress) events_.progress(c.entity, table, rows);
      break;
    }
    case kResult: c.result = DecodeResult(payload); break;
    case kError: c.error = DecodeError(payload); break;
    default: break;
  }
}

// Reads what the child sent; false at its end.
bool Jobs::ReadFrom(Child& c) {
  char buffer[1 << 16];
  ssize_t n = ::read(c.fd, buffer, sizeof buffer);
  // An interrupted read is not the end; the next poll reports the pipe again.
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  c.in.append(buffer, static_cast<std::size_t>(n));
  // One read may bring several frames or part of one. With a payload of 300 bytes, nothing is
  // taken until 305 bytes are there; what is left over waits in c.in for the next read.
  while (c.in.size() >= 5) {
    std::uint32_t len = 0;
    for (int i = 0; i < 4; ++i) len |= static_cast<std::uint32_t>(static_cast<unsigned char>(c.in[1 + i])) << (8 * i);
    if (c.in.size() < 5 + static_cast<std::size_t>(len)) break;
    TakeFrame(c, c.in[0], c.in.substr(5, len));
    c.in.erase(0, 5 + static_cast<std::size_t>(len));
  }
  return true;
}

// Called once the pipe has ended, so waitpid waits only for a child that has nothing more to send.
// The caller hears that the entity stopped running, then its messages, then its result, in the
// order children end and not that of entities_.
void Jobs::Finish(Child& c) {
  ::close(c.fd);
  int status = 0;
  while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (events_.running) events_.running(c.entity, false);
  if (events_.message) {
    for (const std::string& m : c.messages) events_.message(m);
  }
  if (c.error) {
    // Later errors are dropped, and an entity that ended in an error gets no done event.
    if (!stop_) stop_ = c.error;
    return;
  }
  EntityExport e;
  if (c.result) {
    // A result that arrived whole counts, whatever the exit status.
    e = *c.result;
  } else {
    e.entity = entities_[c.entity];
    e.outcome = EntityOutcome::kFailed;
    e.reason = "the process exporting entity " + e.entity + " ended " +
               (WIFSIGNALED(status) ? "by signal " + std::to_string(WTERMSIG(status))
                                    : "with status " + std::to_string(WEXITSTATUS(status))) +
               " before its export was done; its destination is as it was";
  }
  if (events_.done) events_.done(e);
}

void Jobs::Wait() {
  std::vector<pollfd> fds;
  for (const Child& c : running_) fds.push_back({c.fd, POLLIN, 0});
  if (::poll(fds.data(), fds.size(), -1) < 0) return;  // EINTR: again
  // Backwards, because fds[i] belongs to running_[i]: erasing an entry shifts only those after it,
  // which are done already.
  for (std::size_t i = fds.size(); i-- > 0;) {
    if (fds[i].revents == 0) continue;
    if (!ReadFrom(running_[i])) {
      // Moved out first, as erase overwrites or destroys the entry that Finish still needs.
      Child c = std::move(running_[i]);
      running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
      Finish(c);
    }
  }
}

// jobs must be at least 1; with 0 no child starts, and poll would wait without end on no pipes.
void Jobs::Run(int jobs) {
  std::size_t next = 0;
  while (next < entities_.size() || !running_.empty()) {
    while (!stop_ && next < entities_.size() && running_.size() < static_cast<std::size_t>(jobs)) Start(next++);
    // After an error entities may be left that will not start, so the loop's condition alone would
    // not end it.
    if (stop_ && running_.empty()) break;
    Wait();
  }
  if (stop_) throw *stop_;
}

}  // namespace

void ExportInChildren(const ExportSetup& setup, const std::vector<std::string>& entities,
                      const std::vector<CatalogEntity>& listed, int jobs, const JobEvents& events) {
  Jobs(setup, entities, listed, events).Run(jobs);
}

}  // namespace tras_host
