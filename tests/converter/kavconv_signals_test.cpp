// kavconv meets the signals a write can raise as a tool should: a file size limit is a failed
// write with its reason, never a death without a word; a closed pipe on standard output ends it
// quietly, even when whoever started it ignored SIGPIPE.
#include <gtest/gtest.h>

#include <string>

#include "tests/converter/test_files.h"

namespace {

using converter_test::Quoted;
using converter_test::Ran;
using converter_test::RunShell;
using converter_test::ScratchDir;

const std::string kKavconv = Quoted(KAVCONV_PROGRAM);
const std::string kSmile = Quoted(KAV_FIXTURES_DIR "/icon/SMILE.C");

TEST(KavconvSignals, AFileSizeLimitIsReportedAsAFailedWrite) {
  ScratchDir dir;
  // 512 bytes: room for the message on standard error (a file here), none for the output.
  for (const char* output : {"SMILE2.C", "smile.txt"}) {
    SCOPED_TRACE(output);
    const Ran ran =
        RunShell("ulimit -f 1; " + kKavconv + " " + kSmile + " " + output, dir.Path(""));
    EXPECT_EQ(ran.code, 4);
    EXPECT_NE(ran.err.find("File too large"), std::string::npos) << ran.err;
    EXPECT_TRUE(dir.Names().empty());
  }
}

TEST(KavconvSignals, AClosedPipeOnStandardOutputEndsItQuietly) {
  ScratchDir dir;
  // The reader is gone before kavconv writes; the shell ignores SIGPIPE for it, as some
  // programs starting others do.
  const Ran ran = RunShell("exec 3>&1; { trap '' PIPE; sleep 0.2; " + kKavconv + " " + kSmile +
                               " -; echo \"code $?\" >&3; } | true",
                           dir.Path(""));
  EXPECT_EQ(ran.out, "code 141\n");  // ended by SIGPIPE
  EXPECT_EQ(ran.err, "");
}

}  // namespace
