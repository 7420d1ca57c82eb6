// Progress: the "rows done of the total" line that a long dump shows on
// standard error, redrawn in place a few times a second. It is shown only
// when standard error is a terminal and standard output is not (rows on the
// same terminal would be garbled by it), so that logs and pipes get nothing.
// The last line says what the counts mean; a dump interrupted by a signal
// (Ctrl-C) ends the line before the program goes.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tras_cli {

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

  // Whether progress is shown: standard error is a terminal and standard
  // output is not.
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

}  // namespace tras_cli
