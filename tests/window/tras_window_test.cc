// tras on a desktop: without --data-set, the data-set choice of source 3 is
// a window when a display is reachable, and what the user does there is the
// program's answer.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/cli/tras_process.h"
#include "tests/window/x_driver.h"
#include "tests/window/x_environment.h"

namespace {

using tras_testing::ProcessOptions;
using tras_testing::ProcessResult;
using window_testing::ScreenRect;
using window_testing::XDriver;

constexpr const char* kCaption = "Wybierz ścieżkę do zestawów danych";

// Runs tras entities fenn on the sample installation, on the test's display,
// while user acts in the window.
ProcessResult RunFenn(const std::vector<std::string>& extra, void (*user_acts)(XDriver&, const ScreenRect&)) {
  std::string display = window_testing::TestDisplay();
  std::string failure;
  std::thread user([&] {
    try {
      XDriver x(display);
      ScreenRect window = x.WaitForWindow(kCaption);
      // tras gives its window the focus itself: no window manager runs here.
      x.WaitForFocus(window.window);
      user_acts(x, window);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  ProcessOptions options;
  options.cwd = TRAS_SOURCE_DIR;
  options.env = {"DISPLAY=" + display};
  std::vector<std::string> args = {"entities", "fenn", "C:\\FENN", "--drive", "C=samples"};
  args.insert(args.end(), extra.begin(), extra.end());
  ProcessResult result;
  try {
    result = tras_testing::RunTras(args, options);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  user.join();
  EXPECT_EQ(failure, "");
  return result;
}

// The sample's users name one data set twice and one that is gone: told
// on standard error before the window asks.
constexpr const char* kFennWarnings =
    "tras: warning: users of C:\\FENN: row 3 names C:\\FENN\\DANE\\FIRMA1, the data set of row 1; it is listed once\n"
    "tras: warning: users of C:\\FENN: row 5 names C:\\FENN\\DANE\\ZLIKWIDOWANA, which is left out: there is no such "
    "folder\n";

TEST(TrasWindowTest, TheChoiceInTheWindowSelectsTheDataSet) {
  ProcessResult r = RunFenn({}, [](XDriver& x, const ScreenRect&) {
    for (const char* key : {"Down", "Down", "Return"}) x.Key(key);
  });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "c:\\fenn\\dane\\firma2\tPrzedsiębiorstwo Handlowe \"Żuraw\" Sp. z o.o.\n");
  EXPECT_EQ(r.err, kFennWarnings);
  r = RunFenn({"--dialog", "window"}, [](XDriver& x, const ScreenRect&) {
    x.Key("End");
    x.Key("Return");
  });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "c:\\fenn\\dbfs\tFirma Przykładowa (dane wzorcowe)\n");
}

TEST(TrasWindowTest, CancelChoosesNothing) {
  for (auto act : {+[](XDriver& x, const ScreenRect&) { x.Key("Escape"); },
                   +[](XDriver& x, const ScreenRect& w) { x.CloseBox(w.window); }}) {
    ProcessResult r = RunFenn({}, act);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(kFennWarnings) +
                         "tras: no data set of C:\\FENN was chosen; the data sets are 'c:\\fenn\\dane\\firma1', "
                         "'c:\\fenn\\dane\\firma2', 'c:\\fenn\\dbfs'\n");
  }
}

TEST(TrasWindowTest, OkWithoutAChoiceShowsTheMessageInAWindow) {
  ProcessResult r = RunFenn({}, [](XDriver& x, const ScreenRect&) {
    x.Key("Return");
    // The message box, captioned with the program's name.
    ScreenRect box = x.WaitForWindow("tras");
    x.WaitForFocus(box.window);
    x.Key("Return");
    x.WaitGone(box.window);
    // The focus goes back to the dialog.
    x.WaitForFocus(x.WaitForWindow(kCaption).window);
    x.Key("Down");
    x.Key("Return");
  });
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "c:\\fenn\\dane\\firma1\tSklep Wielobranżowy \"Kłos\" Bożena Ćwik\n");
  // Shown in the window, not on standard error.
  EXPECT_EQ(r.err, kFennWarnings);
}

}  // namespace
