// Several entities exported at the same time, each by a child process of
// its own (fork): the engine serves one export per process, and each
// entity's export stays atomic in its process. A child sends everything
// back through a pipe: its messages, its progress, and its entity's result
// (or the error that ends the run); the caller's process hears of each
// entity whole, one at a time, as its export ends. A child that dies (a
// signal, a crash) fails its entity, whose destination it leaves as it was;
// a child whose parent dies is ended too (SIGTERM), so that none runs on
// unwatched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/base/host_error.h"
#include "host/export/export_entity.h"

namespace tras_host {

// What the caller's process is told, on its own thread.
struct JobEvents {
  // A message of a child's export, in its order; held until its entity ends
  // and told just before it.
  std::function<void(const std::string& text)> message;
  std::function<void(const EntityExport& e)> done;
  // The table a child writes now (index of its entity) and its rows so far.
  std::function<void(std::size_t entity, const std::string& table, std::uint64_t rows)> progress;
  // A child's entity has started or ended.
  std::function<void(std::size_t entity, bool started)> running;
};

// Exports entities[i] for every i, at most jobs at a time. A child's error
// that ends the run (HostError) stops new children; those running finish,
// and then it is thrown. events' members may be empty.
void ExportInChildren(const ExportSetup& setup, const std::vector<std::string>& entities,
                      const std::vector<CatalogEntity>& listed, int jobs, const JobEvents& events);

}  // namespace tras_host
