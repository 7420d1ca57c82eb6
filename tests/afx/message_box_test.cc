/*
 * Checks AfxMessageBox, which packs its arguments into a request and passes it to a replaceable
 * sink whose return value is the button pressed. Recorder supplies a sink that keeps the requests,
 * and ScopedMessageSink installs one for the length of a block. Without a sink of its own, the
 * program falls back to a default that prints the text to stderr and agrees. The fixture registers
 * a string resource for the calls that pass a number instead of text.
 */
#include "platform/afx/message_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/resources.h"

namespace {

// Records every request and answers with a chosen button.
struct Recorder {
  std::vector<afx::MessageBoxRequest> requests;
  int answer = IDOK;
  afx::MessageSink Sink() {
    // The lambda holds a pointer to this Recorder, so the Recorder must outlive the installed sink
    // and stay where it is. The answer is read at each call, so it may be changed after Sink() was
    // handed over.
    return [this](const afx::MessageBoxRequest& r) {
      requests.push_back(r);
      return answer;
    };
  }
};

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strings_.strings[8610] = "Podana ścieżka nie jest poprawna.";
    afx::RegisterResources(&strings_);
  }
  // The registry was given the address of a fixture member, so it must let go before the fixture
  // is destroyed.
  void TearDown() override { afx::UnregisterResources(&strings_); }

  afx::ResourceSet strings_;
  Recorder recorder_;
};

TEST_F(MessageBoxTest, LiteralTextReachesTheSinkAndItsAnswerComesBack) {
  recorder_.answer = IDNO;
  afx::ScopedMessageSink scoped(recorder_.Sink());
  EXPECT_EQ(AfxMessageBox("Należy wybrać zestaw danych.", MB_YESNO | MB_ICONWARNING, 0), IDNO);
  // The cast selects the overload that takes text, since a bare null could also mean a resource
  // number. Null text reaches the sink as an empty string.
  EXPECT_EQ(AfxMessageBox(static_cast<const char*>(nullptr)), IDNO);
  ASSERT_EQ(recorder_.requests.size(), 2u);
  const afx::MessageBoxRequest& r = recorder_.requests[0];
  EXPECT_EQ(r.text, "Należy wybrać zestaw danych.");
  EXPECT_EQ(r.type, MB_YESNO | MB_ICONWARNING);
  EXPECT_EQ(r.help_id, 0u);
  EXPECT_EQ(r.resource_id, 0u);
  EXPECT_EQ(recorder_.requests[1].text, "");
}

TEST_F(MessageBoxTest, ResourcePromptIsLoadedAndDefaultHelpIsThePrompt) {
  afx::ScopedMessageSink scoped(recorder_.Sink());
  // A help id of -1 stands for the prompt's own number, so the request carries 8610. An explicit 0
  // in the next call stays 0.
  EXPECT_EQ(AfxMessageBox(8610u, MB_OK, static_cast<UINT>(-1)), IDOK);
  EXPECT_EQ(AfxMessageBox(8610u, MB_OK, 0), IDOK);
  // A missing string still shows a box that says what is missing.
  EXPECT_EQ(AfxMessageBox(8611u), IDOK);
  ASSERT_EQ(recorder_.requests.size(), 3u);
  EXPECT_EQ(recorder_.requests[0].text, "Podana ścieżka nie jest poprawna.");
  EXPECT_EQ(recorder_.requests[0].resource_id, 8610u);
  EXPECT_EQ(recorder_.requests[0].help_id, 8610u);
  EXPECT_EQ(recorder_.requests[0].type, MB_OK);
  EXPECT_EQ(recorder_.requests[1].help_id, 0u);
  EXPECT_EQ(recorder_.requests[2].text, "(missing string resource 8611)");
  EXPECT_EQ(recorder_.requests[2].resource_id, 8611u);
}

// The answer depends on the button set alone: adding an icon to MB_YESNO still gives IDYES. Line
// breaks inside the text are kept, and one more is added at the end.
TEST(MessageBoxDefaultSinkTest, PrintsOneLineAndPressesTheAffirmativeButton) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_ICONERROR, IDYES},
      {MB_OK | MB_ICONINFORMATION, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ::testing::internal::CaptureStderr();
    int answer = AfxMessageBox("Brak dostępu.\nDrugi wiersz", c.type);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Brak dostępu.\nDrugi wiersz\n");
    EXPECT_EQ(answer, c.answer);
  }
}

TEST(MessageSinkTest, ReplacingReturnsThePreviousAndEmptyRestoresTheDefault) {
  Recorder outer;
  Recorder inner;
  // SetMessageSink returns the sink it replaces. An empty one stands for the default, so the
  // result tests false here.
  EXPECT_FALSE(afx::SetMessageSink(outer.Sink()));  // the default was in force
  {
    // The end of the block brings back the outer sink, which is why "outer" below does not reach
    // inner.
    afx::ScopedMessageSink scoped(inner.Sink());
    AfxMessageBox("inner");
  }
  AfxMessageBox("outer");
  // Takes outer's sink out again before outer is destroyed, and leaves the default in force for
  // other tests.
  afx::MessageSink previous = afx::SetMessageSink(nullptr);
  EXPECT_TRUE(previous);
  ::testing::internal::CaptureStderr();
  AfxMessageBox("default");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "default\n");
  ASSERT_EQ(inner.requests.size(), 1u);
  EXPECT_EQ(inner.requests[0].text, "inner");
  ASSERT_EQ(outer.requests.size(), 1u);
  EXPECT_EQ(outer.requests[0].text, "outer");
}

TEST(MessageSinkTest, SinkMayReplaceItselfWhileItRuns) {
  Recorder after;
  int calls = 0;
  // The sink is replaced during its own call, so AfxMessageBox has to keep the running function
  // alive until it returns. Since scoped is declared after the Recorder, it is destroyed first and
  // removes the sink that points there.
  afx::ScopedMessageSink scoped([&](const afx::MessageBoxRequest&) {
    ++calls;
    afx::SetMessageSink(after.Sink());  // destroys this lambda's stored copy
    return IDCANCEL;
  });
  // The first call still returns the running sink's IDCANCEL; the replacement answers only from
  // the second call on.
  EXPECT_EQ(AfxMessageBox("first", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(AfxMessageBox("second"), IDOK);
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(after.requests.size(), 1u);
  EXPECT_EQ(after.requests[0].text, "second");
}

}  // namespace
