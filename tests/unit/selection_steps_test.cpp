// The step walk of a choice's selection over a real screen-format file:
// sections 4 (values 1 and 2) and 5 (value 1, or a field of a data file that
// is not open, whose storing fails), driven by keys on the form screen.
#include "programs/common/selection_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/context.h"
#include "runtime/core/status.h"
#include "runtime/forms/field_entry.h"
#include "runtime/forms/formats.h"
#include "runtime/screen/screen.h"
#include "tests/support/entry_fixtures.h"
#include "tests/support/record_fixtures.h"
#include "tests/support/stdio_capture.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string UP("\0H", 2);

// What the step routine called, in order: L leave, C check, R run.
std::string trace;
int runs_answering_back;    // run answers 45 this many times first
int checks_refusing;        // the check of section 4 refuses this many times first

void leave() { trace += 'L'; }

int run() {
  trace += 'R';
  if (runs_answering_back > 0) {
    --runs_answering_back;
    return RC_BACK;
  }
  return ST_OK;
}

int check(int16_t* position) {
  trace += 'C';
  if (checks_refusing == 0) return 0;
  --checks_refusing;
  *position = -2;
  return 1;
}

struct StepCase {
  const char* name;
  int refusing_checks;
  int back_answers;
  int storing_fails;  // section 5 is a field of a data file that is not open
  std::string keys;
  int result;
  const char* trace;
  const char* a;
  const char* b;
  const char* c;
};

const StepCase CASES[] = {
    {"forward through both sections to the run", 0, 0, 0, "a\rb\rc\r", 0, "CR", "a", "b", "c"},
    {"up from section 5 enters section 4 again at its last field", 0, 0, 0,
     "a\rb\r" + UP + "B\rc\r", 0, "CCR", "a", "B", "c"},
    {"up from the first section leaves the choice", 0, 0, 0, UP, 45, "L", "", "", ""},
    {"up twice leaves from the first section", 0, 0, 0, "a\rb\r" + UP + UP + UP, 45, "CL", "a",
     "b", ""},
    {"run answering 45 enters the last section again", 0, 1, 0, "a\rb\rc\rC\r", 0, "CRR", "a",
     "b", "C"},
    {"a refusing check enters its section again where it said", 1, 0, 0, "a\rb\rB\rc\r", 0,
     "CCR", "a", "B", "c"},
    {"a storing error ends the choice before the run", 0, 0, 1, "a\rb\rX\r", 12, "C", "a", "b",
     ""},
};

class SelectionSteps : public testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    enter_entry_installation(dir.path);
    std::memcpy(station_record, ansi_station_record("STATION", "06/15/95").data(),
                STATION_RECORD_SIZE);
  }

  void TearDown() override { release_layout(SCREEN_FORMAT_KIND); }

  void load(int storing_fails) {
    FormField third{1};
    if (storing_fails) third = FormField{.number = 11, .source = 'D', .file = 9};
    write_form_file(dir.path, {form_header(4, 2, 0, 10, 79), form_field(4, 3, 20, FormField{1}),
                               form_field(4, 4, 20, FormField{2}), form_header(5, 11, 0, 20, 79),
                               form_field(5, 12, 20, third)});
    ASSERT_EQ(load_screen_formats(), 0);
  }
};

TEST_F(SelectionSteps, StepsGoForwardAndBackAsTheUserAsks) {
  const SelectionStep steps[] = {{4, -2, check}, {5, 0, nullptr}};
  for (const StepCase& c : CASES) {
    SCOPED_TRACE(c.name);
    load(c.storing_fails);
    char a[ENTRY_TEXT_SIZE] = "", b[ENTRY_TEXT_SIZE] = "", third[ENTRY_TEXT_SIZE] = "";
    ASSERT_EQ(bind_item(SCREEN_FORMAT_KIND, 4, 1, a), 0);
    ASSERT_EQ(bind_item(SCREEN_FORMAT_KIND, 4, 2, b), 0);
    if (!c.storing_fails) {
      ASSERT_EQ(bind_item(SCREEN_FORMAT_KIND, 5, 1, third), 0);
    }
    trace.clear();
    runs_answering_back = c.back_answers;
    checks_refusing = c.refusing_checks;
    int result;
    {
      StdioCapture io(c.keys);
      full_screen_mode = 1;
      select_display();
      reset_screen(0);
      result = run_selection_steps({0, nullptr, steps, 2, leave, run});
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(trace, c.trace);
    EXPECT_STREQ(a, c.a);
    EXPECT_STREQ(b, c.b);
    EXPECT_STREQ(third, c.c);
    release_layout(SCREEN_FORMAT_KIND);
  }
}

}  // namespace
