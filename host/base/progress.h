// Progress: the "rows done of the total" line of a long dump, or the step
// of a longer job, through the diagnostics sink in force, redrawn a few
// times a second; shown only where the sink wants progress (tras: standard
// error is a terminal and standard output is not). The last line says what
// the counts mean.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace tras_host {

class Progress {
 public:
  // label names what is counted ("KSIEGA"); total is the number of records
  // the table holds, deleted ones included (0 when unknown). enabled false
  // makes every call a no-op.
  Progress(std::string label, std::uint64_t total, bool enabled);
  // Clears the line when it was drawn.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Called once per row with the rows done so far; cheap: it looks at the
  // clock only every kCheckEvery rows. The line first appears at
  // kCheckEvery rows, so small tables show none.
  void Update(std::uint64_t done) {
    if (enabled_ && (done & (kCheckEvery - 1)) == 0) Draw(done, false);
  }
  // Draws the final count and ends the line, when the line was shown:
  // "148453 rows, 1547 deleted left out" when every record that is not
  // deleted came (filtered false), "120 rows of 150000 records" when a
  // filter chose them.
  void Finish(std::uint64_t done, bool filtered);
  // For a count of steps rather than rows: draws "LABEL N of TOTAL: ITEM"
  // before step done (from 0) of the progress's total, every time.
  void ShowStep(std::uint64_t done, std::string_view item);

  // Whether the sink in force wants progress.
  static bool Wanted();
  // FinalLine's text: what Finish draws after "tras: LABEL: ".
  static std::string Summary(std::uint64_t done, std::uint64_t total, bool filtered);

  static constexpr std::uint64_t kCheckEvery = 4096;

 private:
  void Draw(std::uint64_t done, bool force);
  void Show(const std::string& text);

  std::string label_;
  std::uint64_t total_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace tras_host
